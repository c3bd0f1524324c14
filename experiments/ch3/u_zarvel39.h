// U_ZARVEL39 - chapter 3: the thyristor bridge with a pure inductance (200 mH, no counter
// voltage): near 90 degrees it draws a lagging current, a variable inductor.
#pragma once

#include "experiments/ch3/ler3.h"

namespace U_ZARVEL39 {

// The state, ALPHA to MEM2 (ler3::Estado), and the angle "Reponer" restores (degrees).
extern ler3::Estado ESTADO;
constexpr double ALPHA0 = 89.8;

// "Reponer alpha0": ALPHA := ALPHA0, which the control shows at the next step.
void REPONERA0();
void RUN_ZARVEL39();

}  // namespace U_ZARVEL39
