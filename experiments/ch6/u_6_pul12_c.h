// u_6_pul12_c - the six-frame screen of the 12-pulse converter with series inductances on
// a constant 1 A load current.
#pragma once

#include "experiments/ch6/puente12.h"

namespace U_6_PUL12_C {

// ALPHA, L_CONMU (from their controls), GRADOS, U, IR_RED, INTENSIDAD, VALOR_MEDIO_UD and
// the memories of the network current (MEM1) and of the output voltage (MEM2).
extern puente12::Comunes G;
extern double TENSION;    // star phase peak (V)
extern bool CONMUTACION;  // true: the series elements are inductances

void INICIALIZACION_PARAMETROS();
void RUN_6_PUL12_C();

}  // namespace U_6_PUL12_C
