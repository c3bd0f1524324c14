// senal5 - what the two signal-model bridges of chapter 5 share: the ideal phase current
// and output voltage of a six-pulse bridge as formulas, the screen of three frames, the
// arrow and the parts of the vector diagram of S(1) (axes, projections, texts), and the
// end of a sweep that holds the screen until the control changes.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "experiments/common/protocolo.h"

namespace senal5 {

constexpr double W = 314.1592653589793;           // network angular frequency (rad/s)
constexpr double SEXRAD = 0.017453292519943295;   // radians per degree
constexpr double PI3 = 1.0471975511965976;        // pi/3
constexpr double U = 380.0;                       // line voltage of the full bridge (V rms)
constexpr double ID = 1.0;                        // load current (A)
constexpr int32_t ORIGENX = 150, ORIGENY = 452;   // origin of the vector diagram
constexpr int32_t RADIO = 100;                    // radius of the semicircle |S(1)| (pixels)
constexpr int32_t RADIO2 = 50;                    // length of each vector of the chained pair
constexpr int32_t M = 4;                          // half-width of an arrowhead (pixels)
constexpr double N = 0.95;                        // base of the arrowhead along the shaft

// Phase-R current of a bridge fired at ALPHA (radians), in units of the load current, at
// the electrical angle WT (radians): +1 from 30 + alpha to 150 + alpha degrees, -1 from
// 210 + alpha to 330 + alpha, 0 elsewhere (strict comparisons at every edge).
double IR(double WT, double ALPHA);
// One 60-degree segment of the output voltage, peak 1, at ANGULO (0 to pi/3) within it.
double REGIONPI3(double ANGULO, double ALPHA);
// WT less pi/3 while the rest exceeds pi/3.
double ANGULOPI3(double WT);

// Fundamental apparent power of a six-pulse bridge of line voltage `u` (V rms) carrying
// ID: the phase current's fundamental is sqrt(6)/pi ID rms, so |S(1)| = 3 (u/sqrt 3)
// (sqrt 6/pi) ID = (3 sqrt 2/pi) u ID = 1.35 u ID. Also the mean output at 0 degrees.
double S_FUNDAMENTAL(double u);

// A point of the diagram in the 480-line layout.
struct Punto {
  int32_t x, y;
};
// Rounded components (ties to even) of a vector of length `largo` at `grados`.
Punto COMPONENTES(int32_t largo, double grados);

// Drawing in the 480-line layout, placed on the present screen through protocolo::PIX.
// An arrow from (X1, Y1) to its tip (X2, Y2) in COLOR, labelled at its middle.
void PONER_FLECHA(int32_t X2, int32_t Y2, int32_t X1, int32_t Y1, const std::string& TEXTO, int COLOR);
void LINEA(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void ARCO(int32_t x, int32_t y, int32_t desde, int32_t hasta, int32_t radio);
// The dotted projections of a tip on the two axes of the diagram, in COLOR.
void PROYECCIONES(Punto punta, int COLOR);
// P and Q axes and the semicircle |S(1)| = constant: solid, 3 pixels wide, blue.
void EJES();
// "P" and "Q" at the axes' ends, then the lines of the explanation at x 290 from the
// given heights, in blue and the diagram's text style.
struct Renglon {
  int32_t y;
  const char* texto;
};
void TEXTOS(std::initializer_list<Renglon> renglones);

// INICIO of both units: the time window of one period (NN = NINDEP = nodos), three frames
// of 12 by 12 divisions. The frames themselves are the unit's.
void PREPARAR_PANTALLA(int32_t nodos);
// The frame of the vector diagram (channel 2): no labels, no grid, never cleared.
inline constexpr protocolo::Marco MARCO_DEL_DIAGRAMA{
    2, -400.0, 200.0, "Gr\xA0" "fico del lugar geom\x82trico de S(1)", nullptr, nullptr, false, false};

// The end of a sweep (when T >= TFINAL): the unit's diagram, then the hold while the
// panel's value equals the one in use, then the unit takes the panel's value; the trace
// channels are cleared to black and bordered with grid and zero marks (never the diagram's
// frame), and the time wraps.
struct FinDeBarrido {
  void (*diagrama)();
  bool* retenido;        // LOOP_NUEVO_VALOR
  bool (*sin_cambio)();  // the panel's value equals the one in use
  void (*tomar_valor)();
};
void CERRAR_BARRIDO(const FinDeBarrido& f, std::initializer_list<int32_t> canales);

// The run procedure of both units: hooks, panel (built by the caller), driver.
void CORRER(void (*CIRT1)(), void (*FUNCSR)(double), void (*INICIO)(), void (*PESCA)(), void (*panel)());

}  // namespace senal5
