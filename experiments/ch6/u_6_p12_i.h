// u_6_p12_i - 12-pulse converter with series inductances on a constant 1 A load current:
// the network phase-R current against the phase voltage, and its harmonics up to the 40th.
#pragma once

#include "experiments/ch6/puente12.h"

namespace U_6_P12_I {

// ALPHA, L_CONMU (from their controls), GRADOS, U, IR_RED, INTENSIDAD, VALOR_MEDIO_UD and
// the memories of the network current (MEM1) and of the output voltage (MEM2).
extern puente12::Comunes G;

void INICIALIZACION_PARAMETROS();
void RUN_6_P12_I();

}  // namespace U_6_P12_I
