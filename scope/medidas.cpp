// medidas - mean, rms, extremes and THD of the traced waveforms; overlap and extinction
// of the bridge's valves.
#include "scope/medidas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "scope/barrido.h"
#include "scope/canales.h"
#include "scope/traxp.h"

namespace medidas {

namespace {
constexpr double GRADOS_POR_SEGUNDO = 18000.0;  // 50 Hz
constexpr double FRECUENCIA = 50.0;
constexpr int MUESTRAS = 4096;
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

std::optional<Muescas> muescas(const std::vector<trazado::Punto>& serie, double t0, double t1, double f) {
  if (serie.size() < 3 || !(t1 > t0)) return std::nullopt;
  const auto [c, s] = coeficientes(serie, t0, t1, f);  // the fundamental, with its phase
  const double pico = std::hypot(c, s);
  if (!(pico > 0)) return std::nullopt;
  // What is left of each point without the fundamental: a notch begins where it jumps
  // within a step (more than 4 % of the peak, where the sine itself moves by well under
  // that in a step) taking the voltage toward zero, and ends where it jumps back by about
  // as much (half to twice), half a degree to a sixth of the period later; its depth is the
  // largest departure from what was left before it began.
  std::vector<double> resto(serie.size());
  for (size_t k = 0; k < serie.size(); ++k) {
    const double fase = 2 * std::numbers::pi * f * (serie[k].x - t0);
    resto[k] = serie[k].y - c * std::cos(fase) - s * std::sin(fase);
  }
  const double salto = 0.04 * pico, paso_maximo = 1.0 / (360.0 * f);  // within a degree
  Muescas m;
  std::vector<double> anchos;
  std::optional<double> desde;
  double hondo = 0, resto_al_entrar = 0, salto_al_entrar = 0;
  for (size_t k = 1; k < serie.size(); ++k) {
    if (serie[k].corte || serie[k].x - serie[k - 1].x > paso_maximo) continue;
    const double dr = std::fabs(resto[k] - resto[k - 1]);
    const double medio = (serie[k].x + serie[k - 1].x) / 2;
    if (dr <= salto) {
      if (desde) hondo = std::max(hondo, std::fabs(resto[k] - resto_al_entrar));
      continue;
    }
    // A notch takes the voltage toward zero, and its end gives it back.
    if (std::fabs(serie[k].y) < std::fabs(serie[k - 1].y)) {
      desde = medio;  // into a notch (again: the last jump in counts)
      resto_al_entrar = resto[k - 1];
      salto_al_entrar = dr;
      hondo = std::fabs(resto[k] - resto_al_entrar);
    } else if (desde && medio - *desde < 1.0 / (6.0 * f) && medio - *desde > 1.0 / (720.0 * f) &&
               dr > salto_al_entrar / 2 && dr < 2 * salto_al_entrar) {
      ++m.cuantas;
      anchos.push_back(medio - *desde);
      m.profundidad = std::max(m.profundidad, hondo);
      desde.reset();
    }
  }
  if (m.cuantas == 0) return std::nullopt;
  // The median, from at least two notches that agree with it within a quarter: a notch
  // whose edges were read wrong (a gradual one, two side by side) does not count, and a
  // waveform whose notches do not agree gives none.
  std::sort(anchos.begin(), anchos.end());
  const size_t n = anchos.size();
  const double mediana = n % 2 == 1 ? anchos[n / 2] : (anchos[n / 2 - 1] + anchos[n / 2]) / 2;
  m.cuantas = static_cast<int>(std::count_if(anchos.begin(), anchos.end(),
                                             [mediana](double a) { return std::fabs(a - mediana) <= mediana / 4; }));
  if (m.cuantas < 2) return std::nullopt;
  m.ancho = mediana;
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

// A valve's conduction intervals, found where its current crosses half the largest
// valve current, then refined: it begins (the firing) where, going back from the
// crossing, the current stops rising at a tenth of its rate there (the off-state current
// through the valve's damper moves slowly, the commutation fast); it ends where the
// current falls through zero, interpolated.
struct Flancos {
  std::vector<double> subidas, bajadas;
};

Flancos flancos(const std::vector<trazado::Punto>& i, double maximo) {
  Flancos f;
  const double mitad = maximo / 2;
  bool conduce = !i.empty() && i[0].y > mitad;  // above half the largest current since
  for (size_t k = 1; k < i.size(); ++k) {
    if (i[k].corte) continue;
    if (i[k - 1].y <= mitad && i[k].y > mitad) {
      conduce = true;
      // Back from the crossing while the current still rises at a tenth of its rate there.
      const auto pendiente = [&i](size_t j) { return (i[j].y - i[j - 1].y) / (i[j].x - i[j - 1].x); };
      const double rapida = pendiente(k);
      size_t j = k;
      while (j > 1 && !i[j - 1].corte && pendiente(j - 1) >= 0.1 * rapida) --j;
      if (j > 1 || pendiente(j) < 0.1 * rapida) f.subidas.push_back(i[j - 1].x);
    }
    if (conduce && i[k - 1].y > 0 && i[k].y <= 0) {
      conduce = false;
      f.bajadas.push_back(i[k - 1].x + (i[k].x - i[k - 1].x) * i[k - 1].y / (i[k - 1].y - i[k].y));
    }
  }
  return f;
}

// The first instant after t at which the voltage goes from negative to positive, looking
// one window further on as the waveform repeats.
std::optional<double> positiva_tras(const std::vector<trazado::Punto>& v, double t, double periodo) {
  for (double desplazamiento : {0.0, periodo}) {
    for (size_t k = 1; k < v.size(); ++k) {
      const trazado::Punto& a = v[k - 1];
      const trazado::Punto& b = v[k];
      if (b.corte || b.x + desplazamiento <= t) continue;
      if (a.y <= 0 && b.y > 0) {
        const double x = a.x + (b.x - a.x) * (0 - a.y) / (b.y - a.y);
        if (x + desplazamiento > t) return x + desplazamiento;
      }
    }
  }
  return std::nullopt;
}

}  // namespace

std::vector<Conmutacion> conmutaciones(const std::vector<std::vector<trazado::Punto>>& corrientes,
                                       const std::vector<std::vector<trazado::Punto>>& tensiones, double t0,
                                       double t1) {
  std::vector<Conmutacion> out;
  if (corrientes.size() != 6) return out;
  double maximo = 0;
  for (const auto& i : corrientes) {
    for (const auto& p : i) maximo = std::max(maximo, p.y);
  }
  if (!(maximo > 0)) return out;
  const double periodo = t1 - t0;
  std::vector<Flancos> f;
  for (const auto& i : corrientes) f.push_back(flancos(i, maximo));
  for (int saliente = 1; saliente <= 6; ++saliente) {
    const int entrante = (saliente + 1) % 6 + 1;
    for (double cero : f[static_cast<size_t>(saliente - 1)].bajadas) {
      // The incoming valve's last firing before the outgoing current's zero, at most a
      // sixth of the period before it (a commutation longer than that is no overlap).
      std::optional<double> disparo;
      for (double s : f[static_cast<size_t>(entrante - 1)].subidas) {
        if (s <= cero && cero - s < periodo / 6) disparo = s;
      }
      if (!disparo) continue;
      Conmutacion c{saliente, entrante, *disparo, cero, std::nullopt};
      const auto& v = tensiones.size() == 6 ? tensiones[static_cast<size_t>(saliente - 1)] : std::vector<trazado::Punto>{};
      if (!v.empty()) c.positiva = positiva_tras(v, cero, periodo);
      out.push_back(c);
    }
  }
  std::sort(out.begin(), out.end(), [](const Conmutacion& a, const Conmutacion& b) { return a.cero < b.cero; });
  return out;
}

// ---------------------------------------------------------------- [the sweep's list]
namespace {

// The physical points of the named channel with this name in the last complete sweep.
std::optional<int32_t> canal_llamado(const std::string& nombre) {
  for (int32_t n = 0; n <= traxp::NCANALESMAX; ++n) {
    const canales::Nombre* c = canales::de(n);
    const trazado::Series& s = barrido::serie(n);
    if (c != nullptr && c->nombre == nombre && !s.empty() && !s[0].empty()) return n;
  }
  return std::nullopt;
}

// A line current: "iR", "iS" or "iT", alone or with a suffix that is not a digit (iT1 is
// a valve, iR1 a first harmonic).
bool corriente_de_linea(const std::string& nombre) {
  if (nombre.size() < 2 || nombre[0] != 'i' || std::string("RST").find(nombre[1]) == std::string::npos) return false;
  return nombre.size() == 2 || !std::isdigit(static_cast<unsigned char>(nombre[2]));
}

void medidas_de_puente(std::vector<Medida>& out) {
  // Valve k's phase and group: 1, 3, 5 on R, S, T above; 4, 6, 2 on R, S, T below.
  static constexpr char FASE[6] = {'R', 'T', 'S', 'R', 'T', 'S'};
  std::vector<std::vector<trazado::Punto>> corrientes, tensiones(6);
  double t0 = 0, t1 = 0;
  for (int k = 1; k <= 6; ++k) {
    const std::optional<int32_t> n = canal_llamado("iT" + std::to_string(k));
    if (!n) return;
    corrientes.push_back(en_unidades(*n, barrido::serie(*n)[0]));
    t0 = barrido::x1(*n);
    t1 = barrido::x2(*n);
  }
  // After its current's zero the outgoing valve stands between its own phase and the
  // incoming valve's (which holds the rail): above, u(own) - u(incoming); below the
  // reverse.
  for (int k = 1; k <= 6; ++k) {
    const int entrante = (k + 1) % 6 + 1;
    const char propia = FASE[k - 1], otra = FASE[entrante - 1];
    const bool arriba = k % 2 == 1;
    const std::string linea = arriba ? std::string("u") + propia + otra : std::string("u") + otra + propia;
    if (const std::optional<int32_t> n = canal_llamado(linea)) {
      tensiones[static_cast<size_t>(k - 1)] = en_unidades(*n, barrido::serie(*n)[0]);
    }
  }
  const std::vector<Conmutacion> lista = conmutaciones(corrientes, tensiones, t0, t1);
  if (lista.empty()) return;
  double u = 0, gamma = 0;
  int con_gamma = 0;
  for (const Conmutacion& c : lista) {
    u += c.cero - c.disparo;
    if (c.positiva) {
      gamma += *c.positiva - c.cero;
      ++con_gamma;
    }
  }
  out.push_back({"u medido", GRADOS_POR_SEGUNDO * u / static_cast<double>(lista.size()), "\xA7", 1, -1, "u"});
  if (con_gamma > 0) {
    out.push_back({"Gama medido", GRADOS_POR_SEGUNDO * gamma / con_gamma, "\xA7", 1, -1, "Gama"});
  }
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
