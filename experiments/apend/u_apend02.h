// u_apend02 - harmonic content of the periodic rectangular pulse: +1 for a width set on
// the panel centred on half the period, -1 for the same width centred on its start.
#pragma once

namespace U_APEND02 {

// Half-width of the pulse set on the panel and the one in use (s).
extern double TPEDIDO, TACTUAL;
// The unit is holding, waiting for another width.
extern bool LOOP_POR_T;

// The function at the time T within the period (s) for the half-width TACTUAL (s).
double FUNCION(double T, double TACTUAL);

void RUN_APEND02();

}  // namespace U_APEND02
