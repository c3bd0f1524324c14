// u_zarvel51 - locus of the fundamental apparent power S(1) of a six-pulse bridge with a
// constant 1 A load current, from signal models: output voltage, phase-R current and the
// vector S(1) = P(1) + j Q(1) on its semicircle; the screen holds until alpha changes.
#pragma once

namespace U_ZARVEL51 {

// Firing angle in use and the one set on the panel (degrees); angle of the vector drawn
// last (degrees).
extern double ALPHA, ALPHA_BOTON, A_VIEJO;
// Read-outs: P(1), Q(1), |S(1)| (shown as p.u.) and the mean output voltage (V).
extern double P1, Q1, S1, UD;
// The unit is holding, waiting for a new value of the control.
extern bool LOOP_NUEVO_VALOR;

void RUN_ZARVEL51();

}  // namespace U_ZARVEL51
