// u_6_pul12 - 12-pulse converter without series inductances on an R-L load, on six
// frames: input voltages, bridge input currents, network voltage and current, output
// voltages, gate signals and the power spectrum of the network current.
#pragma once

#include "experiments/ch6/puente12.h"

namespace U_6_PUL12 {

// ALPHA (from its control), L_CONMU = 0, GRADOS, U, IR_RED, INTENSIDAD, VALOR_MEDIO_UD and
// the memories of the network current (MEM1) and of the output voltage (MEM2).
extern puente12::Comunes G;
extern double R_CARGA, L_CARGA;  // load (ohm, H), from their controls
extern bool CONMUTACION;         // false: the series elements are shorts

void INICIALIZACION_PARAMETROS();
void RUN_6_PUL12();

}  // namespace U_6_PUL12
