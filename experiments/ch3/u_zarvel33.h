// u_zarvel33 - thyristor bridge with a 56 ohm load, first screen: output voltage, thyristor
// currents, phase-R current; labels that name the conducting pair when the current is
// discontinuous.
#pragma once

namespace U_ZARVEL33 {

// The firing angle (degrees, from its control), the present electrical angle (degrees)
// and the mean output voltage shown, of the last complete window (V).
extern double ALPHA, WT, UD;

void RUN_ZARVEL33();

}  // namespace U_ZARVEL33
