// senal5 - the signal-model bridges of chapter 5: current and voltage models, the screen,
// the pieces of the vector diagram of S(1), the end of a sweep with its hold, the run.
// The diagram is laid out for a 480-line screen (origin at (150, 452), in the third frame)
// and goes to the present screen through protocolo::PIX, so that it keeps its place in
// the frame at any canvas size.
#include "experiments/ch5/senal5.h"

#include <cmath>

#include "engine/variable.h"
#include "experiments/common/protocolo.h"
#include "gfx/graph.h"
#include "panel/ucntrl.h"
#include "scope/traxp.h"

namespace senal5 {

namespace {
using protocolo::PIX;

// The diagram's texts: a fixed style whose lines, 10 layout pixels apart, do not overlap.
void estilo_del_diagrama() { gfx::SETTEXTSTYLE(gfx::SANSSERIFFONT, gfx::HORIZDIR, PIX(10)); }
}  // namespace

// ---------------------------------------------------------------- models
double IR(double WT, double ALPHA) {
  // The 15 degree shift puts the wrap inside a zero interval, so the thresholds below rise in
  // order from 15 to 315 degrees. At alpha 10 and WT 100 degrees, x is 75 and the result is 1.
  double x = WT - 0.2617993877991494 - ALPHA;
  // One turn is added at most and none is removed, so WT has to stay within a single period.
  if (x < 0) x += 6.283185307179586;
  if (x < 0.2617993877991494) return 0.0;
  if (x < 2.356194490192345) return 1.0;
  if (x < 3.4033920413889427) return 0.0;
  if (x < 5.497787143782138) return -1.0;
  return 0.0;
}

// Each branch covers a 60 degree span of alpha and joins two cosine pieces where the firing falls
// inside the segment. At alpha 10 degrees the switch is at 40: just before it the value is cos 40
// = 0.77, just after it cos(-20) = 0.94.
double REGIONPI3(double ANGULO, double ALPHA) {
  if (ALPHA < 0.5235987755982988) {
    return ANGULO < ALPHA + 0.5235987755982988 ? std::cos(ANGULO) : std::cos(ANGULO - PI3);
  }
  if (ALPHA < 1.5707963267948966) {
    return ANGULO < ALPHA - 0.5235987755982988 ? std::cos(ANGULO + PI3) : std::cos(ANGULO);
  }
  if (ALPHA < 2.6179938779914944) {
    return ANGULO < ALPHA - 1.5707963267948966 ? std::cos(ANGULO + 2.0943951023931953) : std::cos(ANGULO + PI3);
  }
  if (ALPHA < 3.665191429188092) {
    return ANGULO < ALPHA - 2.6179938779914944 ? std::cos(ANGULO + 3.141592653589793)
                                               : std::cos(ANGULO + 2.0943951023931953);
  }
  return 0.0;  // beyond the control's range
}

// An angle of 100 degrees comes back as 40; exactly pi/3 stays pi/3, and negative angles pass
// unchanged.
double ANGULOPI3(double WT) {
  while (WT > PI3) WT -= PI3;
  return WT;
}

// For 380 V this gives about 513.2, for the 190 V of a half bridge about 256.6.
double S_FUNDAMENTAL(double u) { return 3.0 * std::sqrt(2.0) / 3.141592653589793 * u * ID; }

// ---------------------------------------------------------------- vector diagram
Punto COMPONENTES(int32_t largo, double grados) {
  const double a = grados * (3.141592653589793 / 180.0);
  // The y component is positive upwards, so callers subtract it from the origin's y. Length 50 at
  // 10 degrees gives (49, 9).
  return {static_cast<int32_t>(std::nearbyint(largo * std::cos(a))),
          static_cast<int32_t>(std::nearbyint(largo * std::sin(a)))};
}

void LINEA(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { gfx::LINE(PIX(x1), PIX(y1), PIX(x2), PIX(y2)); }

void ARCO(int32_t x, int32_t y, int32_t desde, int32_t hasta, int32_t radio) {
  // Only position and radius are scaled; the angles are degrees and go through as they are.
  gfx::ARC(PIX(x), PIX(y), desde, hasta, PIX(radio));
}

// The tip comes first in the arguments. Tip and tail must fall on different screen pixels, because
// the shaft length divides below.
void PONER_FLECHA(int32_t X2, int32_t Y2, int32_t X1, int32_t Y1, const std::string& TEXTO, int COLOR) {
  gfx::SETCOLOR(COLOR);
  gfx::SETLINESTYLE(gfx::SOLIDLN, 0, 0);
  const int32_t x1 = PIX(X1), y1 = PIX(Y1), x2 = PIX(X2), y2 = PIX(Y2);
  const double l = std::sqrt(double(x2 - x1) * (x2 - x1) + double(y2 - y1) * (y2 - y1));
  const auto r = [](double v) { return static_cast<int>(std::nearbyint(v)); };
  const double bx = x1 + N * (x2 - x1), by = y1 + N * (y2 - y1);
  // This is the shaft's normal scaled to M, in screen pixels after PIX, so the head keeps its
  // width at any canvas size. A shaft from (0, 0) to (100, 0) gets its head strokes at (95, -4)
  // and (95, 4).
  const double px = M * (y2 - y1) / l, py = M * (x1 - x2) / l;
  gfx::LINE(x2, y2, r(bx + px), r(by + py));
  gfx::LINE(x2, y2, r(bx - px), r(by - py));
  gfx::LINE(x2, y2, x1, y1);
  const float xt = static_cast<float>(X1) + static_cast<float>(X2 - X1) * 0.5f;
  const float yt = static_cast<float>(Y1) + static_cast<float>(Y2 - Y1) * 0.5f;
  estilo_del_diagrama();
  gfx::OUTTEXTXY(PIX(std::nearbyint(xt)) + 1, PIX(std::nearbyint(yt)) + 1, TEXTO.substr(0, 255));
}

void PROYECCIONES(Punto punta, int COLOR) {
  gfx::SETCOLOR(COLOR);
  gfx::SETLINESTYLE(gfx::DOTTEDLN, 0, 0);
  LINEA(ORIGENX, punta.y, punta.x, punta.y);
  LINEA(punta.x, punta.y, punta.x, ORIGENY);
  // Solid style is restored so that lines drawn next do not come out dotted.
  gfx::SETLINESTYLE(gfx::SOLIDLN, 0, 0);
}

// Thick style and colour 1 remain set on return, so callers choose their own before drawing thin
// lines.
void EJES() {
  gfx::SETLINESTYLE(gfx::SOLIDLN, 0, gfx::THICKWIDTH);
  gfx::SETCOLOR(1);
  LINEA(40, ORIGENY, 260, ORIGENY);
  LINEA(ORIGENX, ORIGENY, ORIGENX, 342);
  ARCO(ORIGENX, ORIGENY, 0, 180, RADIO);
}

void TEXTOS(std::initializer_list<Renglon> renglones) {
  gfx::SETCOLOR(1);
  estilo_del_diagrama();
  gfx::OUTTEXTXY(PIX(262), PIX(448), "P");
  gfx::OUTTEXTXY(PIX(153), PIX(340), "Q");
  for (const Renglon& r : renglones) gfx::OUTTEXTXY(PIX(290), PIX(r.y), r.texto);
}

// ---------------------------------------------------------------- screen
void PREPARAR_PANTALLA(int32_t nodos) {
  protocolo::VENTANA(nodos, nodos, 0.0, 0.02, 1e-05, 1e-05 / 100);
  traxp::SUBPLOT(1, 3);
  traxp::GRIDX = 12;
  traxp::GRIDY = 12;
}

// ---------------------------------------------------------------- end of sweep
void CERRAR_BARRIDO(const FinDeBarrido& f, std::initializer_list<int32_t> canales) {
  // The diagram is drawn before the hold so that it shows the angle just swept while the screen
  // waits.
  f.diagrama();
  protocolo::RETENER(*f.retenido, f.sin_cambio);
  // Taken before the hold, the panel's value would already equal the one in use, and a change made
  // during the sweep would go unnoticed.
  f.tomar_valor();
  for (int32_t k : canales) {
    traxp::BORRECANAL(k, 0);
    traxp::DESLIGUE(k);
    traxp::BORDE();
    traxp::GRID();
    traxp::LINEA0();
  }
  // Subtracting the span instead of assigning TINICIAL keeps any overshoot of the last step.
  variable::T = variable::T - variable::TFINAL + variable::TINICIAL;
}

// ---------------------------------------------------------------- run
void CORRER(void (*CIRT1)(), void (*FUNCSR)(double), void (*INICIO)(), void (*PESCA)(), void (*panel)()) {
  protocolo::GANCHOS(CIRT1, [] {}, FUNCSR, INICIO, PESCA, protocolo::FIN_CERRANDO);
  // The panel callback inserts its controls into ucntrl, so INIT has to run first.
  ucntrl::INIT();
  panel();
  protocolo::PASEO();
}

}  // namespace senal5
