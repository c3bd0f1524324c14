// medidas - mean, rms, extremes and THD of the traced waveforms; overlap and extinction
// of the bridge's valves.
#include "scope/medidas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "scope/barrido.h"
#include "scope/canales.h"
#include "scope/traxp.h"
#include "scope/valvulas.h"

namespace medidas {

namespace {
constexpr double GRADOS_POR_SEGUNDO = 18000.0;  // 50 Hz
constexpr double FRECUENCIA = 50.0;
constexpr int MUESTRAS = 4096;
constexpr double UMBRAL_DE_MUESCA = 0.01;  // of the sine's peak: a notch departs from it by more
}  // namespace

// ---------------------------------------------------------------- [one waveform]
std::optional<Estadistica> estadistica(const std::vector<trazado::Punto>& serie) {
  Estadistica e;
  double suma = 0, cuadrados = 0;
  bool hay = false;
  for (size_t i = 1; i < serie.size(); ++i) {
    const trazado::Punto& a = serie[i - 1];
    const trazado::Punto& b = serie[i];
    if (b.corte || !(b.x > a.x)) continue;
    const double dt = b.x - a.x;
    suma += (a.y + b.y) / 2 * dt;
    cuadrados += (a.y * a.y + a.y * b.y + b.y * b.y) / 3 * dt;
    e.duracion += dt;
    if (!hay) e.minimo = e.maximo = a.y;
    e.minimo = std::min({e.minimo, a.y, b.y});
    e.maximo = std::max({e.maximo, a.y, b.y});
    hay = true;
  }
  if (!hay) return std::nullopt;
  e.media = suma / e.duracion;
  e.eficaz = std::sqrt(std::max(cuadrados / e.duracion, 0.0));
  return e;
}

namespace {

// The cosine and sine coefficients of frequency f over [t0, t1], from the waveform sampled
// at MUESTRAS even instants; an instant outside the traced span is read a window earlier
// or later (a sweep's points run from its first step to its last, a step past the
// window's end, and the waveform repeats), one in a gap counts as nothing.
std::pair<double, double> coeficientes(const std::vector<trazado::Punto>& serie, double t0, double t1, double f) {
  double c = 0, s = 0;
  const double dt = (t1 - t0) / MUESTRAS;
  for (int k = 0; k < MUESTRAS; ++k) {
    const double t = t0 + (k + 0.5) * dt;
    std::optional<double> y = trazado::valor_en(serie, t);
    if (!y) y = trazado::valor_en(serie, t + (t1 - t0));
    if (!y) y = trazado::valor_en(serie, t - (t1 - t0));
    if (!y) continue;
    const double fase = 2 * std::numbers::pi * f * (t - t0);
    c += *y * std::cos(fase);
    s += *y * std::sin(fase);
  }
  return {2.0 / MUESTRAS * c, 2.0 / MUESTRAS * s};
}

}  // namespace

double amplitud(const std::vector<trazado::Punto>& serie, double t0, double t1, double f) {
  const auto [c, s] = coeficientes(serie, t0, t1, f);
  return std::hypot(c, s);
}

std::optional<double> thd(const std::vector<trazado::Punto>& serie, double t0, double t1, double f) {
  const double periodos = (t1 - t0) * f;
  if (!(periodos >= 1.0 - 1e-6) || std::fabs(periodos - std::round(periodos)) > 1e-6) return std::nullopt;
  const std::optional<Estadistica> e = estadistica(serie);
  if (!e || e->duracion < (t1 - t0) * (1 - 1e-3)) return std::nullopt;
  const double i1 = amplitud(serie, t0, t1, f) / std::numbers::sqrt2;
  if (!(i1 > 1e-9 * std::max(std::fabs(e->maximo), std::fabs(e->minimo)))) return std::nullopt;
  const double resto = e->eficaz * e->eficaz - e->media * e->media - i1 * i1;
  return std::sqrt(std::max(resto, 0.0)) / i1;
}

namespace {

// The least-squares sine of frequency f (and a constant) through the points not masked.
struct Seno {
  double c = 0, s = 0, k = 0;
  double en(double t, double t0, double f) const {
    const double fase = 2 * std::numbers::pi * f * (t - t0);
    return k + c * std::cos(fase) + s * std::sin(fase);
  }
};

std::optional<Seno> ajustar(const std::vector<trazado::Punto>& serie, const std::vector<bool>& fuera, double t0,
                            double f) {
  // The normal equations of (1, cos, sin), solved by Cramer's rule.
  double m[3][3] = {}, v[3] = {};
  for (size_t j = 0; j < serie.size(); ++j) {
    if (fuera[j]) continue;
    const double fase = 2 * std::numbers::pi * f * (serie[j].x - t0);
    const double b[3] = {1.0, std::cos(fase), std::sin(fase)};
    for (int r = 0; r < 3; ++r) {
      v[r] += b[r] * serie[j].y;
      for (int q = 0; q < 3; ++q) m[r][q] += b[r] * b[q];
    }
  }
  const auto det = [](const double a[3][3]) {
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
  };
  const double d = det(m);
  if (!(std::fabs(d) > 1e-12)) return std::nullopt;
  double x[3];
  for (int q = 0; q < 3; ++q) {
    double a[3][3];
    for (int r = 0; r < 3; ++r)
      for (int w = 0; w < 3; ++w) a[r][w] = w == q ? v[r] : m[r][w];
    x[q] = det(a) / d;
  }
  return Seno{x[1], x[2], x[0]};
}

}  // namespace

std::optional<Muescas> muescas(const std::vector<trazado::Punto>& todos, double t0, double t1, double f) {
  if (!(t1 > t0) || !(f > 0)) return std::nullopt;
  // Whole periods: the points from t0 to before their end (the sweep's last step and the
  // closing point repeat its start).
  const double periodo = std::round((t1 - t0) * f) / f, grado = 1.0 / (360.0 * f);
  if (!(periodo > 0)) return std::nullopt;
  std::vector<trazado::Punto> serie;
  for (const trazado::Punto& p : todos)
    if (p.x >= t0 && p.x < t0 + periodo - grado / 100) serie.push_back(p);
  const size_t n = serie.size();
  if (n < 8) return std::nullopt;
  struct Tramo {
    double inicio, fin, hondo;
  };
  std::vector<bool> fuera(n, false);  // left out of the sine's fit
  std::vector<double> resto(n);
  std::vector<Tramo> unidos;
  double pico = 0;
  // The unnotched sine fitted to the points off the notches, the notches found on what is
  // left, and again, until the notches stand still (four rounds do, after six rounds that
  // find the sine without them).
  constexpr int RONDAS_RECORTADAS = 12, RONDAS = 16;
  for (int vuelta = 0; vuelta < RONDAS; ++vuelta) {
    const std::optional<Seno> seno = ajustar(serie, fuera, t0, f);
    if (!seno) return std::nullopt;
    pico = std::hypot(seno->c, seno->s);
    if (!(pico > 0)) return std::nullopt;
    for (size_t j = 0; j < n; ++j) resto[j] = std::fabs(serie[j].y - seno->en(serie[j].x, t0, f));
    if (vuelta < RONDAS_RECORTADAS) {
      // The first rounds fit the 40 % of the points that lie closest to the last fit (a
      // notch may take half the period at a large overlap: those points pull a fit to
      // all of them away from the unnotched sine).
      std::vector<double> orden(resto);
      std::nth_element(orden.begin(), orden.begin() + static_cast<std::ptrdiff_t>(n / 4), orden.end());
      const double corte = orden[n / 4];
      for (size_t j = 0; j < n; ++j) fuera[j] = resto[j] > corte;
      continue;
    }
    // What is left off the notches sets the floor their edges are read at.
    double suma = 0;
    size_t cuantos = 0;
    for (size_t j = 0; j < n; ++j) {
      if (fuera[j]) continue;
      suma += resto[j] * resto[j];
      ++cuantos;
    }
    const double suelo = std::clamp(3.0 * std::sqrt(suma / static_cast<double>(std::max<size_t>(cuantos, 1))),
                                    0.001 * pico, UMBRAL_DE_MUESCA * pico / 2);
    // Runs of points beyond the threshold, widened to where the departure falls to the
    // floor on either side (interpolated), a run at the window's end joined to one at its
    // start (the waveform repeats), runs less than a degree apart taken as one.
    std::vector<bool> en(n);
    for (size_t j = 0; j < n; ++j) en[j] = resto[j] > UMBRAL_DE_MUESCA * pico;
    const auto borde = [&](size_t j, int paso) {
      // From point j outwards while the departure stays above the floor (to the window's
      // edge at most: a run that reaches it is joined to the one at the other edge).
      size_t q = j;
      while ((paso < 0 && q > 0) || (paso > 0 && q + 1 < n)) {
        const size_t r = paso < 0 ? q - 1 : q + 1;
        if (resto[r] <= suelo) {
          const double a = resto[r], b = resto[q];
          return serie[r].x + (serie[q].x - serie[r].x) * (suelo - a) / (b - a);
        }
        q = r;
      }
      return serie[q].x;
    };
    std::vector<Tramo> tramos;
    for (size_t j = 0; j < n; ++j) {
      if (!en[j] || (j > 0 && en[j - 1])) continue;
      size_t k = j;
      double hondo = 0;
      while (k < n && en[k]) hondo = std::max(hondo, resto[k++]);
      tramos.push_back({borde(j, -1), borde(k - 1, +1), hondo});
    }
    unidos.clear();
    for (const Tramo& t : tramos) {
      if (!unidos.empty() && t.inicio - unidos.back().fin < grado) {
        unidos.back().fin = std::max(unidos.back().fin, t.fin);
        unidos.back().hondo = std::max(unidos.back().hondo, t.hondo);
      } else {
        unidos.push_back(t);
      }
    }
    if (unidos.size() >= 2 && unidos.front().inicio <= serie.front().x && unidos.back().fin >= serie.back().x) {
      unidos.front().inicio = unidos.back().inicio - periodo;
      unidos.front().hondo = std::max(unidos.front().hondo, unidos.back().hondo);
      unidos.pop_back();
    }
    // The next fit leaves out the notches and half a degree either side.
    std::fill(fuera.begin(), fuera.end(), false);
    for (const Tramo& t : unidos) {
      for (size_t j = 0; j < n; ++j) {
        for (double d : {-periodo, 0.0, periodo}) {
          const double x = serie[j].x + d;
          if (x >= t.inicio - grado / 2 && x <= t.fin + grado / 2) fuera[j] = true;
        }
      }
    }
  }
  Muescas m;
  std::vector<double> anchos;
  for (const Tramo& t : unidos) {
    if (t.fin - t.inicio < grado / 2) continue;  // a point or two: no notch
    anchos.push_back(t.fin - t.inicio);
    m.profundidad = std::max(m.profundidad, t.hondo);
  }
  if (anchos.size() < 2) return std::nullopt;
  std::sort(anchos.begin(), anchos.end());
  const size_t c = anchos.size();
  m.cuantas = static_cast<int>(c);
  m.ancho = c % 2 == 1 ? anchos[c / 2] : (anchos[c / 2 - 1] + anchos[c / 2]) / 2;
  m.ancho_minimo = anchos.front();
  m.ancho_maximo = anchos.back();
  return m;
}

// A line voltage: "u" and two of R, S, T ("uRS", "uRS_borne", "uRS1").
bool tension_de_linea(const std::string& nombre) {
  const std::string fases = "RST";
  return nombre.size() >= 3 && nombre[0] == 'u' && fases.find(nombre[1]) != std::string::npos &&
         fases.find(nombre[2]) != std::string::npos && nombre[1] != nombre[2];
}

std::vector<trazado::Punto> en_unidades(int32_t n, const std::vector<trazado::Punto>& serie) {
  std::vector<trazado::Punto> out(serie);
  for (trazado::Punto& p : out) p.y = canales::en_unidades(n, p.y);
  return out;
}

std::vector<trazado::Punto> un_periodo(std::vector<trazado::Punto> serie, double t0, double t1) {
  const double ventana = t1 - t0;
  if (serie.size() < 2 || !(ventana > 0)) return serie;
  const double falta = serie.front().x + ventana - serie.back().x;
  if (falta > 0 && falta < 0.05 * ventana) serie.push_back({serie.front().x + ventana, serie.front().y, false});
  return serie;
}

// ---------------------------------------------------------------- [commutations]
namespace {

// The instant the current of valve k falls through zero between the steps a and b (b a
// window later when periodo wraps it): interpolated, or a's instant when the current had
// no positive value left there.
double cero_entre(const valvulas::Paso& a, const valvulas::Paso& b, size_t k, double desplazamiento) {
  const double ia = a.i[k], ib = b.i[k];
  if (!(ia > 0) || ib > 0) return a.t;
  return a.t + (b.t + desplazamiento - a.t) * ia / (ia - ib);
}

// The first instant after t at which valve k's voltage goes from zero or below to above
// zero, looking a window further on when the record is periodic.
std::optional<double> positiva_tras(const std::vector<valvulas::Paso>& pasos, size_t k, double t, double periodo) {
  const auto v = [k](const valvulas::Paso& p) { return p.v[k]; };
  for (double desplazamiento : {0.0, periodo}) {
    for (size_t j = 1; j < pasos.size(); ++j) {
      const valvulas::Paso& a = pasos[j - 1];
      const valvulas::Paso& b = pasos[j];
      if (b.t + desplazamiento <= t) continue;
      if (v(a) <= 0 && v(b) > 0) {
        const double x = a.t + (b.t - a.t) * (0 - v(a)) / (v(b) - v(a)) + desplazamiento;
        if (x > t) return x;
      }
    }
    if (periodo <= 0) break;
  }
  return std::nullopt;
}

}  // namespace

std::vector<Conmutacion> conmutaciones(const std::vector<valvulas::Paso>& pasos, double red, double periodo) {
  std::vector<Conmutacion> out;
  const size_t n = pasos.size();
  if (n < 2 || !(red > 0)) return out;
  const bool periodica = periodo > 0;
  // Each valve's firings (the step it is first seen conducting) and current zeros (where
  // it stops), the window's start joined to its end when the record is periodic.
  struct Flancos {
    std::vector<double> disparos;
    std::vector<std::pair<double, double>> ceros;  // the zero, and the step it is first off at
  };
  std::array<Flancos, 6> f;
  for (size_t k = 0; k < 6; ++k) {
    for (size_t j = 0; j < n; ++j) {
      const bool antes = j > 0 ? pasos[j - 1].conduce[k] : periodica && pasos[n - 1].conduce[k];
      if (j == 0 && !periodica) continue;
      const bool ahora = pasos[j].conduce[k];
      if (ahora && !antes) f[k].disparos.push_back(pasos[j].t);
      if (!ahora && antes) {
        if (j > 0) {
          f[k].ceros.push_back({cero_entre(pasos[j - 1], pasos[j], k, 0.0), pasos[j].t});
        } else {
          // From the window's last step to its first a window later.
          valvulas::Paso a = pasos[n - 1];
          a.t -= periodo;
          f[k].ceros.push_back({cero_entre(a, pasos[0], k, 0.0), pasos[0].t});
        }
      }
    }
  }
  const double sexto = 1.0 / (6.0 * red);  // a commutation longer than that is no overlap
  for (size_t k = 0; k < 6; ++k) {
    const size_t e = (k + 2) % 6;  // valve k + 1 hands over to valve k + 3 (numbered from 1)
    for (const auto& [cero, apagada] : f[k].ceros) {
      // The incoming valve's last firing before the outgoing one stops conducting.
      std::optional<double> disparo;
      for (double s : f[e].disparos) {
        for (double d : {0.0, periodica ? -periodo : 0.0}) {
          const double x = s + d;
          if (x <= apagada && apagada - x < sexto && (!disparo || x > *disparo)) disparo = x;
        }
      }
      if (!disparo) continue;
      Conmutacion c{static_cast<int>(k) + 1, static_cast<int>(e) + 1, std::min(*disparo, cero), cero, std::nullopt};
      c.positiva = positiva_tras(pasos, k, cero, periodica ? periodo : 0.0);
      out.push_back(c);
    }
  }
  std::sort(out.begin(), out.end(), [](const Conmutacion& a, const Conmutacion& b) { return a.cero < b.cero; });
  return out;
}

double periodo_del_registro(const std::vector<valvulas::Paso>& pasos, double red) {
  if (pasos.size() < 2 || !(red > 0)) return 0.0;
  const double periodos = (pasos.back().t - pasos.front().t) * red;
  const double entero = std::round(periodos);
  return entero >= 1 && std::fabs(periodos - entero) < 0.01 ? entero / red : 0.0;
}

// ---------------------------------------------------------------- [the sweep's list]
namespace {

// A line current: "iR", "iS" or "iT", alone or with a suffix that is not a digit (iT1 is
// a valve, iR1 a first harmonic).
bool corriente_de_linea(const std::string& nombre) {
  if (nombre.size() < 2 || nombre[0] != 'i' || std::string("RST").find(nombre[1]) == std::string::npos) return false;
  return nombre.size() == 2 || !std::isdigit(static_cast<unsigned char>(nombre[2]));
}

// Sums of a bridge's angles over its commutations (s).
struct Angulos {
  double u = 0, gamma = 0;
  int n = 0, con_gamma = 0;
  double grados = 0;  // per second, of the bridge's network
  void sumar(const Conmutacion& c) {
    u += c.cero - c.disparo;
    ++n;
    if (c.positiva) {
      gamma += *c.positiva - c.cero;
      ++con_gamma;
    }
  }
};

void anotar(std::vector<Medida>& out, const Angulos& a, const std::string& nombre, bool lecturas) {
  if (a.n == 0) return;
  const std::string sufijo = nombre.empty() ? "" : " " + nombre;
  out.push_back({"u medido" + sufijo, a.grados * a.u / a.n, "\xA7", 1, -1, lecturas ? "u" : ""});
  if (a.con_gamma > 0) {
    out.push_back({"Gama medido" + sufijo, a.grados * a.gamma / a.con_gamma, "\xA7", 1, -1, lecturas ? "Gama" : ""});
  }
}

// Every recorded bridge's overlap and extinction: "u medido" and "Gama medido" for a
// unit's only bridge, "u medido A" ... for each of several, and then, when more than one
// gives the panel's angles, "u medido" over all their commutations (the read-out's).
void medidas_de_puente(std::vector<Medida>& out) {
  const std::vector<valvulas::Registro>& puentes = valvulas::del_barrido();
  int de_las_lecturas = 0;
  for (const valvulas::Registro& r : puentes) de_las_lecturas += r.d.lecturas && !r.pasos.empty() ? 1 : 0;
  Angulos todos;
  for (const valvulas::Registro& r : puentes) {
    const double red = r.d.frecuencia;
    Angulos a;
    a.grados = 360.0 * red;
    for (const Conmutacion& c : conmutaciones(r.pasos, red, periodo_del_registro(r.pasos, red))) a.sumar(c);
    anotar(out, a, r.d.nombre, r.d.lecturas && de_las_lecturas == 1);
    if (!r.d.lecturas || a.n == 0) continue;
    todos.grados = a.grados;
    todos.u += a.u;
    todos.gamma += a.gamma;
    todos.n += a.n;
    todos.con_gamma += a.con_gamma;
  }
  if (de_las_lecturas > 1) anotar(out, todos, "", true);
}

}  // namespace

std::vector<Medida> del_barrido() {
  std::vector<Medida> out;
  if (barrido::cuantos() == 0) return out;
  for (int32_t n = 0; n <= traxp::NCANALESMAX; ++n) {
    const canales::Nombre* c = canales::de(n);
    const trazado::Series& s = barrido::serie(n);
    if (c == nullptr || s.empty() || s[0].empty()) continue;
    const std::vector<trazado::Punto> p = un_periodo(en_unidades(n, s[0]), barrido::x1(n), barrido::x2(n));
    const std::optional<Estadistica> e = estadistica(p);
    if (!e) continue;
    out.push_back({c->nombre + " medio", e->media, c->unidad, 3, n, ""});
    out.push_back({c->nombre + " eficaz", e->eficaz, c->unidad, 3, n, ""});
    out.push_back({c->nombre + " m\xA1n", e->minimo, c->unidad, 3, n, ""});
    out.push_back({c->nombre + " m\xA0x", e->maximo, c->unidad, 3, n, ""});
    if (tension_de_linea(c->nombre)) {
      if (const std::optional<Muescas> mu = muescas(p, barrido::x1(n), barrido::x2(n), FRECUENCIA)) {
        out.push_back({c->nombre + " muesca ancho", GRADOS_POR_SEGUNDO * mu->ancho, "\xA7", 1, n, ""});
        out.push_back({c->nombre + " muesca prof.", mu->profundidad, c->unidad, 1, n, ""});
      }
    }
    if (corriente_de_linea(c->nombre)) {
      if (const std::optional<double> d = thd(p, barrido::x1(n), barrido::x2(n), FRECUENCIA)) {
        out.push_back({"THD " + c->nombre, 100.0 * *d, "%", 2, n, ""});
      }
    }
  }
  medidas_de_puente(out);
  return out;
}

}  // namespace medidas
