// ucntrl - the control panel: control classes, panel routing, run hooks and the
// keyboard focus through which every control can be worked without a mouse.
//
// Sections: [helpers] [TCTRL] [text block] [read-out] [push button] [variable control]
//           [variable limits] [procedure button] [panels] [globals] [keyboard focus]
//           [run hooks]
#include "panel/ucntrl.h"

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
  decimales = std::clamp(decimales, 0, 20);
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%*.*f", ancho, decimales, valor);
  // A small negative value rounds to "-0.0": zero has no sign on the panel.
  if (std::signbit(valor) && std::isfinite(valor) && std::strpbrk(buffer, "123456789") == nullptr) {
    std::snprintf(buffer, sizeof buffer, "%*.*f", ancho, decimales, 0.0);
  }
  return buffer;
}

namespace {

void relleno(int color) { gfx::SETFILLSTYLE(gfx::SOLIDFILL, color); }

void estilo_panel() { gfx::SETTEXTSTYLE(gfx::SANSSERIFFONT, gfx::HORIZDIR, 2); }

void linea_normal() { gfx::SETLINESTYLE(gfx::SOLIDLN, 0, gfx::NORMWIDTH); }

char mayuscula(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Unit factor from the SI prefix that begins the unit text.
double factor_de_unidad(const std::string& unidad) {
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
void limpiar_rectangulo(int x1, int y1, int x2, int y2) {
  gfx::ViewPortType anterior;
  gfx::GETVIEWSETTINGS(anterior);
  gfx::SETVIEWPORT(x1, y1, x2, y2, true);
  gfx::CLEARVIEWPORT();
  gfx::SETVIEWPORT(anterior.x1, anterior.y1, anterior.x2, anterior.y2, anterior.clip);
}

}  // namespace

// ---------------------------------------------------------------- [TCTRL]
void TCTRL::ACTUARONKEY(char LETRA) {
  // Every control of the panel is built without a letter, and the keyboard sends NUL
  // ahead of every arrow or function key: a letterless control must not take that NUL
  // for its own letter, so it ignores the keyboard.
  if (LETRACONTROL == '\0') return;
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
  gfx::TextSettingsType guardado;
  gfx::GETTEXTSETTINGS(guardado);
  gfx::SETTEXTSTYLE(guardado.font, gfx::HORIZDIR, guardado.charsize);
  // Bottom-aligned: the text fills the rectangle cleared for it.
  gfx::SETTEXTJUSTIFY(gfx::LEFTTEXT, gfx::BOTTOMTEXT);
  const int alto = gfx::TEXTHEIGHT("H");
  const int x1 = gfx::GETMAXY() + 3 * gfx::TEXTWIDTH("M");
  const int x2 = x1 + gfx::TEXTWIDTH(texto);
  const int y2 = static_cast<int>(alto * (RENGLON * INTERLINEADO));
  const int y1 = y2 - alto;
  limpiar_rectangulo(x1, y1, x2, y2);
  const int color = gfx::GETCOLOR();
  gfx::SETCOLOR(COLORTEXTO);
  gfx::OUTTEXTXY(x1, y2, texto);
  gfx::SETCOLOR(color);
  gfx::SETTEXTSTYLE(guardado.font, guardado.direction, guardado.charsize);
  gfx::SETTEXTJUSTIFY(guardado.horiz, guardado.vert);
}

void TCTRL::PINTAR() { WRITETXT(TEXTO1 + std::string(static_cast<size_t>(std::max(CAMPO, 0)), ' ') + TEXTO2); }

void TCTRL::INCREMENTAR() { PINTAR(); }

void TCTRL::DECREMENTAR() { PINTAR(); }

bool TCTRL::TOCADOXY(int32_t, int32_t) { return false; }

void TCTRL::REDIBUJAR() { PINTAR(); }

// ---------------------------------------------------------------- [text block]
TCTRLVERTEXTO::TCTRLVERTEXTO(int32_t XRENGLON, const std::string& TEXTO_ARRIBA,
                             const std::string& TEXTO_MEDIO, const std::string& TEXTO_ABAJO)
    : arriba_(TEXTO_ARRIBA), medio_(TEXTO_MEDIO), abajo_(TEXTO_ABAJO) {
  RENGLON = XRENGLON;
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
  return new TCTRLVERTEXTO(XRENGLON, TEXTO_ARRIBA, TEXTO_MEDIO, TEXTO_ABAJO);
}

void TCTRLVERTEXTO::WRITETXT(const std::string&) {}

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
  return XX1 - 4 < X && X < XX2 && YY1 < Y && Y < YY2;
}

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
  FACTOR = factor_de_unidad(TEXTO2);
  MIN = XMIN;
  MAX = XMAX;
  DEF = XDEF;
  INCR = XINCR;
  VALOR = DEF;
  *PVAR = VALOR * FACTOR;

  const int mx = gfx::GETMAXX();
  const int y0 = y_renglon(RENGLON);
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
  if (BOTON == 0) {
    DECREMENTAR();
  } else if (BOTON == 1) {
    INCREMENTAR();
  }
}

void TCTRLBOTONVAR::ACTUARONMOUSE(TMOUSEEVENT MOUSEEVENT) {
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
  gfx::BAR(mx - 110, y0 + 17, mx - fin_del_campo, y0 + 26);
  gfx::SETCOLOR(color);
  gfx::OUTTEXTXY(mx - 107, y0 + 15, formato(VALOR, 6, DECI));
  if (con_unidad) gfx::OUTTEXTXY(mx - 65, y0 + 15, TEXTO2);
}

void TCTRLBOTONVAR::subir(bool con_unidad) {
  VALOR = VALOR + INCR;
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
  const double minimo_ahora = minimo();
  const double maximo_ahora = maximo();
  VALOR = valor;
  if (!(VALOR >= minimo_ahora)) VALOR = minimo_ahora;
  if (VALOR > maximo_ahora) VALOR = maximo_ahora;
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
  for (PCTRL c : LISTA) delete c;
}

// Index loops: an action run from an event may insert controls into the panel.
void TCONTROLES::ACTUARONKEY(char LETRA) {
  for (size_t i = 0; i < LISTA.size(); ++i) LISTA[i]->ACTUARONKEY(LETRA);
}

PCTRL TCONTROLES::PTOCADOXY(int32_t X, int32_t Y) {
  for (size_t i = 0; i < LISTA.size(); ++i) {
    if (LISTA[i]->TOCADOXY(X, Y)) return LISTA[i];
  }
  return nullptr;
}

void TCONTROLES::ACTUARONMOUSE(int32_t X, int32_t Y, TMOUSEEVENT EVENTO) {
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
  const int color = gfx::GETCOLOR();
  WRITECARTEL();
  gfx::SETCOLOR(color);
}

void TCONTROLES::agregar(PCTRL P) {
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
int64_t reloj_estable() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
Reloj reloj_en_uso = reloj_estable;
}  // namespace

void set_reloj(Reloj reloj) { reloj_en_uso = reloj != nullptr ? reloj : reloj_estable; }
int64_t reloj_ms() { return reloj_en_uso(); }

// ---------------------------------------------------------------- [keyboard focus]
namespace {

struct Rectangulo {
  int x1, y1, x2, y2;
};

// The focus frame and the pixels it covers, saved to be put back when it moves.
struct Foco {
  PCTRL control = nullptr;
  bool visible = false;
  Rectangulo marco{};
  std::array<std::vector<uint8_t>, 4> fondo;  // top, bottom, left and right edges
};
Foco foco;

// The second character of an extended key is awaited.
bool extendida_pendiente = false;

// An arrow key that steps a variable control while it is held.
struct TeclaMantenida {
  int codigo = 0;  // scan code; 0: none
  TCTRLBOTONVAR* control = nullptr;
  int64_t desde = 0;
  int32_t repeticiones = 0;
};
TeclaMantenida tecla_mantenida;

// The leave (" SALIR" or the close button) has run during this run.
bool saliendo_ahora = false;
TPROC fin_del_panel = nullptr;  // the FIN installed at INIT

TCTRLBOTON* como_boton(PCTRL c) { return dynamic_cast<TCTRLBOTON*>(c); }
TCTRLBOTONVAR* como_variable(PCTRL c) { return dynamic_cast<TCTRLBOTONVAR*>(c); }

// A variable control is framed on its outermost bevel; a push button one pixel outside
// its outline. Neither is ever repainted by the control itself.
Rectangulo marco_de_foco(PCTRL c) {
  if (TCTRLBOTONVAR* v = como_variable(c)) {
    const int mx = gfx::GETMAXX();
    const int y0 = y_renglon(v->RENGLON);
    return {mx - 147, y0 - 2, mx - 15, y0 + 33};
  }
  const TCTRLBOTON* b = como_boton(c);
  return {b->XX1 - 5, b->YY1 - 1, b->XX2 + 1, b->YY2 + 1};
}

// The operable controls of CONTROLES, top to bottom, then left to right.
std::vector<PCTRL> recorrido() {
  std::vector<PCTRL> lista;
  if (CONTROLES == nullptr) return lista;
  for (PCTRL c : CONTROLES->LISTA) {
    if (como_boton(c) != nullptr) lista.push_back(c);
  }
  std::stable_sort(lista.begin(), lista.end(), [](PCTRL a, PCTRL b) {
    const Rectangulo ra = marco_de_foco(a), rb = marco_de_foco(b);
    return ra.y1 != rb.y1 ? ra.y1 < rb.y1 : ra.x1 < rb.x1;
  });
  return lista;
}

void guardar_borde(std::vector<uint8_t>& fondo, int x1, int y1, int x2, int y2) {
  fondo.assign(gfx::IMAGESIZE(x1, y1, x2, y2), 0);
  gfx::GETIMAGE(x1, y1, x2, y2, fondo.data());
}

void ocultar_foco() {
  if (!foco.visible) return;
  const Rectangulo& r = foco.marco;
  gfx::PUTIMAGE(r.x2, r.y1, foco.fondo[3].data(), gfx::COPYPUT);
  gfx::PUTIMAGE(r.x1, r.y1, foco.fondo[2].data(), gfx::COPYPUT);
  gfx::PUTIMAGE(r.x1, r.y2, foco.fondo[1].data(), gfx::COPYPUT);
  gfx::PUTIMAGE(r.x1, r.y1, foco.fondo[0].data(), gfx::COPYPUT);
  foco.visible = false;
}

void mostrar_foco() {
  if (foco.control == nullptr) return;
  const Rectangulo r = marco_de_foco(foco.control);
  foco.marco = r;
  guardar_borde(foco.fondo[0], r.x1, r.y1, r.x2, r.y1);
  guardar_borde(foco.fondo[1], r.x1, r.y2, r.x2, r.y2);
  guardar_borde(foco.fondo[2], r.x1, r.y1, r.x1, r.y2);
  guardar_borde(foco.fondo[3], r.x2, r.y1, r.x2, r.y2);
  gfx::LineSettingsType linea;
  gfx::GETLINESETTINGS(linea);
  const int color = gfx::GETCOLOR();
  linea_normal();
  gfx::SETCOLOR(COLOR_FOCO);
  gfx::RECTANGLE(r.x1, r.y1, r.x2, r.y2);
  gfx::SETCOLOR(color);
  gfx::SETLINESTYLE(linea.linestyle, linea.upattern, linea.thickness);
  foco.visible = true;
}

void mover_foco(int paso) {
  const std::vector<PCTRL> lista = recorrido();
  if (lista.empty()) return;
  const auto actual = std::find(lista.begin(), lista.end(), foco.control);
  const int n = static_cast<int>(lista.size());
  int indice;
  if (actual == lista.end()) {
    indice = paso > 0 ? 0 : n - 1;
  } else {
    indice = (static_cast<int>(actual - lista.begin()) + paso + n) % n;
  }
  ocultar_foco();
  foco.control = lista[static_cast<size_t>(indice)];
  mostrar_foco();
}

void quitar_foco() {
  ocultar_foco();
  foco.control = nullptr;
}

// A modal window opened from the keyboard was closed by a key: that key was meant for
// the window, not for the panel (else the key that opened it would open it again).
// The keys that would open again the window they close: dropped, so that the window does
// not come back. Any other key that closes a window opened from the keyboard acts as in a
// poll as well, so that no keypress is lost: an arrow closes the formulas and steps.
struct Reabren {
  const char* caracteres;
  bool f1 = false;
};
void tecla_extendida(int codigo);
bool tecla_del_panel(char c);

void descartar_tecla_de_cierre(uint32_t ventanas_antes, Reabren reabren) {
  if (DIBUS::ventanas_abiertas() == ventanas_antes || !gfx::KEYPRESSED()) return;
  const char c = gfx::READKEY();
  if (c == tecla::EXTENDIDA) {
    if (!gfx::KEYPRESSED()) return;
    const int codigo = static_cast<unsigned char>(gfx::READKEY());
    if (!(reabren.f1 && codigo == tecla::F1)) tecla_extendida(codigo);
    return;
  }
  if (std::string_view(reabren.caracteres).find(c) != std::string_view::npos) return;
  if (!tecla_del_panel(c)) CONTROLES->ACTUARONKEY(c);
}

// Enter or Space: the focused button is pressed and released as by the mouse.
void pulsar_foco() {
  TCTRLBOTON* b = como_boton(foco.control);
  if (b == nullptr || como_variable(b) != nullptr || b->APRETADO) return;
  const uint32_t ventanas = DIBUS::ventanas_abiertas();
  b->ACTUARONMOUSE(BOTONIZQABAJO);
  b->ACTUARONMOUSE(BOTONIZQARRIBA);
  descartar_tecla_de_cierre(ventanas, {"\r "});
}

// The variable control that Left and Right step: the focused one, or the first from the
// top when no control has the focus.
TCTRLBOTONVAR* variable_de_flechas() {
  if (foco.control != nullptr) return como_variable(foco.control);
  for (PCTRL c : recorrido()) {
    if (TCTRLBOTONVAR* v = como_variable(c)) return v;
  }
  return nullptr;
}

void pasar(TCTRLBOTONVAR* v, bool arriba) {
  if (arriba) {
    v->INCREMENTAR();
  } else {
    v->DECREMENTAR();
  }
}

void pasar_foco(int codigo) {
  TCTRLBOTONVAR* v = variable_de_flechas();
  if (v == nullptr) return;
  pasar(v, codigo == tecla::FLECHA_DERECHA);
  tecla_mantenida = TeclaMantenida{codigo, v, reloj_ms(), 0};
}

// The held arrow key repeats its step on the panel's clock (the kit drops the system's
// own key repeat), until it comes up.
void repetir_tecla() {
  TeclaMantenida& m = tecla_mantenida;
  if (m.codigo == 0) return;
  if (!gfx::key_held(m.codigo)) {
    m = TeclaMantenida{};
    return;
  }
  const int64_t t = reloj_ms() - m.desde;
  if (t < RETARDO_REPETICION + PERIODO_REPETICION * m.repeticiones) return;
  const auto debidas = static_cast<int32_t>((t - RETARDO_REPETICION) / PERIODO_REPETICION) + 1;
  m.repeticiones = std::max(m.repeticiones + 1, debidas);
  pasar(m.control, m.codigo == tecla::FLECHA_DERECHA);
}

// A window opened from the keyboard: the key that closes it is not passed on.
void ventana_por_teclado(TPROC abrir, Reabren reabren) {
  const uint32_t ventanas = DIBUS::ventanas_abiertas();
  abrir();
  descartar_tecla_de_cierre(ventanas, reabren);
}

void tecla_extendida(int codigo) {
  switch (codigo) {
    case tecla::FLECHA_ABAJO: mover_foco(+1); break;
    case tecla::FLECHA_ARRIBA:
    case tecla::SHIFT_TAB: mover_foco(-1); break;
    case tecla::FLECHA_DERECHA:
    case tecla::FLECHA_IZQUIERDA: pasar_foco(codigo); break;
    case tecla::F1: ventana_por_teclado(AYUDA, {"?", true}); break;
    default: break;  // other arrow and function keys do nothing
  }
}

// A character the panel takes for itself; false for one meant for the controls.
bool tecla_del_panel(char c) {
  switch (c) {
    case tecla::TAB: mover_foco(+1); return true;
    case tecla::ESPACIO:
      if (UN_BARRIDO != nullptr) {
        UN_BARRIDO();
        return true;
      }
      pulsar_foco();
      return true;
    case tecla::ENTER: pulsar_foco(); return true;
    case 'R':
    case 'r':
      if (REFERENCIA == nullptr) return false;
      REFERENCIA();
      return true;
    case 'M':
    case 'm':
      if (MEDIDAS == nullptr) return false;
      ventana_por_teclado(MEDIDAS, {"Mm"});
      return true;
    case tecla::ESC: quitar_foco(); return true;
    case 'P':
    case 'p': PPAUSA(); return true;
    case 'S':
    case 's':
      if (ESTABILIZAR != nullptr) ESTABILIZAR();
      return true;
    case tecla::AYUDA: ventana_por_teclado(AYUDA, {"?", true}); return true;
    case 'C':
    case 'c': cursor::conmutar(); return true;  // the scope's measuring cursor
    case 'T':
    case 't':
      if (MOSTRAR_TEORIA == nullptr) return false;
      ventana_por_teclado(MOSTRAR_TEORIA, {"Tt"});
      return true;
    default: return false;
  }
}

// One character of the poll: the panel's own keys act, the others go to the controls.
// Every control's ACTUARONKEY runs on every poll all the same (it refreshes the
// controls whose limits follow variables).
void atender_teclado() {
  if (!gfx::KEYPRESSED()) {
    CONTROLES->ACTUARONKEY(SIN_TECLA);
    return;
  }
  cursor::ocultar();  // a key may open a window over the frames: the scope's cursor goes first
  const char c = gfx::READKEY();
  if (extendida_pendiente) {
    extendida_pendiente = false;
    CONTROLES->ACTUARONKEY(SIN_TECLA);
    tecla_extendida(static_cast<unsigned char>(c));
  } else if (c == tecla::EXTENDIDA) {
    extendida_pendiente = true;
    CONTROLES->ACTUARONKEY(SIN_TECLA);
  } else if (tecla_del_panel(c)) {
    CONTROLES->ACTUARONKEY(SIN_TECLA);
  } else {
    CONTROLES->ACTUARONKEY(c);
  }
}

}  // namespace

PCTRL control_con_foco() { return foco.control; }

// ---------------------------------------------------------------- [run hooks]
namespace {
void acomodar(PCTRL P);
}  // namespace

void INSERT(PCTRL P) {
  if (CONTROLES == nullptr) CONTROLES = new TCONTROLES();
  CONTROLES->agregar(P);
  acomodar(P);
}

void INSERTDISPLAY(PCTRL P) {
  if (DISPLAYS == nullptr) DISPLAYS = new TCONTROLES();
  DISPLAYS->agregar(P);
  acomodar(P);
}

namespace {

// " PAUSA" stays pressed while the pause is on.
class BotonPausa final : public TCTRLBOTON {
 public:
  using TCTRLBOTON::TCTRLBOTON;
  void PAINT() override {
    RATON::PUNTERO_OFF();
    if (APRETADO || PAUSA) {
      DIBUS::INSIGNIA_ON(XX1, YY1, TEXTO1, XX2 - XX1, YY2 - YY1);
    } else {
      DIBUS::INSIGNIA(XX1, YY1, TEXTO1, XX2 - XX1, YY2 - YY1);
    }
    RATON::PUNTERO_ON();
  }
};
BotonPausa* boton_pausa = nullptr;  // owned by CONTROLES
TCTRLBOTON* boton_salir = nullptr;  // owned by CONTROLES

// ---------------------------------------------------------------- [layout]
// " PAUSA" and " SALIR" stand 100 pixels above the bottom, the caption below them, as laid
// out for 600 lines. A row that reaches down to them (a short canvas) presses the three
// down to the panel's bottom frame; a row that reaches even there leaves the panel unfit.
struct Disposicion {
  bool lista = false;     // INIT's own buttons are in: rows count from here on
  bool compacta = false;  // the buttons and caption pressed down
  int32_t fondo = 0;      // lowest edge drawn by a row
  int32_t renglon = -1;   // the row that reaches lowest
};
Disposicion disposicion;

constexpr int32_t ALTO_BOTON = 12;  // " PAUSA" and " SALIR"
constexpr int32_t HOLGURA = 2;      // blank lines between a row and the buttons

int32_t alto_cartel() {
  gfx::TextSettingsType guardado;
  gfx::GETTEXTSETTINGS(guardado);
  estilo_panel();
  const int32_t h = gfx::TEXTHEIGHT("H");
  gfx::SETTEXTSTYLE(guardado.font, guardado.direction, guardado.charsize);
  return h;
}

// Bottom line of the caption's text, and top of the buttons, in each layout.
int32_t pie_cartel(bool compacta) { return compacta ? gfx::GETMAXY() - 12 : gfx::GETMAXY() - alto_cartel() - 33; }
int32_t y_botones(bool compacta) {
  return compacta ? pie_cartel(true) - alto_cartel() - 2 - ALTO_BOTON : gfx::GETMAXY() - 100;
}

// Lowest line a control of the rows draws; -1 for buttons placed by coordinates.
int32_t fondo_de(PCTRL c) {
  const int32_t y0 = y_renglon(c->RENGLON);
  if (dynamic_cast<TCTRLVERTEXTO*>(c) != nullptr) return y0 + ALTO_TEXTO_DEL_PANEL;
  if (dynamic_cast<TCTRLVER2VAR*>(c) != nullptr) return y0 + 41;
  if (dynamic_cast<TCTRLBOTONVAR*>(c) != nullptr) return y0 + 33;
  if (auto* b = dynamic_cast<TCTRLBOTONPROC*>(c)) return b->YY2;
  return -1;
}

void poner_botones(bool compacta) {
  const int32_t y = y_botones(compacta);
  for (TCTRLBOTON* b : {static_cast<TCTRLBOTON*>(boton_pausa), boton_salir}) {
    if (b == nullptr) continue;
    b->YY1 = y;
    b->YY2 = y + ALTO_BOTON;
    b->PAINT();
  }
}

void acomodar(PCTRL P) {
  if (!disposicion.lista || P == nullptr) return;
  const int32_t f = fondo_de(P);
  if (f < 0) return;
  if (f > disposicion.fondo) {
    disposicion.fondo = f;
    disposicion.renglon = P->RENGLON;
  }
  if (disposicion.compacta || f + HOLGURA < y_botones(false)) return;
  // The buttons and the caption leave their place (blue again) for the bottom frame; the
  // control that reached them is drawn whole again.
  const int mx = gfx::GETMAXX();
  relleno(1);
  gfx::BAR(mx - 143, y_botones(false), mx - 15, y_botones(false) + ALTO_BOTON);
  gfx::BAR(mx - 143, pie_cartel(false) - alto_cartel(), mx - 15, pie_cartel(false));
  disposicion.compacta = true;
  poner_botones(true);
  WRITECARTEL();
  P->REDIBUJAR();
}

}  // namespace

const std::string& TEXTO_DE_ESPERA() {
  static const std::string texto = "Espera un cambio";
  return texto;
}

void AVISO_DE_ESPERA(bool mostrar) {
  if (CONTROLES == nullptr) return;
  gfx::TextSettingsType guardado;
  gfx::GETTEXTSETTINGS(guardado);
  gfx::ViewPortType vista;
  gfx::GETVIEWSETTINGS(vista);
  const int color = gfx::GETCOLOR();
  gfx::SETVIEWPORT(0, 0, gfx::GETMAXX(), gfx::GETMAXY(), true);
  estilo_panel();
  gfx::SETTEXTJUSTIFY(gfx::CENTERTEXT, gfx::TOPTEXT);
  const int mx = gfx::GETMAXX();
  const int h = gfx::TEXTHEIGHT("H");
  // Between the buttons and the caption; pressed down, in the caption's place for a while.
  const int y1 = disposicion.compacta ? pie_cartel(true) - h : y_botones(false) + ALTO_BOTON + 4;
  relleno(1);
  gfx::BAR(mx - 143, y1, mx - 15, y1 + h);
  if (mostrar) {
    gfx::SETCOLOR(15);
    gfx::OUTTEXTXY(mx - 79, y1, TEXTO_DE_ESPERA());
  } else if (disposicion.compacta) {
    WRITECARTEL();
  }
  gfx::SETCOLOR(color);
  gfx::SETTEXTSTYLE(guardado.font, guardado.direction, guardado.charsize);
  gfx::SETTEXTJUSTIFY(guardado.horiz, guardado.vert);
  gfx::SETVIEWPORT(vista.x1, vista.y1, vista.x2, vista.y2, vista.clip);
}

bool PANEL_CABE() { return disposicion.fondo + HOLGURA < y_botones(true); }

int32_t ALTO_NECESARIO() {
  // The lowest row, the gap, the buttons and the caption pressed down, and the frame.
  return disposicion.fondo + HOLGURA + 1 + (gfx::GETMAXY() - y_botones(true)) + 1;
}

int32_t RENGLON_MAS_BAJO() { return disposicion.renglon; }

void PPAUSA() {
  gfx::SOUND(1000, 40);
  PAUSA = !PAUSA;
  if (boton_pausa != nullptr) boton_pausa->PAINT();
}

void SALIR() {
  if (saliendo_ahora) return;
  saliendo_ahora = true;
  if (fin_del_panel != nullptr) fin_del_panel();
}

bool saliendo() { return saliendo_ahora; }

std::vector<std::string> lineas_de_ayuda() {
  // Two columns: the key or the mouse action, then what it does.
  const auto fila = [](const std::string& tecla, const std::string& accion) {
    return "  " + tecla + std::string(static_cast<size_t>(std::max<int>(1, 25 - static_cast<int>(tecla.size()))), ' ') +
           accion;
  };
  return {
      "Rat\xA2n",
      fila("<< o >>", "baja o sube el valor; mantenido, repite"),
      fila("logo", "cr\x82" "ditos"),
      fila("PAUSA", "detiene el barrido / lo reanuda"),
      fila("SALIR, cerrar ventana", "vuelve al lanzador"),
      fila("clic en un marco", "con el cursor: fija A, luego B"),
      "Teclado",
      fila("Tab, flecha abajo", "foco al control siguiente"),
      fila("May\xA3s+Tab, flecha arriba", "foco al control anterior"),
      fila("flecha der. / izq.", "sube / baja el valor (sin foco: el primero);"),
      fila("", "mantenida, repite"),
      fila("Enter", "pulsa el bot\xA2n con foco"),
      fila("Espacio", "un barrido completo y se detiene"),
      fila("", "(otra vez: uno m\xA0s; P sigue)"),
      fila("P", "pausa / sigue"),
      fila("R", "guarda el barrido como referencia / la borra"),
      fila("M", "medidas del barrido en el marco del rat\xA2n"),
      fila("", "(media, eficaz, THD, u); otra M: todos"),
      fila("C", "cursor de medida en el osciloscopio"),
      fila("S", "r\x82gimen permanente al instante"),
      fila("T", "teor\xA1" "a junto a lo medido"),
      fila("Esc", "oculta el foco"),
      fila("F1 o ?", "esta ayuda"),
      fila("F5 / F6", "barrido m\xA0s lento / m\xA0s r\xA0pido"),
      fila("F11", "pantalla completa / ventana"),
      fila("F12", "guarda la pantalla en"),
      fila("", gfx::screenshot_folder()),
      "Pantallas",
      fila("\"Espera un cambio\"", "la pantalla queda quieta hasta que"),
      fila("", "cambie un control (no est\xA0 detenida)"),
      fila("nota", "se cierra con una tecla o el bot\xA2n derecho"),
      "Una tecla o un bot\xA2n del rat\xA2n cierra esta ventana.",
  };
}

void AYUDA() {
  gfx::SOUND(1000, 40);
  DIBUS::PONER_VENTANA_AYUDA(lineas_de_ayuda());
}

void CREDITOS() {
  gfx::SOUND(1000, 40);
  DIBUS::PONER_VENTANA_CREDITOS();
}

const std::string& texto_cartel() {
  static const std::string texto = "Grupo TELVIX";
  return texto;
}

void WRITECARTEL() {
  const std::string& texto = texto_cartel();
  gfx::TextSettingsType guardado;
  gfx::GETTEXTSETTINGS(guardado);
  estilo_panel();
  // Bottom-aligned: the text fills the rectangle cleared for it.
  gfx::SETTEXTJUSTIFY(gfx::LEFTTEXT, gfx::BOTTOMTEXT);
  const int mx = gfx::GETMAXX();
  const int w = gfx::TEXTWIDTH(texto);
  const int h = gfx::TEXTHEIGHT("H");
  const int x1 = mx - w - 44;
  const int x2 = mx - 44;
  const int y2 = pie_cartel(disposicion.compacta);
  const int y1 = y2 - h;
  limpiar_rectangulo(x1, y1, x2, y2);
  const int color = gfx::GETCOLOR();
  gfx::SETCOLOR(COLORTEXTO);
  gfx::OUTTEXTXY(x1, y2, texto);
  gfx::SETCOLOR(color);
  gfx::SETTEXTSTYLE(guardado.font, guardado.direction, guardado.charsize);
  gfx::SETTEXTJUSTIFY(guardado.horiz, guardado.vert);
}

void INIT() {
  traxp::INICIEGR();
  const int mx = gfx::GETMAXX();
  const int my = gfx::GETMAXY();
  DIBUS::DIBUJO_CONTROL_BOTONERA(mx, my);
  RATON::INICIALIZAR_RATON();
  // A second INIT (a new run in the same process) starts from empty panels.
  delete CONTROLES;
  delete DISPLAYS;
  CONTROLES = new TCONTROLES();
  DISPLAYS = new TCONTROLES();
  foco = Foco();
  extendida_pendiente = false;
  tecla_mantenida = TeclaMantenida{};
  saliendo_ahora = false;
  fin_del_panel = filusr::FIN;
  cursor::reiniciar();
  // Wrapping the panel's own hooks would make them call themselves.
  if (filusr::PESCA != UCNTRLPESCA) {
    USRPESCA = filusr::PESCA;
    filusr::PESCA = UCNTRLPESCA;
  }
  if (filusr::INICIO != UCNTRLINICIO) {
    USRINICIO = filusr::INICIO;
    filusr::INICIO = UCNTRLINICIO;
  }
  disposicion = Disposicion{};
  INSERT(TCTRLBOTON::INIT(mx - 138, 14, mx - 18, 56, "", CREDITOS));
  boton_pausa = new BotonPausa(mx - 138, my - 100, mx - 78, my - 88, " PAUSA", PPAUSA);
  INSERT(boton_pausa);
  boton_salir = TCTRLBOTON::INIT(mx - 69, my - 100, mx - 15, my - 88, " SALIR", SALIR);
  INSERT(boton_salir);
  disposicion.lista = true;
}

void REINICIAR() {
  delete CONTROLES;
  delete DISPLAYS;
  CONTROLES = nullptr;
  DISPLAYS = nullptr;
  boton_pausa = nullptr;
  boton_salir = nullptr;
  disposicion = Disposicion{};
  USRINICIO = nullptr;
  USRPESCA = nullptr;
  INTERLINEADO = 2.0;
  COLORTEXTO = 14;
  XX = YY = 100;
  IZQUIERDA = CENTRO = DERECHA = false;
  TICSVISUALIZACION = 50;
  CONTADOR = 0;
  PAUSA = false;
  foco = Foco();
  extendida_pendiente = false;
  tecla_mantenida = TeclaMantenida{};
  saliendo_ahora = false;
  fin_del_panel = nullptr;
}

void UCNTRLINICIO() {
  if (USRINICIO != nullptr) USRINICIO();
  if (CONTROLES != nullptr) CONTROLES->PINTAR();
  if (DISPLAYS != nullptr) DISPLAYS->PINTAR();
}

void REPINTAR() {
  gfx::ViewPortType vista;
  gfx::GETVIEWSETTINGS(vista);
  gfx::LineSettingsType linea;
  gfx::GETLINESETTINGS(linea);
  gfx::TextSettingsType texto;
  gfx::GETTEXTSETTINGS(texto);
  const int color = gfx::GETCOLOR();
  foco.visible = false;  // its saved edges belong to the picture that is gone
  cursor::pantalla_nueva();  // and so does what the scope's cursor had saved
  gfx::CLEARDEVICE();
  DIBUS::DIBUJO_CONTROL_BOTONERA(gfx::GETMAXX(), gfx::GETMAXY());
  for (TCONTROLES* panel : {CONTROLES, DISPLAYS}) {
    if (panel == nullptr) continue;
    for (size_t i = 0; i < panel->LISTA.size(); ++i) panel->LISTA[i]->REDIBUJAR();
  }
  UCNTRLINICIO();
  mostrar_foco();
  gfx::SETVIEWPORT(vista.x1, vista.y1, vista.x2, vista.y2, vista.clip);
  gfx::SETLINESTYLE(linea.linestyle, linea.upattern, linea.thickness);
  gfx::SETTEXTSTYLE(texto.font, texto.direction, texto.charsize);
  gfx::SETTEXTJUSTIFY(texto.horiz, texto.vert);
  gfx::SETCOLOR(color);
}

void UCNTRLPESCA() {
  RATON::PUNTERO_ON();
  if (USRPESCA != nullptr) USRPESCA();
  SONDEAR(false);
}

void SONDEAR(bool en_pausa) {
  if (CONTROLES == nullptr || DISPLAYS == nullptr) return;  // no panel before INIT
  PAUSA = en_pausa;
  if (en_pausa && boton_pausa != nullptr) boton_pausa->PAINT();
  bool hubo_pausa = false;
  do {
    if (gfx::take_repaint()) REPINTAR();
    // Read-outs refresh at the TICSVISUALIZACION-th poll, then every TICSVISUALIZACION + 1.
    CONTADOR = CONTADOR + 1;
    if (CONTADOR > TICSVISUALIZACION) CONTADOR = 0;
    if (CONTADOR == TICSVISUALIZACION) DISPLAYS->ACTUARONKEY(SIN_TECLA);

    // The window's close button leaves as " SALIR" does.
    if (gfx::close_requested()) SALIR();

    atender_teclado();
    repetir_tecla();

    // Events come from changes of the sampled state: at most one movement, one left and
    // one right button event per poll, in that order.
    uint16_t x = 0, y = 0;
    bool izq = false, cnt = false, der = false;
    RATON::LEER_RATON(x, y, izq, cnt, der);
    if (izq != IZQUIERDA || der != DERECHA) cursor::ocultar();  // so may a click
    if (x != XX || y != YY) CONTROLES->ACTUARONMOUSE(x, y, MOVIMIENTO);
    if (izq != IZQUIERDA) CONTROLES->ACTUARONMOUSE(x, y, izq ? BOTONIZQABAJO : BOTONIZQARRIBA);
    if (der != DERECHA) CONTROLES->ACTUARONMOUSE(x, y, der ? BOTONDERABAJO : BOTONDERARRIBA);
    XX = x;
    YY = y;
    IZQUIERDA = izq;
    CENTRO = cnt;
    DERECHA = der;
    if (TCTRLBOTONVAR* v = como_variable(CONTROLES->PACTIVO)) v->REPETIR();
    // The scope's cursor takes in what was drawn under it and follows the pointer.
    cursor::raton(x, y, izq, PAUSA);
    cursor::mostrar();

    if (saliendo_ahora) PAUSA = false;  // nothing holds a run that is being left
    if (PAUSA) {
      hubo_pausa = true;
      RATON::RANGO_FILA(7, 465);
      RATON::RANGO_COLUMNA(5, 625);
      // The paused loop only waits for the user: 10 ms between polls answers at once to
      // the eye and leaves the processor free.
      gfx::DELAY(10);
    }
  } while (PAUSA);
  if (hubo_pausa) {
    RATON::RANGO_FILA(7, 465);
    RATON::RANGO_COLUMNA(490, 625);
  }
}

}  // namespace ucntrl
