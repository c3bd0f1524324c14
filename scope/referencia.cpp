// referencia - the reference sweep, kept and drawn behind the live traces.
#include "scope/referencia.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "gfx/graph.h"
#include "scope/barrido.h"
#include "scope/traxp.h"

namespace referencia {

namespace {

struct Guardada {
  bool hay = false;
  std::string ajustes;
  std::array<std::vector<trazado::Punto>, traxp::NCANALESMAX + 1> series;  // the value of each channel
  std::array<bool, traxp::NCANALESMAX + 1> dibujada{};  // in its frame this sweep
};
Guardada r;

bool mismo_marco(const traxp::CUADRO& a, const traxp::CUADRO& b) {
  return a.XP1 == b.XP1 && a.XP2 == b.XP2 && a.YP1 == b.YP1 && a.YP2 == b.YP2;
}

// A channel's points on its frame, placed as TRAZOXY places them.
void trazar(const traxp::CUADRO& c, const std::vector<trazado::Punto>& puntos) {
  if (c.X2 == c.X1 || c.Y2 == c.Y1) return;
  int xa = 0, ya = 0;
  for (size_t i = 0; i < puntos.size(); ++i) {
    const trazado::Punto& p = puntos[i];
    const double fx = (p.x - c.X1) * (c.XP2 - c.XP1) / (c.X2 - c.X1);
    const double fy = (c.Y2 - p.y) * (c.YP2 - c.YP1) / (c.Y2 - c.Y1);
    const int xb = static_cast<int>(std::clamp(fx, -30000.0, 30000.0));
    const int yb = static_cast<int>(std::clamp(fy, -30000.0, 30000.0));
    if (i > 0 && !p.corte) gfx::LINE(xa, ya, xb, yb);
    xa = xb;
    ya = yb;
  }
}

}  // namespace

bool tomar(const std::string& ajustes) {
  if (barrido::cuantos() == 0) return false;
  r.hay = true;
  r.ajustes = ajustes;
  for (int32_t n = 0; n <= traxp::NCANALESMAX; ++n) {
    const trazado::Series& s = barrido::serie(n);
    r.series[static_cast<size_t>(n)] = s.empty() ? std::vector<trazado::Punto>{} : s[0];
  }
  r.dibujada.fill(false);
  return true;
}

void borrar() {
  r.hay = false;
  r.ajustes.clear();
  for (auto& s : r.series) s.clear();
}

bool hay() { return r.hay; }
const std::string& ajustes() { return r.ajustes; }

void nuevo_barrido() { r.dibujada.fill(false); }

void dibujar_marco(int32_t n) {
  if (!r.hay || n < 0 || n > traxp::NCANALESMAX || r.dibujada[static_cast<size_t>(n)] || !gfx::graph_open()) return;
  const traxp::CUADRO& m = traxp::CANAL[static_cast<size_t>(n)];
  if (m.XP2 <= m.XP1 || m.YP2 <= m.YP1) return;
  const gfx::SavedSettings guardado;
  gfx::set_rgb(COLOR, RGB);
  gfx::set_rgb(COLOR_TEXTO, RGB_TEXTO);
  gfx::SETVIEWPORT(m.XP1, m.YP1, m.XP2, m.YP2, true);
  gfx::SETLINESTYLE(gfx::SOLIDLN, 0, gfx::NORMWIDTH);
  gfx::SETCOLOR(COLOR);
  bool alguna = false;
  for (int32_t k = 0; k <= traxp::NCANALESMAX; ++k) {
    const traxp::CUADRO& c = traxp::CANAL[static_cast<size_t>(k)];
    if (!mismo_marco(c, m)) continue;
    r.dibujada[static_cast<size_t>(k)] = true;
    const auto& puntos = r.series[static_cast<size_t>(k)];
    if (puntos.empty()) continue;
    trazar(c, puntos);
    alguna = true;
  }
  if (alguna) {
    // At the frame's bottom right, in the frame titles' letters, on its box (a pixel or
    // two clear of the letters all round).
    const std::string texto_ref = "ref: " + r.ajustes;
    gfx::SETTEXTSTYLE(gfx::SANSSERIFFONT, gfx::HORIZDIR, 2);
    gfx::SETTEXTJUSTIFY(gfx::RIGHTTEXT, gfx::BOTTOMTEXT);
    const int x = m.XP2 - m.XP1 - 8, y = m.YP2 - m.YP1 - 3;
    // Line by line: the fill settings, which some units draw with later, stay theirs.
    const int x1 = x - gfx::TEXTWIDTH(texto_ref) - 2, y1 = y - gfx::TEXTHEIGHT(texto_ref) - 1;
    for (int fila = y1; fila <= y + 2; ++fila) gfx::LINE(x1, fila, x + 2, fila);
    gfx::SETCOLOR(COLOR_TEXTO);
    gfx::OUTTEXTXY(x, y, texto_ref);
  }
}

}  // namespace referencia
