// u_6_p12_v - 12-pulse converter with series inductances on an R-L load: the output
// voltage of each bridge and of the whole converter, the load current and the twelve gates.
#pragma once

#include <cstdint>

#include "experiments/ch6/puente12.h"

namespace U_6_P12_V {

// ALPHA, L_CONMU (from their controls), GRADOS, U, IR_RED, INTENSIDAD, VALOR_MEDIO_UD and
// the memory of the output voltage (MEM1).
extern puente12::Comunes G;
// The Y label of the output frame: the output voltage is drawn as it is on a grid of
// 120 V per division.
inline constexpr const char* ROTULO_Y_SALIDA = "120 V/DIV.  ";
extern double R_CARGA, L_CARGA;  // load (ohm, H), from their controls
extern bool CONMUTACION;         // the series elements are inductances
extern int32_t ENY1;             // window row of the output trace's point of the last step

void INICIALIZACION_PARAMETROS();
void RUN_6_P12_V();

}  // namespace U_6_P12_V
