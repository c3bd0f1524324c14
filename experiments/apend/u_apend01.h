// u_apend01 - harmonic content of some functions: a sine, a rectangular pulse of 120
// degrees, the sine cut by that pulse, and a typical phase current of a bridge, chosen on
// the panel, with their harmonics 1 to 25 relative to the fundamental.
#pragma once

#include <cstdint>

namespace U_APEND01 {

// The function number set on the panel (0 to 3) and the one in use.
extern double NUMERODEFUNCION;
extern int32_t NFUNCION;
// The unit is holding, waiting for another function number.
extern bool LOOP_POR_NFUNCION;

// The function NUMERO at the electrical angle ANG (radians, 0 to 2 pi over the period).
double FUNCION(int32_t NUMERO, double ANG);
// Its Fourier series: the coefficient of sin(h ANG) (the only terms there are), and the
// amplitude of harmonic h over the fundamental's.
double COEFICIENTE(int32_t NUMERO, int32_t h);
double RELATIVO(int32_t NUMERO, int32_t h);

void RUN_APEND01();

}  // namespace U_APEND01
