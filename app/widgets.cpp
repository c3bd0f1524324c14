// widgets - the small widget layer of the launcher, drawn with the graphics kit (at the
// window's resolution: the kit scales the form's 1262 x 605 layout to the window).
#include "app/widgets.h"

#include <algorithm>

#include "gfx/graph.h"

namespace widgets {

namespace {

// Colours of a desktop form, in the kit's extra palette entries.
enum Color : int {
  FONDO = 16,         // form background
  CARA = 17,          // button face
  BORDE = 18,         // button border
  CARA_ENCIMA = 19,   // face under the pointer
  BORDE_ENCIMA = 20,  // border under the pointer / focus
  CARA_APRETADA = 21,
  BORDE_APRETADO = 22,
  TINTA = 23,         // text
  RESALTE = 24,       // highlight (title background)
  TINTA_RESALTE = 25,
};

void preparar_colores() {
  gfx::set_rgb(FONDO, {240, 240, 240});
  gfx::set_rgb(CARA, {225, 225, 225});
  gfx::set_rgb(BORDE, {173, 173, 173});
  gfx::set_rgb(CARA_ENCIMA, {229, 241, 251});
  gfx::set_rgb(BORDE_ENCIMA, {0, 120, 215});
  gfx::set_rgb(CARA_APRETADA, {204, 228, 247});
  gfx::set_rgb(BORDE_APRETADO, {0, 84, 153});
  gfx::set_rgb(TINTA, {0, 0, 0});
  gfx::set_rgb(RESALTE, {0, 120, 215});
  gfx::set_rgb(TINTA_RESALTE, {255, 255, 255});
}

constexpr gfx::TextFace LETRA{gfx::SANSSERIFFONT, 12, false};
constexpr gfx::TextFace LETRA_TITULO{gfx::SANSSERIFFONT, 27, true};

void marco(int x1, int y1, int x2, int y2, int color) {
  gfx::SETLINESTYLE(gfx::SOLIDLN, 0xFFFF, gfx::NORMWIDTH);
  gfx::SETCOLOR(color);
  gfx::RECTANGLE(x1, y1, x2, y2);
}

void barra(int x1, int y1, int x2, int y2, int color) {
  gfx::SETFILLSTYLE(gfx::SOLIDFILL, color);
  gfx::BAR(x1, y1, x2, y2);
}

// A caption that does not fit its button is drawn one pixel size smaller, down to 9 px.
gfx::TextFace letra_que_cabe(const std::string& texto, int ancho) {
  gfx::TextFace f = LETRA;
  while (f.px > 9 && gfx::text_width_utf8(texto, f) > ancho - 6) --f.px;
  return f;
}

}  // namespace

Formulario::Formulario(std::string leyenda, int ancho, int alto)
    : leyenda_(std::move(leyenda)), ancho_(ancho), alto_(alto) {}

void Formulario::orden_de_tabulacion(const std::vector<std::string>& nombres) {
  orden_.clear();
  for (const auto& n : nombres) {
    for (size_t i = 0; i < botones_.size(); ++i) {
      if (botones_[i].nombre == n) orden_.push_back(static_cast<int>(i));
    }
  }
  for (size_t i = 0; i < botones_.size(); ++i) {
    if (std::find(orden_.begin(), orden_.end(), static_cast<int>(i)) == orden_.end()) {
      orden_.push_back(static_cast<int>(i));
    }
  }
}

void Formulario::abrir() {
  gfx::Config c = gfx::configuration();
  c.width = ancho_;
  c.height = alto_;
  c.fullscreen = false;
  gfx::configure(c);
  int driver = gfx::D4BIT, modo = 0;
  gfx::INITGRAPH(driver, modo, leyenda_);
  preparar_colores();
  if (orden_.empty()) orden_de_tabulacion({});
  foco_ = 0;
  sucio_ = true;
}

int Formulario::boton_en(int x, int y) const {
  for (size_t i = 0; i < botones_.size(); ++i) {
    const Boton& b = botones_[i];
    if (x >= b.x && x < b.x + b.ancho && y >= b.y && y < b.y + b.alto) return static_cast<int>(i);
  }
  return -1;
}

void Formulario::mover_foco(int delta) {
  if (orden_.empty()) return;
  const int n = static_cast<int>(orden_.size());
  foco_ = ((foco_ + delta) % n + n) % n;
  sucio_ = true;
}

void Formulario::pulsar(int indice) {
  if (indice < 0 || !botones_[indice].click) return;
  botones_[indice].click();
  // A handler that ran something in the kit's window (a simulation) closed the form's:
  // it opens again as it was, the focus on the button just used.
  if (!gfx::graph_open()) {
    const int foco = foco_;
    abrir();
    foco_ = foco;
    apretado_ = -1;
    botones_antes_ = 0;
  }
  sucio_ = true;
}

void Formulario::teclado() {
  while (gfx::KEYPRESSED()) {
    const char c = gfx::READKEY();
    if (c == 0) {
      const int scan = static_cast<unsigned char>(gfx::READKEY());
      if (scan == 15) mover_foco(-1);                      // Shift+Tab
      if (scan == 72 || scan == 75) mover_foco(-1);        // up, left
      if (scan == 80 || scan == 77) mover_foco(+1);        // down, right
    } else if (c == '\t') {
      mover_foco(+1);
    } else if (c == '\r' || c == ' ') {
      if (!orden_.empty()) pulsar(orden_[foco_]);
    }
  }
}

void Formulario::raton() {
  if (!gfx::POLLMOUSEEVENT()) return;
  const int x = gfx::GETMOUSEX();
  const int y = gfx::GETMOUSEY();
  const int b = gfx::GETMOUSEBUTTONS() & gfx::MOUSELEFTBUTTON;
  const int bajo = boton_en(x, y);
  if (bajo != encima_) {
    encima_ = bajo;
    sucio_ = true;
  }
  if (b && !botones_antes_) {  // pressed: the button takes the focus
    apretado_ = bajo;
    if (bajo >= 0) {
      const auto it = std::find(orden_.begin(), orden_.end(), bajo);
      if (it != orden_.end()) foco_ = static_cast<int>(it - orden_.begin());
    }
    sucio_ = true;
  } else if (!b && botones_antes_) {  // released over the button it was pressed on: a click
    const int era = apretado_;
    apretado_ = -1;
    sucio_ = true;
    if (era >= 0 && era == bajo) pulsar(era);
  }
  botones_antes_ = b;
}

void Formulario::dibujar_boton(int i) {
  const Boton& b = botones_[i];
  const bool enfocado = !orden_.empty() && orden_[foco_] == i;
  int cara = CARA, borde = BORDE;
  if (apretado_ == i && encima_ == i) {
    cara = CARA_APRETADA;
    borde = BORDE_APRETADO;
  } else if (encima_ == i || enfocado) {
    cara = encima_ == i ? CARA_ENCIMA : CARA;
    borde = BORDE_ENCIMA;
  }
  const int x2 = b.x + b.ancho - 1, y2 = b.y + b.alto - 1;
  barra(b.x, b.y, x2, y2, cara);
  marco(b.x, b.y, x2, y2, borde);
  if (enfocado) {
    marco(b.x + 1, b.y + 1, x2 - 1, y2 - 1, borde);  // a focused button has a double border
    gfx::SETLINESTYLE(gfx::DOTTEDLN, 0, gfx::NORMWIDTH);
    gfx::SETCOLOR(TINTA);
    gfx::RECTANGLE(b.x + 3, b.y + 3, x2 - 3, y2 - 3);
    gfx::SETLINESTYLE(gfx::SOLIDLN, 0xFFFF, gfx::NORMWIDTH);
  }
  const gfx::TextFace f = letra_que_cabe(b.leyenda, b.ancho);
  const int w = gfx::text_width_utf8(b.leyenda, f);
  const int desplazado = apretado_ == i && encima_ == i ? 1 : 0;
  gfx::draw_text_utf8(b.x + (b.ancho - w) / 2 + desplazado, b.y + (b.alto - f.px) / 2 - 1 + desplazado, b.leyenda,
                      f, TINTA);
}

void Formulario::dibujar() {
  barra(0, 0, ancho_ - 1, alto_ - 1, FONDO);
  for (const Texto& t : textos_) {
    if (t.titulo) {
      barra(t.x, t.y, t.x + t.ancho - 1, t.y + t.alto - 1, RESALTE);
      gfx::draw_text_utf8(t.x + 2, t.y + 1, t.leyenda, LETRA_TITULO, TINTA_RESALTE);
    } else {
      gfx::draw_text_utf8(t.x, t.y + 1, t.leyenda, LETRA, TINTA);
    }
  }
  for (size_t i = 0; i < botones_.size(); ++i) dibujar_boton(static_cast<int>(i));
  sucio_ = false;
}

bool Formulario::paso() {
  teclado();
  raton();
  if (gfx::close_requested()) return false;
  if (gfx::take_repaint()) sucio_ = true;  // the window changed size: draw it all at the new one
  if (sucio_) dibujar();
  return true;
}

int Formulario::ejecutar() {
  abrir();
  while (paso()) gfx::DELAY(10);
  gfx::CLOSEGRAPH();
  return 0;
}

}  // namespace widgets
