// u_zarvel54 - commutation notches in the line voltage: the bridge of U_ZARVEL53 fed
// through a 1 mH network inductance and an adjustable commutation inductance per phase;
// the line voltage RS at the bridge terminals (U2) and between the two inductances (U1).
#pragma once

namespace U_ZARVEL54 {

// The firing angle (degrees), the present electrical angle (degrees), the mean output
// voltage of the last complete 60-degree window (V) and the commutation inductance of
// every phase (H; its control shows mH).
extern double ALPHA, WT, UD, LCC;

// The network inductance of every phase (H).
constexpr double LN = 0.001;

void RUN_ZARVEL54();

}  // namespace U_ZARVEL54
