// ler3 - what the three bridges with an inductance and counter-voltage load share: their
// state, the load, the two-period screen, the output-voltage and load-current traces, the
// mean values of uD and iD over one pulse, the end of a sweep with its load-current guard,
// and the panel items.
//
// Sections: [constants] [state] [circuit] [screen] [per step] [end of sweep]
//           [theory] [run and panel]
//
// The bridge itself (node plan, sources, firing rule, line voltages, frame set-up, the
// sampling window, the run procedure's order) is puente3's; this module only adds what
// U_ZARVEL37, U_ZARVEL38 and U_ZARVEL39 have in common beyond it. Their node plan: neutral
// 1, phases 4, 5, 6, positive rail 7, negative rail ground; the load runs from the rail
// through its resistor to node 2, through the inductance to node 3, and the counter
// voltage E holds node 3 above ground. X[1] is the load current iD, V[7] the output uD.
#pragma once

#include <cstdint>

#include "experiments/ch3/puente3.h"

namespace memorias {
class TMEMORIA;
}

namespace ler3 {

// ---------------------------------------------------------------- [constants]
constexpr double TFINAL = 2 * puente3::PERIODO;  // a sweep shows two network periods
constexpr int32_t NPER = 2;                      // network periods per sweep
constexpr int32_t GRILLAX = 24;                  // 30 degrees a division over 720
constexpr int32_t GRILLAY = 8;
constexpr double DTMAX0 = 5e-06;
constexpr int32_t D = 6;  // mean values over one pulse: PERIODO / 6 = 1/300 s
// The memories of the mean values: 128 samples over one pulse.
constexpr double PERIODO_DE_MUESTREO = 2.604166666666667e-05;
constexpr int32_t MUESTRAS = 128;
constexpr double RSHUNT = 0.001;  // a current-sensing resistor in a phase (ohm)
// Above this mean load current (A) the current frame cannot show the trace.
constexpr double CORRIENTE_MAXIMA = 9.0;

// ---------------------------------------------------------------- [state]
// The globals of one unit (one instance per unit, at module level).
struct Estado {
  double ALPHA;     // firing angle (degrees), from its control
  double ALPHAMIN;  // limits of the firing-angle control (degrees), which holds them by
  double ALPHAMAX;  // reference
  double UD;        // mean output voltage of the last complete 1/300 s window (V)
  double ID;        // mean load current of that window (A)
  double WT = 0.0;  // electrical angle 18000*T (degrees)
  double TMUESTRA = 0.0;  // time inside the present window (s)
  double NMUESTRA = 0.0;  // windows completed in this sweep
  memorias::TMEMORIA* MEM1 = nullptr;  // records uD over one window
  memorias::TMEMORIA* MEM2 = nullptr;  // records iD over one window
};

// ---------------------------------------------------------------- [circuit]
// CIRT1: the three sources on the plan, the sensing resistor of a phase whose valves the
// plan feeds through one (RSHUNT), then the load: the counter voltage E (node 3
// positive), the inductance l from node 2 to node 3 with 10 kohm across it, and the
// resistance r from the rail to node 2.
void CIRCUITO(const puente3::PlanDeNodos& plan, double E, double l, double r);
// CIRT2: the six thyristors (TH) on the plan, fired at ALPHA.
void TIRISTORES(const puente3::PlanDeNodos& plan, double ALPHA);
// The load current the unit starts from, written into the state the next step starts from
// (X0[1]) and into the present state (X[1]).
void REPONER_CORRIENTE(double corriente);

// ---------------------------------------------------------------- [screen]
// INICIO up to the frames: X0[1] := corriente_inicial, then the two-period window (TFINAL
// 0.04, DTMAX0 5e-6, DTMIN DTMAX0/100), GRIDX 24, GRIDY 8 and SUBPLOT(1, filas).
void VENTANA(int32_t NN, double corriente_inicial, int32_t filas);
// The output-voltage frame, channel 0, as DEFINIR_MARCOS takes it: -300 V to 500 V,
// "100 V/DIV".
puente3::Marco MARCO_DE_SALIDA();

// The channels drawn in the output-voltage frame besides channel 0 (which fills the area
// between uD and the counter voltage in brown): the six line voltages and uD as a thick
// yellow trace.
struct CanalesDeSalida {
  puente3::SeisCanales lineas;
  int32_t ud;
};
// Those of U_ZARVEL37 and U_ZARVEL38: the lines on channels 2 to 7, uD on 8.
inline constexpr CanalesDeSalida SALIDA_CARGA_LER{{2, 3, 4, 5, 6, 7}, 8};
// SUPERPONGA of those channels on frame 0 (lines, then uD), then the colours of channel 0,
// of the lines and of uD, in that order.
void SUPERPONER_SALIDA(const CanalesDeSalida& c);

// CSV names of the channels TRAZAR_CARGA draws: the line voltages, "uL [V]" on channel 0
// (its first trace uD, less the counter voltage E: the voltage across the inductance and
// the load resistor), "uD [V]" on the thick channel and "iD [A]" on channel 1.
void NOMBRAR_CARGA(const CanalesDeSalida& c, double E);

// The whole INICIO of U_ZARVEL37 and U_ZARVEL38: NN 7, the window, the output-voltage
// frame and the load-current frame (channel 1, 0 to 8 A, untitled), the channels of
// SALIDA_CARGA_LER, iD in blue; their CSV names for the counter voltage E.
void PANTALLA_CARGA_LER(double corriente_inicial, double E);

// ---------------------------------------------------------------- [per step]
// The traces of the output-voltage frame: the six line voltages; uD then E on channel 0
// (the volt-seconds across the inductance); uD plus and minus 10 V on its thick channel.
// Then the load current iD on channel 1.
void TRAZAR_CARGA(const CanalesDeSalida& c, double E);
// The end of every step, after the traces: the mean-value window (uD, V[7], into MEM1
// and UD; iD, X[1], into MEM2 and ID; both over 1/300 s); once time reaches TFINAL, the
// end of the sweep (TERMINAR_BARRIDO).
void TERMINAR_PASO(Estado& e, int32_t ultimo, void (*reponer)());

// ---------------------------------------------------------------- [end of sweep]
// The guard's decision: a mean load current above CORRIENTE_MAXIMA. Exactly 9 A, or a
// value that is not a number, does not trip it.
bool CORRIENTE_EXCESIVA(double ID);
// The message window that stops the run until the right mouse button (or a key).
void AVISO_DE_CORRIENTE();
// End of a sweep: the window counters back to 0; channels 0 .. ultimo cleared, bordered,
// gridded, with zero marks; then the guard (when ID is excessive, the message window and
// the unit's reponer, which restores its starting angle and current); then the wrap of
// time. Returns whether the guard tripped.
bool TERMINAR_BARRIDO(Estado& e, int32_t ultimo, void (*reponer)());

// ---------------------------------------------------------------- [theory]
// The steady state of the load, where the mean voltage across the inductance is zero.
// Two TH thyristors conduct at a time, each 1 V and 0.1 ohm when on (lib_basi::TH), so
// the loop holds E' = E + 2 V and R' = r + 0.2 ohm besides the line voltage VLINEA sin
// (theta) of the pulse, which starts at theta0 = 60 + alpha degrees. From zero at theta0
// the current is, with Z = |R' + j W l| and tan phi = W l / R',
//   i = VLINEA/Z (sin(theta - phi) - sin(theta0 - phi) e^-x) - E'/R' (1 - e^-x),
//   x = (theta - theta0) / tan phi.
// If it lasts the whole 60-degree pulse the current is continuous and its mean is
// (UD0 cos alpha - E') / R'; otherwise it dies at its first zero, and the mean is the
// integral of i up to there over the 60 degrees. No current flows when the line voltage
// at theta0 does not exceed E'. The mean output voltage follows: E + r <iD>, which with a
// continuous current is also UD0 cos alpha - 2 (1 V + 0.1 ohm <iD>).
constexpr double CAIDA_TH = 1.0;        // on-state voltage of a TH thyristor (V)
constexpr double RESISTENCIA_TH = 0.1;  // and its on-state resistance (ohm)
struct Regimen {
  double id;      // mean load current (A)
  bool continua;  // the current never reaches zero
};
Regimen REGIMEN(double alpha, double E, double l, double r);
// Registers the steady-state formulas of the read-outs of the mean voltage and current
// (labels as the panel shows them) for the unit's state, counter voltage E, inductance l
// (read when the value is asked for) and load resistance r.
void TEORIA_DE_CARGA(const Estado& e, const char* etiqueta_ud, const char* etiqueta_id, double E,
                     const double& l, double r);

// ---------------------------------------------------------------- [run and panel]
// The values the run procedure gives the state before the panel exists.
struct Arranque {
  double ALPHAMIN, ALPHAMAX;  // limits of the firing-angle control
  double UD, ID;              // the read-outs before the first window ends
};
// The run procedure: the state's start values, the window counters at 0, both memories
// created; puente3's run order; the memories freed when a batch run returns.
void CORRER(Estado& e, const Arranque& a, const puente3::Unidad& u);
// The firing-angle control of the three: row 8, " Disparo", one decimal, its limits
// taken by reference from ALPHAMIN and ALPHAMAX, named "ALPHA".
void CONTROL_DISPARO(Estado& e, double inicial, double paso);
// The panel of U_ZARVEL38 and U_ZARVEL39 below their texts: the firing-angle control
// (from ALPHA0 in steps of paso), the button "    Reponer alpha0" on row 9 that runs
// REPONERA0, and the read-outs "<Ud>" and "<iD>" on row 6, the load current iD (X[1])
// and the angle WT on row 7.
void MANDOS_DE_CORRIENTE(Estado& e, double ALPHA0, double paso, void (*REPONERA0)());

}  // namespace ler3
