// puente12 - what the chapter-6 simulations of the two-way 12-pulse converter share: the
// circuit (two six-pulse thyristor bridges in series, one fed from a delta-connected and
// one from a star-connected secondary, 30 degrees apart), its firing, the quantities
// measured on it, the gate blocks, the end of a sweep, the six-frame screen of two units
// and the run procedure's fixed order.
//
// Sections: [constants] [node plan] [globals of a unit] [circuit] [firing]
//           [measured quantities] [screen] [per step] [end of sweep]
//           [six-frame screen] [theory and CSV names] [run and panel]
//
// Screen coordinates. Heights of annotations are laid out for a screen of 480 lines and
// go through protocolo::PIX. The columns and rows of the present sample are taken from the
// plotter and the traced frame's own edges (COLUMNA, FILA), so that the dimension lines
// stand on the events they mark at any canvas size and in either column of frames.
#pragma once

#include <array>
#include <string>
#include <cstdint>
#include <initializer_list>

#include "engine/filusr.h"
#include "experiments/ch3/puente3.h"

namespace memorias {
class TMEMORIA;
}

namespace puente12 {

// ---------------------------------------------------------------- [constants]
using puente3::PERIODO;  // 0.02 s
using puente3::SEXRAD;   // radians per degree
using puente3::W;        // 314.159... rad/s
constexpr int32_t NPUNTOS = 1024;                   // points of a one-period memory
constexpr double MUESTREO = PERIODO / NPUNTOS;      // 1.953125e-05 s
constexpr double TENSION_FASE = 311.0;              // star secondary phase peak (V)
constexpr double RAIZ3 = 1.7320508075688772;
constexpr double E_LINEA = 538.6678011539208;       // 311*sqrt(3): line-voltage peak (V)
constexpr double DESFASE_TRIANGULO = 0.5235987755982988;  // the delta side lags by 30 degrees

// ---------------------------------------------------------------- [node plan]
// Bridge B, fed from the delta secondary (firing DISPARO1): inputs u, v, w at nodes 1, 2,
// 3, rails 4 (+) and 5 (-). Bridge A, fed from the star secondary (DISPARO2): inputs x,
// y, z at 6, 7, 8, rails 9 (+) and 0. The link R(9, 5, 1) puts them in series; the
// output is node 4 against ground.
constexpr int32_t NODOS = 21;
constexpr int32_t FUENTES = 6;  // NINDEP
constexpr int32_t SALIDA = 4;        // converter output, positive rail of B
constexpr int32_t NEGATIVO_B = 5;    // negative rail of B
constexpr int32_t POSITIVO_A = 9;    // positive rail of A
constexpr int32_t CARGA = 11;        // between the load resistor and the rest of the load
constexpr int32_t NEUTRO = 10;       // star neutral
constexpr std::array<int32_t, 3> FASES{17, 18, 19};  // star phases R, S, T

// ---------------------------------------------------------------- [globals of a unit]
// The module globals that every unit of the chapter has (one set per unit).
struct Comunes {
  double ALPHA = 0.0;           // firing angle of both bridges (degrees)
  double GRADOS = 0.0;          // electrical angle 0..360 (degrees)
  double L_CONMU = 0.0;         // series inductance per phase (H); 0 where there is none
  double U = 0.0;               // overlap angle shown on the panel (degrees)
  double IR_RED = 0.0;          // network phase-R current (A)
  double INTENSIDAD = 0.0;      // dc load current (A)
  double VALOR_MEDIO_UD = 0.0;  // mean output voltage of the last sweep (V)
  memorias::TMEMORIA* MEM1 = nullptr;
  memorias::TMEMORIA* MEM2 = nullptr;
  // Units with a spectrum of the network current: the rms value of its harmonics 0..40
  // over the fundamental's, from MEM1's FFT at the end of the last sweep (0 before).
  std::array<double, 41> ARMONICOS_RED{};
};

// ---------------------------------------------------------------- [circuit]
// FUNCSR of every unit: RF[1] = RF[4] = sin(W T), RF[2] = RF[5] = sin(W T - 120 deg),
// RF[3] = RF[6] = sin(W T - 240 deg).
void FUNCSR(double T);

// The secondaries and what joins them to the bridges (CIRT1 before the load).
struct Red {
  double tension_fase = TENSION_FASE;  // star phase peak; the delta's line peak is sqrt(3) times
  bool inductancias = true;  // series L_CONMU with 1 kOhm across, else ideal shorts
  double L_CONMU = 0.0;
  // The delta side's sensing resistors entered before the star-side inductances (the order
  // of one unit); otherwise all three after all six series elements.
  bool sensores_intercalados = false;
};
// Delta secondary VG(1, 14, 13, E), VG(2, 12, 14, E), VG(3, 13, 15, E) (node 12 stands
// for 15, since three generators around one loop are refused); star secondary VG(4..6,
// 10, 17..19, tension_fase); the six series elements (13-16, 14-21, 15-3, 17-20, 18-7,
// 19-8), inductors X[1..6] in this order when present; sensing resistors 16-1, 21-2,
// 20-6 of 0.01 ohm.
void RED(const Red& red);
// The load and the link: R(4, 11, r), a 1 A current source from 11 to ground, R(9, 5, 1).
void CARGA_CORRIENTE(double r);
// The load and the link: R(4, 11, r), L(11, 0, l), R(9, 5, 1).
void CARGA_RL(double r, double l);
// CIRT2 of every unit: the six thyristors of B (gates DISPARO1(1..6)), then the six of A
// (DISPARO2(1..6)), each bridge's K-th call being thyristor K in firing order.
void VALVULAS(double ALPHA);

// ---------------------------------------------------------------- [firing]
// Gate of thyristor K (1..6) of bridge A at time T: on from the electrical angle
// ALPHA + 30 + (K - 1)*60 to 210 + (K - 1)*60 (the chapter-3 rule).
bool COMPUERTA_A(int32_t K, double ALPHA, double T);
// The same for bridge B, 30 degrees later.
bool COMPUERTA_B(int32_t K, double ALPHA, double T);
// At the engine's present time: DISPARO1 is bridge B's, DISPARO2 bridge A's.
bool DISPARO1(int32_t K, double ALPHA);
bool DISPARO2(int32_t K, double ALPHA);

// ---------------------------------------------------------------- [measured quantities]
// The electrical angle 18000*T brought into 0..360 as the units do (T may run a little
// past a period before the wrap).
double GRADOS(double T);
// The network phase-R current (iU - iV)/(2*sqrt(3)) + iX/2 from the bridges' input
// currents iU, iV, iX across their sensing resistors.
double CORRIENTE_RED();
// The overlap shown on the panel (degrees): puente3::SOLAPE_DEL_PANEL of cos(ALPHA) - K.
double SOLAPE(double ALPHA, double K);
// Output voltages: the whole converter V[4], bridge B V[4] - V[5], bridge A V[9].
double UD();
double UD_B();
double UD_A();
// The star phase voltages (V[17..19] - V[10]).
double TENSION_ESTRELLA(int32_t fase);

// ---------------------------------------------------------------- [screen]
// INICIO's part of every unit: NN = 21, NINDEP = 6, the one-period window with DTMAX0 and
// DTMIN = DTMAX0/100, the series inductors' starting currents when inductancias, the
// load inductor's (X[7], or X[1] without series inductors) when con_carga_l, GRIDX = 12,
// GRIDY = 12. The graphics window is open already (the panel opened it).
void VENTANA(double DTMAX0, bool inductancias, bool con_carga_l, double x0_carga);

// ---------------------------------------------------------------- [per step]
// Gate blocks: for K = 1..6 a block of height alto on baseline -10 K on canales_b[K-1]
// while DISPARO1(K) is on, then the same for DISPARO2(K) on canales_a over the
// baselines -10 (6 + K).
using SeisCanales = std::array<int32_t, 6>;
void TRAZAR_DISPAROS(const SeisCanales& canales_b, const SeisCanales& canales_a, double alto,
                     double ALPHA);
// The window column one pixel right of the sample drawn last, which was drawn on channel
// canal (PUNTOX is relative to that channel's frame), and the window row of that sample.
int32_t COLUMNA(int32_t canal);
int32_t FILA(int32_t canal);
// The lane numbers of the gate blocks beside frame canal: for K = 1..6 "K" at the middle
// of the block of height alto on -10 K, and again on -10 (6 + K).
void ROTULAR_DISPAROS(int32_t canal, double alto);
// The dimension line of a firing delay at heights given on the 480-line screen.
void ANOTAR_ALPHA(int32_t numero, double desde, double hasta, double grados, int32_t enx,
                  int32_t y, int32_t y1a, int32_t y1b, int32_t y2a, int32_t y2b);
// The twelve valves entered by the last VALVULAS (currents, voltages and conduction)
// recorded for the measured overlap and extinction angle (scope/valvulas.h): the
// delta-fed bridge B as "A" and the star-fed bridge A as "B", as the units' legends name
// them, both giving the panel's u.
void MEDIR_VALVULAS();
// The start of PESCA of every unit: the valves recorded (MEDIR_VALVULAS), GRADOS, IR_RED.
void COMENZAR_PASO(Comunes& g);

// ---------------------------------------------------------------- [end of sweep]
// When T >= TFINAL: the frames 0..ultimo cleared to black, pens lifted, borders, GRID and
// LINEA0 except on sin_grilla; true then (the unit does its memory work and then
// RETROCEDER_TIEMPO).
bool CERRAR_BARRIDO(int32_t ultimo, std::initializer_list<int32_t> sin_grilla = {});
using puente3::RETROCEDER_TIEMPO;
// The common end of the memories: MEM1's FFT and spectrum plot (by the procedure given),
// MEM1 rewound, VALOR_MEDIO_UD := MEM2's mean, MEM2 rewound, the time wrap. With a
// spectrum, ARMONICOS_RED is taken from MEM1's FFT.
void CERRAR_MEMORIAS(Comunes& g, void (*espectro)(const memorias::TMEMORIA&));

// ---------------------------------------------------------------- [six-frame screen]
// The screen of the two units with six frames (SUBPLOT(2, 3), channels 0 to 26), with
// the CSV names of its traces: the voltages of the bridges' current-sensing resistors
// are traced escala_corrientes times, the load current escala_id times.
void PANTALLA_SEIS_MARCOS(double escala_corrientes, double escala_id);
// What differs between them per step.
// The Y label of the six-frame screen's output frame (3): the voltages drawn as they are
// on a grid of 120 V per division, the load current beside them.
inline constexpr const char* ROTULO_Y_UD = "120 VOL/Div.      id";
// The input frame's labels, beside the phase voltages (drawn at 0.6 on 100 per division)
// and the line voltages (at 0.4).
inline constexpr const char* ROTULO_Y_FASES = "167 V/DIV";
inline constexpr const char* ROTULO_Y_LINEAS = "250 V/DIV";
// The channel traced last in a step of the six-frame screen (a gate lane of frame 4, in
// the right-hand column).
constexpr int32_t ULTIMO_CANAL_SEIS_MARCOS = 26;
struct SeisMarcos {
  double K_SOLAPE;          // K of the overlap, from INTENSIDAD and L_CONMU
  int32_t enx;              // column of the annotations (COLUMNA of the last traced channel)
  double escala_corrientes;  // bridge input currents: their 0.01 ohm sensors' voltages, per volt
  double R_CARGA;           // load resistor (current = (V[4] - V[11]) / R_CARGA)
  double escala_id;         // the load current's trace, per ampere
};
// Its PESCA after COMENZAR_PASO and the unit's INTENSIDAD and K: the memories, U, the
// annotations, the traces, the gate blocks (height 3) and the end of the sweep.
void PASO_SEIS_MARCOS(Comunes& g, const SeisMarcos& s);

// ---------------------------------------------------------------- [theory and CSV names]
// Closed forms of the converter, two ideal six-pulse bridges in series fed from
// secondaries of phase peak `tension` (line peak sqrt(3) times), series inductance l per
// phase, dc current i; angles in degrees.
// One bridge without overlap: 1.35 times the line rms voltage, 3 sqrt(3) tension/pi cos(alpha).
double UD_PUENTE(double alpha, double tension);
// The overlap u of cos(alpha + u) = cos(alpha) - 2 w l i / (sqrt(3) tension).
double SOLAPE_TEORICO(double alpha, double l, double i, double tension);
// The whole converter's mean: 2 (UD_PUENTE - 3 w l i / pi).
double UD_CONVERTIDOR(double alpha, double l, double i, double tension);
// The dc current on a load resistor r (the load's inductance takes no mean voltage), in
// continuous conduction: i = UD_CONVERTIDOR / r, that is 2 UD_PUENTE / (r + 6 w l / pi).
double I_RESISTENCIA(double alpha, double l, double r, double tension);

// What a unit registers: the labels of its read-outs that have a closed form (null: the
// unit has no such read-out, or it is no measurement; the load current is read at an
// instant, so it has none), the source's phase peak, the load (null r_carga: the
// constant 1 A source; else the R-L load's resistor, where the formulas hold in
// continuous conduction, which the ideal twelve-pulse voltage keeps up to 75 degrees:
// beyond, their value is NaN, no figure being right for every load) and whether its
// spectrum of the network current gets the lines I5/I1, I7/I1 (0, cancelled between the
// bridges) and I11/I1, I13/I1 (1/h, reduced by the overlap when there is series
// inductance; on the R-L load the current is taken as smooth, which the largest load
// inductances and small firing angles come close to).
struct Teorias {
  const char* u = nullptr;
  const char* ud = nullptr;
  const double* tension = nullptr;
  const double* r_carga = nullptr;
  bool armonicos = false;
  bool inductancias = true;
};
// Registers the formulas of a unit (in its run procedure, before PASEO); L is g.L_CONMU,
// I the 1 A source or, on the R-L load, I_RESISTENCIA.
constexpr double ALPHA_CONTINUA = 75.0;
void TEORIA(Comunes& g, const Teorias& t);

// CSV names of the gate blocks of TRAZAR_DISPAROS (height alto): the DISPARO1 lanes
// canales_1 as nombre_1 + "1".."6", the DISPARO2 lanes as nombre_2 + "1".."6", each
// 0 or 1.
void NOMBRAR_DISPAROS(const SeisCanales& canales_1, const char* nombre_1, const SeisCanales& canales_2,
                      const char* nombre_2, double alto);

// ---------------------------------------------------------------- [run and panel]
// The hooks of one unit (FUNCSR and FIN are this module's), its parameters' set-up, its
// memories (1 or 2) and the procedure that creates its panel items.
struct Unidad {
  void (*INICIALIZACION_PARAMETROS)();
  filusr::EXTPROC CIRT1;
  filusr::EXTPROC CIRT2;
  filusr::EXTPROC INICIO;
  filusr::EXTPROC PESCA;
  void (*panel)();
};
// The run procedure's fixed order: INICIALIZACION_PARAMETROS; the six hooks; ucntrl::INIT;
// the memories (one period of NPUNTOS points each; MEM2 only when dos_memorias); the
// panel; protocolo::PASEO; the memories freed. Returns only from a batch run. The memories
// are named for their spectra: with two, MEM1 records the network current (named
// nombre_red, as the unit's CSV calls it) and MEM2 the output "ud"; alone, MEM1 is "ud".
void CORRER(Comunes& g, const Unidad& u, bool dos_memorias, const std::string& nombre_red = "iR_red");
// FIN of every unit: leaves the run (protocolo::FIN_DIRECTO).
void FIN();

// A three-line text block on a row (list of the operable controls, as the units have it).
void TEXTO(int32_t fila, const char* arriba, const char* medio, const char* abajo);
// The block on row 0 of every unit: "CONVERTIDOR EN CONEXION 12 PULSOS DOS VIAS".
void TEXTO_CONVERTIDOR();
// The time and the electrical angle on a row: "Tiempo" (s, 3 decimals), "Grados" (none).
void LECTURA_TIEMPO(int32_t fila, Comunes& g);
using puente3::CONTROL_PANEL;
using puente3::LECTURA_PANEL;

}  // namespace puente12
