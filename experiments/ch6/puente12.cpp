// puente12 - the two-way 12-pulse converter shared by the chapter-6 simulations.
#include "experiments/ch6/puente12.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/lib_basi.h"
#include "engine/variable.h"
#include "experiments/common/protocolo.h"
#include "gfx/graph.h"
#include "panel/dibus.h"
#include "panel/ucntrl.h"
#include "scope/memorias.h"
#include "scope/plotmems.h"
#include "scope/traxp.h"
#include "scope/valvulas.h"

namespace puente12 {

using variable::V;

// ---------------------------------------------------------------- [circuit]
void FUNCSR(double T) {
  puente3::FUNCSR(T);  // RF[1..3]: the delta's line voltages
  // Runs after puente3::FUNCSR because it copies the values just computed: RF[4..6] repeat
  // RF[1..3], so star phase k has the waveform of delta line voltage k and only the amplitudes
  // given in RED differ.
  for (int32_t k = 1; k <= 3; ++k) variable::RF[k + 3] = variable::RF[k];  // the star's phases
}

namespace {

// The six series elements: delta terminals 13, 14, 15 to 16, 21, 3; star phases 17, 18,
// 19 to 20, 7, 8.
struct Rama {
  int32_t desde, hasta;
};
// The third branch ends directly on bridge terminal 3, while the other two end on 16 and 21, from
// which sensores_triangulo leads on to terminals 1 and 2.
constexpr std::array<Rama, 3> SERIE_TRIANGULO{{{13, 16}, {14, 21}, {15, 3}}};
// Only the first star phase ends on an intermediate node, 20, which RED joins to terminal 6
// through a sensor. The other two end on bridge terminals 7 and 8.
constexpr std::array<Rama, 3> SERIE_ESTRELLA{{{17, 20}, {18, 7}, {19, 8}}};
constexpr double R_PARALELO = 1000.0;  // across each series inductor
constexpr double R_SENSOR = 0.01;

// Enters one group of series elements. The order of the inductors is also the order of their
// starting currents in VENTANA, so the delta group must be entered before the star group.
void serie(const std::array<Rama, 3>& ramas, const Red& red) {
  if (red.inductancias) {
    for (const Rama& r : ramas) lib_basi::L(r.desde, r.hasta, red.L_CONMU);
    for (const Rama& r : ramas) lib_basi::R(r.desde, r.hasta, R_PARALELO);
  } else {
    for (const Rama& r : ramas) lib_basi::R(r.desde, r.hasta, 0.0);  // an ideal short
  }
}

// Phases U and V of the delta-fed bridge each get a sensor. Phase W needs none, since the three
// line currents of a three-wire feed add up to zero.
void sensores_triangulo() {
  lib_basi::R(16, 1, R_SENSOR);
  lib_basi::R(21, 2, R_SENSOR);
}

}  // namespace

// Enters sources, series elements and current sensors. With inductances on, it has to come before
// CARGA_RL, because VENTANA numbers the load inductor's starting current after the six series
// ones.
void RED(const Red& red) {
  const double e = red.tension_fase * RAIZ3;
  // The delta's sources give line voltages, hence the factor of root 3 over the phase amplitude
  // used for the star.
  lib_basi::VG(1, 14, 13, e);
  // Source 2 starts at node 12 and not at 15, so the three delta sources form an open chain
  // 12-14-13-15. Joining 12 to 15 would close a loop made of ideal voltage sources alone.
  lib_basi::VG(2, 12, 14, e);
  lib_basi::VG(3, 13, 15, e);
  for (int32_t k = 0; k < 3; ++k) lib_basi::VG(k + 4, NEUTRO, FASES[k], red.tension_fase);
  serie(SERIE_TRIANGULO, red);
  // The flag changes only the place of the two sensors in the element list, before or after the
  // star's series elements. The connections and the order of the inductors stay the same.
  if (red.sensores_intercalados) sensores_triangulo();
  serie(SERIE_ESTRELLA, red);
  if (!red.sensores_intercalados) sensores_triangulo();
  lib_basi::R(20, 6, R_SENSOR);
}

namespace {
// Puts the two bridges in series through 1 ohm. At 1 A of load current the output is therefore 1 V
// below the sum of UD_A and UD_B.
void enlace() { lib_basi::R(POSITIVO_A, NEGATIVO_B, 1.0); }
}  // namespace

// The resistor between SALIDA and CARGA also serves as the current sensor: PASO_SEIS_MARCOS
// divides its voltage by the resistance to draw the load current.
void CARGA_CORRIENTE(double r) {
  lib_basi::R(SALIDA, CARGA, r);
  lib_basi::IG(0, CARGA, 0, 1.0);
  enlace();
}

void CARGA_RL(double r, double l) {
  lib_basi::R(SALIDA, CARGA, r);
  lib_basi::L(CARGA, 0, l);
  enlace();
}

namespace {
// Zero means that VALVULAS has not run yet, which MEDIR_VALVULAS checks.
int32_t primer_interruptor = 0;  // the switch number of bridge B's first thyristor
}  // namespace

// Enters the twelve thyristors, each with its gate state at the present variable::T. Thyristor K
// of bridge B gets switch number primer_interruptor + K - 1 and that of bridge A six more, so the
// order of the TH calls must match the tables in MEDIR_VALVULAS.
void VALVULAS(double ALPHA) {
  // Must be read before the first TH call, while ND still counts only the switches entered
  // earlier.
  primer_interruptor = variable::ND + 1;
  // Bridge B: u, v, w = 1, 2, 3 between the rails 4 and 5.
  lib_basi::TH(1, 4, DISPARO1(1, ALPHA));
  // Even-numbered thyristors form the lower group: their anode is on the negative rail and their
  // cathode on the phase, the reverse of the odd ones.
  lib_basi::TH(5, 3, DISPARO1(2, ALPHA));
  lib_basi::TH(2, 4, DISPARO1(3, ALPHA));
  lib_basi::TH(5, 1, DISPARO1(4, ALPHA));
  lib_basi::TH(3, 4, DISPARO1(5, ALPHA));
  lib_basi::TH(5, 2, DISPARO1(6, ALPHA));
  // Bridge A: x, y, z = 6, 7, 8 between the rails 9 and ground.
  lib_basi::TH(6, 9, DISPARO2(1, ALPHA));
  lib_basi::TH(0, 8, DISPARO2(2, ALPHA));
  lib_basi::TH(7, 9, DISPARO2(3, ALPHA));
  lib_basi::TH(0, 6, DISPARO2(4, ALPHA));
  lib_basi::TH(8, 9, DISPARO2(5, ALPHA));
  lib_basi::TH(0, 7, DISPARO2(6, ALPHA));
}

// ---------------------------------------------------------------- [firing]
bool COMPUERTA_A(int32_t K, double ALPHA, double T) { return puente3::COMPUERTA(K, ALPHA, T); }

// Shifts the time instead of the angle: DESFASE_TRIANGULO is in radians, and dividing it by W
// gives seconds. Bridge B thus repeats the firing pattern of bridge A, displaced by that angle.
bool COMPUERTA_B(int32_t K, double ALPHA, double T) {
  return puente3::COMPUERTA(K, ALPHA, T - DESFASE_TRIANGULO / W);
}

// The numbers and letters cross: DISPARO1 fires bridge B, on the delta, and DISPARO2 fires bridge
// A, on the star.
bool DISPARO1(int32_t K, double ALPHA) { return COMPUERTA_B(K, ALPHA, variable::T); }
bool DISPARO2(int32_t K, double ALPHA) { return COMPUERTA_A(K, ALPHA, variable::T); }

// ---------------------------------------------------------------- [measured quantities]
double GRADOS(double T) {
  double grados = puente3::GRADOS_POR_SEGUNDO * T;
  // Takes off whole periods, so the result restarts at 0 in each one: 1.25 periods give 450
  // degrees, less 360, which is 90.
  if (grados >= 360.0) grados -= std::trunc(T / PERIODO) * 360.0;
  return grados;
}

double CORRIENTE_RED() {
  // Adds both bridges' currents as seen from the network: (iU - iV) / (2 root 3) + iX / 2. The
  // divisors already contain the 0.01 ohm of the sensors (0.034641 = 0.01 x 2 root 3, 0.02 = 0.01
  // x 2), so they must change together with R_SENSOR. With iU = 1 A, iV = -1 A and iX = 1 A the
  // result is 0.577 + 0.5 = 1.077 A.
  return ((V[16] - V[1]) - V[21] + V[2]) / 0.034641016151377546 + (V[20] - V[6]) / 0.02;
}

double SOLAPE(double ALPHA, double K) {
  // K is the drop in cosine caused by the commutation, so the second argument is cos(ALPHA + u).
  // The caller supplies K already worked out from inductance, current and voltage.
  return puente3::SOLAPE_DEL_PANEL(ALPHA, std::cos(ALPHA * 3.141592653589793 / 180.0) - K);
}

// Needs no second node, because the negative rail of bridge A is ground; UD_A relies on the same
// fact.
double UD() { return V[SALIDA]; }
double UD_B() { return V[SALIDA] - V[NEGATIVO_B]; }
double UD_A() { return V[POSITIVO_A]; }
double TENSION_ESTRELLA(int32_t fase) { return V[FASES[fase]] - V[NEUTRO]; }

// ---------------------------------------------------------------- [screen]
void VENTANA(double DTMAX0, bool inductancias, bool con_carga_l, double x0_carga) {
  protocolo::VENTANA(NODOS, FUENTES, 0.0, PERIODO, DTMAX0, DTMAX0 / 100.0);
  // Starting currents of the series inductors close to the periodic state at 1 A.
  constexpr std::array<double, 6> x0_serie{-1.093063195,     -0.046835731277, 1.1398989263,
                                          0.00021276838149, -1.1347433887,   1.1345306203};
  // X0 is filled from index 1, in the order in which the inductors enter the circuit. The load
  // inductor takes index 7 behind the six series inductors, or index 1 when these are replaced by
  // shorts.
  int32_t n = 0;
  if (inductancias)
    for (double x : x0_serie) variable::X0[++n] = x;
  if (con_carga_l) variable::X0[++n] = x0_carga;
  // Twelve divisions across a window of one period make 30 degrees per division.
  traxp::GRIDX = 12;
  traxp::GRIDY = 12;
}

// ---------------------------------------------------------------- [per step]
void TRAZAR_DISPAROS(const SeisCanales& canales_b, const SeisCanales& canales_a, double alto,
                     double ALPHA) {
  // Each thyristor has a lane 10 units high with its base at -10 K. Bridge B fills -10 to -60 and
  // bridge A -70 to -120, so alto has to stay below 10 to keep a pulse out of the lane above.
  for (int32_t K = 1; K <= 6; ++K) {
    const double d = DISPARO1(K, ALPHA) ? alto : 0.0;
    puente3::TRAZO_DOBLE(canales_b[K - 1], d - 10.0 * K, -10.0 * K);
  }
  for (int32_t K = 1; K <= 6; ++K) {
    const double d = DISPARO2(K, ALPHA) ? alto : 0.0;
    puente3::TRAZO_DOBLE(canales_a[K - 1], d - 10.0 * (6 + K), -10.0 * (6 + K));
  }
}

int32_t COLUMNA(int32_t canal) { return traxp::PUNTOX() + traxp::CANAL[canal].XP1 + 1; }

int32_t FILA(int32_t canal) { return traxp::PUNTOY() + traxp::CANAL[canal].YP1; }

void ROTULAR_DISPAROS(int32_t canal, double alto) {
  std::vector<DIBUS::Carril> carriles;
  for (int32_t K = 1; K <= 12; ++K)
    carriles.push_back({-10.0 * K + alto / 2.0, std::to_string(K <= 6 ? K : K - 6)});
  DIBUS::ROTULOS_DE_CARRILES(canal, carriles);
}

void ANOTAR_ALPHA(int32_t numero, double desde, double hasta, double grados, int32_t enx,
                  int32_t y, int32_t y1a, int32_t y1b, int32_t y2a, int32_t y2b) {
  using protocolo::PIX;
  DIBUS::ANOTAR_EVENTO(numero, desde, hasta, grados, enx, PIX(y), PIX(y1a), PIX(y1b), PIX(y2a),
                       PIX(y2b), "\xE0");
}

void MEDIR_VALVULAS() {
  // Without this exit the switch numbers below would count from 0 and not from the first
  // thyristor.
  if (primer_interruptor == 0) return;
  // As VALVULAS enters them: anode, cathode, in firing order.
  constexpr std::array<std::array<int32_t, 2>, 6> B{{{1, 4}, {5, 3}, {2, 4}, {5, 1}, {3, 4}, {5, 2}}};
  constexpr std::array<std::array<int32_t, 2>, 6> A{{{6, 9}, {0, 8}, {7, 9}, {0, 6}, {8, 9}, {0, 7}}};
  valvulas::Puente b, a;
  for (size_t k = 0; k < 6; ++k) {
    const int32_t n = primer_interruptor + static_cast<int32_t>(k);
    b[k] = {B[k][0], B[k][1], n};
    // Bridge A's thyristors were entered straight after the six of bridge B, hence the offset of
    // 6.
    a[k] = {A[k][0], A[k][1], n + 6};
  }
  // Named as the units' legends name them: "A" the delta-fed bridge, "B" the star-fed one.
  valvulas::medir(0, {"A", 50.0, true}, b);
  valvulas::medir(1, {"B", 50.0, true}, a);
}

// Has to run before PASO_SEIS_MARCOS in each step, since that function stores and draws the GRADOS
// and IR_RED set here.
void COMENZAR_PASO(Comunes& g) {
  MEDIR_VALVULAS();
  g.GRADOS = GRADOS(variable::T);
  g.IR_RED = CORRIENTE_RED();
}

// ---------------------------------------------------------------- [end of sweep]
bool CERRAR_BARRIDO(int32_t ultimo, std::initializer_list<int32_t> sin_grilla) {
  // Returns false on every step but the one that ends the sweep. On true the channels have been
  // cleared and the caller goes on to CERRAR_MEMORIAS.
  if (!puente3::FIN_DE_BARRIDO()) return false;
  protocolo::BORRAR_CANALES(ultimo, traxp::NEGRO, sin_grilla);
  return true;
}

// Evaluates the finished sweep and then sets memories and time back for the next one. MEM2 selects
// the mode: when it is null, MEM1 holds the output voltage; otherwise MEM1 holds the network
// current and MEM2 the voltage, as CORRER sets them up.
void CERRAR_MEMORIAS(Comunes& g, void (*espectro)(const memorias::TMEMORIA&)) {
  const double barrido = variable::TFINAL - variable::TINICIAL;
  memorias::TMEMORIA& mem1 = *g.MEM1;
  mem1.FFT();
  if (g.MEM2 == nullptr) {
    g.VALOR_MEDIO_UD = mem1.VALORMEDIO();
    mem1.RETROCESOBARRIDO(barrido);
  } else {
    g.MEM2->FFT();
    // With a null espectro nothing is drawn and ARMONICOS_RED keeps its earlier values.
    if (espectro != nullptr) {
      espectro(mem1);
      const double fundamental = mem1.POTENCIAARMONICA(1);
      // The memory gives powers, so the square root of the ratio is an amplitude ratio: a
      // hundredth of the fundamental's power is stored as 0.1. A fundamental of zero stores zeros
      // instead of dividing by it.
      for (size_t h = 0; h < g.ARMONICOS_RED.size(); ++h)
        g.ARMONICOS_RED[h] =
            fundamental > 0.0 ? std::sqrt(mem1.POTENCIAARMONICA(static_cast<int32_t>(h)) / fundamental) : 0.0;
    }
    // The spectrum leaves its own division counts; the frames' grids need theirs back.
    traxp::GRIDX = 12;
    traxp::GRIDY = 12;
    mem1.RETROCESOBARRIDO(barrido);
    g.VALOR_MEDIO_UD = g.MEM2->VALORMEDIO();
    g.MEM2->RETROCESOBARRIDO(barrido);
  }
  RETROCEDER_TIEMPO();
}

// ---------------------------------------------------------------- [six-frame screen]
namespace {

// Channel 4 comes first because it owns the firing frame; the other eleven are superposed on it in
// PANTALLA_SEIS_MARCOS.
constexpr SeisCanales DISPAROS_B{4, 16, 17, 18, 19, 20};
constexpr SeisCanales DISPAROS_A{21, 22, 23, 24, 25, 26};

// The power spectrum of the network current, bars 0 to 26, on channel 5.
void espectro_de_potencia(const memorias::TMEMORIA& mem) {
  DIBUS::BORRAR_ROTULO_Y(5, traxp::MARRON);  // the scale's label changes with the spectrum
  // Gives bars 0 to 26 one division per step; CERRAR_MEMORIAS puts 12 back afterwards.
  traxp::GRIDX = 26;
  PlotMems::PLOTMEM_ESPECTRODEPOTENCIABAR(5, mem, 0, 26, traxp::ROJO, traxp::AZUL);
}

}  // namespace

void PANTALLA_SEIS_MARCOS(double escala_corrientes, double escala_id) {
  traxp::SUBPLOT(2, 3);
  protocolo::DEFINIR_MARCOS(
      {{0, -900.0, 100.0, " (Rosa): U_xy     (Amarillo): U_uv", " ENTRADA", ""},
       {1, -500.0, 50.0, "(Amari): i_U  (Rojo): i_V  (Blan): i_X", "30\xA7 /DIV", ""},
       {2, -420.0, 70.0, "(Rojo): u_R (RED)  (Amari): i_R (RED)", "30\xA7 /DIV", "70 VOL/Div."},
       {3, -240.0, 120.0, "(Azul): Ud. (Marron): U1  (Amari): U2 ", "30\xA7 /DIV",
        ROTULO_Y_UD},
       {4, -120.0, 10.0, "Disparos: (Verde): A  (Marron): B", "30\xA7 /DIV",
        ""},
       {5, 0.0, 1.0, "Armonicos de la intensidad de fase R", nullptr, "", false, false}},
      12);
  // The harmonic numbers under their bars, wherever the canvas puts them; the gate
  // blocks' numbers beside their lanes.
  PlotMems::ROTULO_ARMONICOS(5, 27, 0, "1 5 10 15 20 25");
  // The height 3.0 must agree with the one passed to NOMBRAR_DISPAROS below and to TRAZAR_DISPAROS
  // in PASO_SEIS_MARCOS.
  ROTULAR_DISPAROS(4, 3.0);
  // The input frame holds two scales: the phase voltages drawn at 0.6 about 0 (100 per
  // division: 167 V) and the line voltages at 0.4 about -600 (250 V): each states its
  // own beside its traces, the two kept apart.
  DIBUS::ROTULOS_DE_CARRILES(0, {{100.0, ROTULO_Y_FASES}, {-700.0, ROTULO_Y_LINEAS}});
  protocolo::SUPERPONER({6, 7, 8, 9}, 0);
  protocolo::SUPERPONER({10, 11}, 1);
  protocolo::SUPERPONER({12}, 2);
  protocolo::SUPERPONER({13, 14, 15}, 3);
  protocolo::SUPERPONER({16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26}, 4);
  protocolo::COLOREAR({{0, traxp::ROJO}, {6, traxp::NEGRO}, {7, traxp::AZUL},
                       {8, traxp::AMARILLO}, {9, traxp::VIOLETACLARO},
                       {1, traxp::AMARILLO}, {10, traxp::ROJOCLARO}, {11, traxp::BLANCO},
                       {2, traxp::ROJO}, {12, traxp::AMARILLO},
                       {3, traxp::ROJOCLARO}, {13, traxp::AZUL}, {14, traxp::MARRON},
                       {15, traxp::AMARILLO}, {5, traxp::AMARILLO}});
  for (int32_t c : DISPAROS_B) traxp::DEFINACOLOR(c, traxp::VERDECLARO);
  for (int32_t c : DISPAROS_A) traxp::DEFINACOLOR(c, traxp::MARRON);
  // The CSV in physical units, named after the frames' legends ("A" is the delta-fed
  // bridge of DISPARO1 here, green, and its output U1).
  protocolo::CANAL_CSV(0, "uR", "V", 0.6);
  protocolo::CANAL_CSV(6, "uS", "V", 0.6);
  protocolo::CANAL_CSV(7, "uT", "V", 0.6);
  // Scale and offset repeat those of the trace in PASO_SEIS_MARCOS and have to change with them: a
  // point drawn at -500 stands for (-500 + 600) / 0.4 = 250 V.
  protocolo::CANAL_CSV(8, "uuv", "V", 0.4, -600.0);
  protocolo::CANAL_CSV(9, "uxy", "V", 0.4, -600.0);
  // The bridge input currents are traced as their sensing resistors' voltages.
  const double por_amperio = escala_corrientes * R_SENSOR;
  protocolo::CANAL_CSV(1, "iU", "A", por_amperio);
  protocolo::CANAL_CSV(10, "iV", "A", por_amperio, -200.0);
  protocolo::CANAL_CSV(11, "iX", "A", por_amperio, -400.0);
  protocolo::CANAL_CSV(12, "iR_red", "A", 100.0);
  protocolo::CANAL_CSV(2, "uR_red", "V");
  protocolo::CANAL_CSV(3, "id", "A", escala_id);
  protocolo::CANAL_CSV(13, "ud", "V");
  protocolo::CANAL_CSV(14, "ud1", "V");
  protocolo::CANAL_CSV(15, "ud2", "V");
  NOMBRAR_DISPAROS(DISPAROS_B, "gA", DISPAROS_A, "gB", 3.0);
}

// Stores, annotates and draws one step of the six-frame screen. It uses both memories without a
// check, so the unit must be run by CORRER with dos_memorias set.
void PASO_SEIS_MARCOS(Comunes& g, const SeisMarcos& s) {
  const double T = variable::T;
  g.MEM1->TIC(T, g.IR_RED);
  g.MEM2->TIC(T, V[SALIDA]);
  g.U = SOLAPE(g.ALPHA, s.K_SOLAPE);
  // The window closes one degree before the firing, so at ALPHA = 0 it runs from 30 to 29 and is
  // empty.
  ANOTAR_ALPHA(1, 30.0, 30.0 + g.ALPHA - 1.0, g.GRADOS, s.enx, 80, 100, 75, 100, 75);
  ANOTAR_ALPHA(2, 30.0, 30.0 + g.ALPHA, g.GRADOS, s.enx, 250, 250, 250, 250, 250);
  traxp::TRAXP_T = T;
  for (int32_t f = 0; f < 3; ++f) {
    constexpr std::array<int32_t, 3> canales{0, 6, 7};
    traxp::TRAZO(canales[f], TENSION_ESTRELLA(f) * 0.6);
  }
  traxp::TRAZO(8, (V[1] - V[2]) * 0.4 - 600.0);
  traxp::TRAZO(9, (V[6] - V[7]) * 0.4 - 600.0);
  const double k = s.escala_corrientes;
  puente3::TRAZO_DOBLE(1, (V[16] - V[1]) * k, 0.0);
  puente3::TRAZO_DOBLE(10, (V[21] - V[2]) * k - 200.0, -200.0);
  puente3::TRAZO_DOBLE(11, (V[20] - V[6]) * k - 400.0, -400.0);
  puente3::TRAZO_DOBLE(12, g.IR_RED * 100.0, 0.0);
  traxp::TRAZO(2, TENSION_ESTRELLA(0));
  // Load current and total voltage are drawn with a thick line; the style is set back before the
  // thinner traces of the single bridges.
  gfx::SETLINESTYLE(0, 0, 3);
  traxp::TRAZO(3, (V[SALIDA] - V[CARGA]) / s.R_CARGA * s.escala_id);
  traxp::TRAZO(13, UD());
  gfx::SETLINESTYLE(0, 0, 0);
  traxp::TRAZO(14, UD_B());
  traxp::TRAZO(15, UD_A());
  TRAZAR_DISPAROS(DISPAROS_B, DISPAROS_A, 3.0, g.ALPHA);
  if (!CERRAR_BARRIDO(26, {5})) return;
  CERRAR_MEMORIAS(g, espectro_de_potencia);
}

// ---------------------------------------------------------------- [theory and CSV names]
namespace {
constexpr double PI = 3.141592653589793;
}  // namespace

// Mean voltage of one bridge without overlap, from the phase amplitude: 100 V gives 165.4 V at 0
// degrees and half of that at 60. It equals 1.35 times the RMS line voltage, the form used in the
// panel text.
double UD_PUENTE(double alpha, double tension) { return 3.0 * RAIZ3 * tension / PI * std::cos(alpha * SEXRAD); }

double SOLAPE_TEORICO(double alpha, double l, double i, double tension) {
  // Solves cos(alpha + u) = cos(alpha) - 2 W L I / (root 3 U) for u. If alpha is 0 and the last
  // term 0.5, u is 60 degrees. A right-hand side below -1 has no solution and gives NaN.
  return std::acos(std::cos(alpha * SEXRAD) - 2.0 * W * l * i / (RAIZ3 * tension)) / SEXRAD - alpha;
}

double UD_CONVERTIDOR(double alpha, double l, double i, double tension) {
  // Each bridge loses 3 W L I / pi to its commutations, and the two bridges in series double the
  // result.
  return 2.0 * (UD_PUENTE(alpha, tension) - 3.0 * W * l * i / PI);
}

double I_RESISTENCIA(double alpha, double l, double r, double tension) {
  // Comes from putting I = Ud / r into UD_CONVERTIDOR and solving for I: the commutation drop then
  // acts like an added resistance of 6 W L / pi.
  return 2.0 * UD_PUENTE(alpha, tension) / (r + 6.0 * W * l / PI);
}

void TEORIA(Comunes& g, const Teorias& t) {
  // The functions registered below run after this call has returned, so they capture copies of
  // these pointers and read the current values through them. The objects behind g, t.tension and
  // t.r_carga must outlive the run.
  const double* alpha = &g.ALPHA;
  const double* l = &g.L_CONMU;
  const double* tension = t.tension;
  const double* r = t.r_carga;
  // The dc current: the 1 A source, or what the mean voltage drives through the resistor
  // while it flows without a break.
  const auto corriente = [=] {
    if (r == nullptr) return 1.0;
    // NaN marks the range where the formula does not hold, and it passes on through the overlap
    // and the harmonics.
    return *alpha <= ALPHA_CONTINUA ? I_RESISTENCIA(*alpha, *l, *r, *tension) : std::nan("");
  };
  // t.inductancias alters only the printed formulas. The computed values use L_CONMU in either
  // case, so it must be 0 in a unit that shows "L = 0".
  const std::string i_es = std::string(r == nullptr ? ", I = 1 A" : ", I = Ud/R") + (t.inductancias ? "" : ", L = 0");
  // On the R-L load: while the current flows without a break, always up to 75 degrees,
  // where the twelve-pulse voltage first touches zero.
  const std::string continua = r == nullptr ? "" : ", \xE0\xF3" "75\xA7";
  if (t.u != nullptr) {
    protocolo::TEORIA(t.u, "cos(\xE0+u) = cos \xE0 - 2\xFAwL\xFAI/(\xFB" "3\xFAU)" + i_es + continua,
                      [=] { return SOLAPE_TEORICO(*alpha, *l, corriente(), *tension); });
  }
  if (t.ud != nullptr) {
    protocolo::TEORIA(t.ud,
                      t.inductancias ? "2\xFA(1.35\xFAU\xFA" "cos \xE0 - 3\xFAwL\xFAI/\xE3)" + i_es + continua
                                     : "2\xFA" "1.35\xFAU\xFA" "cos \xE0" + continua,
                      [=] {
                        const double i = corriente();
                        return std::isnan(i) ? i : UD_CONVERTIDOR(*alpha, *l, i, *tension);
                      });
  }
  if (!t.armonicos) return;
  const std::array<double, 41>* armonicos = &g.ARMONICOS_RED;
  for (int32_t h : {5, 7}) {
    protocolo::TEORIA_MEDIDA(
        "I" + std::to_string(h) + "/I1", "0: los dos puentes (30\xA7) se anulan", [] { return 0.0; },
        [=] { return (*armonicos)[h]; }, "p.u.", 3);
  }
  for (int32_t h : {11, 13}) {
    const std::string n = std::to_string(h);
    protocolo::TEORIA_MEDIDA(
        "I" + n + "/I1",
        (t.inductancias ? "F" + n + "/(" + n + "\xFA" "F1), F: reducci\xA2n por el solape" : "1/" + n) +
            (r == nullptr ? "" : ", i_d sin rizado" + continua),
        [=] {
          const double u = SOLAPE_TEORICO(*alpha, *l, corriente(), *tension);
          return puente3::ARMONICO_CON_SOLAPE(h, *alpha, u);
        },
        [=] { return (*armonicos)[h]; }, "p.u.", 3);
  }
}

void NOMBRAR_DISPAROS(const SeisCanales& canales_1, const char* nombre_1, const SeisCanales& canales_2,
                      const char* nombre_2, double alto) {
  // The offsets are the lane bases of TRAZAR_DISPAROS and alto its pulse height, so a gate is
  // exported as 0 or 1.
  for (int32_t K = 1; K <= 6; ++K) {
    protocolo::CANAL_CSV(canales_1[K - 1], nombre_1 + std::to_string(K), "-", alto, -10.0 * K);
    protocolo::CANAL_CSV(canales_2[K - 1], nombre_2 + std::to_string(K), "-", alto, -10.0 * (6 + K));
  }
}

// ---------------------------------------------------------------- [run and panel]
void CORRER(Comunes& g, const Unidad& u, bool dos_memorias, const std::string& nombre_red) {
  // Parameters are set before the hooks and the panel that use them, and the memories exist before
  // PASEO starts the steps that fill them.
  u.INICIALIZACION_PARAMETROS();
  protocolo::GANCHOS(u.CIRT1, u.CIRT2, FUNCSR, u.INICIO, u.PESCA, FIN);
  ucntrl::INIT();
  g.MEM1 = memorias::TMEMORIA::CREATE_INIT(MUESTREO, NPUNTOS, 0.0, 0.0)
               ->NOMBRAR(dos_memorias ? nombre_red : "ud", dos_memorias ? "A" : "V");
  if (dos_memorias) g.MEM2 = memorias::TMEMORIA::CREATE_INIT(MUESTREO, NPUNTOS, 0.0, 0.0)->NOMBRAR("ud", "V");
  u.panel();
  protocolo::PASEO();
  // Setting the pointers to null matters as well as freeing: a later run with one memory leaves
  // MEM2 untouched, and CERRAR_MEMORIAS would take a stale pointer for the two-memory mode.
  for (memorias::TMEMORIA** m : {&g.MEM1, &g.MEM2}) {
    if (*m != nullptr) (*m)->FREE();
    *m = nullptr;
  }
}

void FIN() { protocolo::FIN_DIRECTO(); }

void TEXTO(int32_t fila, const char* arriba, const char* medio, const char* abajo) {
  ucntrl::INSERT(ucntrl::TCTRLVERTEXTO::INIT(fila, arriba, medio, abajo));
}

void TEXTO_CONVERTIDOR() {
  TEXTO(0, "    CONVERTIDOR ", "    EN CONEXION", "12 PULSOS  DOS VIAS ");
}

void LECTURA_TIEMPO(int32_t fila, Comunes& g) {
  LECTURA_PANEL(fila, "Tiempo", "Sg", 3, variable::T, "Grados", "\xA7", 0, g.GRADOS);
}

}  // namespace puente12
