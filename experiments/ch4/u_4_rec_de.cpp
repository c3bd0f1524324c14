// u_4_rec_de - detail of one commutation of the bridge with series inductances.
#include "experiments/ch4/u_4_rec_de.h"

#include "engine/lib_basi.h"
#include "engine/variable.h"
#include "experiments/ch4/puente4.h"
#include "gfx/graph.h"
#include "panel/dibus.h"
#include "panel/ucntrl.h"
#include "scope/traxp.h"

namespace U_4_REC_DE {

// Simulates a six-pulse thyristor bridge feeding a constant 1 A and draws the same short stretch
// of it sweep after sweep. RUN_4_REC_DE registers the circuit, screen and per-step functions as
// hooks, sets up the panel and then calls PASEO. ALPHA and L_CONMU are given both to the panel
// controls and to the circuit functions, while PESCA turns node voltages into traces, angle marks
// and readings. The trace rows persist from one step to the next, so the drawing order inside
// PESCA matters.
double TENSION = 311.0, L_CONMU = 0.05, ALPHA = 20.0, U = 0.0, INTENSIDAD = 0.0, GRADOS = 0.0;

namespace {

using puente4::PLAN_SIN_SENSOR_R;
using puente4::Y;
using variable::V;

int32_t ENY1 = 0, ENY2 = 0, ENY3 = 0;
// Inductor currents of R, S, T at the start of every sweep.
constexpr double X0_R = 0.027692448661, X0_S = -1.1426359745, X0_T = 1.1149435258;
// The thyristor currents, magnified: 200 and 190 per ampere.
constexpr double ESCALA_T1 = 0.01 * 20000.0, ESCALA_T5 = 0.01 * 19000.0;

// ---------------------------------------------------------------- circuit
void CIRT1() {
  puente4::PUENTE(PLAN_SIN_SENSOR_R, TENSION, L_CONMU, 10000.0);
  lib_basi::IG(0, 4, 5, 1.0);
  // Turns the load current into a voltage: 1 A leaves 0.1 V on node 5, which PESCA divides by the
  // same 0.1.
  lib_basi::R(5, 0, 0.1);
}

bool DISPARO(int32_t K) { return puente4::DISPARO(K, ALPHA); }

void CIRT2() { puente4::VALVULAS(PLAN_SIN_SENSOR_R, DISPARO); }

// ---------------------------------------------------------------- screen
void INICIO() {
  puente4::PANTALLA({15, 4, 0.001, 0.005, 2.5e-06, 2, 8}, {X0_R, X0_S, X0_T});
  puente4::DEFINIR_MARCOS(
      {{0, -100.0, 100.0,
        "(Azul): tension de salida.  (Amarillo): v de fase RT.  (Rojo): v de fase ST", "100",
        "100 V/DIV"}},
      8);
  puente4::SUPERPONER({2, 3, 4}, 0);
  puente4::COLOREAR({{0, 1}, {2, 0}, {3, 4}, {4, 14}});
  puente4::DEFINIR_MARCOS(
      {{1, -800.0, 100.0, "(Amarillo): intensidad del T3.    ((Naranja): intensidad T1.", "",
        "0.5 A/DIV"}},
      8);
  puente4::SUPERPONER({1}, 1);
  puente4::SUPERPONER({5}, 1);
  puente4::COLOREAR({{1, 14}, {5, 12}});
  protocolo::CANAL_CSV(0, "uD", "V");
  protocolo::CANAL_CSV(2, "cero", "V");  // the zero line of the voltages
  protocolo::CANAL_CSV(3, "uRS", "V");
  protocolo::CANAL_CSV(4, "uTS", "V");
  // Scale and offset must match those PESCA draws with: 1 A in T1 is drawn at 200 - 400 = -200,
  // and 1 A in T5 at 190 - 700 = -510.
  puente4::NOMBRAR_TIRISTOR(1, 1, ESCALA_T1, -400.0);
  puente4::NOMBRAR_TIRISTOR(5, 5, ESCALA_T5, -700.0);
}

// ---------------------------------------------------------------- per step
// Every sweep is the same commutation again: a pause to look at it, and the inductor
// currents back to their values at the window's start.
void FIN_DEL_BARRIDO() {
  // The three values add up to zero, as the currents of three phases without a neutral must; keep
  // that if one is changed.
  variable::X0[1] = X0_R;
  variable::X0[2] = X0_S;
  variable::X0[3] = X0_T;
}

void PESCA() {
  puente4::MEDIR_VALVULAS(PLAN_SIN_SENSOR_R);
  GRADOS = puente4::GRADOS_DE(variable::T);
  const double G = GRADOS;
  INTENSIDAD = V[5] / 0.1;
  U = puente4::SOLAPAMIENTO(ALPHA, L_CONMU, INTENSIDAD, TENSION);
  // The marks are drawn wider than the formula's overlap: 8 degrees becomes 9. The panel shows
  // this widened value too.
  U = U + U * 0.125;

  const int32_t ENX = puente4::COLUMNA();
  const double a = 30.0 + ALPHA;  // T1 fires: R takes the positive rail from T
  // ENY2 and ENY3 still hold the rows of the previous step here, because their traces are drawn
  // further down.
  DIBUS::ANOTAR_EVENTO(1, 30.0, a, G, ENX, Y(147), Y(80), Y(150), ENY2, Y(150), "\xE0");
  DIBUS::ANOTAR_EVENTO(2, a, a + U, G, ENX, Y(167), Y(170), ENY3, Y(170), ENY2, "U");
  DIBUS::ANOTAR_EVENTO(3, a, a + U, G, ENX, Y(377), Y(360), Y(380), Y(310), Y(380), "U");

  puente4::TIEMPO_DEL_TRAZO();
  puente4::TRAZO_DOBLE(0, V[4], 0.0);
  ENY1 = puente4::FILA(0);
  // Needs the row of uD from this step, so it follows that trace; ENY2 is still the uRS row of the
  // step before.
  DIBUS::RELLENAR_EVENTO(a, a + U, G, ENX, ENY1, ENY2, 13);
  traxp::TRAZO(2, 0.0);
  // Both line voltages are taken against S: uD leaves uTS when T1 fires, runs midway between the
  // two during the overlap, then follows uRS.
  traxp::TRAZO(3, V[7] - V[8]);
  ENY2 = puente4::FILA(3);
  traxp::TRAZO(4, V[9] - V[8]);
  ENY3 = puente4::FILA(4);
  puente4::TRAZO_DOBLE(1, puente4::CORRIENTE(PLAN_SIN_SENSOR_R, 1) * ESCALA_T1 - 400.0, -400.0);
  puente4::TRAZO_DOBLE(5, puente4::CORRIENTE(PLAN_SIN_SENSOR_R, 5) * ESCALA_T5 - 700.0, -700.0);

  if (puente3::FIN_DE_BARRIDO()) gfx::DELAY(100);
  // 5 is the highest channel drawn here; the hook puts the inductor currents back for the next
  // sweep.
  puente4::CERRAR_BARRIDO(5, FIN_DEL_BARRIDO);
}

}  // namespace

void RUN_4_REC_DE() {
  puente4::TEORIA_RECTIFICADOR("u", nullptr, ALPHA, L_CONMU, 1.0, TENSION);  // its Ud is instantaneous
  TENSION = 311.0;
  protocolo::GANCHOS(CIRT1, CIRT2, puente4::FUNCSR, INICIO, PESCA, protocolo::FIN_DIRECTO);
  ucntrl::INIT();
  puente4::TEXTO(0, "    RECTIFICADOR ", "PUENTE DE TIRISTORES", "DETALLE  CONMUTACION", true);
  puente4::TEXTO(1, "    ", "        CARGA", "    FUENTE I=Cte.");
  puente4::TEXTO(3, "    ", "    VISUALIZACION    ", "    DE  VARIABLES ");
  puente4::TEXTO(6, "    ", "     ", "INDUC.SERIE Y DISPARO ");
  puente4::CONTROL_PANEL(7, " L_CONMU", "mH", 0, 1.0, 80.0, 50.0, 5.0, L_CONMU, "L_CONMU");
  puente4::CONTROL_PANEL(8, "  Alpha", "\xA7", 0, 1.0, 50.0, 20.0, 2.0, ALPHA, "ALPHA");
  puente4::LECTURA_PANEL(4, "Tiempo", "Sg", 3, variable::T, "Grados", "\xA7", 0, GRADOS);
  puente4::LECTURA_PANEL(5, "u", "\xA7", 1, U, "Ud", "V", 1, V[4]);
  protocolo::PASEO();
}

}  // namespace U_4_REC_DE
