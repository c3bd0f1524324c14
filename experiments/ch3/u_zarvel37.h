// U_ZARVEL37 - chapter 3: thyristor bridge feeding an adjustable inductance and a 100 V
// counter voltage (L-E-R load), the firing angle held between 70 and 90 degrees.
#pragma once

#include "experiments/ch3/ler3.h"

namespace U_ZARVEL37 {

// ALPHA, ALPHAMIN, ALPHAMAX, UD, ID, WT, TMUESTRA, NMUESTRA, MEM1, MEM2.
extern ler3::Estado ESTADO;
extern double LCARGA;  // load inductance (H), from its control
extern double ECARGA;  // counter voltage (V)

void RUN_ZARVEL37();

}  // namespace U_ZARVEL37
