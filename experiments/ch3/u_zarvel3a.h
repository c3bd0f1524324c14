// u_zarvel3a - thyristor bridge with a constant 10 A load current and a free-wheeling
// diode across the output: valve and diode currents, phase-R current and its harmonics.
#pragma once

namespace U_ZARVEL3A {

// The firing angle (degrees, from its control), the present electrical angle (degrees)
// and the mean output voltage shown, of the last complete window (V).
extern double ALPHA, WT, UD;

void RUN_ZARVEL3A();

}  // namespace U_ZARVEL3A
