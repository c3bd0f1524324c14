// u_4_carac2 - static characteristic of the six-pulse converter as rectifier and inverter:
// the firing angle is limited so that the extinction angle never falls below a minimum,
// and the hold-off level of that minimum is marked on the graph.
#pragma once

#include "experiments/ch4/carac4.h"

namespace U_4_CARAC2 {

// Controls: commutation inductance (H), firing angle (degrees), current (A), internal
// resistance (ohm), minimum extinction angle (degrees); the current at the right end of
// the graph (A).
extern double L_CONMU, ALPHA, ID, RC, GAMA_MIN, ID_MAX;
// Read-outs: mean output voltage (V), overlap, extinction and advance angles (degrees).
extern double UD, U, GAMA, BETA;
// The limits of the firing-angle control (degrees) and its step.
extern double MIN, ALPHA_MAX, INC;
// Where the last drawing put the characteristic, the working point and the hold-off level.
extern carac4::Dibujo DIBUJO;

void RUN_4_CARAC2();

}  // namespace U_4_CARAC2
