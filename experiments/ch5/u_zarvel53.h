// u_zarvel53 - commutation notches: a thyristor bridge with a constant 10 A load behind
// 3 mH commutation inductances; the phase-R voltage at the source and at the bridge
// terminal, and the line voltage at the bridge terminals, notched by the commutations.
#pragma once

namespace U_ZARVEL53 {

// The firing angle (degrees, from its control), the present electrical angle (degrees)
// and the mean output voltage of the last complete 60-degree window (V).
extern double ALPHA, WT, UD;

// The commutation inductance of every phase (H).
constexpr double LCC = 0.003;

void RUN_ZARVEL53();

}  // namespace U_ZARVEL53
