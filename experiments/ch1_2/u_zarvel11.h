// U_ZARVEL11 - chapter 1: half-wave rectifier, one thyristor feeding 10 ohm from the network.
#pragma once

#include "scope/memorias.h"

namespace U_ZARVEL11 {

extern double ALPHA;  // firing angle (degrees), from its control
extern double UD;     // mean load voltage over the last sweep (V)
extern double U1;     // rms of the load voltage's first harmonic over the last sweep (V)
extern memorias::TMEMORIA* MEM1;

// Gate of the thyristor at the present time: a 3.6-degree pulse from ALPHA on.
bool DISPARO();
void RUN_ZARVEL11();

}  // namespace U_ZARVEL11
