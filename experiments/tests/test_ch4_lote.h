// test_ch4_lote - for the chapter-4 tests: the overlap angle and the bridge's mean output
// voltage with commutation, computed from the physics, on top of the chapter-3 batch run.
#pragma once

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/simul4.h"
#include "engine/variable.h"
#include "experiments/tests/test_ch3_lote.h"
#include "gfx/graph.h"
#include "panel/ucntrl.h"
#include "scope/traxp.h"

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

// ---------------------------------------------------------------- the picture
// A headless run on a canvas of ancho x alto stopped late in sweep `barrido` (1, 2 ...),
// at T > t_fin, before the end of the sweep clears the frames.
namespace detalle {
inline int vueltas = 0, barrido_pedido = 1;
inline double t_anterior = 0.0, t_parada = 0.0195;
inline bool parar() {
  if (variable::T < t_anterior) ++vueltas;
  t_anterior = variable::T;
  return vueltas == barrido_pedido - 1 && variable::T > t_parada;
}
}  // namespace detalle
inline void correr_hasta(protocolo::RunProc run, int barrido, int ancho, int alto,
                         std::vector<std::pair<std::string, double>> sets = {}, double t_fin = 0.0195) {
  detalle::vueltas = 0;
  detalle::t_anterior = 0.0;
  detalle::barrido_pedido = barrido;
  detalle::t_parada = t_fin;
  simul4::reset_engine();
  simul4::set_stop_predicate(detalle::parar);
  gfx::configure({gfx::Backend::Headless, ancho, alto});
  auto& l = protocolo::LOTE();
  l.activo = true;
  l.barridos = barrido + 1;
  l.sets = std::move(sets);
  protocolo::OLVIDAR_TEORIA_Y_CANALES();
  run();
}

// ---------------------------------------------------------------- the smaller canvas
// A layout is checked on a canvas smaller than 800x600 too: 640x480 for a unit whose panel
// fits it; 720x540 (4:3) for one whose panel rows need more than 480 lines (the
// chapter-4 and 12-pulse units whose tenth row needs 523 to 530), which 640x480 refuses.
inline std::pair<int, int> lienzo_de(bool cabe_en_640x480, bool grande) {
  if (grande) return {800, 600};
  return cabe_en_640x480 ? std::pair{640, 480} : std::pair{720, 540};
}

// At 640x480 such a unit is not run: exit code 2, and standard error names the row that
// does not fit and the height, more than 480 lines, that it needs.
inline void rechazada_en_640x480(protocolo::RunProc run) {
  EXPECT_EXIT(correr_hasta(run, 1, 640, 480), testing::ExitedWithCode(2),
              "the canvas 640x480 is too small for this simulation's panel: its row [0-9]+ needs a canvas "
              "(48[1-9]|49[0-9]|5[0-9][0-9]) lines tall");
}

// A test case's name: the unit's, then the canvas ("RECTI_640x480").
inline std::string con_lienzo(const std::string& nombre, std::pair<int, int> lienzo) {
  return nombre + "_" + std::to_string(lienzo.first) + "x" + std::to_string(lienzo.second);
}

inline int pixel(int x, int y) {
  int w = 0, h = 0;
  gfx::framebuffer_size(w, h);
  if (x < 0 || y < 0 || x >= w || y >= h) return -1;
  return gfx::framebuffer()[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
}

// Pixels of a colour in a rectangle (both corners included).
inline int contar_color(int x1, int y1, int x2, int y2, int color) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += pixel(x, y) == color ? 1 : 0;
  return n;
}

// Pixels of a colour in the margins of frame k's cell: above, below and left of its plot
// area and its border (which the end of a sweep never clears).
inline int en_margenes(int32_t k, int color) {
  const traxp::CUADRO& c = traxp::CANAL[k];
  return contar_color(c.XFP1, c.YFP1, c.XFP2, c.YP1 - 2, color) + contar_color(c.XFP1, c.YP2 + 2, c.XFP2, c.YFP2, color) +
         contar_color(c.XFP1, c.YP1 - 1, c.XP1 - 2, c.YP2 + 1, color);
}

// The screen column of an electrical angle in a frame whose 12 divisions span 0 to 360.
inline int columna_de(int32_t k, double grados) {
  const traxp::CUADRO& c = traxp::CANAL[k];
  return c.XP1 + static_cast<int>(std::lround(grados / 360.0 * (c.XP2 - c.XP1)));
}
// The screen row of a value on frame k's vertical scale.
inline int fila_de(int32_t k, double valor) {
  const traxp::CUADRO& c = traxp::CANAL[k];
  return c.YP1 + static_cast<int>(std::lround((c.Y2 - valor) / (c.Y2 - c.Y1) * (c.YP2 - c.YP1)));
}

}  // namespace ch4_lote
