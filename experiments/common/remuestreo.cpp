// remuestreo - uneven traced columns read again at evenly spaced instants.
#include "experiments/common/remuestreo.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace remuestreo {

Tabla REMUESTREAR(const Tabla& tabla, double T0, double T1, int N) {
  Tabla out;
  const int n = std::max(N, 2);
  const size_t columnas = tabla.filas.empty() ? 0 : tabla.filas.front().size();
  out.tiempos.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out.tiempos[static_cast<size_t>(i)] = T0 + (T1 - T0) * i / (n - 1);
  out.tiempos.back() = T1;  // exactly, whatever the rounding of the step
  out.filas.assign(static_cast<size_t>(n), std::vector<double>(columnas, std::numeric_limits<double>::quiet_NaN()));
  // A switching step is taken in two, the first ending a nanosecond before the instant: an
  // instant that a step's end misses only by the rounding of the time (picoseconds) reads
  // that step, not the steep nanosecond before it.
  const double cerca = 1e-9 * std::fabs(T1 - T0);
  std::vector<double> ts, ys;
  for (size_t c = 0; c < columnas; ++c) {
    ts.clear();
    ys.clear();
    for (size_t i = 0; i < tabla.filas.size() && i < tabla.tiempos.size(); ++i) {
      const double y = c < tabla.filas[i].size() ? tabla.filas[i][c] : std::numeric_limits<double>::quiet_NaN();
      if (std::isnan(y)) continue;
      ts.push_back(tabla.tiempos[i]);
      ys.push_back(y);
    }
    if (ts.empty()) continue;
    for (size_t k = 0; k < out.tiempos.size(); ++k) {
      const double t = out.tiempos[k];
      // The first point after t: t lies on the segment from the one before it.
      const size_t j = static_cast<size_t>(std::upper_bound(ts.begin(), ts.end(), t) - ts.begin());
      double y;
      if (j < ts.size() && ts[j] - t <= cerca) {
        y = ys[j];  // a step that ends at t, give or take the rounding of the time's sum
      } else if (j == 0) {
        y = ys.front();
      } else if (j == ts.size()) {
        y = ys.back();
      } else {
        const double f = (t - ts[j - 1]) / (ts[j] - ts[j - 1]);
        y = ys[j - 1] + f * (ys[j] - ys[j - 1]);
      }
      out.filas[k][c] = y;
    }
  }
  return out;
}

}  // namespace remuestreo
