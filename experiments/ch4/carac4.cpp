// carac4 - the static characteristics of chapter 4: overlap angle, page, characteristic
// with its working point and drops, and the run procedure without engine. Every position
// is laid out for a 480-line screen and goes to the screen through protocolo::PIX.
#include "experiments/ch4/carac4.h"

#include <cmath>
#include <iomanip>
#include <sstream>
#include <string>

#include "experiments/ch4/puente4.h"
#include "experiments/common/protocolo.h"
#include "gfx/graph.h"
#include "panel/dibus.h"
#include "panel/raton.h"
#include "panel/ucntrl.h"

namespace carac4 {

namespace {

using protocolo::PIX;

// Drawing calls in the 480-line layout.
void linea(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { gfx::LINE(PIX(x1), PIX(y1), PIX(x2), PIX(y2)); }
void barra(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int color) {
  gfx::SETFILLSTYLE(gfx::SOLIDFILL, color);
  gfx::BAR(PIX(x1), PIX(y1), PIX(x2), PIX(y2));
}
void texto(int32_t x, int32_t y, const char* t) { gfx::OUTTEXTXY(PIX(x), PIX(y), t); }
void marco(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t sombra, int32_t brillo) {
  DIBUS::MARCO_DESNIVEL(PIX(x1), PIX(y1), PIX(x2), PIX(y2), sombra, brillo);
}

// Nearest integer, halves to even (the rounding mode in force is to nearest).
int32_t rnd(double x) { return static_cast<int32_t>(std::nearbyint(x)); }

// Height above which Ud stands on the graph, in pixels from the top of the screen.
double altura(double ud) { return ORIGENY - ud * PIXELES_POR_VOLTIO; }

void XXXX() {}

// The inputs of the last drawing, for the CSV of what is on the sheet.
struct Entradas {
  bool dibujada = false;
  double alfa = 0, r = 0, l = 0, id = 0, id_max = 0;
};
Entradas ultima;

// The characteristic drawn, in physical units: Ud at every tenth of an ampere (the Id
// control's step) from 0 to Id max, the working point marked in its own column.
std::string tabla_de_la_caracteristica() {
  std::ostringstream out;
  out << "Id [A],Ud [V],trabajo [-]\n" << std::setprecision(10);
  if (!ultima.dibujada) return out.str();
  const int pasos = static_cast<int>(std::lround(ultima.id_max / 0.1));
  const int trabajo = static_cast<int>(std::lround(ultima.id / 0.1));
  for (int k = 0; k <= pasos; ++k) {
    const double id = k * 0.1;
    out << id << "," << UD_DE(ultima.alfa, ultima.l, ultima.r, id) << "," << (k == trabajo ? 1 : 0) << "\n";
  }
  // A working point off the grid of the steps (a value set between them) gets its row.
  if (std::abs(trabajo * 0.1 - ultima.id) > 1e-9) {
    out << ultima.id << "," << UD_DE(ultima.alfa, ultima.l, ultima.r, ultima.id) << ",1\n";
  }
  return out.str();
}

}  // namespace

double SOLAPE(double ALPHA, double L_CONMU, double ID) {
  return std::trunc(puente3::SOLAPE_DEL_PANEL(ALPHA, std::cos(ALPHA * PI / 180.0) - W * L_CONMU * ID / TENSION));
}

double SOLAPE_TEORICO(double ALPHA, double L_CONMU, double ID) {
  return puente4::ARCOSENO(std::cos(ALPHA * PI / 180.0) - std::sqrt(2.0) * W * L_CONMU * ID / TENSION) - ALPHA;
}

void TEORIA(const double& ALPHA, const double& L_CONMU, const double& R, const double& ID) {
  const double *alpha = &ALPHA, *l = &L_CONMU, *r = &R, *id = &ID;
  protocolo::TEORIA("Ud", "1.35\xFAU\xFA" "cos \xE0 - (3\xFAwL/\xE3 + R)\xFAId, U = 311 V", [=] {
    return 1.35 * TENSION * std::cos(*alpha * PI / 180.0) - (3.0 * W * *l / PI + *r) * *id;
  });
  protocolo::TEORIA("u", "cos(\xE0+u) = cos \xE0 - \xFB" "2\xFAwL\xFAId/U",
                    [=] { return SOLAPE_TEORICO(*alpha, *l, *id); });
}

double UD_DE(double ALPHA, double L_CONMU, double R, double ID) {
  return std::cos(ALPHA * PI / 180.0) * UD0 - (300.0 * L_CONMU + R) * ID;
}

void FONDO(int32_t x_segunda, const char* segunda_linea) {
  barra(16, 14, 468, 464, 1);
  barra(71, 91, 429, 449, 7);
  RATON::RANGO_FILA(10, 470);
  RATON::RANGO_COLUMNA(10, 630);
  marco(10, 8, 474, 470, 15, 0);
  marco(15, 13, 469, 465, 0, 15);
  gfx::SETCOLOR(15);
  texto(93, 40, "    Modifique los par\xA0metros que desee y compruebe");
  texto(x_segunda, 60, segunda_linea);
  barra(90, 130, 410, 430, 15);
}

double CAIDA_EN_PIXELES(Variante v, double R, double L, double I) {
  const double caida = (300.0 * L + R) * I;
  return v == Variante::RECTIFICADOR ? caida : caida * PIXELES_POR_VOLTIO;
}

Dibujo GRAFICAR(Variante v, double ALFA, double R, double L, double ID, double ID_MAX, double GAMA_MIN) {
  const bool convertidor = v == Variante::CONVERTIDOR;
  ultima = {true, ALFA, R, L, ID, ID_MAX};
  barra(91, 170, 360, convertidor ? 430 : 410, 15);

  // Axes.
  gfx::SETLINESTYLE(gfx::SOLIDLN, 0, gfx::THICKWIDTH);
  gfx::SETCOLOR(1);
  linea(ORIGENX, ORIGENY, 370, ORIGENY);
  linea(ORIGENX, 180, ORIGENX, 380);

  Dibujo d;
  const double v_salida = std::cos(ALFA * PI / 180.0) * UD0;
  d.X1 = ORIGENX;
  d.Y1 = rnd(altura(v_salida));
  d.X2 = ORIGENX + PUNTOS_HORIZONTALES;
  d.Y2 = rnd(CAIDA_EN_PIXELES(v, R, L, ID_MAX) + altura(v_salida));

  // The characteristic.
  gfx::SETCOLOR(12);
  linea(d.X1, d.Y1, d.X2, d.Y2);
  gfx::SETLINESTYLE(gfx::SOLIDLN, 0, 0);

  // The working point: a ring on the white of the sheet with a yellow centre.
  d.XPUNTO = rnd(ID * PUNTOS_HORIZONTALES / ID_MAX + ORIGENX);
  d.YPUNTO = rnd(CAIDA_EN_PIXELES(v, R, L, ID) + altura(v_salida));
  gfx::SETFILLSTYLE(gfx::SOLIDFILL, 15);
  gfx::FILLELLIPSE(PIX(d.XPUNTO), PIX(d.YPUNTO), 4, 4);
  gfx::PUTPIXEL(PIX(d.XPUNTO), PIX(d.YPUNTO), 14);

  // The largest and the present drop, as bars left of the voltage axis.
  gfx::SETLINESTYLE(gfx::SOLIDLN, 0, gfx::THICKWIDTH);
  gfx::SETCOLOR(3);
  linea(d.X1 - 15, d.Y1, d.X1 - 15, d.Y2);
  texto(d.X1 - 52, d.Y1, "Caida");
  texto(d.X1 - 52, d.Y1 + 10, "m\xA0x.");
  texto(d.X1 - 52, d.Y1 + 20, "de Ud");
  gfx::SETCOLOR(12);
  linea(d.X1 - 7, d.Y1, d.X1 - 7, d.YPUNTO);
  texto(d.X1 - 52, d.Y1 + 40, "Caida");
  texto(d.X1 - 52, d.Y1 + 50, "Real");

  // Dotted projections of the working point on both axes, from the side of the ring
  // that faces the current axis.
  gfx::SETLINESTYLE(gfx::DOTTEDLN, 0, 0);
  gfx::SETCOLOR(8);
  linea(d.XPUNTO, ALFA < 90.0 ? d.YPUNTO + 5 : d.YPUNTO - 5, d.XPUNTO, ORIGENY);
  linea(d.XPUNTO - 5, d.YPUNTO, ORIGENX, d.YPUNTO);

  // The heading in the fixed-pitch font; one size up from the smallest, which this kit
  // draws at 8 pixels a line, too small to read.
  gfx::SETCOLOR(0);
  gfx::SETTEXTSTYLE(gfx::DEFAULTFONT, gfx::HORIZDIR, 2);
  texto(95, 106, "Caracter\xA1stica est\xA0tica del rectificador");
  marco(90, 130, 410, 430, 0, 7);
  marco(70, 90, 430, 450, 15, 0);
  gfx::SETTEXTSTYLE(gfx::SMALLFONT, gfx::HORIZDIR, 5);
  gfx::SETCOLOR(0);
  texto(135, 145, " Ud");
  texto(380, 273, " Id");

  if (convertidor) {
    // The level below which an inverter keeps less than the minimum extinction angle.
    gfx::SETTEXTSTYLE(gfx::SMALLFONT, gfx::HORIZDIR, 0);
    texto(366, 363, " Ca\xA1" "da ");
    texto(363, 370, "Hold-off ");
    gfx::SETTEXTSTYLE(gfx::SMALLFONT, gfx::HORIZDIR, 5);
    d.YHOLDOFF = rnd(ORIGENY - PIXELES_POR_VOLTIO * UD0 * std::cos((180.0 - GAMA_MIN) * PI / 180.0));
    linea(350, d.YHOLDOFF, 356, d.YHOLDOFF);
    linea(350, 373, 356, 373);
  }

  // Dotted vertical at Id = ID_MAX.
  gfx::SETLINESTYLE(gfx::DOTTEDLN, 0, 0);
  gfx::SETCOLOR(13);
  texto(330, 160, " Id m\xA0x");
  linea(350, 180, 350, 380);
  return d;
}

void CORRER(void (*PESCA)(), void (*panel)()) {
  protocolo::GANCHOS(nullptr, nullptr, nullptr, XXXX, PESCA, protocolo::FIN_DIRECTO);
  ultima = Entradas{};
  protocolo::TABLA_CSV(tabla_de_la_caracteristica);
  ucntrl::INIT();
  panel();
  protocolo::PASEO_SIN_MOTOR();
}

}  // namespace carac4
