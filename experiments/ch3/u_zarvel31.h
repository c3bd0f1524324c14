// u_zarvel31 - thyristor bridge with a constant 10 A output current, first screen: phase
// and group voltages, output and line voltages, thyristor currents, phase-R current.
#pragma once

namespace U_ZARVEL31 {

// The firing angle (degrees, from its control), the present electrical angle (degrees)
// and the mean output voltage shown, of the last complete window (V).
extern double ALPHA, WT, UD;

void RUN_ZARVEL31();

}  // namespace U_ZARVEL31
