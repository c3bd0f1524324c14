// u_zarvel55 - harmonic content of the phase-R current of a thyristor bridge with a
// constant load current and commutation overlap: the current built from the commutation
// formula (no switch is simulated) and its harmonics 1 to 25 relative to the fundamental.
// The screen holds after every sweep until a control changes.
#pragma once

#include <array>

namespace U_ZARVEL55 {

// Values in use for the sweep being drawn: firing angle (degrees), commutation inductance
// (H), load current (A); the overlap angle (degrees after each source evaluation).
extern double ALPHA, LCC, ID, U;
// The values set on the panel, taken at the end of every sweep (and at the start).
extern double ALPHA_BOTON, LCC_BOTON, ID_BOTON;
// True while the unit holds the screen, waiting for a control to change.
extern bool LOOP_NUEVO_VALOR;

// The spectrum drawn at the end of the last sweep: the RMS value of harmonics 0 to 25 as
// a fraction of the fundamental's.
extern std::array<double, 26> ARMONICOS;

void RUN_ZARVEL55();

}  // namespace U_ZARVEL55
