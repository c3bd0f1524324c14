// U_2_DIODOS - chapter 2: three-phase diode bridge feeding a constant 1 A.
#pragma once

#include "scope/memorias.h"

namespace U_2_DIODOS {

extern double TENSION_PICO_F_N;  // peak phase-to-neutral voltage (V)
extern double VALOR_MEDIO_UD;    // mean output voltage over the last sweep (V)
extern double GRADOS;            // present electrical angle within the period (degrees)
extern memorias::TMEMORIA* MEM1;  // phase-R current
extern memorias::TMEMORIA* MEM2;  // output voltage

// Diode currents D1..D6 (A) from the shunt voltages of the present step.
double CORRIENTE_DIODO(int k);
void RUN_2_DIODOS();

}  // namespace U_2_DIODOS
