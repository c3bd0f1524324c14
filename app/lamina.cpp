// lamina - plots of a sweep for print, drawn with the graphics kit.
#include "app/lamina.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <sstream>

#include "gfx/graph.h"
#include "mat/autoesca.h"

namespace lamina {

namespace {

constexpr int NEGRO = 0, GRIS = 7, BLANCO = 15;

struct Eje {
  double desde, hasta, paso;
  int32_t divisiones;
};

// 1-2-5 ticks over the data range, the range's ends moved out to whole ticks.
Eje eje(double a, double b) {
  if (!std::isfinite(a) || !std::isfinite(b)) a = 0, b = 1;
  if (a == b) {
    const double m = a == 0 ? 1.0 : std::abs(a) * 0.1;
    a -= m;
    b += m;
  }
  Eje e{a, b, 0, 8};  // about 8 divisions
  autoesca::ESCALA125N(e.desde, e.hasta, e.paso, e.divisiones, 1);
  return e;
}

std::string numero(double v, double paso) {
  const int decimales = std::max(0, static_cast<int>(-std::floor(std::log10(paso) + 1e-9)));
  std::ostringstream s;
  s << std::fixed << std::setprecision(decimales) << (std::abs(v) < paso * 1e-6 ? 0.0 : v);
  return s.str();
}

const gfx::TextFace LETRA{gfx::SANSSERIFFONT, 14, false};
const gfx::TextFace LETRA_TITULO{gfx::SANSSERIFFONT, 17, true};

}  // namespace

bool DIBUJAR_PNG(const Grafica& g, const std::string& camino, int ancho, int alto, double escala) {
  gfx::CLOSEGRAPH();
  gfx::configure({gfx::Backend::Headless, ancho, alto, false, escala});
  int driver = gfx::D4BIT, modo = gfx::MFULLSCR;
  gfx::INITGRAPH(driver, modo, "TELVIX");
  gfx::SETBKCOLOR(BLANCO);
  gfx::CLEARDEVICE();

  // Ranges of every series that has a point.
  double y_min = std::numeric_limits<double>::infinity(), y_max = -y_min;
  for (const Serie& s : g.series) {
    for (double v : s.y) {
      if (!std::isfinite(v)) continue;
      y_min = std::min(y_min, v);
      y_max = std::max(y_max, v);
    }
  }
  const auto [x_lo, x_hi] = std::minmax_element(g.x.begin(), g.x.end());
  const Eje ex = g.x.empty() ? eje(0, 1) : eje(*x_lo, *x_hi);
  const Eje ey = eje(y_min, y_max);

  // The legend takes a line per series below the x axis; the plot the rest.
  constexpr int linea = 22;
  const int izquierda = 90, derecha = ancho - 30, arriba = 70;
  const int abajo = alto - 70 - linea * static_cast<int>(g.series.size());
  const auto px = [&](double x) {
    return izquierda + static_cast<int>(std::lround((x - ex.desde) / (ex.hasta - ex.desde) * (derecha - izquierda)));
  };
  const auto py = [&](double y) {
    return abajo - static_cast<int>(std::lround((y - ey.desde) / (ey.hasta - ey.desde) * (abajo - arriba)));
  };

  gfx::draw_text_utf8(izquierda, 14, g.titulo, LETRA_TITULO, NEGRO);
  // Grid and ticks: a dotted line across the plot at every inner tick, a tick mark and
  // its number outside the frame.
  const auto marcas = [&](const Eje& e, bool vertical) {
    for (int32_t k = 0; k <= e.divisiones; ++k) {
      const double v = e.desde + k * e.paso;
      const int c = vertical ? px(v) : py(v);
      gfx::SETCOLOR(GRIS);
      gfx::SETLINESTYLE(gfx::DOTTEDLN, 0, 1);
      if (k > 0 && k < e.divisiones) {
        if (vertical) gfx::LINE(c, arriba, c, abajo);
        if (!vertical) gfx::LINE(izquierda, c, derecha, c);
      }
      gfx::SETLINESTYLE(gfx::SOLIDLN, 0, 1);
      gfx::SETCOLOR(NEGRO);
      const std::string t = numero(v, e.paso);
      const int ancho_t = gfx::text_width_utf8(t, LETRA);
      if (vertical) {
        gfx::LINE(c, abajo, c, abajo + 5);
        gfx::draw_text_utf8(c - ancho_t / 2, abajo + 8, t, LETRA, NEGRO);
      } else {
        gfx::LINE(izquierda - 5, c, izquierda, c);
        gfx::draw_text_utf8(izquierda - 8 - ancho_t, c - 8, t, LETRA, NEGRO);
      }
    }
  };
  marcas(ex, true);
  marcas(ey, false);
  gfx::SETCOLOR(NEGRO);
  gfx::RECTANGLE(izquierda, arriba, derecha, abajo);
  gfx::draw_text_utf8(izquierda - 60, arriba - 26, g.eje_y, LETRA, NEGRO);
  gfx::draw_text_utf8((izquierda + derecha - gfx::text_width_utf8(g.eje_x, LETRA)) / 2, abajo + 28, g.eje_x, LETRA,
                      NEGRO);

  // Series: lines first, markers over them; each drawn within the plot's frame and a
  // marker's width around it (a point on the frame shows whole).
  constexpr int MARGEN = 5;
  gfx::SETVIEWPORT(izquierda - MARGEN, arriba - MARGEN, derecha + MARGEN, abajo + MARGEN, true);
  const auto marca = [&](int x, int y, int color) {
    gfx::SETFILLSTYLE(gfx::SOLIDFILL, color);
    gfx::SETCOLOR(NEGRO);
    gfx::FILLELLIPSE(x, y, 4, 4);  // viewport-relative
  };
  for (int pasada = 0; pasada < 2; ++pasada) {
    for (const Serie& s : g.series) {
      if (s.linea != (pasada == 0)) continue;
      bool anterior = false;
      int x0 = 0, y0 = 0;
      const std::vector<double>& xs = s.x.empty() ? g.x : s.x;
      for (size_t i = 0; i < xs.size() && i < s.y.size(); ++i) {
        if (!std::isfinite(s.y[i])) {
          anterior = false;
          continue;
        }
        // Viewport-relative.
        const int x = px(xs[i]) - izquierda + MARGEN, y = py(s.y[i]) - arriba + MARGEN;
        if (s.linea) {
          gfx::SETCOLOR(s.color);
          gfx::SETLINESTYLE(gfx::SOLIDLN, 0, 2);
          if (anterior) gfx::LINE(x0, y0, x, y);
          if (!anterior) gfx::PUTPIXEL(x, y, s.color);
        } else {
          marca(x, y, s.color);
        }
        anterior = true;
        x0 = x;
        y0 = y;
      }
    }
  }
  gfx::SETVIEWPORT(0, 0, gfx::GETMAXX(), gfx::GETMAXY(), true);
  gfx::SETLINESTYLE(gfx::SOLIDLN, 0, 1);

  // Legend: the sample of each series, then its text.
  int y = abajo + 56;
  for (const Serie& s : g.series) {
    if (s.linea) {
      gfx::SETCOLOR(s.color);
      gfx::SETLINESTYLE(gfx::SOLIDLN, 0, 2);
      gfx::LINE(izquierda, y + 8, izquierda + 30, y + 8);
      gfx::SETLINESTYLE(gfx::SOLIDLN, 0, 1);
    } else {
      marca(izquierda + 15, y + 8, s.color);
    }
    gfx::draw_text_utf8(izquierda + 42, y, s.nombre, LETRA, NEGRO);
    y += linea;
  }
  const bool ok = gfx::save_png(camino);
  gfx::CLOSEGRAPH();
  return ok;
}

}  // namespace lamina
