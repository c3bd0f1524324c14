// test_ch3_lote - for the chapter-3 tests: one headless batch run of a bridge simulation,
// its panel read-outs and traced points, and the bridge physics they are checked against.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <unistd.h>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/simul4.h"
#include "experiments/common/protocolo.h"
#include "gfx/graph.h"
#include "scope/traxp.h"

namespace ch3_lote {

// ---------------------------------------------------------------- physics
constexpr double PI = 3.141592653589793;
constexpr double VPICO = 311.0;                        // phase peak (V)
inline const double VLINEA = std::sqrt(3.0) * VPICO;  // line peak, 538.7 V
// Mean output of the six-pulse bridge at zero firing angle, 3*sqrt(3)*311/pi = 514.4 V.
inline const double UD0 = 3.0 * VLINEA / PI;

inline double rad(double grados) { return grados * PI / 180.0; }

// Six-pulse bridge with continuous current: each 60-degree pulse is a line voltage from
// 60 + alpha to 120 + alpha degrees after its zero crossing.
inline double ud_continua(double alpha) { return UD0 * std::cos(rad(alpha)); }

// Six-pulse bridge on a resistive load (or with a free-wheeling diode): above 60 degrees
// the pulse is cut where the line voltage reaches zero (180 degrees after its zero
// crossing), so its mean is (3/pi) * integral of VLINEA*sin from 60 + alpha to 180;
// above 120 degrees nothing conducts.
inline double ud_cortada(double alpha) {
  if (alpha <= 60.0) return ud_continua(alpha);
  if (alpha >= 120.0) return 0.0;
  return 3.0 / PI * VLINEA * (std::cos(rad(60.0 + alpha)) - std::cos(PI));
}

// Half-controlled bridge with a constant current: (UD0 / 2) * (1 + cos alpha).
inline double ud_mixto(double alpha) { return UD0 / 2.0 * (1.0 + std::cos(rad(alpha))); }

// The waveform memory interpolates between samples DT apart: a jump of the output voltage
// (at most a line-voltage peak) between two of the N samples of a window moves its mean by
// at most half a sample's share of the jump.
inline double error_de_muestreo(int n_puntos) { return VLINEA / (2.0 * n_puntos); }

// ---------------------------------------------------------------- batch run
// The default canvas of a headless run.
constexpr int ANCHO = 800, ALTO = 600;

// Runs one simulation headless for `barridos` complete sweeps with the panel controls set
// as given (display units), optionally writing the screen and the traced points of the
// last sweep. One run per process: every test case runs in its own process.
inline void correr(protocolo::RunProc run, int barridos,
                   std::vector<std::pair<std::string, double>> sets = {},
                   const std::string& png = "", const std::string& csv = "") {
  simul4::reset_engine();
  gfx::configure({gfx::Backend::Headless, ANCHO, ALTO});
  auto& l = protocolo::LOTE();
  l.activo = true;
  l.barridos = barridos;
  l.sets = std::move(sets);
  l.png = png;
  l.csv = csv;
  protocolo::OLVIDAR_TEORIA_Y_CANALES();
  run();
}

// The value that the panel shows under the label (blanks around it ignored).
inline double lectura(const std::string& etiqueta) {
  for (const auto& l : protocolo::LECTURAS())
    if (l.etiqueta == etiqueta) return l.valor;
  ADD_FAILURE() << "the panel shows no value labelled '" << etiqueta << "'";
  return std::nan("");
}

// A file of this test case's own (test cases may run in parallel processes).
inline std::string archivo_temporal(const std::string& nombre) {
  std::string caso = testing::UnitTest::GetInstance()->current_test_info()->name();
  for (char& c : caso)
    if (c == '/') c = '_';
  return testing::TempDir() + "ch3_" + std::to_string(getpid()) + "_" + caso + "_" + nombre;
}

// ---------------------------------------------------------------- traced points
// The points traced in the last sweep: time and one column per channel, by its CSV name
// ("uD [V]", "iT1 [A]"; an unnamed channel "ch3", "ch3_2" for its second trace in a step).
struct Trazas {
  static inline const std::string UD = "uD [V]";  // the output voltage's CSV column
  std::vector<double> t;
  std::map<std::string, std::vector<double>> col;

  // Rows of the sweep proper (a spectrum drawn at the end traces bar positions instead),
  // those where channel 0 (uD where named) was traced.
  std::vector<size_t> filas_del_barrido() const {
    std::vector<size_t> f;
    const std::vector<double>& primero = col.count(UD) != 0 ? col.at(UD) : col.at("ch0");
    for (size_t i = 0; i < t.size(); ++i)
      if (t[i] >= 0.0 && t[i] <= 0.0201 && !std::isnan(primero[i])) f.push_back(i);
    return f;
  }
  // The value of a channel drawn as a band (value plus and minus a half width); a named
  // channel's column holds the value itself.
  double centro(const std::string& canal, size_t i) const {
    const auto borde = col.find(canal + "_2");
    return borde == col.end() ? col.at(canal)[i] : (col.at(canal)[i] + borde->second[i]) / 2.0;
  }
  // Time average over the sweep, trapezoids between the accepted steps.
  double media_de_banda(const std::string& canal) const {
    const auto f = filas_del_barrido();
    double integral = 0.0;
    for (size_t k = 1; k < f.size(); ++k)
      integral += (centro(canal, f[k]) + centro(canal, f[k - 1])) / 2.0 * (t[f[k]] - t[f[k - 1]]);
    return integral / (t[f.back()] - t[f.front()]);
  }
};

inline Trazas leer_trazas(const std::string& camino) {
  Trazas tr;
  std::ifstream in(camino);
  EXPECT_TRUE(in.good()) << "no traced points in " << camino;
  std::string linea;
  std::getline(in, linea);
  std::vector<std::string> nombres;
  {
    std::stringstream cab(linea);
    std::string campo;
    while (std::getline(cab, campo, ',')) nombres.push_back(campo);
  }
  while (std::getline(in, linea)) {
    std::stringstream fila(linea);
    std::string campo;
    for (size_t c = 0; c < nombres.size(); ++c) {
      if (!std::getline(fila, campo, ',')) campo.clear();
      const double v = campo.empty() ? std::nan("") : std::stod(campo);
      if (c == 0)
        tr.t.push_back(v);
      else if (c >= 2)
        tr.col[nombres[c]].push_back(v);
    }
  }
  return tr;
}

// ---------------------------------------------------------------- screen
// Pixels of one colour strictly inside the frame of a channel.
inline int pixeles_en_marco(int32_t canal, int color) {
  const traxp::CUADRO& c = traxp::CANAL[canal];
  const auto& fb = gfx::framebuffer();
  int n = 0;
  for (int y = c.YP1 + 1; y < c.YP2; ++y)
    for (int x = c.XP1 + 1; x < c.XP2; ++x)
      if (fb[static_cast<size_t>(y) * ANCHO + x] == color) ++n;
  return n;
}

}  // namespace ch3_lote
