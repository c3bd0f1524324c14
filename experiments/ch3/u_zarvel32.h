// u_zarvel32 - thyristor bridge with a constant 10 A output current, second screen: output
// voltage, thyristor currents and the voltage across thyristor 1.
#pragma once

namespace U_ZARVEL32 {

// The firing angle (degrees, from its control), the present electrical angle (degrees)
// and the mean output voltage shown, of the last complete window (V).
extern double ALPHA, WT, UD;

void RUN_ZARVEL32();

}  // namespace U_ZARVEL32
