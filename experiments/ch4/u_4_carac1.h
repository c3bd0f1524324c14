// u_4_carac1 - static characteristic of the six-pulse rectifier (alpha 0 to 90 degrees),
// drawn on demand with its working point and the largest and present voltage drops.
#pragma once

#include "experiments/ch4/carac4.h"

namespace U_4_CARAC1 {

// Controls: commutation inductance (H), firing angle (degrees), current (A), internal
// resistance (ohm), the current at the right end of the graph (A).
extern double L_CONMU, ALPHA, ID, ID_MAX, RC;
// Read-outs: mean output voltage at the working point (V) and overlap angle (degrees).
extern double UD, U;
// Where the last drawing put the characteristic and the working point.
extern carac4::Dibujo DIBUJO;

void RUN_4_CARAC1();

}  // namespace U_4_CARAC1
