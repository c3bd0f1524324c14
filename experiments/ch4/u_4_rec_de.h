// u_4_rec_de - one commutation of the bridge with series inductances, magnified: a 4 ms
// window (18 to 90 degrees) around the hand-over from thyristor 5 to thyristor 1.
#pragma once

namespace U_4_REC_DE {

extern double TENSION;     // peak phase voltage (V)
extern double L_CONMU;     // series inductance per phase (H), from its control
extern double ALPHA;       // firing angle (degrees), from its control
extern double U;           // marked overlap: 1.125 times the formula's (degrees)
extern double INTENSIDAD;  // load current (A)
extern double GRADOS;      // electrical angle of the present step (degrees)

void RUN_4_REC_DE();

}  // namespace U_4_REC_DE
