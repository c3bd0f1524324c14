// u_zarvel36 - thyristor bridge with a constant 10 A load current whose firing angle is
// the arc cosine of a reference voltage, with the auxiliary firing voltages.
#pragma once

namespace U_ZARVEL36 {

extern double UREF;   // firing reference (V, -0.99 to 0.99), from its control
extern double ALPHA;  // firing angle (degrees): arccos(UREF), renewed at every step
extern double WT;     // present electrical angle (degrees)

// The arc-cosine law in degrees, written as the program computes it: 90 at 0, then
// arctan(sqrt(1 - u^2) / u) for u > 0 and 180 minus that of -u for u < 0.
double ALPHA_DE_UREF(double u);

void RUN_ZARVEL36();

}  // namespace U_ZARVEL36
