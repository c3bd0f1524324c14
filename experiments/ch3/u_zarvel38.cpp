// U_ZARVEL38 - chapter 3: the load current of an L-E-R load commanded by the firing angle.
// Sections: circuit, screen, per step (with the end of sweep), panel.
#include "experiments/ch3/u_zarvel38.h"

#include "experiments/ch3/puente3.h"

namespace U_ZARVEL38 {

ler3::Estado ESTADO{};  // its start values come with the run

void REPONERA0() { ESTADO.ALPHA = ALPHA0; }

namespace {

constexpr auto& PLAN = puente3::PLAN_CARGA_LER;
constexpr double ECARGA = 100.0;  // counter voltage (V)
constexpr double LCARGA = 0.2;    // load inductance (H)
constexpr double RCARGA = 0.001;  // load resistance (ohm)

// ---------------------------------------------------------------- circuit
void CIRT1() { ler3::CIRCUITO(PLAN, ECARGA, LCARGA, RCARGA); }
void CIRT2() { ler3::TIRISTORES(PLAN, ESTADO.ALPHA); }

// ---------------------------------------------------------------- screen
void INICIO() { ler3::PANTALLA_CARGA_LER(4.0, ECARGA); }

// ---------------------------------------------------------------- per step
// What the guard restores: the starting angle and current (the read-outs keep their values).
void REPONER_ARRANQUE() {
  REPONERA0();
  ler3::REPONER_CORRIENTE(4.0);
}

void PESCA() {
  const int32_t enx = puente3::COMENZAR_PASO(ESTADO.WT);
  // The firing delay of T1, from its natural commutation point at 30 degrees.
  puente3::ANOTAR_ALPHA(1, 30.0, ESTADO.ALPHA, ESTADO.WT, enx, 30, 20, 220, "\xE0 para T1");
  ler3::TRAZAR_CARGA(ler3::SALIDA_CARGA_LER, ECARGA);
  ler3::TERMINAR_PASO(ESTADO, 8, REPONER_ARRANQUE);
}

// ---------------------------------------------------------------- panel
void PANEL() {
  puente3::TEXTO_PANEL("Puente de tiristores", "con carga L-E-R", "(L=200mh;E=100V)");
  ler3::MANDOS_DE_CORRIENTE(ESTADO, ALPHA0, 0.2, REPONERA0);
}

}  // namespace

void RUN_ZARVEL38() {
  ler3::TEORIA_DE_CARGA(ESTADO, "<Ud>", "<iD>", ECARGA, LCARGA, RCARGA);
  ler3::CORRER(ESTADO, {70.0, 90.0, 100.4, 4.1}, {CIRT1, CIRT2, INICIO, PESCA, PANEL});
}

}  // namespace U_ZARVEL38
