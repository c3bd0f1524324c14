// u_6_pul12_c - 12-pulse converter with series inductances on a constant 1 A load
// current, six frames.
#include "experiments/ch6/u_6_pul12_c.h"

#include "engine/variable.h"
#include "experiments/common/protocolo.h"
#include "scope/memorias.h"
#include "scope/traxp.h"

namespace U_6_PUL12_C {

// Runs the converter with series inductances on a current-source load and shows it on the
// six-frame screen of puente12. INICIALIZACION_PARAMETROS has to come before the other callbacks
// given to CORRER, because TENSION is 0 until then and both the network and the overlap term use
// it. ALPHA and L_CONMU reach the circuit through G, where PESCA also stores the load current.
puente12::Comunes G;
double TENSION = 0.0;
bool CONMUTACION = true;

namespace {

using variable::V;

// Small enough to drop only 0.1 V at 1 A; PESCA divides that drop by it to recover the current.
constexpr double R_CARGA = 0.1;
constexpr double ESCALA_CORRIENTES = 5000.0;  // the bridges' input currents' sensors, per volt
constexpr double ESCALA_ID = 1095.0;          // the load current, per ampere

void CIRT1() {
  puente12::RED({TENSION, CONMUTACION, G.L_CONMU, false});
  puente12::CARGA_CORRIENTE(R_CARGA);
}

void CIRT2() { puente12::VALVULAS(G.ALPHA); }

void INICIO() {
  puente12::VENTANA(2e-05, CONMUTACION, false, 0.0);
  puente12::PANTALLA_SEIS_MARCOS(ESCALA_CORRIENTES, ESCALA_ID);
}

void PESCA() {
  puente12::COMENZAR_PASO(G);
  G.INTENSIDAD = (V[puente12::SALIDA] - V[puente12::CARGA]) / R_CARGA;
  puente12::PASO_SEIS_MARCOS(
      G, {puente12::W * G.L_CONMU * 2.0 * G.INTENSIDAD / (puente12::RAIZ3 * TENSION),
          puente12::COLUMNA(puente12::ULTIMO_CANAL_SEIS_MARCOS), ESCALA_CORRIENTES, R_CARGA, ESCALA_ID});
}

void PANEL() {
  puente12::TEXTO_CONVERTIDOR();
  puente12::TEXTO(1, "     ", "       CARGA", "  FUENTE DE I=Cte. ");
  puente12::TEXTO(8, "     ", "   ", "       DISPARO");
  puente12::TEXTO(6, "     ", "", "  INDUCTANCIA SERIE");
  puente12::CONTROL_PANEL(7, " L_CONMU", "mH", 0, 1.0, 100.0, 10.0, 10.0, G.L_CONMU, "L_CONMU");
  puente12::CONTROL_PANEL(9, "  Alpha", "\xA7", 0, 0.0, 90.0, 30.0, 2.0, G.ALPHA, "ALPHA");
  puente12::LECTURA_TIEMPO(2, G);
  puente12::LECTURA_PANEL(3, "u", "\xA7", 1, G.U, "i_d", "A", 3, G.INTENSIDAD);
  puente12::LECTURA_PANEL(4, "Ud med.", "V", 1, G.VALOR_MEDIO_UD, "Ud inst.", "V", 1,
                          variable::V[puente12::SALIDA]);
  // TENSION goes by address, which stays valid after PANEL returns because the variable lives at
  // namespace scope.
  puente12::TEORIA(G, {"u", "Ud med.", &TENSION, nullptr, true, true});
}

}  // namespace

void INICIALIZACION_PARAMETROS() {
  CONMUTACION = true;
  TENSION = 311.0;
  G.VALOR_MEDIO_UD = 880.7;
}

void RUN_6_PUL12_C() {
  puente12::CORRER(G, {INICIALIZACION_PARAMETROS, CIRT1, CIRT2, INICIO, PESCA, PANEL}, true);
}

}  // namespace U_6_PUL12_C
