// u_zarvel52 - sequential control of two half-voltage signal-model bridges in series: the
// sum of their firing angles is split so that one bridge stays at a limit while the other
// moves; both outputs, both phase-R currents and the two vectors S1(1), S2(1) chained.
#pragma once

namespace U_ZARVEL52 {

// Sum of the firing angles in use and the one set on the panel; the angles of the two
// bridges; the angles of the pair drawn last (degrees).
extern double CONTROL, CONTROL_BOTON, ALPHA1, ALPHA2, A_VIEJO1, A_VIEJO2;
// Read-outs: P(1), Q(1), |S(1)| of the sum (p.u.), mean output voltages (V).
extern double P1, Q1, S1, UD1, UD2, UDT;
// The unit is holding, waiting for a new value of the control.
extern bool LOOP_NUEVO_VALOR;

// The sequential split of CONTROL (degrees): below 180 bridge 1 stays at 10 degrees and
// bridge 2 takes the rest, from 180 on bridge 2 stays at 170 and bridge 1 takes the rest.
void REPARTIR(double control, double& alpha1, double& alpha2);

void RUN_ZARVEL52();

}  // namespace U_ZARVEL52
