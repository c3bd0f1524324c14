// autoesca - readable axes: 1-2-5 steps and range ends on whole multiples of the step.
#pragma once

#include <cstdint>

namespace autoesca {

// Natural logarithm of 10.
constexpr double LN10 = 2.302585092994046;

// Chooses a step DX of 1, 2 or 5 times a power of ten and axis ends X1, X2 that are whole
// multiples of it, for the data range X1 .. X2 (either order) and about N divisions.
// On return X2 = X1 + N * DX with N the actual count. MODO = 1: the axis covers the data
// range (ends moved out); any other value: the axis lies inside it (ends moved in).
// An empty range is widened first (X2 = 1.1 * X1, or 1e-10 near 0).
void ESCALA125N(double& X1, double& X2, double& DX, int32_t& N, int32_t MODO);

// Decimal logarithm, as ln(X) / LN10.
double LOG(double X);
// 10 to the power X, as exp(X * LN10) (so 10^-1 carries that function's rounding).
double EXP10(double X);
// Greatest integer not above X, and least integer not below X (saturated at the ends of
// the 64-bit range; 0 for a value that is not a number).
int64_t INTINF(double X);
int64_t INTSUP(double X);

}  // namespace autoesca
