// puente4 - what the chapter-4 simulations of commutation share: the six-pulse bridge
// with series (commutation) inductances and its node plans, the firing rule with its
// start-up forcing, the overlap angle, the present electrical angle, screen rows and
// columns of the present sample, thick traces and strokes, the time window, the end of a
// sweep and the panel items.
//
// Sections: [constants] [node plans] [circuit] [firing] [overlap] [theory] [csv names]
//           [screen] [per step] [end of sweep] [panel]
//
// Screen coordinates. The annotation heights of the units are laid out for a screen of
// 480 lines whose frames kept 24 pixels above and 12 below their plot areas; they go
// through FILA_480 and FILA_DESDE, which take them to the same place of the present
// frames (measured from the frames' real edges, whatever their margins and the canvas).
// The rows and columns of the present sample are taken from the plotter and the traced
// frame's own edges (COLUMNA, FILA), so that dimension lines and hatching fall on the
// traces at any canvas size. Y (protocolo::PIX) scales other literal coordinates (the
// places of the notes).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>

#include "experiments/ch3/puente3.h"
#include "experiments/common/protocolo.h"

namespace puente4 {

// ---------------------------------------------------------------- [constants]
using puente3::PERIODO;  // 0.02 s
using puente3::SEXRAD;   // radians per degree
using puente3::W;        // 314.159... rad/s
constexpr int32_t NPUNTOS = 1024;                   // points of a waveform memory
constexpr double PERIODO_MEM = PERIODO / NPUNTOS;  // 1.953125e-5 s: one period in memory
constexpr double PI = 3.141592653589793;

// ---------------------------------------------------------------- [node plans]
// Where a bridge's parts sit. The thyristors are numbered in firing order: T1, T3, T5
// join the terminals R, S, T to the positive rail, T4, T6, T2 the negative rail to R, S,
// T. A thyristor whose rail node differs from the rail is joined to it by a 0.01 ohm
// sensing resistor, across which its current is measured.
struct Plan {
  int32_t neutro;                   // common node of the three generators
  std::array<int32_t, 3> generador;  // generator nodes of phases R, S, T
  std::array<int32_t, 3> borne;      // bridge terminals R, S, T
  int32_t sensor_r;                 // end of the inductance of R, sensed to borne R; 0: none
  int32_t positivo, negativo;       // the rails
  std::array<int32_t, 3> superior;  // cathodes of T1, T3, T5
  std::array<int32_t, 3> inferior;  // anodes of T4, T6, T2 (the lower valves of R, S, T)
};

// The bridges of one network: generators 7, 8, 9 on neutral 6, terminals 1, 2, 3 (R from
// node 16 through its sensor), positive rail 4, negative rail ground, the upper valves
// sensed at 10, 11, 12, the lower ones at 13, 14, 15.
inline constexpr Plan PLAN{6, {7, 8, 9}, {1, 2, 3}, 16, 4, 0, {10, 11, 12}, {13, 14, 15}};
// The same without the sensor of phase R (the inductance of R ends at terminal 1).
inline constexpr Plan PLAN_SIN_SENSOR_R{6, {7, 8, 9}, {1, 2, 3}, 0, 4, 0, {10, 11, 12}, {13, 14, 15}};

// ---------------------------------------------------------------- [circuit]
// FUNCSR of the one-network bridges: RF[1..3], the unit sines of R, S, T.
using puente3::FUNCSR;

// CIRT1 part: VG(primera + k, neutro, generador[k], tension) for k = 0, 1, 2.
void FUENTES(const Plan& p, int32_t primera, double tension);
// CIRT1 part: the inductance l from each generator to its terminal (to sensor_r for R),
// three inductors R, S, T in this order, each paralleled by the damping resistor
// r_amortiguamiento.
void INDUCTANCIAS(const Plan& p, double l, double r_amortiguamiento);
// CIRT1 part: the sensing resistors (0.01 ohm) of phase R, of the upper valves and of the
// lower valves, those that the plan has.
void SENSORES(const Plan& p);
// CIRT1 part of the one-network bridges: FUENTES (sources 1..3), INDUCTANCIAS, SENSORES.
void PUENTE(const Plan& p, double tension, double l, double r_amortiguamiento);

// The gate of thyristor K (1..6) at the present step.
using Compuerta = bool (*)(int32_t K);
// CIRT2: TH(anode, cathode, compuerta(K)) for K = 1 .. 6.
void VALVULAS(const Plan& p, Compuerta compuerta);
// At the start of PESCA: the six valves of the plan entered by VALVULAS (currents,
// voltages and conduction) recorded for the measured overlap and extinction angle
// (scope/valvulas.h) as bridge `indice` of the unit, named `nombre` in the measurements,
// on a network of `frecuencia`, giving the panel's "u" and "Gama" when `lecturas`.
void MEDIR_VALVULAS(const Plan& p, size_t indice = 0, const char* nombre = "", double frecuencia = 50.0,
                    bool lecturas = true);

// ---------------------------------------------------------------- [measured quantities]
// Current of thyristor K (1..6) from its sensing resistor (A).
double CORRIENTE(const Plan& p, int32_t K);
// Current of phase R into the bridge, from its sensor (A).
double CORRIENTE_FASE_R(const Plan& p);

// ---------------------------------------------------------------- [firing]
// The firing rule at electrical angle wt (radians of the network's own clock): with
// theta = wt - 2 pi/3 - (K - 1) pi/3, on while sin(theta) >= -cos(ALPHA) and cos(theta)
// >= 0, i.e. from ALPHA + 30 + (K - 1)*60 to 210 + (K - 1)*60 degrees.
bool DISPARO_EN(int32_t K, double ALPHA, double wt);
// The rule on the 50 Hz network at the engine's present time.
bool DISPARO(int32_t K, double ALPHA);
// Start-up forcing, applied after the rule: while T < 0.001 (and *activo, when given),
// gates 3 and 4 are on and, with apagar_resto, the other four off; once T >= 0.001,
// *activo := false, so with a flag the forcing acts only in the run's first millisecond
// and without one in the first millisecond of every sweep.
bool FORZAR_ARRANQUE(int32_t K, bool compuerta, bool* activo, bool apagar_resto);

// ---------------------------------------------------------------- [overlap]
// The right-hand side of cos(alpha + u) = cos(alpha) - 2 W L I / (sqrt(3) tension).
double COSENO(double alpha, double l, double i, double tension);
// The end of the commutation alpha + u (degrees, 0 to 180): the arc cosine of COSENO, with
// a COSENO within 1e-6 of zero taken as 1e-6 and |1 - COSENO^2| under the root, so that it
// stays defined when the commutation cannot complete (|COSENO| > 1).
double FIN_DE_CONMUTACION(double alpha, double l, double i, double tension);
// The overlap u = FIN_DE_CONMUTACION - alpha (degrees).
double SOLAPAMIENTO(double alpha, double l, double i, double tension);

// ---------------------------------------------------------------- [theory]
// The closed forms beside the read-outs. An overlap has a value only while the commutation
// can complete; past that (a commutation failure) the formula's value is NaN, which the
// T window and --theory print as "-": no number is shown that the circuit cannot have.

// The arc cosine in degrees, NaN when c leaves [-1, 1] (no angle has that cosine).
double ARCOSENO(double c);
// The overlap u (degrees) from cos(alpha + u) = cos(alpha) - 2 w L I / (sqrt(3) tension) on
// a network of angular frequency w; NaN when the right-hand side leaves [-1, 1].
double SOLAPAMIENTO_TEORICO(double alpha, double w, double l, double i, double tension);
// The mean output (3 sqrt(3) / pi) tension cos(alpha) - 3 w L I / pi of a six-pulse bridge
// with overlap (tension the phase peak: 1.35 times the line voltage).
double UD_TEORICA(double alpha, double w, double l, double i, double tension);

// Registers the closed forms of a rectifier's read-outs for its settings (firing angle,
// commutation inductance, the load's constant current and the phase peak): the overlap
// `etiqueta_u` = arccos(cos(alpha) - 2 W L I / (sqrt(3) U)) - alpha, and, when not null,
// the mean output `etiqueta_ud` = (3 sqrt(3) U / pi) cos(alpha) - 3 W L I / pi.
void TEORIA_RECTIFICADOR(const char* etiqueta_u, const char* etiqueta_ud, const double& ALPHA, const double& L,
                         double I, const double& TENSION);
// Registers the angles of a bridge in inverter mode, read-outs beta, "u" and "Gama": the
// advance 180 - alpha, the overlap of TEORIA_RECTIFICADOR with the current corriente()
// (named in the formula by texto_i, e.g. "I = 1 A"), the extinction 180 - alpha - u; u
// and Gama only while the commutation completes.
void TEORIA_INVERSOR(const double& ALPHA, const double& L, std::function<double()> corriente, const char* texto_i,
                     const double& TENSION);

// ---------------------------------------------------------------- [csv names]
// Names the six line-voltage channels of TRAZAR_LINEAS "uRS" .. "uTS" (V).
void NOMBRAR_LINEAS(const std::array<int32_t, 6>& canales);
// Names a channel that draws escala * (current of thyristor K) + base "iTK" (A).
void NOMBRAR_TIRISTOR(int32_t canal, int32_t K, double escala, double base);

// ---------------------------------------------------------------- [screen]
// INICIO part: NN, NINDEP, the window TINICIAL .. TFINAL with DTMAX0 and DTMIN = DTMAX0/100,
// PASODIVISOR 6, TMAXTMIN 1000, the plotter's window; the inductor currents x0 into
// X0[1..]; GRIDX 12 (or gridx), GRIDY 8, SUBPLOT(1, filas). The window is already open.
struct Ventana {
  int32_t NN, NINDEP;
  double TINICIAL, TFINAL, DTMAX0;
  int32_t filas;
  int32_t gridx = 12;
};
void PANTALLA(const Ventana& v, std::initializer_list<double> x0);
using protocolo::COLOREAR;
using protocolo::DEFINIR_MARCOS;
using protocolo::Marco;
using protocolo::SUPERPONER;
// The title of the output-voltage frame of the one-network bridges.
inline constexpr const char* TITULO_UD_Y_LINEAS =
    "(Azul):Ud.  vRS         vRT         vST         vSR          vTR          vTS";

// ---------------------------------------------------------------- [per step]
// GRADOS of the present step: 18000 T, less whole periods when that reaches 360.
double GRADOS_DE(double T);
// Start of the drawing of a step: TRAXP_T := T.
void TIEMPO_DEL_TRAZO();
// The window column of the sample drawn last (ENX), plus extra pixels.
int32_t COLUMNA(int32_t extra = 0);
// The window row of the point that channel canal's last segment started from (ENYn):
// after a stroke (value, then baseline) the row of the value.
int32_t FILA(int32_t canal);
// The window row of channel canal's last point.
int32_t FILA_DE_PLUMA(int32_t canal);
// A coordinate laid out for 480 lines, on the present canvas (scaled as a whole).
int32_t Y(double n);
// A row laid out for the frames of SUBPLOT(1, filas) on 480 lines with 24-pixel top and
// 12-pixel bottom margins, moved to the same place of the present frames: a row in a
// plot area keeps its fraction of that plot area's height (so it marks the same value
// of the traces), a row in a margin its fraction of that margin.
int32_t FILA_480(double n);
// The row d pixels (of that layout) below the window row fila (a trace's row, FILA),
// kept inside the plot area it falls in: a mark drawn from it never reaches a margin,
// which the end of a sweep does not clear.
int32_t FILA_DESDE(int32_t fila, double d);
// TRAZO(canal, a), then TRAZO(canal, b): a stroke at the present time that, repeated
// every step, fills the area between a and b.
using puente3::TRAZO_DOBLE;
// TRAZO drawn three pixels wide (SETLINESTYLE(0, 0, 3) .. SETLINESTYLE(0, 0, 0)), or
// normal when not grueso.
void TRAZO_GRUESO(int32_t canal, double valor, bool grueso = true);
// The six line voltages vRS, vRT, vST, vSR, vTR, vTS of a plan's generators on canales.
void TRAZAR_LINEAS(const Plan& p, const std::array<int32_t, 6>& canales);
// The voltage across the outgoing upper valve of phase S in the inverters (thyristor 3),
// drawn over base: with a = ALPHA - 90 + u, escala * vST while a + 1 < G < a + 120 (T5
// holds the rail), escala * vSR while a + 120 < G < a + 239 - u (T1 holds it), else 0.
double TENSION_T3(const Plan& p, double ALPHA, double u, double G, double escala, double base);

// ---------------------------------------------------------------- [end of sweep]
// When the present step reached TFINAL: for channels 0 .. ultimo BORRECANAL(c, 0),
// DESLIGUE, BORDE, GRID, LINEA0; then propio (the unit's end work, if any); then the time
// wrap T := T - TFINAL + TINICIAL. True when the sweep ended.
bool CERRAR_BARRIDO(int32_t ultimo, void (*propio)() = nullptr);

// ---------------------------------------------------------------- [panel]
// A three-line text block on a row, to the operable list (INSERT) or to the read-outs
// (INSERTDISPLAY).
void TEXTO(int32_t fila, const char* arriba, const char* medio, const char* abajo,
           bool lectura = false);
using puente3::CONTROL_PANEL;  // stepped control bound to a variable, named for --set
using puente3::LECTURA_PANEL;  // two-value read-out

}  // namespace puente4
