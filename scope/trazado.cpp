// trazado - the plotter's record of its traces and bars, for the scope's cursor.
#include "scope/trazado.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "scope/traxp.h"

namespace trazado {

namespace {

// How a channel's points are split into series: the x of its last point, the order of
// that point within its instant, and the pen-up count (a series whose last point was
// drawn before the pen last went up starts a new trace).
struct Reparto {
  double ultimo_x = std::nan("");
  size_t orden = 0;
  uint32_t trazo = 0;
  std::vector<uint32_t> trazo_de_serie;  // per series: the pen-up count of its last point
};

std::array<Canal, traxp::NCANALESMAX + 1> canales;
std::array<Reparto, traxp::NCANALESMAX + 1> repartos;
uint64_t cambios = 0;

bool valido(int32_t n) { return n >= 0 && n <= traxp::NCANALESMAX; }

// The sweep on screen becomes the sweep before; the new one starts empty (the vectors
// keep their room, so a sweep allocates nothing once the first has run).
void pasar_a_anterior(int32_t n) {
  ++cambios;
  Canal& c = canales[static_cast<size_t>(n)];
  std::swap(c.actual, c.anterior);
  c.actual.resize(c.anterior.size());
  for (auto& s : c.actual) s.clear();
  Reparto& r = repartos[static_cast<size_t>(n)];
  r.ultimo_x = std::nan("");
  r.orden = 0;
  std::fill(r.trazo_de_serie.begin(), r.trazo_de_serie.end(), r.trazo - 1);
}

bool vacio(const Series& s) {
  return std::all_of(s.begin(), s.end(), [](const auto& v) { return v.empty(); });
}

bool mismo_marco(const traxp::CUADRO& a, const traxp::CUADRO& b) {
  return a.XP1 == b.XP1 && a.XP2 == b.XP2 && a.YP1 == b.YP1 && a.YP2 == b.YP2;
}

}  // namespace

const Canal& canal(int32_t n) { return canales[static_cast<size_t>(n)]; }

// ---------------------------------------------------------------- [writing, by the plotter]
void punto(int32_t n, double x, double y, bool pluma_arriba) {
  if (!valido(n) || std::isnan(x) || std::isnan(y)) return;  // the plotter draws nothing either
  Reparto& r = repartos[static_cast<size_t>(n)];
  if (x < r.ultimo_x) pasar_a_anterior(n);  // time went back: a new sweep without a clear
  if (pluma_arriba) ++r.trazo;
  r.orden = x == r.ultimo_x ? r.orden + 1 : 0;
  r.ultimo_x = x;
  Canal& c = canales[static_cast<size_t>(n)];
  if (c.actual.size() <= r.orden) {
    c.actual.resize(r.orden + 1);
    c.anterior.resize(r.orden + 1);
  }
  if (r.trazo_de_serie.size() <= r.orden) r.trazo_de_serie.resize(r.orden + 1, r.trazo - 1);
  std::vector<Punto>& serie = c.actual[r.orden];
  const bool corte = serie.empty() || r.trazo_de_serie[r.orden] != r.trazo;
  r.trazo_de_serie[r.orden] = r.trazo;
  serie.push_back({x, y, corte});
  const traxp::CUADRO& q = traxp::CANAL[static_cast<size_t>(n)];
  if (x >= std::max(q.X1, q.X2)) ++cambios;  // the sweep is complete
}

void borrado(int32_t n) {
  if (!valido(n)) return;
  ++cambios;
  const traxp::CUADRO& marco = traxp::CANAL[static_cast<size_t>(n)];
  for (int32_t k = 0; k <= traxp::NCANALESMAX; ++k) {
    if (!mismo_marco(traxp::CANAL[static_cast<size_t>(k)], marco)) continue;
    Canal& c = canales[static_cast<size_t>(k)];
    // Clearing the frame once per superposed channel (as the ends of sweeps do) must not
    // push the sweep just finished out of the record.
    if (!vacio(c.actual)) pasar_a_anterior(k);
    c.barras.clear();
  }
}

void barra(int32_t n, const Barra& b) {
  if (!valido(n)) return;
  ++cambios;
  auto& barras = canales[static_cast<size_t>(n)].barras;
  const auto misma = std::find_if(barras.begin(), barras.end(),
                                  [&](const Barra& o) { return o.posicion == b.posicion; });
  if (misma != barras.end()) {
    *misma = b;
  } else {
    barras.push_back(b);
  }
}

void barras_nuevas(int32_t n) {
  if (!valido(n)) return;
  ++cambios;
  canales[static_cast<size_t>(n)].barras.clear();
}

void vaciar() {
  canales = {};
  repartos = {};
  ++cambios;
}

// ---------------------------------------------------------------- [reading]
uint64_t generacion() { return cambios; }

std::optional<double> valor_en(const std::vector<Punto>& serie, double x) {
  if (serie.empty() || std::isnan(x)) return std::nullopt;
  // The first point beyond x; the segment that holds x ends there.
  const auto fin = std::upper_bound(serie.begin(), serie.end(), x,
                                    [](double v, const Punto& p) { return v < p.x; });
  if (fin == serie.begin()) return std::nullopt;
  const Punto& a = *(fin - 1);
  if (a.x == x) return a.y;
  if (fin == serie.end() || fin->corte) return std::nullopt;
  const Punto& b = *fin;
  return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
}

bool completo(const Series& s, double xmax, double tolerancia) {
  return !s.empty() && !s[0].empty() && s[0].back().x >= xmax - tolerancia;
}

}  // namespace trazado
