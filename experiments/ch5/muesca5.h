// muesca5 - what the two chapter-5 simulations of commutation notches share: the
// thyristor bridge with a constant 10 A load fed through series inductances from the
// sources, its screen of output and line voltages, the labels of the commutations, the
// mean output voltage and the panel. Built on the chapter-3 bridge (puente3): node plan,
// firing rule, sampling window and end of sweep are those of puente3.
//
// Sections: [node plan] [circuit] [screen] [per step] [panel and run]
//
// Node plan. The sources stand between the neutral 11 and the source terminals 12, 13, 14
// (phases R, S, T); series inductances, each with 1000 ohm across it, lead from there to
// the bridge terminals 1, 2, 3 (through the middle nodes 15, 16, 17 when there are two in
// series); from the bridge terminals on, the sensed bridge of puente3::PLAN_SENSADO:
// shunts to the valve nodes 4, 5, 6 and 8, 9, 10, positive rail 7, negative rail ground.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

#include "experiments/ch3/puente3.h"

namespace muesca5 {

// ---------------------------------------------------------------- [node plan]
constexpr double RSHUNT = 0.001;        // current-sensing resistance of every valve (ohm)
constexpr double R_PARALELO = 1000.0;   // resistance across every series inductance (ohm)
constexpr double ID = 10.0;             // load current (A)

using Nodos = std::array<int32_t, 3>;  // one node per phase R, S, T
inline constexpr Nodos FUENTE{12, 13, 14};   // source terminals
inline constexpr Nodos INTERMEDIO{15, 16, 17};  // between network and commutation inductance
inline constexpr Nodos BORNE{1, 2, 3};       // bridge terminals (= PLAN_SENSADO.fase)

// The mean-value window of the bridge being run (one simulation runs per process), and
// the globals that the shared code serves for a unit's firing angle, present angle and
// mean output voltage, with the shunts of this plan and 60-degree windows.
extern puente3::VentanaDeMedia VENTANA;
constexpr puente3::Globales GLOBALES(double& ALPHA, double& WT, double& UD) {
  return {&ALPHA, &WT, &UD, &VENTANA, RSHUNT, 6, nullptr};
}

// ---------------------------------------------------------------- [circuit]
// One set of series inductances, one per phase from desde[k] to hasta[k].
struct Tramo {
  Nodos desde, hasta;
  double l;  // H
};
// CIRT1: the three 311 V peak generators VG(k, 11, FUENTE[k - 1], 311); for each tramo in
// order, per phase R, S, T, L(desde, hasta, l) and the 1000 ohm R(desde, hasta); the six
// shunts of PLAN_SENSADO; the 10 A load current IG(0, 7, 0, 10).
void CIRCUITO(std::initializer_list<Tramo> tramos);
// CIRT2 of the bridge being run (CORRER): six TH thyristors with the firing rule of
// puente3 at its firing angle.
void CIRT2();

// ---------------------------------------------------------------- [screen]
// INICIO part: NN nodes and the sweep of one period (DTMAX0 = 5 us, DTMIN = DTMAX0 / 100),
// the currents of `grupos` triples of series inductances near the periodic state at 10
// degrees (R, S, T of each triple), three frames: the output voltage with the six line
// voltages at the sources on frame 0 (-750 .. 750 V), then marco1 and marco2.
void PANTALLA(int32_t NN, int32_t grupos, const protocolo::Marco& marco1,
              const protocolo::Marco& marco2);
// The six line voltages at the sources on frame 0 (uRS on canal_rs, the others on
// channels 3 to 7: uST, uTR, uSR, uTS, uRT), the output voltage in yellow and the lines
// in red (uRS, uSR) and black; then the colours otros. Names the line voltages and uD
// (the band's value) in the CSV.
void CANALES(int32_t canal_rs, std::initializer_list<protocolo::Color> otros);

// ---------------------------------------------------------------- [per step]
// Start of PESCA: TRAXP_T, WT, and the firing delay of T1 ("\xE0", 30 to 30 + ALPHA)
// across the top frame; returns ENX.
int32_t COMENZAR(const puente3::Globales& g);
// Frame 0: the six line voltages at the sources and the output voltage as a band 20 V wide.
void TRAZAR_RED(int32_t canal_rs);
// The yellow labels "1->5" .. "6->4" of the six commutations, ANOTAR_TEXTO 5 to 10 at
// 26, 86, 146, 206, 266, 320 degrees plus ALPHA, just above the top frame.
void ANOTAR_CONMUTACIONES(double ALPHA, double wt, int32_t enx);
// End of PESCA: the mean output voltage over the 60-degree window, and at the end of a
// sweep the frames of channels 0 .. ultimo repainted and time wrapped.
void CERRAR(const puente3::Globales& g, int32_t ultimo);

// ---------------------------------------------------------------- [theory]
// The notch of the line voltage RS at the bridge terminals while T1 hands over to T3
// (from 150 + alpha degrees): its width (degrees) in the last sweep, the span of the
// steps at which the voltage stays within EN_MUESCA of zero, R and S both on the positive
// rail; 0 until a notch was measured. CERRAR measures it every step.
extern double MUESCA;
// Two conducting thyristors (the engine's 1 V and 0.1 ohm) join the two terminals in a
// notch: the voltage between them is the difference of their resistive drops.
constexpr double R_TIRISTOR = 0.1;
constexpr double EN_MUESCA = ID * (R_TIRISTOR + RSHUNT) + 0.1;
void MEDIR_MUESCA(double urs_borne, double wt, double alpha);
// The formulas of the mean output voltage "<uD>", UD0 cos(alpha) - 3 W L ID / pi, and of
// the notch width, the overlap u of cos(alpha + u) = cos(alpha) - 2 W L ID / (sqrt 3 Up)
// (Up the phase peak; the bridge's overlap stays below 60 degrees over the controls'
// ranges), for the commutation loop's inductance per phase L (H) that `l` gives at the
// present settings; `texto_l` says what L is.
void TEORIA(const double& ALPHA, double (*l)(), const char* texto_l);

// ---------------------------------------------------------------- [panel and run]
// The panel's text "Puente de tiristores / con iL=Id para / visualizar los notches" on
// row 0.
void TEXTO_NOTCHES();
// The firing-angle control: row 8, " Disparo", 0 to 20 degrees, start 10, step 1, "ALPHA".
void CONTROL_DISPARO(double& ALPHA);
// The run procedure's order for the bridge of globals g: WT starts at 0, UD at
// ud_inicial, the window at 0, MEM1 with 128 points over 60 degrees; then puente3::CORRER with FUNCSR and
// FIN of puente3. Returns only from a batch run.
void CORRER(const puente3::Globales& g, double ud_inicial, const puente3::Unidad& u);

}  // namespace muesca5
