// u_zarvel3b - half-controlled bridge (three thyristors, three diodes) with a constant 10 A
// load current: output voltage, valve currents, phase-R current and its harmonics.
#pragma once

namespace U_ZARVEL3B {

// The firing angle (degrees, from its control), the present electrical angle (degrees)
// and the mean output voltage shown, of the last complete window (V).
extern double ALPHA, WT, UD;

void RUN_ZARVEL3B();

}  // namespace U_ZARVEL3B
