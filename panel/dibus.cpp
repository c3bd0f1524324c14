// DIBUS - drawing helpers: bevel frames, panel background, button faces and logo, modal
// note and credits windows, arrow marker, and the annotations on the traces.
//
// Sections: [globals] [frames and buttons] [modal windows] [arrow] [annotations]
//           [frame labels]
#include "panel/dibus.h"

#include <algorithm>
#include <cmath>

#include "gfx/graph.h"
#include "panel/raton.h"
#include "scope/traxp.h"

namespace DIBUS {

// ---------------------------------------------------------------- [globals]
std::array<int32_t, NUMERO_MAXIMO + 1> GUARDADO_ENX{};
// True means the annotation is idle and ANOTAR_EVENTO may take the start of its interval; false
// means a start is held in GUARDADO_ENX and the drawing is still due. The extra element lets
// annotation numbers from 1 index directly, and entry 0 stays unused.
std::array<bool, NUMERO_MAXIMO + 1> BANDERA_EVENTO = [] {
  std::array<bool, NUMERO_MAXIMO + 1> a{};
  a.fill(true);
  return a;
}();
// True means ANOTAR_TEXTO may still write this label in the current sweep. The initial value is a
// copy, so this definition must stay below BANDERA_EVENTO; afterwards the two arrays are
// independent.
std::array<bool, NUMERO_MAXIMO + 1> BANDERA_TEXTO = BANDERA_EVENTO;
// Size in bytes of the background saved in PUNTERO_VENTANA, 0 while no window is open. There is a
// single slot, so a modal window must be closed before another opens: a second abrir_ventana would
// free the first background.
int32_t FONDO_VENTANA = 0;
std::unique_ptr<uint8_t[]> PUNTERO_VENTANA;

namespace {
uint32_t contador_de_ventanas = 0;
}  // namespace

// Counts the windows opened since program start, not those on screen: abrir_ventana adds one and
// cerrar_ventana takes nothing off.
uint32_t ventanas_abiertas() { return contador_de_ventanas; }

// Returns the annotations to their initial state. An interval whose start was taken but whose end
// was not reached is forgotten and will not be drawn.
void reiniciar_banderas() {
  GUARDADO_ENX.fill(0);
  BANDERA_EVENTO.fill(true);
  BANDERA_TEXTO.fill(true);
}

namespace {

constexpr const char* LOGO = "TELVIX";

// Annotation numbers outside 1..30 would index past the flag arrays: such a call draws
// nothing and changes nothing.
bool numero_valido(int32_t numero) { return numero >= 1 && numero <= NUMERO_MAXIMO; }

void linea_normal() { gfx::SETLINESTYLE(gfx::SOLIDLN, 0, 0); }

void relleno(int color) { gfx::SETFILLSTYLE(gfx::SOLIDFILL, color); }

}  // namespace

// ---------------------------------------------------------------- [frames and buttons]
void MARCO_DESNIVEL(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t SOMBRA, int32_t BRILLO) {
  // BRILLO goes on the bottom and left edges, SOMBRA on the top and right ones. SOMBRA is drawn
  // second, so it owns the top left and bottom right corners where the colours meet. Either
  // argument may be the lighter one: abrir_ventana passes 15, 0 for its outer frame and 0, 15 for
  // the inner one, which turns the relief inside out.
  linea_normal();
  gfx::SETCOLOR(BRILLO);
  gfx::LINE(X2, Y2, X1, Y2);
  gfx::LINE(X1, Y2, X1, Y1);
  linea_normal();
  gfx::SETCOLOR(SOMBRA);
  gfx::LINE(X1, Y1, X2, Y1);
  gfx::LINE(X2, Y1, X2, Y2);
}

void DIBUJO_CONTROL_BOTONERA(int32_t ANCHOPX, int32_t ALTOPX) {
  const int32_t w = ANCHOPX;
  const int32_t h = ALTOPX;
  relleno(6);
  gfx::BAR(1, 1, w, h);
  relleno(1);
  // This area hangs from the right edge with a fixed width: for ANCHOPX = 640 it covers x = 493 to
  // 629. It is painted before the frames because the inner frame's right edge lies on its last
  // column, w - 11, and would be covered otherwise.
  gfx::BAR(w - 147, 11, w - 11, h - 12);
  MARCO_DESNIVEL(w - 151, 6, w - 8, h - 7, 14, 0);
  MARCO_DESNIVEL(w - 148, 9, w - 11, h - 10, 0, 11);
}

namespace {

// Black rounded outline shared by the released and the pressed face.
void contorno(int32_t x, int32_t y, int32_t l, int32_t a) {
  // The outline reaches 4 pixels to the left of x: with x = 100 and l = 60 it spans 96 to 160. The
  // straight sides stop 4 pixels short of the corners, where the quarter arcs of radius 4 join
  // them, so both numbers must change together.
  linea_normal();
  gfx::SETCOLOR(0);
  gfx::LINE(x, y, x + l - 4, y);
  gfx::LINE(x + l, y + 4, x + l, y + a - 4);
  gfx::LINE(x + l - 4, y + a, x, y + a);
  gfx::LINE(x - 4, y + a - 4, x - 4, y + 4);
  gfx::ARC(x, y + 4, 90, 180, 4);
  gfx::ARC(x + l - 4, y + 4, 0, 90, 4);
  gfx::ARC(x + l - 4, y + a - 4, 270, 360, 4);
  gfx::ARC(x, y + a - 4, 180, 270, 4);
}

}  // namespace

// Draws the released button from back to front: outline, dark left and bottom edges, face, light
// top and right edges, then corner pixels. ALT alone selects the content: above 34 the logo is
// drawn and NOMBRE is ignored, otherwise NOMBRE is the caption. The text style is left at the sans
// serif font, size 2.
void INSIGNIA(int32_t X, int32_t Y, const std::string& NOMBRE, int32_t LONG, int32_t ALT) {
  const int32_t x = X, y = Y, l = LONG, a = ALT;
  contorno(x, y, l, a);

  linea_normal();
  gfx::SETCOLOR(8);
  gfx::LINE(x - 2, y + 2, x - 2, y + a - 2);
  gfx::LINE(x - 1, y + 3, x - 1, y + a - 1);
  gfx::LINE(x - 3, y + 3, x - 3, y + a - 3);
  gfx::LINE(x - 2, y + a - 2, x + l - 2, y + a - 2);
  gfx::LINE(x - 1, y + a - 1, x + l - 3, y + a - 1);

  relleno(7);
  gfx::BAR(x - 1, y + 2, x + l - 3, y + a - 3);

  gfx::SETCOLOR(15);
  gfx::LINE(x - 1, y + 1, x + l - 4, y + 1);
  // Only buttons taller than 25 pixels have room for a second light row.
  if (a > 25) {
    gfx::LINE(x, y + 2, x + l - 3, y + 2);
    gfx::PUTPIXEL(x + l - 3, y + 3, 15);
  }
  gfx::LINE(x + l - 1, y + 4, x + l - 1, y + a - 4);
  gfx::LINE(x + l - 2, y + 2, x + l - 2, y + a - 3);

  gfx::PUTPIXEL(x + l - 4, y + 2, 15);
  gfx::PUTPIXEL(x + l - 3, y + 3, 15);
  // The face bar has just covered column x - 1, so these two pixels put the dark edge colour back
  // at its ends.
  gfx::PUTPIXEL(x - 1, y + a - 3, 8);
  gfx::PUTPIXEL(x - 1, y + 3, 8);
  gfx::PUTPIXEL(x - 2, y + 2, 7);
  gfx::PUTPIXEL(x + l - 3, y + 2, 15);
  gfx::PUTPIXEL(x + l - 3, y + a - 3, 15);
  gfx::PUTPIXEL(x + l - 2, y + a - 2, 15);

  if (a > 34) {
    // Embossed red logo: a black and a white copy offset under the red one.
    gfx::SETTEXTSTYLE(gfx::SMALLFONT, gfx::HORIZDIR, 2);
    gfx::SETCOLOR(0);
    gfx::OUTTEXTXY(x + 5, y + 1, LOGO);
    gfx::SETCOLOR(15);
    gfx::OUTTEXTXY(x + 7, y - 1, LOGO);
    gfx::SETCOLOR(4);
    gfx::OUTTEXTXY(x + 6, y, LOGO);
    gfx::SETTEXTSTYLE(gfx::SANSSERIFFONT, gfx::HORIZDIR, 2);
  } else {
    gfx::SETTEXTSTYLE(gfx::SANSSERIFFONT, gfx::HORIZDIR, 2);
    gfx::SETCOLOR(0);
    // The caption sits lower on taller buttons: ALT = 20 puts it at y + 4, ALT = 12 at y + 1.
    gfx::OUTTEXTXY(x + 3, a >= 16 ? y + 4 : y + 1, NOMBRE);
  }
}

// Uses the same outline as INSIGNIA for equal arguments, so it can be painted straight over the
// released face. The dark edges move to the top and right, which makes the button look sunken. The
// height limits 34 and 16 must match those of INSIGNIA, or the content would change on pressing.
void INSIGNIA_ON(int32_t X, int32_t Y, const std::string& NOMBRE, int32_t LONG, int32_t ALT) {
  const int32_t x = X, y = Y, l = LONG, a = ALT;
  contorno(x, y, l, a);

  gfx::SETCOLOR(0);
  gfx::LINE(x - 1, y + 1, x + l - 3, y + 1);
  gfx::LINE(x + l - 1, y + 3, x + l - 1, y + a - 2);
  gfx::LINE(x - 3, y + 3, x - 3, y + a - 3);
  gfx::LINE(x - 1, y + a - 1, x + l - 3, y + a - 1);

  linea_normal();
  gfx::SETCOLOR(8);
  gfx::LINE(x + l - 3, y + 3, x + l - 3, y + a - 3);
  gfx::LINE(x + l - 2, y + 3, x + l - 2, y + a - 2);
  gfx::LINE(x - 2, y + 2, x + l - 2, y + 2);
  gfx::LINE(x - 3, y + 3, x + l - 1, y + 3);
  gfx::LINE(x - 3, y + 4, x + l - 1, y + 4);

  relleno(7);
  // The face covers most of the grey rows y + 3 and y + 4 and the column x + l - 3 drawn above;
  // the pixels that follow restore grey at its four corners.
  gfx::BAR(x - 2, y + 3, x + l - 3, y + a - 2);

  gfx::PUTPIXEL(x - 2, y + a - 2, 8);
  gfx::PUTPIXEL(x - 2, y + 3, 8);
  gfx::PUTPIXEL(x + l - 3, y + 3, 8);
  gfx::PUTPIXEL(x + l - 3, y + a - 2, 8);
  gfx::PUTPIXEL(x + l - 1, y + 4, 0);
  gfx::PUTPIXEL(x + l - 2, y + 2, 0);
  gfx::PUTPIXEL(x + l - 1, y + 3, 0);

  gfx::SETTEXTSTYLE(gfx::SANSSERIFFONT, gfx::HORIZDIR, 2);
  if (a > 34) {
    // Pressed, the logo grows.
    gfx::SETTEXTSTYLE(gfx::SMALLFONT, gfx::HORIZDIR, 4);
    gfx::SETCOLOR(0);
    gfx::OUTTEXTXY(x + 3, y + 3, LOGO);
    gfx::SETCOLOR(15);
    gfx::OUTTEXTXY(x + 5, y + 1, LOGO);
    gfx::SETCOLOR(4);
    gfx::OUTTEXTXY(x + 4, y + 2, LOGO);
    gfx::SETTEXTSTYLE(gfx::SANSSERIFFONT, gfx::HORIZDIR, 2);
  } else {
    // Pressed, the caption moves 2 pixels left and 2 down.
    gfx::SETCOLOR(0);
    gfx::OUTTEXTXY(x + 1, a >= 16 ? y + 6 : y + 3, NOMBRE);
  }
  gfx::SETCOLOR(0);
}

// ---------------------------------------------------------------- [modal windows]
namespace {

// Saves the background under (x1, y1)-(x2, y2) and draws the window frame, its shadow
// and its white page.
void abrir_ventana(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // The pointer is hidden before the background is read, so that it is not saved with it, and
  // stays hidden on return: the caller draws its text first and then calls PUNTERO_ON.
  ++contador_de_ventanas;
  RATON::PUNTERO_OFF();
  FONDO_VENTANA = static_cast<int32_t>(gfx::IMAGESIZE(x1, y1, x2, y2));
  PUNTERO_VENTANA = std::make_unique<uint8_t[]>(static_cast<size_t>(FONDO_VENTANA));
  gfx::GETIMAGE(x1, y1, x2, y2, PUNTERO_VENTANA.get());

  // Shadow and face are the same size, offset by 10 pixels, and both stay inside the saved
  // rectangle, so restoring it removes everything. For the credits window, 49, 80 to 449, 400, the
  // shadow covers 49, 90 to 439, 400, the face 59, 80 to 449, 390 and the page 69, 90 to 439, 380.
  relleno(0);
  gfx::BAR(x1, y1 + 10, x2 - 10, y2);
  relleno(7);
  gfx::BAR(x1 + 10, y1, x2, y2 - 10);
  MARCO_DESNIVEL(x1 + 10, y1, x2, y2 - 10, 15, 0);
  relleno(15);
  gfx::BAR(x1 + 20, y1 + 10, x2 - 10, y2 - 20);
  MARCO_DESNIVEL(x1 + 14, y1 + 4, x2 - 4, y2 - 14, 0, 15);
}

// Must get the same corner as abrir_ventana, since the saved image is put back there. It releases
// the buffer and shows the pointer again, but leaves the call to present to the caller.
void cerrar_ventana(int32_t x1, int32_t y1) {
  RATON::PUNTERO_OFF();
  gfx::PUTIMAGE(x1, y1, PUNTERO_VENTANA.get(), gfx::COPYPUT);
  PUNTERO_VENTANA.reset();
  FONDO_VENTANA = 0;
  RATON::PUNTERO_ON();
}

struct EstadoRaton {
  bool izquierda = false, centro = false, derecha = false;
};

// Between two looks at the mouse and the keyboard of a modal window: the program only
// waits for the user, so the processor is left free for a millisecond.
void esperar() { gfx::DELAY(1); }

EstadoRaton leer_botones() {
  uint16_t x = 0, y = 0;
  EstadoRaton e;
  RATON::LEER_RATON(x, y, e.izquierda, e.centro, e.derecha);
  return e;
}

// Waits until a key is queued (left for the panel), the right button (or, with
// izquierda_cierra, the left one too) is pressed and released, or the window's close
// button is clicked.
void esperar_cierre(bool izquierda_cierra) {
  // The first loop ends on the press, the second on the release, so the closing click does not
  // reach the panel behind while still held down. After a key the second loop normally ends at
  // once. It watches both buttons even when izquierda_cierra is false, so a held left button then
  // delays the closing.
  for (;;) {
    const EstadoRaton e = leer_botones();
    if (e.derecha || (izquierda_cierra && e.izquierda) || gfx::KEYPRESSED() || gfx::close_requested()) break;
    esperar();
  }
  for (;;) {
    const EstadoRaton e = leer_botones();
    if ((!e.izquierda && !e.derecha) || gfx::close_requested()) break;
    esperar();
  }
}

}  // namespace

void PONER_VENTANA(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, const std::string& TEXTO1,
                   const std::string& TEXTO2, const std::string& TEXTO3, const std::string& TEXTO4) {
  // The text is drawn in whatever style is in force, on rows 10 pixels apart, starting 5 pixels
  // inside the page. Nothing wraps or measures it, so the caller must choose a rectangle that is
  // large enough.
  abrir_ventana(X1, Y1, X2, Y2);
  gfx::SETCOLOR(0);
  gfx::OUTTEXTXY(X1 + 25, Y1 + 15, TEXTO1);
  gfx::OUTTEXTXY(X1 + 25, Y1 + 25, TEXTO2);
  gfx::OUTTEXTXY(X1 + 25, Y1 + 35, TEXTO3);
  gfx::OUTTEXTXY(X1 + 25, Y1 + 45, TEXTO4);
  gfx::SETCOLOR(0);
  RATON::PUNTERO_ON();
  gfx::present();

  // Only the right button or a key closes the note; the key is left for the panel.
  esperar_cierre(false);
  cerrar_ventana(X1, Y1);
  gfx::present();
}

void PONER_VENTANA_LINEAS(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, const std::vector<std::string>& LINEAS) {
  abrir_ventana(X1, Y1, X2, Y2);
  for (size_t i = 0; i < LINEAS.size(); ++i) {
    // The first line is the heading, in colour 1. Rows are 12 pixels apart: the fifth line starts
    // at Y1 + 63, while the page ends at Y2 - 20.
    gfx::SETCOLOR(i == 0 ? 1 : 0);
    gfx::OUTTEXTXY(X1 + 25, Y1 + 15 + 12 * static_cast<int32_t>(i), LINEAS[i]);
  }
  gfx::SETCOLOR(0);
  RATON::PUNTERO_ON();
  gfx::present();
  while (!leer_botones().derecha && !gfx::KEYPRESSED()) esperar();
  while (leer_botones().derecha) esperar();
  cerrar_ventana(X1, Y1);
  gfx::present();
}

// Built once, on the first call. Accented letters are single bytes of DOS code page 437. Some
// literals are split after the escape because a hexadecimal escape takes every hex digit that
// follows: without the split, the letter a or c would become part of the number.
const TextosCreditos& textos_creditos() {
  static const TextosCreditos textos{
      " C  1996-2017  Grupo TELVIX",
      "Taller de ELectr\xa2nica VIrtual eXperimental",
      "Han colaborado en esta versi\xa2n:",
      "Dr. Ing. Tom\xa0s Urquiza Belmonte",
      "Ing. Luc\xa1" "a Arrieta Villaseca",
      "Grupo de Convertidores Est\xa0ticos",
      "Universidad T\x82" "cnica del Valle Central",
      "Instituto de Sistemas de Energ\xa1" "a",
      "Departamento de Ingenier\xa1" "a El\x82" "ctrica, 2017",
  };
  return textos;
}

// The text positions below are absolute and belong to these corners, so moving the window means
// changing them too.
void PONER_VENTANA_CREDITOS() {
  constexpr int32_t x1 = 49, y1 = 80, x2 = 449, y2 = 400;
  const TextosCreditos& t = textos_creditos();
  abrir_ventana(x1, y1, x2, y2);

  gfx::SETTEXTSTYLE(gfx::SMALLFONT, gfx::HORIZDIR, 4);
  gfx::SETCOLOR(4);
  gfx::OUTTEXTXY(198, 105, LOGO);
  gfx::SETLINESTYLE(gfx::SOLIDLN, 0, 2);
  gfx::LINE(198, 140, 303, 140);
  gfx::LINE(198, 141, 303, 141);

  gfx::SETTEXTSTYLE(gfx::DEFAULTFONT, gfx::HORIZDIR, 0);
  gfx::SETCOLOR(1);
  gfx::CIRCLE(202, 154, 6);
  gfx::OUTTEXTXY(191, 150, t.autoria);
  gfx::SETTEXTSTYLE(gfx::SANSSERIFFONT, gfx::HORIZDIR, 2);
  gfx::OUTTEXTXY(84, 163, t.titulo);

  gfx::SETTEXTSTYLE(gfx::DEFAULTFONT, gfx::HORIZDIR, 0);
  gfx::SETCOLOR(0);
  gfx::OUTTEXTXY(119, 213, t.encabezado);
  gfx::SETCOLOR(1);
  gfx::OUTTEXTXY(119, 233, t.colaborador1);
  gfx::OUTTEXTXY(119, 248, t.colaborador2);
  gfx::SETTEXTSTYLE(gfx::SMALLFONT, gfx::HORIZDIR, 2);
  gfx::OUTTEXTXY(184, 258, t.institucion);

  gfx::SETTEXTSTYLE(gfx::DEFAULTFONT, gfx::HORIZDIR, 0);
  gfx::SETCOLOR(0);
  gfx::OUTTEXTXY(119, 320, t.universidad);
  gfx::OUTTEXTXY(119, 335, t.instituto);
  gfx::OUTTEXTXY(119, 350, t.pais_y_anio);

  // Leaves the text style the buttons use instead of the one found on entry, and ends the thicker
  // line style set for the underline.
  gfx::SETTEXTSTYLE(gfx::SANSSERIFFONT, gfx::HORIZDIR, 2);
  linea_normal();
  RATON::PUNTERO_ON();
  gfx::present();

  // Either button or a key closes the credits; the key is left for the panel.
  esperar_cierre(true);
  cerrar_ventana(x1, y1);
  gfx::present();
}

void PONER_VENTANA_AYUDA(const std::vector<std::string>& LINEAS) {
  // The font is set before measuring, because the window size comes from the widest line and the
  // text height. The caller's font and justification are put back once the text is drawn; the
  // colour is not.
  gfx::TextSettingsType guardado;
  gfx::GETTEXTSETTINGS(guardado);
  gfx::SETTEXTSTYLE(gfx::DEFAULTFONT, gfx::HORIZDIR, 0);
  gfx::SETTEXTJUSTIFY(gfx::LEFTTEXT, gfx::TOPTEXT);
  int32_t ancho = 0;
  for (const std::string& l : LINEAS) ancho = std::max<int32_t>(ancho, gfx::TEXTWIDTH(l));
  const int32_t alto_linea = gfx::TEXTHEIGHT("H");
  // The page is the frame less 20 pixels left, 10 right, 10 above and 20 below; the
  // text keeps 10 pixels of margin inside it.
  const int32_t w = ancho + 50;
  // Twenty lines of 8 pixels give 160 + 50 = 210: 30 go to the frame around the page and 20 to the
  // text margins.
  const int32_t h = static_cast<int32_t>(LINEAS.size()) * alto_linea + 50;
  // Centres the window and clamps it to the screen: with GETMAXX = 639 and w = 400, x1 is 119 and
  // x2 is 519. If the text is larger than the screen the frame is cut to fit, but the lines are
  // not shortened.
  const int32_t x1 = std::max(0, (gfx::GETMAXX() - w) / 2);
  const int32_t y1 = std::max(0, (gfx::GETMAXY() - h) / 2);
  const int32_t x2 = std::min(gfx::GETMAXX(), x1 + w);
  const int32_t y2 = std::min(gfx::GETMAXY(), y1 + h);
  abrir_ventana(x1, y1, x2, y2);
  for (size_t i = 0; i < LINEAS.size(); ++i) {
    // With position 0, rfind looks only at the first character, so a line is a heading unless it
    // starts with a blank.
    gfx::SETCOLOR(i == 0 || LINEAS[i].rfind(' ', 0) != 0 ? 1 : 0);  // headings in blue
    gfx::OUTTEXTXY(x1 + 30, y1 + 20 + static_cast<int32_t>(i) * alto_linea, LINEAS[i]);
  }
  gfx::SETTEXTSTYLE(guardado.font, guardado.direction, guardado.charsize);
  gfx::SETTEXTJUSTIFY(guardado.horiz, guardado.vert);
  RATON::PUNTERO_ON();
  gfx::present();
  esperar_cierre(true);
  cerrar_ventana(x1, y1);
  gfx::present();
}

// ---------------------------------------------------------------- [arrow]
void PONER_FLECHITA(int32_t X, int32_t Y, bool DERECHA) {
  // X, Y is the tip of the upward arrow but the tail of the right one, whose tip is at X + 30. The
  // call blocks in DELAY before drawing.
  gfx::SETLINESTYLE(gfx::SOLIDLN, 0, gfx::THICKWIDTH);
  gfx::SETCOLOR(15);
  gfx::DELAY(300);
  if (!DERECHA) {
    gfx::LINE(X, Y, X, Y + 30);
    gfx::LINE(X, Y, X - 5, Y + 10);
    gfx::LINE(X, Y, X + 5, Y + 10);
  } else {
    gfx::LINE(X, Y, X + 30, Y);
    gfx::LINE(X + 30, Y, X + 25, Y - 5);
    gfx::LINE(X + 30, Y, X + 25, Y + 5);
  }
  linea_normal();
}

// ---------------------------------------------------------------- [annotations]
void ANOTAR_EVENTO(int32_t NUMERO, double GRADOS1, double GRADOS2, double GRADOS, int32_t ENX,
                   int32_t Y, int32_t Y1A, int32_t Y1B, int32_t Y2A, int32_t Y2B,
                   const std::string& ETIQUETA) {
  // Meant to be called at each step of a sweep with GRADOS rising. With limits 30 and 90, the
  // first call from 30 up to but not including 90 stores ENX as the start; the first call at 90 or
  // more draws the end marks, the double arrow and the label. If no call falls inside the
  // interval, nothing is drawn.
  if (!numero_valido(NUMERO)) return;
  gfx::SETCOLOR(15);
  if (GRADOS1 <= GRADOS && GRADOS < GRADOS2 && BANDERA_EVENTO[NUMERO]) {
    GUARDADO_ENX[NUMERO] = ENX;
    BANDERA_EVENTO[NUMERO] = false;
  }
  if (GRADOS >= GRADOS2 && !BANDERA_EVENTO[NUMERO]) {
    const int32_t g = GUARDADO_ENX[NUMERO];
    linea_normal();
    gfx::LINE(g - 1, Y1A, g - 1, Y1B);
    gfx::LINE(g - 1, Y, ENX - 1, Y);
    gfx::LINE(ENX - 1, Y2A, ENX - 1, Y2B);
    gfx::LINE(ENX - 2, Y, ENX - 4, Y - 2);
    gfx::LINE(ENX - 2, Y, ENX - 4, Y + 2);
    gfx::LINE(g + 1, Y, g + 3, Y - 2);
    gfx::LINE(g + 1, Y, g + 3, Y + 2);
    // A narrow interval gets its label to the left of its start.
    if (ENX - g >= 25) {
      // The label fits between the marks from 25 pixels on: with g = 100, ENX = 125 puts it at
      // 105, while ENX = 120 puts it at 90.
      gfx::OUTTEXTXY(g + 5, Y - 13, ETIQUETA);
    } else {
      gfx::OUTTEXTXY(g - 10, Y - 13, ETIQUETA);
    }
    // Ready for the next sweep. The start test excludes GRADOS2, so later calls of this sweep
    // cannot take a new start.
    BANDERA_EVENTO[NUMERO] = true;
  }
}

void RELLENAR_EVENTO(double GRADOS1, double GRADOS2, double GRADOS, int32_t ENX, int32_t Y1,
                     int32_t Y2, int32_t COLOR) {
  // Keeps no state: each call inside the closed interval paints one column, so the area is solid
  // only if ENX advances by at most one pixel per call.
  if (GRADOS1 <= GRADOS && GRADOS <= GRADOS2) {
    gfx::SETCOLOR(COLOR);
    gfx::LINE(ENX, Y1, ENX, Y2);
  }
}

void ANOTAR_TEXTO(int32_t NUMERO, double GRADOS, double GRAD, int32_t ENX, int32_t Y,
                  int32_t COLOR, const std::string& ETIQUETA) {
  // Here GRADOS is the label's angle and GRAD the sweep position, unlike in ANOTAR_EVENTO, where
  // GRADOS is the sweep. The 2 degree window lets a sweep that does not hit the angle exactly
  // still write the label; a larger step may jump over it.
  if (!numero_valido(NUMERO)) return;
  gfx::SETCOLOR(15);
  if (GRADOS <= GRAD && GRAD <= GRADOS + 2.0 && BANDERA_TEXTO[NUMERO]) {
    gfx::SETTEXTSTYLE(gfx::SANSSERIFFONT, gfx::HORIZDIR, 2);
    gfx::SETCOLOR(COLOR);
    gfx::OUTTEXTXY(ENX, Y, ETIQUETA);
    BANDERA_TEXTO[NUMERO] = false;
  }
  // The flag keeps the label from being written again at the next steps; a sweep starting again
  // below 1 degree re-arms it.
  if (GRAD < 1.0) BANDERA_TEXTO[NUMERO] = true;
}

// ---------------------------------------------------------------- [frame labels]
void ROTULOS_DE_CARRILES(int32_t canal, const std::vector<Carril>& carriles) {
  if (canal < 0 || canal > traxp::NCANALESMAX) return;
  const traxp::CUADRO& c = traxp::CANAL[canal];
  // A channel with no vertical range would divide by zero in the scaling below.
  if (c.Y2 == c.Y1) return;
  gfx::TextSettingsType guardado;
  gfx::GETTEXTSETTINGS(guardado);
  gfx::SETTEXTSTYLE(gfx::SANSSERIFFONT, gfx::VERTDIR, 2);
  gfx::SETTEXTJUSTIFY(gfx::CENTERTEXT, gfx::BOTTOMTEXT);
  gfx::SETCOLOR(traxp::COLORAUXILIAR);
  for (const Carril& k : carriles) {
    // Maps a value to a pixel row, with Y2 at YP1 and Y1 at YP2. For Y1 = 0, Y2 = 10, YP1 = 100
    // and YP2 = 300, a centre of 2.5 gives 100 + 0.75 * 200 = 250.
    const double fila = c.YP1 + (c.Y2 - k.centro) / (c.Y2 - c.Y1) * (c.YP2 - c.YP1);
    gfx::OUTTEXTXY(c.XP1 - 2, static_cast<int32_t>(std::lround(fila)), k.texto);
  }
  gfx::SETTEXTSTYLE(guardado.font, guardado.direction, guardado.charsize);
  gfx::SETTEXTJUSTIFY(guardado.horiz, guardado.vert);
}

void BORRAR_ROTULO_Y(int32_t canal, int32_t color) {
  if (canal < 0 || canal > traxp::NCANALESMAX) return;
  const traxp::CUADRO& c = traxp::CANAL[canal];
  relleno(color);
  // Clears the strip left of the plot up to XP1 - 2, the column where ROTULOS_DE_CARRILES anchors
  // its labels, and spares the column XFP1 itself.
  gfx::BAR(c.XFP1 + 1, c.YP1, c.XP1 - 2, c.YP2);
}

}  // namespace DIBUS
