// u_6_fase12 - phasor display of the 12-pulse converter: output voltages on the top
// third, three phasor diagrams with their strip charts below, commutation animations.
//
// Sections: [globals] [circuit] [drawing on the 480-line layout] [screen] [phasors of the
//           bridges] [animations] [sum diagram] [per step] [panel]
#include "experiments/ch6/u_6_fase12.h"

#include <cmath>
#include <vector>

#include "engine/variable.h"
#include "experiments/common/protocolo.h"
#include "gfx/graph.h"
#include "panel/dibus.h"
#include "scope/memorias.h"
#include "scope/traxp.h"

namespace U_6_FASE12 {

// ---------------------------------------------------------------- [globals]
puente12::Comunes G;
bool CONMUTACION = false;
bool PRIMER_PUNTO = true;
int32_t COSENOR = 0, SENOR = 0;
int32_t XA = 0, YA = 0, XB = 0, YB = 0;
int32_t COLORA = 0, COLORB = 0;
bool BANDERAA = true, BANDERAB = true;
int32_t XX0 = 90, YY0 = 235;
std::array<int32_t, 6> X_ANTERIORA{}, Y_ANTERIORA{}, X_ANTERIORB{}, Y_ANTERIORB{};
int32_t XANTERIOR1 = 0, YANTERIOR1 = 0, XANTERIOR2 = 0, YANTERIOR2 = 0;
double ORDENADA = 0.0, ORDENADA2 = 0.0;
double ALPHA_VIEJO = 400.0, ALPHA_V = 0.0;
double GRADOS_INICIALES = 0.0, ALPHA_INICIAL = 0.0, GRADOS_INICIALES_A = 0.0;
int32_t ENY1 = 0;

namespace {

using variable::V;

// The layout (pixels of the 480-line screen).
constexpr int32_t ORIGENX = 90, ORIGENY = 235;  // centre of bridge A's diagram
constexpr int32_t MODULO = 35;                  // phasor length in the bridge diagrams
constexpr int32_t DISTANCIA = 223;              // from A's diagram to B's
constexpr int32_t FOND = 7;                     // background of the diagram boxes
constexpr int32_t XORIGEN0 = 125, YORIGEN0 = 420;  // centre of the sum diagram
constexpr int32_t MODULO_SECTORES = 40;            // radius unit of the sector marks
constexpr int32_t CENTRO_B = ORIGENX + DISTANCIA;  // 313

constexpr double R_CARGA = 10.0;
const double TENSION = puente12::TENSION_FASE;

// ---------------------------------------------------------------- [circuit]
void CIRT1() {
  puente12::RED({TENSION, CONMUTACION, G.L_CONMU, false});
  puente12::CARGA_CORRIENTE(R_CARGA);
}

void CIRT2() { puente12::VALVULAS(G.ALPHA); }

// ---------------------------------------------------------------- [drawing on the 480-line layout]
// Every position below is laid out for a screen of 480 lines and drawn through PIX, so
// that the panel keeps its place under the scaled oscilloscope.
using protocolo::PIX;

int32_t rnd(double x) { return static_cast<int32_t>(std::lround(x)); }
double cos_g(double grados) { return std::cos(grados * puente12::SEXRAD); }
double sin_g(double grados) { return std::sin(grados * puente12::SEXRAD); }

void linea(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  gfx::LINE(PIX(x1), PIX(y1), PIX(x2), PIX(y2));
}
void barra(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  gfx::BAR(PIX(x1), PIX(y1), PIX(x2), PIX(y2));
}
void barra_de_color(int32_t color, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  gfx::SETFILLSTYLE(gfx::SOLIDFILL, color);
  barra(x1, y1, x2, y2);
}
void marco(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t sombra, int32_t brillo) {
  DIBUS::MARCO_DESNIVEL(PIX(x1), PIX(y1), PIX(x2), PIX(y2), sombra, brillo);
}
void texto(int32_t x, int32_t y, const char* s) { gfx::OUTTEXTXY(PIX(x), PIX(y), s); }
void arco(int32_t x, int32_t y, int32_t desde, int32_t hasta, int32_t r) {
  gfx::ARC(PIX(x), PIX(y), desde, hasta, PIX(r));
}
// The " CONMUTACION" notice at (x, y), and its erase: the rectangle given (layout
// pixels) together with the box the text took, since the font keeps its size on a
// scaled canvas and would otherwise leave its edges behind.
constexpr const char* CONMUTACION_TEXTO = " CONMUTACION";
void borrar_aviso(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  gfx::SETFILLSTYLE(gfx::SOLIDFILL, 6);
  barra(x1, y1, x2, y2);
  gfx::BAR(PIX(x), PIX(y), PIX(x) + gfx::TEXTWIDTH(CONMUTACION_TEXTO) - 1,
           PIX(y) + gfx::TEXTHEIGHT(CONMUTACION_TEXTO) - 1);
}

// A column of a strip chart: its left edge plus the pen position, which advances by a
// tenth of a layout pixel per step and so covers every column of the scaled canvas.
int32_t columna(int32_t izquierda, double ordenada) {
  return PIX(izquierda) + static_cast<int32_t>(ordenada * PIX(479) / 479.0);
}

// Two 5-pixel barbs from the point (x, y) at the angles b1 and b2 (degrees).
void puntas(int32_t x, int32_t y, double b1, double b2) {
  for (double b : {b1, b2}) linea(x, y, x + rnd(5.0 * cos_g(b)), y - rnd(5.0 * sin_g(b)));
}

// P(C, a, r) truncated to whole pixels.
struct Punto {
  int32_t x, y;
};
Punto polar(int32_t cx, int32_t cy, double a, double r) {
  return {static_cast<int32_t>(cx + r * cos_g(a)), static_cast<int32_t>(cy - r * sin_g(a))};
}

}  // namespace

// ---------------------------------------------------------------- [screen]
void DIBUJOS_INICIALES() {
  barra_de_color(1, 6, 166, 484, 470);
  barra_de_color(6, 18, 176, 473, 460);
  marco(6, 166, 484, 472, 0, 15);
  gfx::SETFILLSTYLE(gfx::SOLIDFILL, FOND);
  barra(31, 181, 139, 281);
  barra(254, 181, 362, 281);
  barra(31, 323, 174, 449);
  marco(30, 180, 140, 282, 15, 0);
  marco(253, 180, 363, 282, 15, 0);
  marco(30, 322, 175, 450, 15, 0);
  texto(30, 283, "  Convertidor A");
  texto(253, 283, "   Convertidor B");
  gfx::SETCOLOR(1);
  texto(200, 323, " Salida en el convertidor de 12 pulsos");
  gfx::SETCOLOR(14);
  texto(158, 274, " Salida en A");
  texto(382, 274, " Salida en B");
  gfx::SETFILLSTYLE(gfx::SOLIDFILL, 3);
  barra(150, 195, 240, 270);
  barra(373, 195, 463, 270);
  barra(185, 340, 462, 449);
  marco(149, 194, 241, 271, 0, 15);
  marco(372, 194, 464, 271, 0, 15);
  marco(184, 339, 463, 450, 0, 15);
}

namespace {

void INICIO() {
  puente12::VENTANA(1e-05, CONMUTACION, false, 0.0);
  traxp::SUBPLOT(1, 3);
  protocolo::DEFINIR_MARCOS(
      {{0, -230.0, 120.0,
        " (Azul): u_d      (Rojo): i_d      (Verde): Salida A      (Marron): Salida B",
        " SALIDA", ROTULO_Y_SALIDA}},
      12);
  protocolo::SUPERPONER({1, 2, 3}, 0);
  protocolo::COLOREAR({{0, traxp::AZUL}, {2, traxp::VERDECLARO}, {3, traxp::ROJOCLARO},
                       {1, traxp::MARRON}});
  // The CSV in physical units. "A" is the delta-fed bridge, as in the chapter's other
  // units and in the diagram "Convertidor A" beside the scope: green, udA.
  protocolo::CANAL_CSV(3, "id", "A", 110.0 * R_CARGA);  // (V[4] - V[11]) * 110
  protocolo::CANAL_CSV(0, "ud", "V");
  protocolo::CANAL_CSV(1, "udB", "V");
  protocolo::CANAL_CSV(2, "udA", "V");
}

// ---------------------------------------------------------------- [phasors of the bridges]
// One bridge's diagram: centre cx, the phasors at k*60 + grados + desfase, the
// conduction sector [Trunc(60 + ALPHA), hasta), its strip chart at x = chart + ORDENADA
// in color_grafica. Returns the conducting phasor's index, or -1; the conducting phasor
// of a commutation step (n = Trunc(60 + ALPHA)) is reported in conmuta.
struct Diagrama {
  int32_t cx;
  double desfase;
  std::array<int32_t, 6>& x_anterior;
  std::array<int32_t, 6>& y_anterior;
  bool borra_doble;  // A's erase also clears the (+1, -1) line and B's box at +223
  double hasta;      // upper end of the conduction sector
  int32_t grafica;   // left edge of the strip chart (+5)
  int32_t color_grafica;
};

void borrar_fasor(const Diagrama& d, int32_t k) {
  const int32_t x = d.x_anterior[k], y = d.y_anterior[k];
  gfx::SETCOLOR(FOND);
  linea(d.cx, ORIGENY, x, y);
  if (d.borra_doble) linea(d.cx, ORIGENY, x + 1, y - 1);
  gfx::SETFILLSTYLE(gfx::SOLIDFILL, FOND);
  barra(x - 5, y - 5, x + 5, y + 5);
  if (d.borra_doble) barra(x - 5 + DISTANCIA, y - 5, x + 5 + DISTANCIA, y + 5);
}

// Draws phasor k; true when it is the conducting one (its components then in xc, yc, its
// strip-chart column drawn), with n its truncated angle.
bool dibujar_fasor(const Diagrama& d, int32_t k, int32_t& xc, int32_t& yc, int32_t& n) {
  const double phi = k * 60.0 + G.GRADOS + d.desfase;
  COSENOR = rnd(MODULO * cos_g(phi));
  SENOR = rnd(MODULO * sin_g(phi));
  const int32_t x = d.cx + COSENOR, y = ORIGENY - SENOR;
  gfx::SETLINESTYLE(0, 0, 3);
  gfx::SETCOLOR(COLORES_DE_FASE[k]);
  linea(d.cx, ORIGENY, x, y);
  puntas(x, y, phi + 135.0, phi + 225.0);
  d.x_anterior[k] = x;
  d.y_anterior[k] = y;
  n = static_cast<int32_t>(std::trunc(phi));
  if (n >= 360) n -= 360;
  if (!(static_cast<int32_t>(std::trunc(60.0 + G.ALPHA)) <= n && n < d.hasta)) return false;
  xc = COSENOR;
  yc = SENOR;
  gfx::SETCOLOR(d.color_grafica);
  const int32_t c = columna(d.grafica, ORDENADA);
  gfx::LINE(c, PIX(ORIGENY), c, PIX(ORIGENY - yc));
  return true;
}

}  // namespace

void PINTA_VECTORES_DE_LOS_2_CONVERTIDORES() {
  const int32_t inicio_sector = static_cast<int32_t>(std::trunc(60.0 + G.ALPHA));
  // A is the delta-fed bridge, charted in green as its output on the scope; B the
  // star-fed one, 30 degrees behind, in brown.
  const Diagrama a{ORIGENX, 0.0,   X_ANTERIORA, Y_ANTERIORA, true,
                   120.0 + G.ALPHA, 155,        10};
  const Diagrama b{CENTRO_B, -30.0,  X_ANTERIORB, Y_ANTERIORB, false,
                   std::trunc(120.0 + G.ALPHA), 378, 6};
  int32_t n = 0;
  int32_t k = 0;
  for (k = 0; k <= 5; ++k) {
    borrar_fasor(a, k);
    if (!dibujar_fasor(a, k, XA, YA, n)) continue;
    COLORA = COLORES_DE_FASE[k];
    if (n == inicio_sector && BANDERAA) {
      GRADOS_INICIALES = G.GRADOS;
      ALPHA_INICIAL = G.ALPHA;
      GRADOS_INICIALES_A = G.GRADOS;
      BANDERAA = false;
      BANDERAB = true;
      gfx::SOUND(40, 50);
      XX0 = ORIGENX;
      YY0 = ORIGENY;
      gfx::SETCOLOR(15);
      texto(160, 180, CONMUTACION_TEXTO);
      TRASLADAR_VECTORES_A(ORIGENX + COSENOR, ORIGENY - SENOR, COLORA, 0, 0, 0, 0, rnd(G.GRADOS), k);
      borrar_aviso(160, 180, 150, 182, 230, 192);
    }
  }
  for (k = 0; k <= 5; ++k) {
    borrar_fasor(b, k);
    if (!dibujar_fasor(b, k, XB, YB, n)) continue;
    COLORB = COLORES_DE_FASE[k];
    if (n == inicio_sector && BANDERAB) {
      GRADOS_INICIALES = G.GRADOS;
      ALPHA_INICIAL = G.ALPHA;
      gfx::SOUND(200, 50);
      BANDERAA = true;
      BANDERAB = false;
      XX0 = CENTRO_B;
      YY0 = ORIGENY;
      texto(380, 180, CONMUTACION_TEXTO);  // in the chart's colour, still in force
      TRASLADAR_VECTORES_B(XA, YA, CENTRO_B + COSENOR, ORIGENY - SENOR, COLORB, 0, 0, 0, 0,
                           rnd(G.GRADOS), k);
      borrar_aviso(380, 180, 370, 182, 470, 192);
    }
  }
  PINTA_VECTORES_TOTALES(XA, YA, XB, YB, COLORA, COLORB, k - 1);
}

// ---------------------------------------------------------------- [animations]
namespace {

// The phasor with the present COSENOR, SENOR carried from its tail (XX0, YY0) to
// (destino_x, destino_y), paso_x pixels across and one down per frame; each axis stops
// when it arrives. Every frame is drawn over a saved background and erased with it.
void trasladar(int32_t Y1, int32_t color, int32_t destino_x, int32_t destino_y, int32_t paso_x,
               double b1, double b2) {
  while (XX0 != destino_x || YY0 < destino_y) {
    const int32_t x1 = PIX(XX0 - MODULO), y1 = PIX(Y1 - 5);
    const int32_t x2 = PIX(XX0 + MODULO), y2 = PIX(YY0 + MODULO);
    std::vector<unsigned char> fondo(gfx::IMAGESIZE(x1, y1, x2, y2));
    gfx::GETIMAGE(x1, y1, x2, y2, fondo.data());
    gfx::SETCOLOR(color);
    const int32_t xt = XX0 + COSENOR, yt = YY0 - SENOR;
    linea(XX0, YY0, xt, yt);
    puntas(xt, yt, b1, b2);
    gfx::DELAY(2);
    gfx::PUTIMAGE(x1, y1, fondo.data(), gfx::COPYPUT);
    if (XX0 != destino_x) XX0 += paso_x;
    if (YY0 < destino_y) ++YY0;
  }
  gfx::DELAY(100);
}

}  // namespace

void TRASLADAR_VECTORES_A(int32_t /*X1*/, int32_t Y1, int32_t COLOR, int32_t /*X11*/,
                          int32_t /*Y11*/, int32_t /*X22*/, int32_t /*Y22*/, int32_t GRADOS,
                          int32_t FASE) {
  const double b = FASE * 60.0 + GRADOS;
  trasladar(Y1, COLOR, XORIGEN0, YORIGEN0, 1, b + 135.0, b + 225.0);
}

void TRASLADAR_VECTORES_B(int32_t XA, int32_t YA, int32_t /*X1*/, int32_t Y1, int32_t COLOR,
                          int32_t /*X11*/, int32_t /*Y11*/, int32_t /*X22*/, int32_t /*Y22*/,
                          int32_t GRADOS, int32_t FASE) {
  const double b = FASE * 60.0 + GRADOS;
  trasladar(Y1, COLOR, XORIGEN0 + XA, YORIGEN0 - YA, -1, b + 105.0, b + 195.0);
}

// ---------------------------------------------------------------- [sum diagram]
namespace {

// The sector marks of one bridge around (cx, ORIGENY) for the firing angle alpha: the
// tick at 60 + alpha and the "alpha" label at 72 + alpha; completas adds the conduction
// arc and the "0" at 60 degrees (what the erase of the old marks leaves alone).
void marcas_de_sector(int32_t cx, double alpha, bool completas) {
  if (completas) {
    arco(cx, ORIGENY, rnd(60.0 + alpha), rnd(120.0 + alpha), MODULO_SECTORES + 5);
  }
  const Punto t1 = polar(cx, ORIGENY, 60.0 + alpha, 44.0);
  const Punto t2 = polar(cx, ORIGENY, 60.0 + alpha, 52.0);
  linea(t1.x, t1.y, t2.x, t2.y);
  if (completas) {
    const Punto cero = polar(cx, ORIGENY, 60.0, 52.0);
    texto(cero.x + 5, cero.y, "0");
  }
  const Punto a = polar(cx, ORIGENY, 72.0 + alpha, 56.0);
  texto(a.x - 2, a.y, "\xE0");
}

}  // namespace

void PINTA_VECTORES_TOTALES(int32_t XA, int32_t YA, int32_t XB, int32_t YB, int32_t COLORA,
                            int32_t COLORB, int32_t /*FASE*/) {
  const int32_t ox = XORIGEN0, oy = YORIGEN0;
  // 1. The previous drawing erased.
  gfx::SETCOLOR(FOND);
  const int32_t ax0 = ox + XANTERIOR1, ay0 = oy - YANTERIOR1;
  const int32_t sx0 = ax0 + XANTERIOR2, sy0 = ay0 - YANTERIOR2;
  linea(ox, oy, ax0, ay0);
  linea(ax0, ay0, sx0, sy0);
  linea(ox, oy, sx0, sy0);
  gfx::SETFILLSTYLE(gfx::SOLIDFILL, FOND);
  barra(sx0 - 10, sy0 - 10, sx0 + 10, sy0 + 10);
  barra(ax0 - 10, ay0 - 10, ax0 + 10, ay0 + 10);
  XANTERIOR1 = XA;
  YANTERIOR1 = YA;
  XANTERIOR2 = XB;
  YANTERIOR2 = YB;
  // 2. Dashed axes.
  gfx::SETLINESTYLE(gfx::DASHEDLN, 0, 0);
  gfx::SETCOLOR(8);
  linea(125, 440, 125, 340);
  linea(145, 420, 45, 420);
  // 3. A from the centre, B from A's tip, and their sum.
  gfx::SETLINESTYLE(0, 0, 3);
  const int32_t ax = ox + XA, ay = oy - YA;
  const int32_t sx = ax + XB, sy = ay - YB;
  gfx::SETCOLOR(COLORB);
  linea(ax, ay, sx, sy);
  gfx::SETCOLOR(COLORA);
  const double giro_a = ALPHA_INICIAL + G.GRADOS - GRADOS_INICIALES_A;
  puntas(ax, ay, 195.0 + giro_a, 285.0 + giro_a);
  linea(ox, oy, ax, ay);
  gfx::SETCOLOR(1);
  linea(ox, oy, sx, sy);
  const double giro = ALPHA_INICIAL + G.GRADOS - GRADOS_INICIALES;
  puntas(sx, sy, 210.0 + giro, 300.0 + giro);
  // 4. The sum's strip chart.
  const int32_t c = columna(195, ORDENADA2);
  gfx::LINE(c, PIX(oy), c, PIX(oy - YA - YB));
  // 5. The charts advance a tenth of a pixel per step and start again when full.
  ORDENADA += 0.1;
  ORDENADA2 += 0.1;
  if (ORDENADA >= 80.0) {
    ORDENADA = 0.0;
    barra_de_color(3, 150, 195, 240, 270);
    barra(373, 195, 463, 270);
  }
  if (ORDENADA2 >= 210.0) {
    ORDENADA2 = 0.0;
    barra_de_color(3, 185, 340, 462, 449);
  }
  // 6. The sector marks, when the firing angle changed.
  if (G.ALPHA == ALPHA_VIEJO) return;
  gfx::SETCOLOR(FOND);
  gfx::CIRCLE(PIX(ORIGENX), PIX(ORIGENY), PIX(MODULO_SECTORES + 5));
  gfx::CIRCLE(PIX(CENTRO_B), PIX(ORIGENY), PIX(MODULO_SECTORES + 5));
  arco(ox, oy, 60, 195, 85);
  marcas_de_sector(ORIGENX, ALPHA_V, false);
  marcas_de_sector(CENTRO_B, ALPHA_V, false);
  ALPHA_V = G.ALPHA;
  gfx::SETLINESTYLE(0, 0, 3);
  gfx::SETCOLOR(10);
  marcas_de_sector(ORIGENX, G.ALPHA, true);
  gfx::SETCOLOR(6);
  marcas_de_sector(CENTRO_B, G.ALPHA, true);
  gfx::SETCOLOR(1);
  arco(ox, oy, rnd(75.0 + G.ALPHA), rnd(105.0 + G.ALPHA), 85);
  ALPHA_VIEJO = G.ALPHA;
}

// ---------------------------------------------------------------- [per step]
namespace {

void PESCA() {
  if (PRIMER_PUNTO) DIBUJOS_INICIALES();
  puente12::MEDIR_VALVULAS();
  G.GRADOS = puente12::GRADOS(variable::T);
  G.INTENSIDAD = (V[puente12::SALIDA] - V[puente12::CARGA]) / R_CARGA;
  G.MEM1->TIC(variable::T, V[puente12::SALIDA]);
  PINTA_VECTORES_DE_LOS_2_CONVERTIDORES();
  G.U = 0.2;
  PRIMER_PUNTO = false;
  // The firing delay, then the 60 degrees that follow it.
  const int32_t enx = puente12::COLUMNA(2);
  DIBUS::ANOTAR_EVENTO(1, 30.0, 30.0 + G.ALPHA, G.GRADOS, enx, PIX(130), PIX(133), ENY1,
                       PIX(133), ENY1, "\xE0");
  DIBUS::ANOTAR_EVENTO(2, 30.0 + G.ALPHA + 1.0, 30.0 + G.ALPHA + 1.0 + 60.0, G.GRADOS, enx,
                       PIX(110), PIX(110), PIX(110), PIX(113), ENY1, "60\xA7");
  traxp::TRAXP_T = variable::T;
  gfx::SETLINESTYLE(0, 0, 3);
  traxp::TRAZO(3, (V[puente12::SALIDA] - V[puente12::CARGA]) * 110.0);
  traxp::TRAZO(0, puente12::UD());
  gfx::SETLINESTYLE(0, 0, 0);
  traxp::TRAZO(1, puente12::UD_A());  // Salida B, brown: the star-fed bridge
  traxp::TRAZO(2, puente12::UD_B());  // Salida A, green: the delta-fed bridge
  gfx::SETLINESTYLE(0, 0, 3);
  ENY1 = puente12::FILA(2);
  if (!puente12::CERRAR_BARRIDO(3)) return;
  puente12::CERRAR_MEMORIAS(G, nullptr);
}

// ---------------------------------------------------------------- [panel]
void PANEL() {
  puente12::TEXTO_CONVERTIDOR();
  puente12::TEXTO(1, " ", "        CARGA", "    FUENTE I=Cte. ");
  puente12::CONTROL_PANEL(8, "   Alfa", "\xA7", 0, 0.0, 90.0, 15.0, 2.0, G.ALPHA, "ALPHA");
  G.L_CONMU = 0.0;  // no series inductance
  puente12::LECTURA_TIEMPO(2, G);
  puente12::LECTURA_PANEL(3, "u", "\xA7", 0, G.U, "i_d", "A", 1, G.INTENSIDAD);
  puente12::LECTURA_PANEL(4, "v_d med.", "V", 1, G.VALOR_MEDIO_UD, "v_d inst.", "V", 1,
                          variable::V[puente12::SALIDA]);
  // Its u is a fixed figure (no series inductance, nothing computed): no formula beside it.
  puente12::TEORIA(G, {nullptr, "v_d med.", &TENSION, nullptr, false, false});
}

}  // namespace

void INICIALIZACION_PARAMETROS() {
  G.VALOR_MEDIO_UD = 1019.5;
  CONMUTACION = false;
  PRIMER_PUNTO = true;
  BANDERAA = BANDERAB = true;
  XX0 = ORIGENX;
  YY0 = ORIGENY;
  X_ANTERIORA.fill(80);
  Y_ANTERIORA.fill(240);
  X_ANTERIORB.fill(330);
  Y_ANTERIORB.fill(240);
  XANTERIOR1 = YANTERIOR1 = XANTERIOR2 = YANTERIOR2 = 0;
  ORDENADA = ORDENADA2 = 0.0;
  ALPHA_VIEJO = 400.0;
  ALPHA_V = 0.0;
  GRADOS_INICIALES = ALPHA_INICIAL = GRADOS_INICIALES_A = 0.0;
  ENY1 = 0;
}

void RUN_6_FASE12() {
  puente12::CORRER(G, {INICIALIZACION_PARAMETROS, CIRT1, CIRT2, INICIO, PESCA, PANEL}, false);
}

}  // namespace U_6_FASE12
