// autoesca - readable axes: 1-2-5 steps and range ends on whole multiples of the step.
#include "mat/autoesca.h"

#include <array>
#include <cmath>
#include <utility>

namespace autoesca {

namespace {

// Whole double to int64 without leaving the type's range.
int64_t entero(double X) {
  if (std::isnan(X)) return 0;
  constexpr double limite = 9.2233720368547758e18;  // 2^63
  // INT64_MAX has no exact double, so the bound is 2^63 and >= must catch it; casting that value
  // would be undefined.
  if (X >= limite) return INT64_MAX;
  if (X <= -limite) return INT64_MIN;
  return static_cast<int64_t>(X);
}

}  // namespace

double LOG(double X) { return std::log(X) / LN10; }

double EXP10(double X) { return std::exp(X * LN10); }

int64_t INTINF(double X) { return entero(std::floor(X)); }

int64_t INTSUP(double X) { return entero(std::ceil(X)); }

void ESCALA125N(double& X1, double& X2, double& DX, int32_t& N, int32_t MODO) {
  if (X1 > X2) std::swap(X1, X2);
  if (X2 - X1 < 1e-32) {
    // A zero-width range has no usable logarithm, so it is widened: 5 becomes 5 to 5.5, while -5
    // gives -5.5 and needs the second swap.
    X2 = std::fabs(X1) > 1e-10 ? 1.1 * X1 : 1e-10;
    if (X1 > X2) std::swap(X1, X2);
  }
  const double m = LOG(X2 - X1);
  constexpr std::array<double, 3> mantisas = {1.0, 2.0, 5.0};
  const bool cubre = MODO == 1;
  double mejor = cubre ? 1e30 : -1e30;
  double paso_mantisa = 1.0;
  int64_t potencia = 0;
  for (double c : mantisas) {
    // N must be positive on entry, since its logarithm is taken here.
    const double t = LOG(c * N);
    // Covering 0 to 7 with N = 5, the candidate spans are 50, 10 and 25; the smallest wins, so the
    // step is 2.
    const int64_t a = cubre ? INTSUP(m - t) : INTINF(m - t);
    const double valor = static_cast<double>(a) + t;
    if (cubre ? valor < mejor : valor > mejor) {
      mejor = valor;
      paso_mantisa = c;
      potencia = a;
    }
  }
  DX = EXP10(static_cast<double>(potencia)) * paso_mantisa;
  const int64_t n1 = cubre ? INTINF(X1 / DX) : INTSUP(X1 / DX);
  const int64_t n2 = cubre ? INTSUP(X2 / DX) : INTINF(X2 / DX);
  // Snapping the ends outwards or inwards can change the count: that example returns 0 to 8 with N
  // = 4.
  N = static_cast<int32_t>(n2 - n1);
  X1 = static_cast<double>(n1) * DX;
  X2 = static_cast<double>(n2) * DX;
}

}  // namespace autoesca
