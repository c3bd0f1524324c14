// ucntrl - the control panel: control classes, panel routing, run hooks and the
// keyboard focus through which every control can be worked without a mouse.
//
// Sections: [helpers] [TCTRL] [text block] [read-out] [push button] [variable control]
//           [variable limits] [procedure button] [panels] [globals] [time]
// (the keyboard focus, the run hooks and the layout are in ucntrl_marcha.cpp)
#include "panel/ucntrl.h"
#include "panel/ucntrl_comun.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "engine/filusr.h"
#include "gfx/graph.h"
#include "panel/dibus.h"
#include "panel/raton.h"
#include "scope/cursor.h"
#include "scope/traxp.h"

namespace ucntrl {

// ---------------------------------------------------------------- [helpers]
std::string formato(double valor, int ancho, int decimales) {
  // Limiting the decimals to 20 also bounds the text. The longest finite double has 309 digits
  // before the point, so sign, digits, point and decimals come to 331 characters at most, which
  // fits in the 400 of the buffer.
  decimales = std::clamp(decimales, 0, 20);
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%*.*f", ancho, decimales, valor);
  // A small negative value rounds to "-0.0": zero has no sign on the panel.
  if (std::signbit(valor) && std::isfinite(valor) && std::strpbrk(buffer, "123456789") == nullptr) {
    // With one decimal, -0.04 prints as "-0.0", has no digit from 1 to 9 and is printed again from
    // 0.0, while -0.06 prints as "-0.1" and keeps its sign. Infinities and NaN also print without
    // such digits, hence the isfinite test above.
    std::snprintf(buffer, sizeof buffer, "%*.*f", ancho, decimales, 0.0);
  }
  return buffer;
}

using namespace interno;

// ---------------------------------------------------------------- [TCTRL]
void TCTRL::ACTUARONKEY(char LETRA) {
  // Every control of the panel is built without a letter, and the keyboard sends NUL
  // ahead of every arrow or function key: a letterless control must not take that NUL
  // for its own letter, so it ignores the keyboard.
  if (LETRACONTROL == '\0') return;
  // Only the key is folded to upper case, not LETRACONTROL, so a control's letter must be stored
  // in upper case to match. The case of the key as typed then picks the direction.
  if (mayuscula(LETRA) != LETRACONTROL) return;
  if (LETRA == mayuscula(LETRA)) {
    INCREMENTAR();
  } else {
    DECREMENTAR();
  }
}

void TCTRL::ACTUARONMOUSE(TMOUSEEVENT) {}

void TCTRL::WRITETXT(const std::string& TEXTO) {
  const std::string texto = std::string(1, LETRACONTROL) + ") " + TEXTO;
  // Font, direction, size and justification are shared by all drawing code, so they are saved here
  // and put back at the end. Anything drawn after this call would otherwise inherit the bottom
  // alignment.
  gfx::TextSettingsType guardado;
  gfx::GETTEXTSETTINGS(guardado);
  gfx::SETTEXTSTYLE(guardado.font, gfx::HORIZDIR, guardado.charsize);
  // Bottom-aligned: the text fills the rectangle cleared for it.
  gfx::SETTEXTJUSTIFY(gfx::LEFTTEXT, gfx::BOTTOMTEXT);
  const int alto = gfx::TEXTHEIGHT("H");
  const int x1 = gfx::GETMAXY() + 3 * gfx::TEXTWIDTH("M");
  // The row offset is cut to whole pixels only after the full product: a text height of 8, row 3
  // and a spacing of 2.0 give y = 48.
  escribir_en_limpio(x1, static_cast<int>(alto * (RENGLON * INTERLINEADO)), texto, COLORTEXTO);
  gfx::SETTEXTSTYLE(guardado.font, guardado.direction, guardado.charsize);
  gfx::SETTEXTJUSTIFY(guardado.horiz, guardado.vert);
}

// A negative CAMPO counts as 0. Cast to size_t unclamped, it would become a huge length and the
// string constructor would throw.
void TCTRL::PINTAR() { WRITETXT(TEXTO1 + std::string(static_cast<size_t>(std::max(CAMPO, 0)), ' ') + TEXTO2); }

void TCTRL::INCREMENTAR() { PINTAR(); }

void TCTRL::DECREMENTAR() { PINTAR(); }

// The base is never hit, so a control that doesn't override this (text blocks, read-outs) is
// passed over by PTOCADOXY and gets no mouse event.
bool TCTRL::TOCADOXY(int32_t, int32_t) { return false; }

void TCTRL::REDIBUJAR() { PINTAR(); }

// ---------------------------------------------------------------- [text block]
TCTRLVERTEXTO::TCTRLVERTEXTO(int32_t XRENGLON, const std::string& TEXTO_ARRIBA,
                             const std::string& TEXTO_MEDIO, const std::string& TEXTO_ABAJO)
    : arriba_(TEXTO_ARRIBA), medio_(TEXTO_MEDIO), abajo_(TEXTO_ABAJO) {
  RENGLON = XRENGLON;
  // RENGLON must be set before this call, since REDIBUJAR takes its y from it. Inside a
  // constructor the call resolves to this class's own version.
  REDIBUJAR();
}

void TCTRLVERTEXTO::REDIBUJAR() {
  const int mx = gfx::GETMAXX();
  const int y0 = y_renglon(RENGLON);
  relleno(1);
  // Within its row: a bar to y0 + 45 would cover the top of the next row's frame (a
  // control's reaches 2 lines above its row) whenever it is drawn after it, as a repaint
  // draws the controls before the read-outs. The third line's text ends above y0 + 40.
  gfx::BAR(mx - 143, y0, mx - 15, y0 + ALTO_TEXTO_DEL_PANEL);
  gfx::SETCOLOR(14);
  gfx::OUTTEXTXY(mx - 140, y0 - 1, arriba_);
  gfx::OUTTEXTXY(mx - 140, y0 + 14, medio_);
  gfx::OUTTEXTXY(mx - 140, y0 + 29, abajo_);
}

TCTRLVERTEXTO* TCTRLVERTEXTO::INIT(int32_t XRENGLON, const std::string& TEXTO_ARRIBA,
                                   const std::string& TEXTO_MEDIO, const std::string& TEXTO_ABAJO) {
  // The control comes from new and has no owner until it is handed to a panel, whose destructor
  // deletes it. The other INIT functions work the same way.
  return new TCTRLVERTEXTO(XRENGLON, TEXTO_ARRIBA, TEXTO_MEDIO, TEXTO_ABAJO);
}

void TCTRLVERTEXTO::WRITETXT(const std::string&) {}

// TCONTROLES::PINTAR calls this on every control. The block was already drawn by REDIBUJAR, and
// the inherited version would go on to build the base text line.
void TCTRLVERTEXTO::PINTAR() {}

// ---------------------------------------------------------------- [read-out]
TCTRLVER2VAR::TCTRLVER2VAR(int32_t XRENGLON, const std::string& XTEXTO11,
                           const std::string& XTEXTO12, int32_t XDECIMALES1, double& VARIABLE1,
                           const std::string& XTEXTO21, const std::string& XTEXTO22,
                           int32_t XDECIMALES2, double& VARIABLE2) {
  TEXTO1 = XTEXTO11;
  TEXTO2 = XTEXTO12;
  TEXTO3 = XTEXTO21;
  TEXTO4 = XTEXTO22;
  DECIMALES1 = XDECIMALES1;
  DECIMALES2 = XDECIMALES2;
  // The addresses are kept, not the values, so each later ACTUARONKEY sees what the program has
  // stored in the meantime.
  PVAR1 = &VARIABLE1;
  PVAR2 = &VARIABLE2;
  RENGLON = XRENGLON;
  VALOR_MOSTRADO1 = 0.0;
  VALOR_MOSTRADO2 = 0.0;
  dibujar_marco();
}

// The values shown come back as they were (a value still 0.0 stays unwritten, as at start).
void TCTRLVER2VAR::REDIBUJAR() {
  dibujar_marco();
  // The frame has just blanked both value fields. Without resetting the shown values, a variable
  // that hasn't changed would compare equal in ACTUARONKEY and its field would stay black.
  VALOR_MOSTRADO1 = 0.0;
  VALOR_MOSTRADO2 = 0.0;
  ACTUARONKEY(SIN_TECLA);
}

void TCTRLVER2VAR::dibujar_marco() {
  const int mx = gfx::GETMAXX();
  const int y0 = y_renglon(RENGLON);
  relleno(3);
  gfx::BAR(mx - 143, y0, mx - 15, y0 + 40);
  DIBUS::MARCO_DESNIVEL(mx - 144, y0 - 1, mx - 14, y0 + 41, 0, 15);
  DIBUS::MARCO_DESNIVEL(mx - 143, y0, mx - 15, y0 + 40, 0, 15);
  relleno(0);
  gfx::BAR(mx - 91, y0 + 3, mx - 39, y0 + 19);
  gfx::BAR(mx - 91, y0 + 22, mx - 39, y0 + 38);
  DIBUS::MARCO_DESNIVEL(mx - 91, y0 + 3, mx - 39, y0 + 19, 0, 15);
  DIBUS::MARCO_DESNIVEL(mx - 91, y0 + 22, mx - 39, y0 + 38, 0, 15);
  estilo_panel();
  gfx::SETCOLOR(0);
  gfx::OUTTEXTXY(mx - 140, y0 + 5, TEXTO1);
  gfx::OUTTEXTXY(mx - 35, y0 + 5, TEXTO2);
  gfx::OUTTEXTXY(mx - 140, y0 + 21, TEXTO3);
  gfx::OUTTEXTXY(mx - 35, y0 + 21, TEXTO4);
}

TCTRLVER2VAR* TCTRLVER2VAR::INIT(int32_t XRENGLON, const std::string& XTEXTO11,
                                 const std::string& XTEXTO12, int32_t XDECIMALES1,
                                 double& VARIABLE1, const std::string& XTEXTO21,
                                 const std::string& XTEXTO22, int32_t XDECIMALES2,
                                 double& VARIABLE2) {
  return new TCTRLVER2VAR(XRENGLON, XTEXTO11, XTEXTO12, XDECIMALES1, VARIABLE1, XTEXTO21,
                          XTEXTO22, XDECIMALES2, VARIABLE2);
}

void TCTRLVER2VAR::ACTUARONKEY(char) {
  const int mx = gfx::GETMAXX();
  const int y0 = y_renglon(RENGLON);
  // A value is redrawn only when it differs from the one shown (NaN always differs); a
  // value that stays 0.0 from the start is never written.
  const double valor1 = *PVAR1;
  if (!(valor1 == VALOR_MOSTRADO1)) {
    // The value is remembered at full precision, not as displayed, so a change too small to alter
    // the printed digits still causes a redraw. A variable that goes from 5.0 back to 0.0 is
    // written too, because 5.0 was the value last shown.
    VALOR_MOSTRADO1 = valor1;
    estilo_panel();
    relleno(0);
    gfx::BAR(mx - 90, y0 + 3, mx - 39, y0 + 18);
    gfx::SETCOLOR(14);
    gfx::OUTTEXTXY(mx - 80, y0 + 4, formato(valor1, 6, DECIMALES1));
  }
  const double valor2 = *PVAR2;
  if (!(valor2 == VALOR_MOSTRADO2)) {
    VALOR_MOSTRADO2 = valor2;
    estilo_panel();
    relleno(0);
    gfx::BAR(mx - 90, y0 + 22, mx - 39, y0 + 37);
    gfx::SETCOLOR(14);
    gfx::OUTTEXTXY(mx - 80, y0 + 22, formato(valor2, 6, DECIMALES2));
  }
}

// The inherited PINTAR ends in this call. Leaving it empty keeps the base text line from being
// drawn when the panel paints all its controls.
void TCTRLVER2VAR::WRITETXT(const std::string&) {}

// ---------------------------------------------------------------- [push button]
TCTRLBOTON::TCTRLBOTON(int32_t NXX1, int32_t NYY1, int32_t NXX2, int32_t NYY2,
                       const std::string& XTEXTO1, TPROC NXPROC) {
  TEXTO1 = XTEXTO1;
  XX1 = NXX1;
  YY1 = NYY1;
  XX2 = NXX2;
  YY2 = NYY2;
  APRETADO = false;
  XPROC = NXPROC;
  DIBUS::INSIGNIA(XX1, YY1, TEXTO1, XX2 - XX1, YY2 - YY1);
}

TCTRLBOTON* TCTRLBOTON::INIT(int32_t NXX1, int32_t NYY1, int32_t NXX2, int32_t NYY2,
                             const std::string& XTEXTO1, TPROC NXPROC) {
  return new TCTRLBOTON(NXX1, NYY1, NXX2, NYY2, XTEXTO1, NXPROC);
}

void TCTRLBOTON::PAINT() {
  // The mouse pointer is taken off while the face beneath it changes and put back afterwards. The
  // two calls must stay paired on every path.
  RATON::PUNTERO_OFF();
  if (APRETADO) {
    DIBUS::INSIGNIA_ON(XX1, YY1, TEXTO1, XX2 - XX1, YY2 - YY1);
  } else {
    DIBUS::INSIGNIA(XX1, YY1, TEXTO1, XX2 - XX1, YY2 - YY1);
  }
  RATON::PUNTERO_ON();
}

void TCTRLBOTON::REDIBUJAR() { TCTRLBOTON::PAINT(); }

// The sensitive area reaches 4 pixels left of XX1, where the rounded outline lies.
bool TCTRLBOTON::TOCADOXY(int32_t X, int32_t Y) {
  // All four bounds are exclusive: with XX1 = 100 and XX2 = 122, x from 97 to 121 counts as a hit.
  return XX1 - 4 < X && X < XX2 && YY1 < Y && Y < YY2;
}

// APRETADO carries the click from one event to the next: a press sets it, and a release counts
// only while it is set. Leaving the control clears it, so a release after coming back does
// nothing.
bool TCTRLBOTON::CLIC_COMPLETO(TMOUSEEVENT MOUSEEVENT) {
  switch (MOUSEEVENT) {
    case BOTONIZQABAJO:
      if (!APRETADO) {
        APRETADO = true;
        PAINT();
      }
      return false;
    case BOTONIZQARRIBA:
      if (!APRETADO) return false;
      // Cleared before the caller runs its action, so a repaint made from inside that action
      // already shows the button released. The face isn't redrawn here; that is left to the
      // caller.
      APRETADO = false;
      return true;
    case ABANDONO:
      if (APRETADO) {
        APRETADO = false;
        PAINT();
      }
      return false;
    default:
      return false;
  }
}

void TCTRLBOTON::ACTUARONMOUSE(TMOUSEEVENT MOUSEEVENT) {
  if (!CLIC_COMPLETO(MOUSEEVENT)) return;
  if (XPROC != nullptr) XPROC();  // the action runs before the face is redrawn
  PAINT();
}

void TCTRLBOTON::WRITETXT(const std::string&) {}

// ---------------------------------------------------------------- [variable control]
TCTRLBOTONVAR::TCTRLBOTONVAR(int32_t XRENGLON, const std::string& XTEXTO1,
                             const std::string& XTEXTO2, int32_t XDECI, double XMIN, double XMAX,
                             double XDEF, double XINCR, double& VARIABLECONTROLADA) {
  TEXTO1 = XTEXTO1;
  TEXTO2 = XTEXTO2;
  PVAR = &VARIABLECONTROLADA;
  RENGLON = XRENGLON;
  BOTON = 0;
  DECI = XDECI;
  if (TEXTO2.empty()) TEXTO2 = " ";
  // Limits, default and step stay in display units, and only the variable is scaled. With unit
  // "mH" the factor is 0.001, so a default of 10 is shown as 10 and stored as 0.01.
  FACTOR = factor_de_unidad(TEXTO2);
  MIN = XMIN;
  MAX = XMAX;
  DEF = XDEF;
  INCR = XINCR;
  VALOR = DEF;
  *PVAR = VALOR * FACTOR;

  const int mx = gfx::GETMAXX();
  const int y0 = y_renglon(RENGLON);
  // The ">>" half has the same size as "<<" and stands 96 pixels to its right: "<<" starts at mx -
  // 138 and ">>" at mx - 42. Hit test and drawing both derive the second half from this one
  // offset.
  DESPLAZAMIENTO = 96;
  XX1 = mx - 138;
  YY1 = y0 + 14;
  XX2 = mx - 116;
  YY2 = y0 + 29;
  APRETADO = false;
  dibujar(DEF);
}

void TCTRLBOTONVAR::REDIBUJAR() {
  dibujar(VALOR);
  // dibujar leaves both halves released, so a half that is being held when the window is repainted
  // has to be drawn pressed again.
  if (APRETADO) PAINT();
}

void TCTRLBOTONVAR::dibujar(double valor) {
  const int mx = gfx::GETMAXX();
  const int y0 = y_renglon(RENGLON);
  estilo_panel();
  relleno(7);
  gfx::BAR(mx - 143, y0, mx - 17, y0 + 30);
  DIBUS::MARCO_DESNIVEL(mx - 145, y0 - 1, mx - 16, y0 + 31, 15, 0);
  DIBUS::MARCO_DESNIVEL(mx - 146, y0 - 2, mx - 15, y0 + 32, 15, 0);
  // The outermost frame covers y0 - 2 to y0 + 33. Rows are 43 lines apart, so the next control's
  // frame begins at y0 + 41 and seven lines stay free between them.
  DIBUS::MARCO_DESNIVEL(mx - 147, y0 - 2, mx - 15, y0 + 33, 15, 0);
  DIBUS::MARCO_DESNIVEL(mx - 111, y0 + 16, mx - 52, y0 + 27, 0, 15);
  DIBUS::MARCO_DESNIVEL(mx - 111, y0 + 2, mx - 51, y0 + 13, 0, 15);
  relleno(0);
  gfx::BAR(mx - 110, y0 + 17, mx - 51, y0 + 26);
  linea_normal();
  gfx::SETCOLOR(1);
  gfx::OUTTEXTXY(mx - 141, y0 + 1, formato(MIN, 4, 0));
  gfx::OUTTEXTXY(mx - 45, y0 + 1, formato(MAX, 4, 0));
  gfx::SETCOLOR(10);
  gfx::OUTTEXTXY(mx - 107, y0 + 15, formato(valor, 6, DECI));
  gfx::OUTTEXTXY(mx - 65, y0 + 15, TEXTO2);
  gfx::SETCOLOR(0);
  gfx::OUTTEXTXY(mx - 107, y0 + 1, TEXTO1);
  DIBUS::INSIGNIA(XX1, YY1, "<<", 22, 15);
  DIBUS::INSIGNIA(XX1 + DESPLAZAMIENTO, YY1, ">>", 22, 15);
}

TCTRLBOTONVAR* TCTRLBOTONVAR::INIT(int32_t XRENGLON, const std::string& XTEXTO1,
                                   const std::string& XTEXTO2, int32_t XDECI, double XMIN,
                                   double XMAX, double XDEF, double XINCR,
                                   double& VARIABLECONTROLADA) {
  return new TCTRLBOTONVAR(XRENGLON, XTEXTO1, XTEXTO2, XDECI, XMIN, XMAX, XDEF, XINCR,
                           VARIABLECONTROLADA);
}

// "<<" is tested first; the half that holds the point is remembered in BOTON, so the hit
// test also selects the half that a later event acts on.
bool TCTRLBOTONVAR::TOCADOXY(int32_t X, int32_t Y) {
  if (XX1 - 4 < X && X < XX2 && YY1 < Y && Y < YY2) {
    BOTON = 0;
    return true;
  }
  if (XX1 - 4 + DESPLAZAMIENTO < X && X < XX2 + DESPLAZAMIENTO && YY1 < Y && Y < YY2) {
    BOTON = 1;
    return true;
  }
  // A miss leaves BOTON as it was. When the pointer slides off a pressed half, the ABANDONO that
  // follows therefore repaints that same half as released.
  return false;
}

void TCTRLBOTONVAR::PAINT() {
  const int x = XX1 + BOTON * DESPLAZAMIENTO;
  const char* texto = BOTON == 0 ? "<<" : ">>";
  RATON::PUNTERO_OFF();
  if (APRETADO) {
    DIBUS::INSIGNIA_ON(x, YY1, texto, XX2 - XX1, YY2 - YY1);
  } else {
    DIBUS::INSIGNIA(x, YY1, texto, XX2 - XX1, YY2 - YY1);
  }
  RATON::PUNTERO_ON();
}

void TCTRLBOTONVAR::paso_del_boton() {
  // Both calls are virtual, so a control with variable limits refreshes its limits and rereads its
  // variable first, for a click and for an auto-repeat step alike.
  if (BOTON == 0) {
    DECREMENTAR();
  } else if (BOTON == 1) {
    INCREMENTAR();
  }
}

void TCTRLBOTONVAR::ACTUARONMOUSE(TMOUSEEVENT MOUSEEVENT) {
  // This must come before CLIC_COMPLETO, which sets APRETADO on the press. The test on APRETADO
  // keeps a second down event during a hold from restarting the delay.
  if (MOUSEEVENT == BOTONIZQABAJO && !APRETADO) {
    apretado_desde = reloj_ms();
    repeticiones = 0;
  }
  if (!CLIC_COMPLETO(MOUSEEVENT)) return;
  if (repeticiones == 0) paso_del_boton();  // a hold that stepped already ends here
  PAINT();
}

void TCTRLBOTONVAR::REPETIR() {
  if (!APRETADO) return;
  const int64_t t = reloj_ms() - apretado_desde;
  if (t < RETARDO_REPETICION + PERIODO_REPETICION * repeticiones) return;
  // Counts the steps due by now, so periods missed by a late poll are skipped. The first step
  // comes at 400 ms. If the next poll is at 730 ms, debidas is 330 / 100 + 1 = 4, one step is
  // made, and the next is due at 800 ms.
  const auto debidas = static_cast<int32_t>((t - RETARDO_REPETICION) / PERIODO_REPETICION) + 1;
  repeticiones = std::max(repeticiones + 1, debidas);
  paso_del_boton();
}

void TCTRLBOTONVAR::WRITETXT(const std::string&) {}

void TCTRLBOTONVAR::escribir_valor(int32_t fin_del_campo, int color, bool con_unidad) {
  const int mx = gfx::GETMAXX();
  const int y0 = y_renglon(RENGLON);
  estilo_panel();
  relleno(0);
  // The callers pass 68 or 70, so the cleared field stops short of the unit at mx - 65. That is
  // why a plain control can leave the unit undrawn on each step.
  gfx::BAR(mx - 110, y0 + 17, mx - fin_del_campo, y0 + 26);
  gfx::SETCOLOR(color);
  gfx::OUTTEXTXY(mx - 107, y0 + 15, formato(VALOR, 6, DECI));
  if (con_unidad) gfx::OUTTEXTXY(mx - 65, y0 + 15, TEXTO2);
}

void TCTRLBOTONVAR::subir(bool con_unidad) {
  VALOR = VALOR + INCR;
  // Stepping from 9.5 by 1 with MAX = 10 gives 10.5, which beeps and is set to 10. Landing exactly
  // on MAX is silent, and a further step from there beeps again.
  if (VALOR > MAX) {
    gfx::SOUND(200, 90);
    VALOR = MAX;
  }
  escribir_valor(68, 10, con_unidad);
  *PVAR = VALOR * FACTOR;
}

void TCTRLBOTONVAR::bajar(bool con_unidad) {
  VALOR = VALOR - INCR;
  if (VALOR < MIN) {
    gfx::SOUND(100, 90);
    VALOR = MIN;
  }
  escribir_valor(70, 10, con_unidad);
  *PVAR = VALOR * FACTOR;
}

void TCTRLBOTONVAR::INCREMENTAR() { subir(false); }

void TCTRLBOTONVAR::DECREMENTAR() { bajar(false); }

double TCTRLBOTONVAR::minimo() const { return MIN; }

double TCTRLBOTONVAR::maximo() const { return MAX; }

void TCTRLBOTONVAR::FIJAR(double valor) {
  // The limits are read through the virtual functions, not from MIN and MAX, which in a control
  // with variable limits may lag behind their variables until the next refresh.
  const double minimo_ahora = minimo();
  const double maximo_ahora = maximo();
  VALOR = valor;
  // Written as a negated >= so that NaN, which fails every comparison, also ends at the minimum; a
  // plain < would let it through to the variable.
  if (!(VALOR >= minimo_ahora)) VALOR = minimo_ahora;
  if (VALOR > maximo_ahora) VALOR = maximo_ahora;
  // A control with variable limits redraws its unit here just as its own steps do.
  escribir_valor(68, 10, dynamic_cast<TCTRLBOTONVAR2*>(this) != nullptr);
  *PVAR = VALOR * FACTOR;
}

// ---------------------------------------------------------------- [variable limits]
TCTRLBOTONVAR2::TCTRLBOTONVAR2(int32_t XRENGLON, const std::string& XTEXTO1,
                               const std::string& XTEXTO2, int32_t XDECI, double& XMIN,
                               double& XMAX, double XDEF, double XINCR,
                               double& VARIABLECONTROLADA)
    : TCTRLBOTONVAR(XRENGLON, XTEXTO1, XTEXTO2, XDECI, XMIN, XMAX, XDEF, XINCR,
                    VARIABLECONTROLADA) {
  // The base constructor has already drawn the control with copies of both limits. These pointers
  // let later calls notice a change, so the limit variables must outlive the control too.
  PMIN = &XMIN;
  PMAX = &XMAX;
}

TCTRLBOTONVAR2* TCTRLBOTONVAR2::INIT(int32_t XRENGLON, const std::string& XTEXTO1,
                                     const std::string& XTEXTO2, int32_t XDECI, double& XMIN,
                                     double& XMAX, double XDEF, double XINCR,
                                     double& VARIABLECONTROLADA) {
  return new TCTRLBOTONVAR2(XRENGLON, XTEXTO1, XTEXTO2, XDECI, XMIN, XMAX, XDEF, XINCR,
                            VARIABLECONTROLADA);
}

void TCTRLBOTONVAR2::refrescar_limites() {
  const int mx = gfx::GETMAXX();
  const int y0 = y_renglon(RENGLON);
  // Each limit is repainted only when its variable differs from the copy last drawn. The copy
  // matters beyond the label: subir and bajar clamp against MIN and MAX.
  if (*PMIN != MIN) {
    MIN = *PMIN;
    RATON::PUNTERO_OFF();
    estilo_panel();
    relleno(7);
    gfx::BAR(mx - 141, y0 + 1, mx - 112, y0 + 13);
    gfx::SETCOLOR(1);
    gfx::OUTTEXTXY(mx - 141, y0 + 1, formato(MIN, 4, 0));
    linea_normal();
    RATON::PUNTERO_ON();
  }
  if (*PMAX != MAX) {
    MAX = *PMAX;
    RATON::PUNTERO_OFF();
    estilo_panel();
    relleno(7);
    gfx::BAR(mx - 45, y0 + 1, mx - 19, y0 + 13);
    gfx::SETCOLOR(1);
    gfx::OUTTEXTXY(mx - 45, y0 + 1, formato(MAX, 4, 0));
    linea_normal();
    RATON::PUNTERO_ON();
  }
}

void TCTRLBOTONVAR2::releer() { VALOR = *PVAR / FACTOR; }

double TCTRLBOTONVAR2::minimo() const { return *PMIN; }

double TCTRLBOTONVAR2::maximo() const { return *PMAX; }

void TCTRLBOTONVAR2::INCREMENTAR() {
  // Both calls must precede the step. If the program has moved a variable in "mH" to 0.02, releer
  // makes VALOR 20 and a step of 1 stores 0.021; otherwise the step would start from the old value
  // and overwrite the program's change.
  refrescar_limites();
  releer();
  subir(true);
}

void TCTRLBOTONVAR2::DECREMENTAR() {
  refrescar_limites();
  releer();
  bajar(true);
}

// Light-grey digits mark a value that the program changed, light-green ones a value
// that the user set. Neither clamps nor writes the variable.
void TCTRLBOTONVAR2::ACTUARONKEY(char) {
  refrescar_limites();
  // The comparison repeats the product that subir, bajar and FIJAR store, so a value set by the
  // user matches exactly and keeps its colour. Dividing the variable instead could differ in the
  // last bit.
  if (VALOR * FACTOR != *PVAR) {
    releer();
    escribir_valor(68, 7, true);
  }
}

// ---------------------------------------------------------------- [procedure button]
TCTRLBOTONPROC::TCTRLBOTONPROC(int32_t XRENGLON, const std::string& XTEXTO1, TPROC NXPROC)
    : TCTRLBOTON(gfx::GETMAXX() - 143, y_renglon(XRENGLON), gfx::GETMAXX() - 17,
                 y_renglon(XRENGLON) + 30, XTEXTO1, NXPROC) {
  RENGLON = XRENGLON;
}

TCTRLBOTONPROC* TCTRLBOTONPROC::INIT(int32_t XRENGLON, const std::string& XTEXTO1, TPROC NXPROC) {
  return new TCTRLBOTONPROC(XRENGLON, XTEXTO1, NXPROC);
}

// ---------------------------------------------------------------- [panels]
TCONTROLES::~TCONTROLES() {
  // Each control must have been created with new, be inserted once and be deleted nowhere else.
  for (PCTRL c : LISTA) delete c;
}

// Index loops: an action run from an event may insert controls into the panel.
void TCONTROLES::ACTUARONKEY(char LETRA) {
  // An insertion may move the vector's storage, which would invalidate the iterators of a range
  // loop. Since the size is read again on each turn, a control added on the way also receives the
  // key.
  for (size_t i = 0; i < LISTA.size(); ++i) LISTA[i]->ACTUARONKEY(LETRA);
}

PCTRL TCONTROLES::PTOCADOXY(int32_t X, int32_t Y) {
  for (size_t i = 0; i < LISTA.size(); ++i) {
    // For a variable control this test also records the half under the point, so a search changes
    // state in the control it finds.
    if (LISTA[i]->TOCADOXY(X, Y)) return LISTA[i];
  }
  return nullptr;
}

void TCONTROLES::ACTUARONMOUSE(int32_t X, int32_t Y, TMOUSEEVENT EVENTO) {
  // Pressing on one button, sliding to another and releasing there runs neither action: the first
  // gets ABANDONO and drops its press, and the second gets ARRIVO and then a release it ignores,
  // having seen no press.
  if (PACTIVO == nullptr) {
    PACTIVO = PTOCADOXY(X, Y);
    if (PACTIVO != nullptr) {
      PACTIVO->ACTUARONMOUSE(ARRIVO);
      PACTIVO->ACTUARONMOUSE(EVENTO);
    }
  } else if (!PACTIVO->TOCADOXY(X, Y)) {
    PACTIVO->ACTUARONMOUSE(ABANDONO);
    PACTIVO = PTOCADOXY(X, Y);
    if (PACTIVO != nullptr) {
      PACTIVO->ACTUARONMOUSE(ARRIVO);
      PACTIVO->ACTUARONMOUSE(EVENTO);
    }
  } else {
    PACTIVO->ACTUARONMOUSE(EVENTO);
  }
}

void TCONTROLES::PINTAR() {
  for (size_t i = 0; i < LISTA.size(); ++i) LISTA[i]->PINTAR();
  // Drawing the caption may change the current colour, so the colour in force is put back for
  // whatever is drawn next.
  const int color = gfx::GETCOLOR();
  WRITECARTEL();
  gfx::SETCOLOR(color);
}

void TCONTROLES::agregar(PCTRL P) {
  // Dropping null here lets every loop over LISTA call its controls without a test.
  if (P != nullptr) LISTA.push_back(P);
}

// ---------------------------------------------------------------- [globals]
double INTERLINEADO = 2.0;
uint16_t COLORTEXTO = 14;
PCONTROLES CONTROLES = nullptr;
PCONTROLES DISPLAYS = nullptr;
uint16_t XX = 100, YY = 100;
bool IZQUIERDA = false, CENTRO = false, DERECHA = false;
int32_t TICSVISUALIZACION = 50;
int32_t CONTADOR = 0;
bool PAUSA = false;
TPROC USRINICIO = nullptr;
TPROC USRPESCA = nullptr;
TPROC ESTABILIZAR = nullptr;
TPROC MOSTRAR_TEORIA = nullptr;
TPROC UN_BARRIDO = nullptr;
TPROC REFERENCIA = nullptr;
TPROC MEDIDAS = nullptr;

// ---------------------------------------------------------------- [time]
namespace {
// A steady clock never goes back when the system time is set, so the hold times computed from its
// differences can't turn negative.
int64_t reloj_estable() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
Reloj reloj_en_uso = reloj_estable;
}  // namespace

// The pointer is never left null, so reloj_ms can call it untested. Changing clocks during a hold
// would mix two time bases, as apretado_desde still holds a reading of the old one.
void set_reloj(Reloj reloj) { reloj_en_uso = reloj != nullptr ? reloj : reloj_estable; }
int64_t reloj_ms() { return reloj_en_uso(); }

}  // namespace ucntrl
