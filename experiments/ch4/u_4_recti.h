// u_4_recti - six-pulse thyristor bridge with series inductances and a constant 1 A load:
// the overlap marked and hatched on the output voltage, the commutating node, the
// thyristor and phase-R currents, the mean output voltage.
#pragma once

namespace U_4_RECTI {

extern double TENSION;         // peak phase voltage (V)
extern double L_CONMU;         // series inductance per phase (H), from its control
extern double ALPHA;           // firing angle (degrees), from its control
extern double U;               // overlap angle by the formula (degrees)
extern double INTENSIDAD;      // load current (A)
extern double GRADOS;          // electrical angle of the present step (degrees)
extern double VALOR_MEDIO_UD;  // mean output voltage of the last sweep (V)

void RUN_4_RECTI();

}  // namespace U_4_RECTI
