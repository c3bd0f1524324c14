// puente3 - what the chapter-3 simulations of the six-pulse thyristor bridge share: node
// plans, sources, valves and firing rule, thyristor and line quantities, the stacked
// current traces, frame set-up, the mean-value sampling window, the end of a sweep, the
// line-voltage and commutation labels, and the run procedure's fixed order.
//
// Sections: [constants] [node plans] [circuit] [firing] [measured quantities]
//           [screen] [per step] [labels] [mean-value window] [end of sweep]
//           [screen of two units] [hooks of the bridge being run] [run and panel]
//
// Screen coordinates. The y values and rectangles of annotations are laid out for a
// screen of 480 lines; the helpers below pass them through protocolo::PIX so that they
// fall on the same place of the frames at any canvas size. Horizontal positions are taken
// from the plotter (PUNTOX, frame-relative) plus the small literal offsets of each unit
// (+21, +24), which stay as they are: the frames' left margin (4 * QUITA = 20 pixels) does
// not change with the canvas.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

#include "experiments/common/protocolo.h"
#include "engine/filusr.h"

namespace memorias {
class TMEMORIA;
}

namespace puente3 {

// ---------------------------------------------------------------- [constants]
constexpr double W = 314.1592653589793;        // angular frequency of the 50 Hz network (rad/s)
constexpr double SEXRAD = 0.017453292519943295;  // radians per degree
constexpr double PERIODO = 0.02;                // network period (s)
constexpr double DESFASE_S = 2.0943951023931953;  // 2*pi/3: phase S lags R
constexpr double DESFASE_T = 4.1887902047863905;  // 4*pi/3: phase T lags R
constexpr double GRADOS_POR_SEGUNDO = 18000.0;  // electrical degrees per second
constexpr double TENSION_PICO = 311.0;          // peak phase-to-neutral voltage (V)

// ---------------------------------------------------------------- [node plans]
// Where the bridge's parts sit. The thyristors are numbered in firing order: T1, T3, T5
// join phases R, S, T to the positive rail; T4, T6, T2 join the negative rail (ground)
// to phases R, S, T. A thyristor whose terminal node differs from its phase node is fed
// through a sensing resistor, across which its current is measured.
struct PlanDeNodos {
  int32_t neutro;                 // common node of the three generators
  std::array<int32_t, 3> fase;    // phases R, S, T
  std::array<int32_t, 3> anodo;   // anodes of T1, T3, T5 (upper valve of R, S, T)
  std::array<int32_t, 3> catodo;  // cathodes of T4, T6, T2 (lower valve of R, S, T)
  int32_t positivo;               // positive rail; the negative rail is ground
};

// The bridges with a sensing resistor in every valve: phases 1, 2, 3, neutral 11, upper
// valves fed from 4, 5, 6, lower valves from 8, 9, 10, positive rail 7.
inline constexpr PlanDeNodos PLAN_SENSADO{11, {1, 2, 3}, {4, 5, 6}, {8, 9, 10}, 7};
// The bridges with an L-E-R load: neutral 1, phases 4, 5, 6 fed straight to the valves,
// positive rail 7.
inline constexpr PlanDeNodos PLAN_CARGA_LER{1, {4, 5, 6}, {4, 5, 6}, {4, 5, 6}, 7};
// As PLAN_CARGA_LER, with T1 and T4 fed from node 8 through one sensing resistor in phase R.
inline constexpr PlanDeNodos PLAN_CARGA_LER_SENSADO_R{1, {4, 5, 6}, {8, 5, 6}, {8, 5, 6}, 7};

// ---------------------------------------------------------------- [circuit]
// FUNCSR of every bridge: RF[1..3] = the three unit sines of phases R, S, T at time T.
void FUNCSR(double T);

// CIRT1 part: the three 311 V peak generators VG(k, neutral, phase k, 311), k = 1..3.
void FUENTES(const PlanDeNodos& plan);
// CIRT1 part: the sensing resistors of value r, in the order R-S-T of the upper valves,
// then R-S-T of the lower valves; a valve fed straight from its phase has none, and two
// valves fed from one node share one.
void SENSORES(const PlanDeNodos& plan, double r);

// CIRT1 part of the sensed bridges: FUENTES and SENSORES of PLAN_SENSADO.
void FUENTES_Y_SENSORES(double r);

enum class Valvula { TH, THMI, DIODO };
using ClasesDeValvulas = std::array<Valvula, 6>;  // the kind of T1 .. T6
inline constexpr ClasesDeValvulas PUENTE_TH{Valvula::TH, Valvula::TH, Valvula::TH,
                                           Valvula::TH, Valvula::TH, Valvula::TH};
inline constexpr ClasesDeValvulas PUENTE_THMI{Valvula::THMI, Valvula::THMI, Valvula::THMI,
                                             Valvula::THMI, Valvula::THMI, Valvula::THMI};
// Half-controlled bridge: thyristors above, diodes in the places of T2, T4, T6.
inline constexpr ClasesDeValvulas PUENTE_MIXTO{Valvula::THMI, Valvula::DIODO, Valvula::THMI,
                                              Valvula::DIODO, Valvula::THMI, Valvula::DIODO};

// CIRT2 part: the six valves in the order T1 .. T6, each thyristor K with the gate
// DISPARO(K, ALPHA) at the engine's present time.
void VALVULAS(const PlanDeNodos& plan, const ClasesDeValvulas& clases, double ALPHA);

// ---------------------------------------------------------------- [firing]
// Gate of thyristor K (1..6) at time T for the firing angle ALPHA (degrees): on from the
// electrical angle ALPHA + 30 + (K - 1)*60 to 210 + (K - 1)*60 (angles of phase R, modulo
// 360), i.e. with theta = W*T - 2*pi/3 - (K - 1)*pi/3, sin(theta) >= -cos(ALPHA) and
// cos(theta) >= 0. A pure function, for the firing and for tests.
bool COMPUERTA(int32_t K, double ALPHA, double T);
// The same at the engine's present time variable::T.
bool DISPARO(int32_t K, double ALPHA);

// ---------------------------------------------------------------- [measured quantities]
// Currents of T1 .. T6 (A): the voltage across each valve's sensing resistor over r.
std::array<double, 6> CORRIENTES(const PlanDeNodos& plan, double r);
// Current of phase R (A), iT1 - iT4, from its sensing resistor(s) of value r.
double CORRIENTE_FASE_R(const PlanDeNodos& plan, double r);
// Line voltages uRS, uST, uTR, uSR, uTS, uRT (V).
std::array<double, 6> TENSIONES_DE_LINEA(const PlanDeNodos& plan);
// A current drawn only as on or off: a block of height 10 while it exceeds 8 A.
double BLOQUE_ENCENDIDO(double corriente);

// ---------------------------------------------------------------- [screen]
// INICIO part: NN, NINDEP = 3, the time window TINICIAL = 0 .. TFINAL with DTMAX0 and
// DTMIN = DTMAX0 / divisor_dtmin, PASODIVISOR 6, TMAXTMIN 1000; then the plotter's window
// (TRAXP_TINICIAL, TRAXP_TFINAL), INICIEGR, GRIDX, GRIDY and SUBPLOT(1, filas).
struct Ventana {
  int32_t NN;
  double TFINAL;         // 0.02 (one period) or 0.04 (two)
  double DTMAX0;
  double divisor_dtmin;  // 100, or 10
  int32_t GRIDX;         // 12, or 24
  int32_t GRIDY;         // the common division count: 10, or 8
  int32_t filas;         // frames stacked from the top
};
void PREPARAR_PANTALLA(const Ventana& v);

// Frames, superposed channels and colours are set up with the protocol's helpers.
using protocolo::COLOREAR;
using protocolo::Color;
using protocolo::DEFINIR_MARCOS;
using protocolo::Marco;
using protocolo::SUPERPONER;
// The frame of the output voltage with the six line voltages, shared by most bridges:
// "uD(t) (amarillo) y tensiones de linea: ..." with "30º/DIV" and the given Y label.
Marco MARCO_UD_Y_LINEAS(int32_t canal, double y0, double dy, const char* ylabel);
// The six line-voltage channels (uRS, uST, uTR, uSR, uTS, uRT) in red, black, blue, red,
// black, blue.
using SeisCanales = std::array<int32_t, 6>;
void COLOREAR_LINEAS(const SeisCanales& canales);
// CSV names: the six line channels uRS, uST, uTR, uSR, uTS, uRT [V] (each name followed
// by sufijo, for a second set drawn as a reference); the thyristor channels iT1 .. iT6 [A]
// with their lane baselines (TRAZAR_TIRISTORES) taken out.
void NOMBRAR_LINEAS(const SeisCanales& canales, const char* sufijo = "");
void NOMBRAR_TIRISTORES(const SeisCanales& canales);
// The thyristor-current channels iT1 .. iT6 in T1 and T4 in their colours, the other
// four in dark grey.
void COLOREAR_TIRISTORES(const SeisCanales& canales, int color_t1, int color_t4);
// The screen of the sensed bridges (PLAN_SENSADO, NN nodes): one period with DTMAX0 =
// 5 us and DTMIN = DTMAX0 / 100, GRIDX 12 and GRIDY 10, SUBPLOT(1, filas); frame 0 the
// output voltage with the line voltages (-750 .. 750 V), frame 1 the stacked currents,
// then the unit's other frames.
void PANTALLA_DE_PUENTE(int32_t NN, int32_t filas, const Marco& corrientes,
                        std::initializer_list<Marco> otros);
// The frame of the spectrum of the phase-R current (the spectrum plot lays out its own
// scales and labels at every sweep): only its title.
Marco MARCO_ESPECTRO_FASE_R(int32_t canal);
// The channels of the bridge screens whose frame 0 holds uD (channel 0, yellow) with the
// six line voltages, and frame 1 the thyristor currents on TIRISTORES_EN_MARCO_1: the
// line channels are laid on frame 0 (in their colours), channels 6 to 10 and
// mas_en_marco_1 on frame 1 (T1 and T4 in their colours, the rest dark grey), the
// channels en_marco_2 on frame 2; then the colours otros. The CSV names of the lines, of
// the thyristors and of uD (channel 0, a band 20 V either side) are registered.
void COLOCAR_CANALES(const SeisCanales& lineas, std::initializer_list<int32_t> mas_en_marco_1,
                     std::initializer_list<int32_t> en_marco_2, int color_t1, int color_t4,
                     std::initializer_list<Color> otros);
// The stacked-current frame: 0 at the bottom, 10 A a division over its own division count
// (13 or 15: room for the six blocks, or seven), grid without zero marks.
Marco MARCO_CORRIENTES(int32_t canal, const char* titulo, const char* xlabel,
                       const char* ylabel, int32_t gridy);
// The frame of the phase-R current with the phase voltage as reference: -12.5 to 12.5 A,
// "2.5 A/DIV".
Marco MARCO_FASE_R(int32_t canal, const char* titulo, const char* xlabel);

// Channels of the three-frame bridge screens: the six line voltages in the output
// voltage's frame 0, and the six thyristor currents in frame 1.
inline constexpr SeisCanales LINEAS_EN_MARCO_0{3, 4, 5, 11, 12, 13};
inline constexpr SeisCanales TIRISTORES_EN_MARCO_1{1, 6, 7, 8, 9, 10};

// ---------------------------------------------------------------- [per step]
// Start of every PESCA: TRAXP_T := T, WT := 18000*T; returns ENX = PUNTOX + 21, the
// column next to the point drawn last.
int32_t COMENZAR_PASO(double& WT);
// TRAZO(canal, a), then TRAZO(canal, b): a vertical stroke at the present time; repeated
// every step it fills the area between a and b.
void TRAZO_DOBLE(int32_t canal, double a, double b);
// A thick trace: the value plus and minus media_anchura.
void TRAZO_GRUESO(int32_t canal, double valor, double media_anchura);
// The six line voltages on their channels (order of TENSIONES_DE_LINEA).
void TRAZAR_LINEAS(const SeisCanales& canales, const PlanDeNodos& plan);

// Stacked current blocks: each current drawn over its own baseline.
struct Bloque {
  int32_t canal;
  double corriente;  // A
  double base;
};
// First every block's value (current + base), in order, then every baseline, in order:
// each channel's pair draws a stroke, and the strokes fill the blocks.
void TRAZAR_BLOQUES(std::initializer_list<Bloque> bloques);
// The six thyristor currents iT1 .. iT6 on channels c[0..5] over the bases 110, 90, 70,
// 50, 30, 10 (a frame of 0 .. 130 or 150), optionally under one more block on top.
void TRAZAR_TIRISTORES(const SeisCanales& c, const std::array<double, 6>& i,
                       std::optional<Bloque> encima = std::nullopt);
// The dimension line of a firing delay: ANOTAR_EVENTO(numero, desde, desde + alpha, wt,
// enx, y, ya, yb, ya, yb, etiqueta) with the heights in 480-line coordinates.
void ANOTAR_ALPHA(int32_t numero, double desde, double alpha, double wt, int32_t enx,
                  int32_t y, int32_t ya, int32_t yb, const char* etiqueta);
// The top two frames of the sensed bridges (PLAN_SENSADO): the six line voltages on
// lineas, the output voltage V[7] as a band 40 V wide on channel 0, and the thyristor
// currents i stacked on TIRISTORES_EN_MARCO_1 (under the block encima, if any).
void TRAZAR_SALIDA_Y_CORRIENTES(const SeisCanales& lineas, const std::array<double, 6>& i,
                                std::optional<Bloque> encima = std::nullopt);
// The phase-R current from shunts of value r on canal_i, and the phase-R voltage times
// ESCALA_UR (311 V peak drawn as 12.4) on canal_u, for the sensed bridges.
constexpr double ESCALA_UR = 0.04;
void TRAZAR_FASE_R(int32_t canal_i, int32_t canal_u, double r);
// CSV names of those two channels: "iR [A]" and "uR_ref [V]" (the scale taken out).
void NOMBRAR_FASE_R(int32_t canal_i, int32_t canal_u);


// ---------------------------------------------------------------- [labels]
// The six line-voltage labels "uTS", "uRS", "uRT", "uST", "uSR", "uTR" at the angles 6,
// 66, 126, 186, 246, 300, in black, red, blue, black, red, blue: ANOTAR_TEXTO numbers
// primer_numero .. primer_numero + 5, at height y (480-line coordinates).
void ANOTAR_LINEAS(int32_t primer_numero, double wt, int32_t enx, int32_t y);

// Commutation labels, tied to the angles a + ALPHA with a = 20, 80, 140, 200, 260, 320.
enum class Conmutacion {
  FLECHAS,  // "5->1" .. "4->6", one valve handing over to the next
  PARES,    // "1 y 6" .. "5 y 6", the pair that conducts (discontinuous current)
  NINGUNA,  // no label
};
// The label set of the resistive bridges: arrows below 61 degrees, pairs from 61 up to
// below 121, none from 121 on.
Conmutacion CONMUTACION_RESISTIVA(double ALPHA);
// The angle limit of a label set: 345 for the arrows, 340 for the pairs.
double LIMITE_DE_ETIQUETA(Conmutacion juego);
// Where a label tied to a + ALPHA is drawn: at a + ALPHA below the limit, at
// a + ALPHA - 360 above 360, not at all in between. The first three labels (a = 20, 80,
// 140) are drawn at a + ALPHA always.
std::optional<double> ANGULO_DE_ETIQUETA(int32_t indice, double ALPHA, double limite);
// The text of label indice (0..5) of a set.
const char* TEXTO_DE_CONMUTACION(Conmutacion juego, int32_t indice);
// The six labels of a set with ANOTAR_TEXTO numbers primer_numero .. + 5 at height y
// (480-line coordinates), label k in colores[k % 2]; nothing for NINGUNA.
void ANOTAR_CONMUTACIONES(Conmutacion juego, int32_t primer_numero, double ALPHA, double wt,
                          int32_t enx, int32_t y, std::array<int, 2> colores);

// ---------------------------------------------------------------- [mean-value window]
// One quantity measured over the window: the memory that records it, where its mean is
// shown, the value recorded at this step, and an optional correction of the shown mean
// (anterior: the value shown so far; medido: the window's mean).
struct Medida {
  memorias::TMEMORIA* memoria;
  double* resultado;
  double senal;
  double (*correccion)(double anterior, double medido) = nullptr;
};
// The window of length TW = PERIODO / D (D = 6: 60 degrees; D = 3: 120 degrees), run at
// every PESCA after the traces. If TMUESTRA reached TW at the previous step, the window is
// complete: TMUESTRA := 0, NMUESTRA += 1, and for each quantity in order FFT, the mean
// (corrected) into its result, RETROCESOBARRIDO(TW). Otherwise TMUESTRA := T -
// NMUESTRA * PERIODO / D. Then every memory records (TMUESTRA, senal). A window still open
// when the sweep ends is not evaluated (the end of sweep puts TMUESTRA and NMUESTRA to 0).
void VENTANA_MEDIA(double& TMUESTRA, double& NMUESTRA, int32_t D,
                   std::initializer_list<Medida> medidas);
// The state of a unit's mean-value window: the time within the present window, the
// windows completed in this sweep, and the memory of the output voltage.
struct VentanaDeMedia {
  double TMUESTRA = 0.0;
  double NMUESTRA = 0.0;
  memorias::TMEMORIA* MEM1 = nullptr;
};
// The module globals of a sensed bridge unit that the shared code serves, with its data:
// the firing angle, the present angle, the mean output voltage shown and its window (null
// in a unit that shows no mean), the shunt resistance, the windows per period D and the
// unit's correction of the shown mean.
struct Globales {
  double* ALPHA;
  double* WT;
  double* UD;
  VentanaDeMedia* ventana;
  double RSHUNT;
  int32_t D = 6;
  double (*correccion)(double anterior, double medido) = nullptr;
};
// VENTANA_MEDIA of the output voltage V[7] into UD.
void MEDIR_SALIDA(const Globales& g);
// The correction of the four bridges of 60-degree windows with constant current or
// resistive load: a mean between -2 and 2 V (exclusive) is shown as 0.
double CERO_CERCA_DE_CERO(double anterior, double medido);

// ---------------------------------------------------------------- [end of sweep]
// True when the present step reached the end of the window (T >= TFINAL).
bool FIN_DE_BARRIDO();
// Repaints the frames for the next sweep: for every channel 0 .. ultimo, BORRECANAL(c, 0),
// DESLIGUE(c), BORDE; then a channel of the stacked-current frame gets its grid with
// gridy_corrientes divisions (and no zero marks), a channel listed in sin_grilla nothing
// more (a spectrum, redrawn by its plot), every other GRID and LINEA0. GRIDY is left at
// gridy_comun.
void BORRAR_CANALES(int32_t ultimo, std::initializer_list<int32_t> corrientes,
                    int32_t gridy_corrientes, int32_t gridy_comun,
                    std::initializer_list<int32_t> sin_grilla = {});
// The end of a sweep of the bridges, when FIN_DE_BARRIDO: the window of g (if any)
// back to 0, BORRAR_CANALES with the arguments given (the common division count
// being the present GRIDY), RETROCEDER_TIEMPO; true then, so that the unit adds its own
// end-of-sweep work (spectra), which reads no time. False, doing nothing, otherwise.
bool CERRAR_BARRIDO(const Globales* g, int32_t ultimo, std::initializer_list<int32_t> corrientes,
                    int32_t gridy_corrientes, std::initializer_list<int32_t> sin_grilla = {});
// The wrap of time at the end of a sweep: T := T - TFINAL + TINICIAL.
void RETROCEDER_TIEMPO();

// The end of a step of the bridges with a spectrum of the phase-R current on channel 3:
// the phase current and voltage on channels 2 and 14, the mean output voltage, the phase
// current recorded over the sweep in mem2; at the end of a sweep (channels 0 .. ultimo
// repainted, 3 without grid) the spectrum of harmonics 1 to 25 drawn when con_espectro,
// the grid counts restored, mem2 rewound by the sweep.
// The harmonics I_h / I_1 of that spectrum named in ARMONICOS_DE_FASE go into medidos
// (all 0 when no spectrum is drawn).
inline constexpr std::array<int32_t, 4> ARMONICOS_DE_FASE{5, 7, 11, 13};
using ArmonicosRelativos = std::array<double, ARMONICOS_DE_FASE.size()>;
void CERRAR_PASO_CON_ESPECTRO(const Globales& g, memorias::TMEMORIA& mem2, int32_t ultimo,
                              std::initializer_list<int32_t> corrientes,
                              int32_t gridy_corrientes, bool con_espectro,
                              ArmonicosRelativos& medidos);

// ---------------------------------------------------------------- [screen of two units]
// The screen of the constant-current and resistive bridges that show the voltage across
// T1 (three frames, channels 0 to 19): uD with the line voltages, the thyristor currents
// (T1 red), and uAK1 with the line voltages again. Only the title of the last frame
// differs between the two units that use it.
// CSV names: the lines, uD, iT1 .. iT6, the lines of the bottom frame as "uRS_ref" ..
// and "uAK1".
void PANTALLA_TENSION_T1(const char* titulo_tension_t1);
// Its PESCA: the annotations ("\xE0 para T1", line-voltage labels above the top frame
// and above the bottom one, commutation labels of the set juego above the currents), the
// traces with shunts of 0.001 ohm, the 60-degree window and the end of sweep.
void PASO_TENSION_T1(const Globales& g, Conmutacion juego);

// ------------------------------------------------- [hooks of the bridge being run]
// Hooks shared by several units, for the bridge whose globals CORRER (or CORRER_PUENTE)
// was given.
// CIRT1: the sources, the shunts and a 10 A load current drawn from the positive rail.
void CIRT1_CORRIENTE_CONSTANTE();
// CIRT1: the sources, the shunts and a 56 ohm load.
void CIRT1_RESISTIVA();
// CIRT2: six THMI thyristors.
void CIRT2_THMI();
// PESCA of the screen with the voltage across T1 (PASO_TENSION_T1), with the arrow labels
// always, or with the resistive bridge's label rule.
void PESCA_TENSION_T1_FLECHAS();
void PESCA_TENSION_T1_RESISTIVA();

// ---------------------------------------------------------------- [theory]
// Closed forms of the mean output voltage, with UD0 = 3*sqrt(3)*311/pi = 514.4 V (1.35
// times the 381 V line voltage): continuous current, UD0 cos(alpha); a resistive load (or
// a free-wheeling diode), the same up to 60 degrees, then UD0 (1 + cos(alpha + 60)) up to
// 120, then 0; the half-controlled bridge, (UD0 / 2)(1 + cos(alpha)).
inline const double UD0 = 3.0 * std::sqrt(3.0) * TENSION_PICO / 3.141592653589793;
double UD_CONTINUA(double alpha);
double UD_CORTADA(double alpha);
double UD_MIXTO(double alpha);
// The overlap a panel shows (degrees): u of cos(ALPHA + u) = COSENO, where COSENO =
// cos(ALPHA) less the commutation term is kept away from 0 (-1e-5 < COSENO < 1e-6 is
// taken as 1e-6), and the arc-cosine's branch follows COSENO's sign (past 90 degrees also
// below an ALPHA of 90 when the commutation term exceeds cos(ALPHA)).
double SOLAPE_DEL_PANEL(double ALPHA, double COSENO);
// Harmonic h (6k +- 1) of a bridge's phase current relative to its fundamental, for a
// firing angle alpha and an overlap u (degrees): each edge of the current has the shape of
// the commutation (a sinusoidal current of an inductive loop, di/dv ~ sin(alpha + v) for v
// from 0 to u), which multiplies harmonic h of the ideal 120-degree blocks (1/h of the
// fundamental) by F(h) = sqrt(A^2 + B^2 - 2AB cos(2 alpha + u)) / (cos alpha - cos(alpha + u)),
// A = sin((h-1) u/2)/(h-1) (u/2 for h = 1), B = sin((h+1) u/2)/(h+1); F = 1 without
// overlap. The ratio is F(h) / (h F(1)), exactly 1/h at u = 0.
double REDUCCION_POR_SOLAPE(int h, double alpha, double u);
double ARMONICO_CON_SOLAPE(int h, double alpha, double u);
enum class Media { CONTINUA, CORTADA, MIXTO };
// Registers the formula of the mean read-out `etiqueta` for the firing angle ALPHA.
void TEORIA_UD(const char* etiqueta, Media media, const double& ALPHA);
// An L-R load (r ohm, l henry): each pulse starts at theta0 = 60 + alpha degrees of its
// line voltage (the continuous pulse spans theta0 .. theta0 + 60) and, from a current of
// zero, i(theta) ~ sin(theta - phi) - sin(theta0 - phi) exp(-(theta - theta0) / tan phi)
// with tan phi = W l / r. The current dies at the extinction angle beta, its first zero
// after theta0; when that comes before theta0 + 60 the current is discontinuous. So
// Ud = UD0 (cos theta0 - cos b) with b = min(beta, theta0 + 60): UD_CONTINUA when
// continuous, UD_CORTADA for l = 0, 0 from 120 degrees on.
double UD_CARGA_RL(double alpha, double r, double l);
// Registers that formula for the read-out `etiqueta`, with the load of the unit (l read
// when the value is asked for).
void TEORIA_UD_RL(const char* etiqueta, const double& ALPHA, double r, const double& l);

// Harmonics of the phase-R current of a bridge carrying a constant current, as fractions
// of its fundamental (both for h = 1 .. 25 and any alpha where current flows):
// - with a free-wheeling diode, each thyristor conducts two blocks of w = min(60, 120 -
//   alpha) degrees 60 degrees apart (one 120-degree block up to 60 degrees), so
//   I_h / I_1 = |sin(h w/2) cos(30 h)| / (h sin(w/2) cos 30); 0 from 120 degrees on,
//   where no current flows;
// - the half-controlled bridge: a positive block from 30 + alpha and a negative one
//   ending at 330 degrees, both min(120, 180 - alpha) wide, so I_h / I_1 =
//   |sin(60 h) sin(h (180 - alpha)/2)| / (h sin 60 sin((180 - alpha)/2)), even harmonics
//   included.
double ARMONICO_RUEDA_LIBRE(int32_t h, double alpha);
double ARMONICO_MIXTO(int32_t h, double alpha);
enum class Espectro { RUEDA_LIBRE, MIXTO };
// Registers "I5/I1" .. "I13/I1" (ARMONICOS_DE_FASE) beside the values measured from the
// unit's spectrum (CERRAR_PASO_CON_ESPECTRO's medidos).
void TEORIA_ARMONICOS(Espectro espectro, const double& ALPHA, const ArmonicosRelativos& medidos);

// ---------------------------------------------------------------- [run and panel]
// The hooks of one bridge simulation (FUNCSR and FIN are the shared ones of this module)
// and the procedure that creates its panel items after ucntrl::INIT (null: none).
struct Unidad {
  filusr::EXTPROC CIRT1;
  filusr::EXTPROC CIRT2;
  filusr::EXTPROC INICIO;
  filusr::EXTPROC PESCA;
  void (*panel)();
};
// A waveform memory that the run procedure creates (sampling period, points, starting
// at time 0 with value 0) and frees after the run.
struct Memoria {
  memorias::TMEMORIA** destino;
  double periodo;
  int32_t puntos;
  std::string nombre, unidad;  // the quantity it records (memorias::TMEMORIA::NOMBRAR)
};
// The run procedure's fixed order after the unit set its parameters: QUITA := 5; the
// memories; CIRT1, CIRT2, FUNCSR, INICIO, PESCA, FIN into filusr; ucntrl::INIT; the panel;
// protocolo::PASEO; the memories freed (their pointers left null). Returns only from a
// batch run.
void CORRER(const Unidad& u, std::initializer_list<Memoria> memorias_de_la_unidad = {});
// The same for a sensed bridge whose globals g the hooks of the section above serve.
void CORRER(const Globales& g, const Unidad& u,
            std::initializer_list<Memoria> memorias_de_la_unidad = {});
// The panel of the bridges that show their mean output voltage: a text block on row 0,
// the firing-angle control (row 8, step paso), the unit's own items (Unidad::panel, if
// any), and on row 7 the mean (label etiqueta_ud, "V", no decimals) with the present angle
// (" grados", one decimal).
struct PanelDePuente {
  const char* arriba;
  const char* medio;
  const char* abajo;
  double paso;
  const char* etiqueta_ud;
};
// CORRER for such a bridge: UD starts at ud_inicial, its window at 0, and MEM1 is created
// with the period and points given (the other memories as listed).
void CORRER_PUENTE(const Globales& g, double ud_inicial, const Unidad& u, const PanelDePuente& p,
                   double periodo_mem1, int32_t puntos_mem1,
                   std::initializer_list<Memoria> otras_memorias = {});
// FIN of every bridge: the leave of protocolo::FIN_CERRANDO (the run returns to its caller).
void FIN();

// Panel items. A three-line text block on row 0 (read-only).
void TEXTO_PANEL(const char* arriba, const char* medio, const char* abajo);
// A two-value read-out on a row.
void LECTURA_PANEL(int32_t fila, const char* etiqueta1, const char* unidad1, int32_t decimales1,
                   double& valor1, const char* etiqueta2, const char* unidad2,
                   int32_t decimales2, double& valor2);
// A stepped control on a row, bound to variable (in display units times the unit's
// prefix factor) and named for the command line's --set.
void CONTROL_PANEL(int32_t fila, const char* etiqueta, const char* unidad, int32_t decimales,
                   double minimo, double maximo, double inicial, double paso, double& variable,
                   const char* nombre);
// The firing-angle control of every bridge: row 8, " Disparo", 0 to 170 degrees, start 30,
// no decimals, named "ALPHA".
void CONTROL_DISPARO(double& ALPHA, double paso);

}  // namespace puente3
