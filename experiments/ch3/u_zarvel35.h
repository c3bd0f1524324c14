// u_zarvel35 - thyristor bridge with an L-R load (56 ohm and an adjustable inductance):
// output voltage, thyristor and load currents, phase-R current, mean output voltage.
#pragma once

namespace U_ZARVEL35 {

// The firing angle (degrees, from its control), the present electrical angle (degrees)
// and the mean output voltage shown, of the last complete window (V).
extern double ALPHA, WT, UD;
extern double LCARGA;  // load inductance (H), from its control

void RUN_ZARVEL35();

}  // namespace U_ZARVEL35
