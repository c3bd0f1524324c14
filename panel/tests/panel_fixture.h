// panel_fixture - shared set-up of the panel tests: the panel built on the headless
// 800x600 canvas, the poll driven by scripted mouse and keys, and pixel helpers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/filusr.h"
#include "gfx/graph.h"
#include "panel/dibus.h"
#include "panel/ucntrl.h"
#include "scope/traxp.h"

namespace prueba {

// Calls of the end procedure that " SALIR" runs (a FIN that records instead of ending).
inline int llamadas_fin = 0;
inline void fin_registrado() { ++llamadas_fin; }

struct Rect {
  int x1, y1, x2, y2;
};

inline int pixel(int x, int y) {
  const int ancho = gfx::GETMAXX() + 1;
  return gfx::framebuffer()[static_cast<size_t>(y) * static_cast<size_t>(ancho) + static_cast<size_t>(x)];
}

// Pixels of colour `color` inside r (bounds included).
inline int contar(const Rect& r, int color) {
  int n = 0;
  for (int y = r.y1; y <= r.y2; ++y) {
    for (int x = r.x1; x <= r.x2; ++x) n += pixel(x, y) == color ? 1 : 0;
  }
  return n;
}

// Pixels of a rectangle, row by row.
inline std::vector<uint8_t> recorte(const Rect& r) {
  std::vector<uint8_t> v;
  for (int y = r.y1; y <= r.y2; ++y) {
    for (int x = r.x1; x <= r.x2; ++x) v.push_back(static_cast<uint8_t>(pixel(x, y)));
  }
  return v;
}

// Bounding box of the pixels of colour `color` inside r; x1 > x2 when there are none.
inline Rect tinta(const Rect& r, int color) {
  Rect b{r.x2 + 1, r.y2 + 1, r.x1 - 1, r.y1 - 1};
  for (int y = r.y1; y <= r.y2; ++y) {
    for (int x = r.x1; x <= r.x2; ++x) {
      if (pixel(x, y) != color) continue;
      b.x1 = std::min(b.x1, x);
      b.y1 = std::min(b.y1, y);
      b.x2 = std::max(b.x2, x);
      b.y2 = std::max(b.y2, y);
    }
  }
  return b;
}

// True when drawing `dibujo` over the present picture changes no pixel: the picture
// already shows what `dibujo` draws.
inline bool ya_muestra(const std::function<void()>& dibujo) {
  const std::vector<uint8_t> antes = gfx::framebuffer();
  const std::vector<uint8_t> copia = antes;
  gfx::TextSettingsType texto;
  gfx::GETTEXTSETTINGS(texto);
  const int color = gfx::GETCOLOR();
  dibujo();
  const bool igual = gfx::framebuffer() == antes;
  // Put the picture back whatever the drawing did.
  const int ancho = gfx::GETMAXX() + 1;
  for (size_t i = 0; i < copia.size(); ++i) {
    if (gfx::framebuffer()[i] != copia[i]) {
      gfx::PUTPIXEL(static_cast<int>(i % static_cast<size_t>(ancho)), static_cast<int>(i / static_cast<size_t>(ancho)),
                    copia[i]);
    }
  }
  gfx::SETCOLOR(color);
  gfx::SETTEXTSTYLE(texto.font, texto.direction, texto.charsize);
  return igual;
}

// Text in the panel's style (font 3, size 2) at (x, y) in `color`, over a fill when asked.
inline std::function<void()> texto_en(int x, int y, int color, const std::string& s) {
  return [=] {
    gfx::SETTEXTSTYLE(gfx::SANSSERIFFONT, gfx::HORIZDIR, 2);
    gfx::SETCOLOR(color);
    gfx::OUTTEXTXY(x, y, s);
  };
}

// The headless panel, fresh for every test.
class Panel : public ::testing::Test {
 protected:
  int mx = 0;
  int my = 0;
  size_t beeps_al_empezar = 0;
  double escala = 1.0;  // the framebuffer's size over the canvas (a window larger than it)

  void SetUp() override {
    gfx::Config config;
    config.backend = gfx::Backend::Headless;
    config.width = 800;
    config.height = 600;
    config.scale = escala;
    gfx::configure(config);
    filusr::INICIO = nullptr;
    filusr::PESCA = nullptr;
    filusr::FIN = fin_registrado;
    llamadas_fin = 0;
    ucntrl::USRINICIO = nullptr;
    ucntrl::USRPESCA = nullptr;
    ucntrl::CONTADOR = 0;
    ucntrl::TICSVISUALIZACION = 50;
    ucntrl::PAUSA = false;
    ucntrl::XX = 100;
    ucntrl::YY = 100;
    ucntrl::IZQUIERDA = ucntrl::CENTRO = ucntrl::DERECHA = false;
    DIBUS::reiniciar_banderas();
    ucntrl::INIT();
    mx = gfx::GETMAXX();
    my = gfx::GETMAXY();
    beeps_al_empezar = gfx::beeps().size();
  }

  void TearDown() override {
    gfx::headless::set_poll_hook({});
    traxp::TERMINEGR();
  }

  // Beeps since the test began.
  std::vector<gfx::Beep> beeps() const {
    return {gfx::beeps().begin() + static_cast<std::ptrdiff_t>(beeps_al_empezar), gfx::beeps().end()};
  }

  // One accepted step of the engine: the panel polls once (more while paused).
  void paso() { ucntrl::UCNTRLPESCA(); }

  // The pointer at (x, y) with the buttons given (1 left, 2 right), then one step.
  void raton(int x, int y, int botones) {
    gfx::headless::push_mouse(x, y, botones);
    paso();
  }

  void clic(int x, int y) {
    raton(x, y, gfx::MOUSELEFTBUTTON);
    raton(x, y, 0);
  }

  // Centres of the halves of a variable control of row r.
  int x_menos() const { return mx - 127; }
  int x_mas() const { return mx - 127 + 96; }
  static int y_botones(int renglon) { return ucntrl::y_renglon(renglon) + 21; }

  // The value field of a variable control of row r.
  Rect campo_valor(int renglon) const {
    const int y0 = ucntrl::y_renglon(renglon);
    return {mx - 110, y0 + 17, mx - 51, y0 + 26};
  }

  // The two value fields of a read-out of row r (inside their frames).
  Rect campo_lectura(int renglon, int cual) const {
    const int y0 = ucntrl::y_renglon(renglon);
    return cual == 1 ? Rect{mx - 90, y0 + 4, mx - 40, y0 + 18} : Rect{mx - 90, y0 + 23, mx - 40, y0 + 37};
  }

  Rect rect_pausa() const { return {mx - 142, my - 100, mx - 78, my - 88}; }
  Rect rect_salir() const { return {mx - 73, my - 100, mx - 15, my - 88}; }
  Rect rect_logo() const { return {mx - 142, 14, mx - 18, 56}; }
  int x_pausa() const { return mx - 108; }
  int x_salir() const { return mx - 42; }
  int y_pie() const { return my - 94; }
};

// A script for the polls of a paused loop: the action of poll n runs at the first input
// call of that poll (the panel counts its polls in CONTADOR, set very large here so that
// it never wraps).
class Guion {
 public:
  std::map<int, std::function<void()>> pasos;

  void instalar() {
    ucntrl::TICSVISUALIZACION = 1000000000;
    ultimo_ = ucntrl::CONTADOR;
    gfx::headless::set_poll_hook([this] {
      const int n = ucntrl::CONTADOR;
      if (n == ultimo_) return;
      ultimo_ = n;
      const auto it = pasos.find(n);
      if (it != pasos.end()) it->second();
    });
  }

  // Left click over two polls starting at poll n.
  void clic(int n, int x, int y) {
    pasos[n] = [x, y] { gfx::headless::push_mouse(x, y, gfx::MOUSELEFTBUTTON); };
    pasos[n + 1] = [x, y] { gfx::headless::push_mouse(x, y, 0); };
  }

 private:
  int ultimo_ = 0;
};

}  // namespace prueba
