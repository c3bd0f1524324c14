// u_6_pul12 - 12-pulse converter without series inductances on an R-L load, six frames.
#include "experiments/ch6/u_6_pul12.h"

#include "engine/variable.h"
#include "experiments/common/protocolo.h"
#include "scope/memorias.h"
#include "scope/traxp.h"

namespace U_6_PUL12 {

// Runs the converter on an R-L load with its series elements shorted, and leaves the six-frame
// drawing to routines of puente12. CORRER receives the local functions as callbacks; G, R_CARGA
// and L_CARGA carry the panel's settings to the circuit and to PESCA. PESCA works out the load
// current of the step and passes it on through G.
puente12::Comunes G;
double R_CARGA = 0.0, L_CARGA = 0.0;
bool CONMUTACION = false;

namespace {

using variable::V;

const double TENSION = puente12::TENSION_FASE;
constexpr double ESCALA_CORRIENTES = 3000.0;  // the bridges' input currents' sensors, per volt
// INICIO and PESCA both pass this scale on, so the frames and the traces agree: 0.5 A is drawn at
// 300.
constexpr double ESCALA_ID = 600.0;           // the load current, per ampere

void CIRT1() {
  puente12::RED({TENSION, CONMUTACION, G.L_CONMU, false});
  puente12::CARGA_RL(R_CARGA, L_CARGA);
}

void CIRT2() { puente12::VALVULAS(G.ALPHA); }

void INICIO() {
  puente12::VENTANA(2e-05, CONMUTACION, true, 1.9);
  puente12::PANTALLA_SEIS_MARCOS(ESCALA_CORRIENTES, ESCALA_ID);
}

void PESCA() {
  puente12::COMENZAR_PASO(G);
  // R_CARGA is 0 until its control supplies a value, and this division needs that value first.
  G.INTENSIDAD = (V[puente12::SALIDA] - V[puente12::CARGA]) / R_CARGA;
  // L_CONMU is 0 here, so the first term, from which the overlap is derived, is 0 at any load
  // current.
  puente12::PASO_SEIS_MARCOS(
      G, {puente12::W * G.L_CONMU * G.INTENSIDAD / puente12::TENSION_FASE,
          puente12::COLUMNA(puente12::ULTIMO_CANAL_SEIS_MARCOS), ESCALA_CORRIENTES, R_CARGA, ESCALA_ID});
}

void PANEL() {
  puente12::TEXTO_CONVERTIDOR();
  puente12::TEXTO(1, "     ", "    VISUALIZACION", "      VARIABLES");
  puente12::TEXTO(5, "     ", "        CARGA", "        R - L ");
  puente12::TEXTO(8, "     ", "       ", "       DISPARO  ");
  puente12::CONTROL_PANEL(9, "  Alpha", "\xA7", 0, 1.0, 90.0, 15.0, 2.0, G.ALPHA, "ALPHA");
  puente12::CONTROL_PANEL(7, " L_Carga", "mH", 0, 1.0, 1000.0, 500.0, 50.0, L_CARGA, "L_CARGA");
  puente12::CONTROL_PANEL(6, " R_Carga", "Oh", 0, 525.0, 1000.0, 525.0, 50.0, R_CARGA, "R_CARGA");
  puente12::LECTURA_TIEMPO(2, G);
  puente12::LECTURA_PANEL(3, "u", "\xA7", 1, G.U, "id", "A", 3, G.INTENSIDAD);
  puente12::LECTURA_PANEL(4, "Ud med.", "V", 1, G.VALOR_MEDIO_UD, "Ud inst.", "V", 1,
                          variable::V[puente12::SALIDA]);
  puente12::TEORIA(G, {"u", "Ud med.", &TENSION, &R_CARGA, true, false});
}

}  // namespace

void INICIALIZACION_PARAMETROS() {
  CONMUTACION = false;
  G.VALOR_MEDIO_UD = 988.6;
  // PANEL has no control for L_CONMU, so this assignment is what fixes it at zero for the run.
  G.L_CONMU = 0.0;
}

void RUN_6_PUL12() {
  puente12::CORRER(G, {INICIALIZACION_PARAMETROS, CIRT1, CIRT2, INICIO, PESCA, PANEL}, true);
}

}  // namespace U_6_PUL12
