// u_zarvel34 - thyristor bridge with a 56 ohm load, second screen: output voltage, thyristor
// currents and the voltage across thyristor 1, with the labels of the resistive bridge.
#pragma once

namespace U_ZARVEL34 {

// The firing angle (degrees, from its control), the present electrical angle (degrees)
// and the mean output voltage shown, of the last complete window (V).
extern double ALPHA, WT, UD;

void RUN_ZARVEL34();

}  // namespace U_ZARVEL34
