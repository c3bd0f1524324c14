// laminas - print figures and harmonic tables of one headless run.
#include "app/laminas.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <sstream>
#include <tuple>
#include <vector>

#include "gfx/figure.h"
#include "gfx/file_out.h"
#include "gfx/graph.h"
#include "scope/memorias.h"
#include "scope/traxp.h"

namespace laminas {

namespace {

// The frames the plotter laid out, each once (superposed channels share theirs).
std::vector<gfx::FigureFrame> marcos() {
  std::vector<gfx::FigureFrame> out;
  std::set<std::tuple<int, int, int, int>> vistos;
  for (const traxp::CUADRO& c : traxp::CANAL) {
    if (c.XP2 <= c.XP1 || c.YP2 <= c.YP1) continue;  // never laid out
    if (!vistos.insert({c.XP1, c.YP1, c.XP2, c.YP2}).second) continue;
    // The screen's own outline (a cell at its edge) is no part of the frames.
    out.push_back({c.XP1, c.YP1, c.XP2, c.YP2, std::max(c.XFP1, 1), std::max(c.YFP1, 1), c.XFP2, c.YFP2});
  }
  // A unit that draws without the plotter's frames (a static characteristic) draws in the
  // same square at the left of the screen: that square, the panel left out.
  if (out.empty()) out.push_back({0, 0, -1, -1, 1, 1, gfx::GETMAXY(), gfx::GETMAXY() - 1});
  return out;
}

}  // namespace

void PREPARAR_FIGURA(protocolo::Lote& lote) {
  traxp::COLORAUXILIAR = gfx::figure_grid_color(traxp::COLORAUXILIAR);
  lote.guardar_png = [](const std::string& camino) { return gfx::save_figure_png(camino, marcos()); };
}

void GUARDAR_ESPECTROS() {
  memorias::OLVIDAR_ESPECTROS();
  memorias::GUARDAR_ESPECTROS = true;
}

std::string CELDA_CSV(const std::string& texto) {
  if (texto.find_first_of(",\"\n\r") == std::string::npos) return texto;
  std::string out = "\"";
  for (char c : texto) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

std::string TABLA_DE_ARMONICOS() {
  std::ostringstream out;
  out << "spectrum,unit,chart,samples,window [s],harmonic,frequency [Hz],amplitude peak [unit],"
         "amplitude rms [unit],relative [% of h1],phase [deg],THD [%]\n";
  out.precision(10);
  for (const memorias::Espectro& e : memorias::ESPECTROS()) {
    const int32_t mitad = e.n / 2;
    const double ventana = e.n * e.dt;
    const auto amplitud = [&e](int32_t k) { return k == 0 ? std::abs(e.a0) : std::hypot(e.ac[k], e.bc[k]); };
    // At the half sampling rate (an even N) the cosine term alone stands, at its full
    // height: its RMS value is that height, not a sine's.
    const auto eficaz = [&e, &amplitud, mitad](int32_t k) {
      return k == 0 || (k == mitad && e.n % 2 == 0) ? amplitud(k) : amplitud(k) / std::numbers::sqrt2;
    };
    double distorsion = 0;
    for (int32_t k = 2; k <= mitad; ++k) distorsion += eficaz(k) * eficaz(k);
    const double a1 = mitad >= 1 ? amplitud(1) : 0.0;
    // A spectrum whose fundamental is only the arithmetic's noise (a six-pulse output
    // voltage: its mean and multiples of 6 of the mains) has no fundamental to refer to:
    // its relative column and THD stay empty rather than read 1e10 %.
    double mayor = 0;
    for (int32_t k = 0; k <= mitad; ++k) mayor = std::max(mayor, amplitud(k));
    const bool con_fundamental = a1 > 1e-6 * mayor;
    std::ostringstream thd;
    thd.precision(10);
    if (con_fundamental) thd << 100.0 * std::sqrt(distorsion) / eficaz(1);
    // A memory its unit left unnamed goes by its number in the order of creation.
    const std::string nombre = CELDA_CSV(e.nombre.empty() ? "memory " + std::to_string(e.numero) : e.nombre);
    const std::string unidad = CELDA_CSV(e.unidad);
    std::string grafica = e.canal >= 0 ? gfx::cp437_to_utf8(traxp::TITULO_DE(e.canal)) : "";
    grafica.erase(0, grafica.find_first_not_of(' '));
    grafica.erase(grafica.find_last_not_of(' ') + 1);
    for (int32_t k = 0; k <= mitad; ++k) {
      // Harmonic 0 is the mean value, signed.
      const double a = k == 0 ? e.a0 : amplitud(k);
      const double rms = eficaz(k);
      const double fase = k == 0 ? 0.0 : -std::atan2(e.bc[k], e.ac[k]) * 180.0 / std::numbers::pi;
      out << nombre << ',' << unidad << ',' << CELDA_CSV(grafica) << ',' << e.n << ',' << ventana << ',' << k << ','
          << k / ventana << ',' << a << ',' << rms << ',';
      if (con_fundamental) out << 100.0 * rms / eficaz(1);
      out << ',' << (std::abs(fase) < 1e-12 ? 0.0 : fase) << ',' << thd.str() << '\n';
    }
  }
  return out.str();
}

bool ESCRIBIR_ARMONICOS(const std::string& camino, std::string& por_que) {
  return gfx::write_file_replacing(camino, TABLA_DE_ARMONICOS(), por_que);
}

}  // namespace laminas
