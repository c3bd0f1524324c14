// ucntrl_comun - small drawing helpers that the panel's two source files share (internal).
#pragma once

#include <string>

#include "gfx/graph.h"

namespace ucntrl::interno {

inline void relleno(int color) { gfx::SETFILLSTYLE(gfx::SOLIDFILL, color); }

inline void estilo_panel() { gfx::SETTEXTSTYLE(gfx::SANSSERIFFONT, gfx::HORIZDIR, 2); }

inline void linea_normal() { gfx::SETLINESTYLE(gfx::SOLIDLN, 0, gfx::NORMWIDTH); }

inline char mayuscula(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Unit factor from the SI prefix that begins the unit text.
inline double factor_de_unidad(const std::string& unidad) {
  switch (unidad.empty() ? ' ' : unidad[0]) {
    case 'K': return 1000.0;
    case 'M': return 1000000.0;
    case 'k': return 1000.0;
    case 'm': return 0.001;
    case 'u': return 1e-6;
    case 'n': return 1e-9;
    case 'p': return 1e-12;
    default: return 1.0;
  }
}

// Clears (x1, y1)-(x2, y2) to the background colour through a clipping viewport.
inline void limpiar_rectangulo(int x1, int y1, int x2, int y2) {
  gfx::ViewPortType anterior;
  gfx::GETVIEWSETTINGS(anterior);
  gfx::SETVIEWPORT(x1, y1, x2, y2, true);
  gfx::CLEARVIEWPORT();
  gfx::SETVIEWPORT(anterior.x1, anterior.y1, anterior.x2, anterior.y2, anterior.clip);
}


// Writes `texto` with its foot on row y2 from column x1 (bottom-aligned text), in `color`,
// on the rectangle cleared for it; the drawing colour stays as it was.
inline void escribir_en_limpio(int x1, int y2, const std::string& texto, int color) {
  limpiar_rectangulo(x1, y2 - gfx::TEXTHEIGHT("H"), x1 + gfx::TEXTWIDTH(texto), y2);
  const int previo = gfx::GETCOLOR();
  gfx::SETCOLOR(color);
  gfx::OUTTEXTXY(x1, y2, texto);
  gfx::SETCOLOR(previo);
}

}  // namespace ucntrl::interno
