// U_ZARVEL37 - chapter 3: thyristor bridge with an L-E-R load; the firing angle near 80
// degrees sets a small load current that changes strongly with the angle.
// Sections: circuit, screen, per step (with the end of sweep), panel.
#include "experiments/ch3/u_zarvel37.h"

#include "engine/variable.h"
#include "experiments/ch3/puente3.h"

namespace U_ZARVEL37 {

ler3::Estado ESTADO{};  // its start values come with the run
double LCARGA = 0.2;
double ECARGA = 100.0;

namespace {

constexpr auto& PLAN = puente3::PLAN_CARGA_LER;
constexpr double RCARGA = 0.0001;  // load resistance (ohm)

// ---------------------------------------------------------------- circuit
void CIRT1() { ler3::CIRCUITO(PLAN, ECARGA, LCARGA, RCARGA); }
void CIRT2() { ler3::TIRISTORES(PLAN, ESTADO.ALPHA); }

// ---------------------------------------------------------------- screen
void INICIO() { ler3::PANTALLA_CARGA_LER(1.0, ECARGA); }

// ---------------------------------------------------------------- per step
// What the guard restores: the starting angle and current, and the read-outs.
void REPONER_ARRANQUE() {
  ESTADO.UD = 101.0;
  ESTADO.ID = 1.1;
  ESTADO.ALPHA = 78.6;
  ler3::REPONER_CORRIENTE(1.0);
}

void PESCA() {
  puente3::COMENZAR_PASO(ESTADO.WT);
  ler3::TRAZAR_CARGA(ler3::SALIDA_CARGA_LER, ECARGA);
  ler3::TERMINAR_PASO(ESTADO, 8, REPONER_ARRANQUE);
}

// ---------------------------------------------------------------- panel
void PANEL() {
  puente3::TEXTO_PANEL("Puente de tiristores", "con carga L-E-R", "(E=100V)");
  ler3::CONTROL_DISPARO(ESTADO, 78.6, 0.2);
  puente3::CONTROL_PANEL(7, " L", "mH", 1, 20.0, 200.0, 200.0, 10.0, LCARGA, "LCARGA");
  puente3::LECTURA_PANEL(5, " <uD(t)>", "V", 0, ESTADO.UD, " <iD(t)>", "A", 1, ESTADO.ID);
  puente3::LECTURA_PANEL(6, "  iD(t)", "A", 1, variable::X[1], " grados", "\xA7", 1, ESTADO.WT);
}

}  // namespace

void RUN_ZARVEL37() {
  ler3::TEORIA_DE_CARGA(ESTADO, "<uD(t)>", "<iD(t)>", ECARGA, LCARGA, RCARGA);
  ler3::CORRER(ESTADO, {70.0, 90.0, 101.0, 1.1}, {CIRT1, CIRT2, INICIO, PESCA, PANEL});
}

}  // namespace U_ZARVEL37
