// test_ch4_lote - for the chapter-4 tests: the overlap angle and the bridge's mean output
// voltage with commutation, computed from the physics, on top of the chapter-3 batch run.
#pragma once

#include <cmath>

#include "experiments/tests/test_ch3_lote.h"

namespace ch4_lote {

using namespace ch3_lote;
constexpr double W = 314.1592653589793;

// cos(alpha + u) = cos(alpha) - 2 W L I / (sqrt(3) V): during the overlap the commutating
// line voltage drives the current change I through two inductances.
inline double k_conmutacion(double l, double i, double tension) {
  return 2.0 * W * l * i / (std::sqrt(3.0) * tension);
}
inline double solapamiento(double alpha, double l, double i, double tension) {
  return std::acos(std::cos(rad(alpha)) - k_conmutacion(l, i, tension)) * 180.0 / PI - alpha;
}
// The highest firing angle at which the commutation still completes: cos(alpha) - k = -1.
inline double alpha_limite(double l, double i, double tension) {
  return std::acos(k_conmutacion(l, i, tension) - 1.0) * 180.0 / PI;
}

}  // namespace ch4_lote
