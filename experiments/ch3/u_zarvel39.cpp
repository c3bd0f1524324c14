// U_ZARVEL39 - chapter 3: the bridge as a variable inductor; the phase-R current, sensed
// in phase R, against the phase-R voltage.
// Sections: circuit, screen, per step (with the end of sweep), panel.
#include "experiments/ch3/u_zarvel39.h"

#include "engine/variable.h"
#include "experiments/ch3/puente3.h"
#include "panel/ucntrl.h"
#include "scope/traxp.h"

namespace U_ZARVEL39 {

ler3::Estado ESTADO{};  // its start values come with the run

void REPONERA0() { ESTADO.ALPHA = ALPHA0; }

namespace {

// T1 and T4 fed from node 8, joined to phase R (node 4) by the sensing resistor.
constexpr auto& PLAN = puente3::PLAN_CARGA_LER_SENSADO_R;
// The end of a sweep clears and lifts the pen of every channel up to the phase-R
// voltage (10), so that none joins the end of a sweep to the start of the next.
constexpr int32_t ULTIMO_CANAL = 10;
// The output-voltage frame: the lines on channels 3 to 8, uD on 9.
constexpr ler3::CanalesDeSalida SALIDA{{3, 4, 5, 6, 7, 8}, 9};
constexpr double LCARGA = 0.2;    // load inductance (H)
constexpr double RCARGA = 0.001;  // load resistance (ohm)
constexpr double PICO_UR = 8.0;   // the phase-R voltage's reference is drawn 8 high at its peak

// ---------------------------------------------------------------- circuit
// No counter voltage.
void CIRT1() { ler3::CIRCUITO(PLAN, 0.0, LCARGA, RCARGA); }
void CIRT2() { ler3::TIRISTORES(PLAN, ESTADO.ALPHA); }

// ---------------------------------------------------------------- screen
void INICIO() {
  ler3::VENTANA(8, 0.0, 3);
  puente3::DEFINIR_MARCOS({ler3::MARCO_DE_SALIDA(),
                           {1, 0.0, 1.0, "Id", "30\xA7/DIV", "1 A/DIV"},
                           {2, -8.0, 2.0, "iR (rojo) y vR (azul-adimensional) como referencia",
                            "30\xA7/DIV", "2 A/DIV"}},
                          ler3::GRILLAY);
  ler3::SUPERPONER_SALIDA(SALIDA);
  traxp::SUPERPONGA(10, 2);
  puente3::COLOREAR({{1, traxp::ROJO}, {2, traxp::ROJO}, {10, traxp::AZUL}});
  ler3::NOMBRAR_CARGA(SALIDA, 0.0);
  protocolo::CANAL_CSV(2, "iR", "A");
  protocolo::CANAL_CSV(10, "uR_ref", "V", PICO_UR / puente3::TENSION_PICO);
}

// ---------------------------------------------------------------- per step
// What the guard restores: the starting angle and a current of 4 A (the read-outs keep
// their values).
void REPONER_ARRANQUE() {
  REPONERA0();
  ler3::REPONER_CORRIENTE(4.0);
}

void PESCA() {
  using variable::V;
  const int32_t enx = puente3::COMENZAR_PASO(ESTADO.WT);
  // The firing delay of T1 from its natural commutation point, and the same delay
  // counted from the peak of the phase-R voltage, 90 degrees.
  puente3::ANOTAR_ALPHA(1, 30.0, ESTADO.ALPHA, ESTADO.WT, enx, 30, 20, 140, "\xE0 para T1");
  puente3::ANOTAR_ALPHA(2, 90.0, ESTADO.ALPHA, ESTADO.WT, enx, 345, 338, 458, "\xE0");
  ler3::TRAZAR_CARGA(SALIDA, 0.0);
  traxp::TRAZO(2, puente3::CORRIENTE_FASE_R(PLAN, ler3::RSHUNT));
  traxp::TRAZO(10, (V[PLAN.fase[0]] - V[PLAN.neutro]) / puente3::TENSION_PICO * PICO_UR);
  ler3::TERMINAR_PASO(ESTADO, ULTIMO_CANAL, REPONER_ARRANQUE);
}

// ---------------------------------------------------------------- panel
void PANEL() {
  puente3::TEXTO_PANEL("Puente de tiristores", "con carga L-E-R", "(E=0,L=200mH)");
  ucntrl::INSERTDISPLAY(ucntrl::TCTRLVERTEXTO::INIT(1, "", "Inductor variable", ""));
  ler3::MANDOS_DE_CORRIENTE(ESTADO, ALPHA0, 1.0, REPONERA0);
}

}  // namespace

void RUN_ZARVEL39() {
  ler3::TEORIA_DE_CARGA(ESTADO, "<Ud>", "<iD>", 0.0, LCARGA, RCARGA);
  ler3::CORRER(ESTADO, {80.0, 100.0, 4.0, 40.3}, {CIRT1, CIRT2, INICIO, PESCA, PANEL});
}

}  // namespace U_ZARVEL39
