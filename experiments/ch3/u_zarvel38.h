// U_ZARVEL38 - chapter 3: command of the load current of an L-E-R load (200 mH, 100 V)
// through small steps of the firing angle, with a button that restores the start angle.
#pragma once

#include "experiments/ch3/ler3.h"

namespace U_ZARVEL38 {

constexpr double ALPHA0 = 78.4;  // firing angle restored by "Reponer" (degrees)
// ALPHA, ALPHAMIN, ALPHAMAX, UD, ID, WT, TMUESTRA, NMUESTRA, MEM1, MEM2.
extern ler3::Estado ESTADO;

void RUN_ZARVEL38();
// Action of the "Reponer" button: ALPHA := ALPHA0 (the control shows it at the next step).
void REPONERA0();

}  // namespace U_ZARVEL38
