// u_4_modinv - six-pulse bridge in inverter mode with commutation-failure detection.
#include "experiments/ch4/u_4_modinv.h"

#include <iostream>

#include "engine/lib_basi.h"
#include "engine/variable.h"
#include "experiments/ch4/puente4.h"
#include "gfx/graph.h"
#include "panel/dibus.h"
#include "panel/ucntrl.h"
#include "scope/traxp.h"

namespace U_4_MODINV {

// Feeds a constant 1 A into an inverter bridge and watches whether the commutation still completes
// as the user raises the firing angle. In each step PESCA passes the computed end of commutation
// to DETECTAR, which keeps its memory in a Deteccion, and copies the result to the public globals.
// A detected failure latches: labels and hatching stop until the firing angle drops below 120
// degrees. The circuit hooks read the supply, inductance and firing angle from the same globals.
double TENSION = 311.0, L_CONMU = 0.05, ALPHA = 126.0, U = 1.0, GAMA = 0.0, BETA = 0.0;
double INTENSIDAD = 0.0, GRADOS = 0.0, T_FALLA = 0.0;
bool FALLA = false;

bool DETECTAR(Deteccion& d, double ALPHA, double a_fin, bool completa, double T) {
  double vector_u = a_fin;
  d.U = vector_u - ALPHA;
  bool nueva = false;
  if (!completa && !d.FALLA) {
    gfx::SOUND(500, 100);
    vector_u = 360.0 - vector_u;
    d.U = vector_u - ALPHA;
    d.GAMA = 180.0 - ALPHA - d.U;
    d.BETA = 180.0 - ALPHA;
    d.FALLA = true;
    d.FALLA_VENTANA = true;
    d.T_FALLA = T;
    nueva = true;
  } else if (!d.FALLA) {
    d.GAMA = 180.0 - ALPHA - d.U;
    d.BETA = 180.0 - ALPHA;
  }
  if (ALPHA < 120.0) d.FALLA = false;
  d.U_VIEJO = d.U;
  return nueva;
}

bool NOTA_DEBIDA(const Deteccion& d, double T, double ventana) {
  if (!d.FALLA_VENTANA) return false;
  double transcurrido = T - d.T_FALLA;
  if (transcurrido < 0.0) transcurrido += ventana;  // the window wrapped in between
  return transcurrido > 0.002;
}

namespace {

using puente4::PLAN;
using variable::V;

// The scales of the lower frame's traces (per ampere, per volt).
constexpr double ESCALA_IR = 10.0, ESCALA_IT = 40.0, ESCALA_UR = 0.08 * 0.321, ESCALA_UT3 = 0.16 * 0.321;

Deteccion DET;
// Handed by address to FORZAR_ARRANQUE to limit the forced start to the beginning of a run; it
// must be true again before the next one.
bool PRIMER_CICLO = true;
int32_t ENY1 = 0, ENY2 = 0;

// A batch run has nobody to see the note: the failure is told on standard error.
void INFORMAR_EN_LOTE() {
  if (!protocolo::LOTE().activo) return;
  std::cerr << "U_4_MODINV: FALLA POR CONMUTACION at t = " << variable::T << " s (alpha " << ALPHA
            << ", L_CONMU " << L_CONMU * 1000.0 << " mH): the commutation cannot complete\n";
}

// ALPHA and L_CONMU are left alone because creating their controls sets them, to 126 degrees and
// 50 mH.
void INICIALIZACION_PARAMETROS() {
  PRIMER_CICLO = true;
  TENSION = 311.0;
  DET = Deteccion{};
  U = DET.U;
  FALLA = false;
}

// ---------------------------------------------------------------- circuit
void CIRT1() {
  puente4::PUENTE(PLAN, TENSION, L_CONMU, 1000.0);
  lib_basi::IG(0, 4, 5, 1.0);
  // Works as a current sensor: 1 A gives 0.1 V at node 5, and PESCA divides by the same 0.1, so
  // both values must change together.
  lib_basi::R(5, 0, 0.1);
}

// Thyristors 3 and 4 conduct in the first millisecond of the run, so that the current
// source finds a path before the firing rule takes over.
bool DISPARO(int32_t K) {
  return puente4::FORZAR_ARRANQUE(K, puente4::DISPARO(K, ALPHA), &PRIMER_CICLO, false);
}

void CIRT2() { puente4::VALVULAS(PLAN, DISPARO); }

// ---------------------------------------------------------------- screen
void INICIO() {
  puente4::PANTALLA({16, 4, 0.0, 0.02, 1e-05, 2}, {-0.991557, 0.965521, 0.026036});
  puente4::DEFINIR_MARCOS({{0, -600.0, 150.0, puente4::TITULO_UD_Y_LINEAS, " 30\xA7/DIV", "150 V/DIV"}}, 8);
  puente4::SUPERPONER({2, 3, 4, 5, 6, 7}, 0);
  puente4::COLOREAR({{0, 1}, {2, 0}, {3, 5}, {4, 12}, {5, 6}, {6, 14}, {7, 8}});
  puente4::DEFINIR_MARCOS(
      {{1, -140.0, 20.0,
        " (Morado): inten. tiristores.  (Amarillo): iR.   (Rojo): uR.   (Verde): uT3.", " 30\xA7/DIV",
        ""}},
      8);
  // Each lane's name beside it: iR and vR about 0, T1 on -60 and T3 on -120 (40 per
  // ampere of the 1 A source).
  DIBUS::ROTULOS_DE_CARRILES(1, {{0.0, "iR,vR"}, {-40.0, "T1"}, {-100.0, "T3"}});
  puente4::SUPERPONER({8, 9, 10, 11}, 1);
  puente4::COLOREAR({{1, 14}, {8, 12}, {9, 5}, {10, 5}, {11, 10}});
  protocolo::CANAL_CSV(0, "uD", "V");
  puente4::NOMBRAR_LINEAS({2, 3, 4, 5, 6, 7});
  protocolo::CANAL_CSV(1, "iR", "A", ESCALA_IR);
  protocolo::CANAL_CSV(8, "uR", "V", ESCALA_UR);
  puente4::NOMBRAR_TIRISTOR(9, 1, ESCALA_IT, -60.0);
  puente4::NOMBRAR_TIRISTOR(10, 3, ESCALA_IT, -120.0);
  protocolo::CANAL_CSV(11, "uT3", "V", ESCALA_UT3, -120.0);
}

// ---------------------------------------------------------------- per step
void PESCA() {
  puente4::MEDIR_VALVULAS(PLAN);
  GRADOS = puente4::GRADOS_DE(variable::T);
  const double G = GRADOS;
  if (NOTA_DEBIDA(DET, variable::T, variable::TFINAL - variable::TINICIAL)) {
    DIBUS::PONER_VENTANA(100, 100, 300, 200, NOTA_FALLA[0], NOTA_FALLA[1], NOTA_FALLA[2], NOTA_FALLA[3]);
    DET.FALLA_VENTANA = false;
  }
  const bool completa = puente4::COSENO(ALPHA, L_CONMU, INTENSIDAD, TENSION) >= -1.0;
  if (DETECTAR(DET, ALPHA, puente4::FIN_DE_CONMUTACION(ALPHA, L_CONMU, INTENSIDAD, TENSION), completa, variable::T))
    INFORMAR_EN_LOTE();
  U = DET.U;
  GAMA = DET.GAMA;
  BETA = DET.BETA;
  FALLA = DET.FALLA;
  T_FALLA = DET.T_FALLA;
  INTENSIDAD = V[5] / 0.1;

  int32_t ENX = 0;
  if (!FALLA) {
    ENX = puente4::COLUMNA();
    const double a = 30.0 + ALPHA + 1.0;  // T1 fires
    const auto R = puente4::FILA_480;  // rows of the 480-line layout; ENY2 is vRS's row
    DIBUS::ANOTAR_EVENTO(1, 30.0, a, G, ENX, R(70), R(38), R(100), R(60), ENY2, "\xE0");
    DIBUS::ANOTAR_EVENTO(2, a, a + U, G, ENX, R(100), R(97), puente4::FILA_DESDE(ENY2, -22), R(97), ENY2, "U");
    DIBUS::ANOTAR_EVENTO(4, a, a + U, G, ENX, R(377), R(360), R(380), R(310), R(380), "U");
    DIBUS::ANOTAR_EVENTO(5, a + U, 210.0, G, ENX, R(217), R(90), R(220), R(190), R(220), "Gama");
    DIBUS::ANOTAR_EVENTO(6, a, 210.0, G, ENX, R(80), R(77), puente4::FILA_DESDE(ENY2, -66), R(77), R(200), "Beta");
    const double b = ALPHA - 90.0 + U + 1.0;  // end of the commutation from T1 to T3
    DIBUS::ANOTAR_EVENTO(3, b, b + GAMA, G, ENX, R(373), R(370), R(433), R(370), R(433), "Gama");
  }

  puente4::TIEMPO_DEL_TRAZO();
  puente4::TRAZO_DOBLE(0, V[4], 0.0);
  ENY1 = puente4::FILA(0);
  // In the failure state U is no overlap any more: no hatching either.
  if (!FALLA) DIBUS::RELLENAR_EVENTO(30.0 + ALPHA + 1.0, 30.0 + ALPHA + U, G, ENX, ENY1, ENY2, 14);
  puente4::TRAZAR_LINEAS(PLAN, {2, 3, 4, 5, 6, 7});
  ENY2 = puente4::FILA_DE_PLUMA(2);  // vRS
  puente4::TRAZO_DOBLE(1, puente4::CORRIENTE_FASE_R(PLAN) * ESCALA_IR, 0.0);
  traxp::TRAZO(8, (V[7] - V[6]) * ESCALA_UR);
  puente4::TRAZO_DOBLE(9, puente4::CORRIENTE(PLAN, 1) * ESCALA_IT - 60.0, -60.0);
  puente4::TRAZO_DOBLE(10, puente4::CORRIENTE(PLAN, 3) * ESCALA_IT - 120.0, -120.0);
  traxp::TRAZO(11, puente4::TENSION_T3(PLAN, ALPHA, U, G, ESCALA_UT3, -120.0));

  puente4::CERRAR_BARRIDO(11);
}

}  // namespace

void RUN_4_MODINV() {
  INICIALIZACION_PARAMETROS();
  // The constant 1 A of the current source; u and Gama only while the commutation completes.
  puente4::TEORIA_INVERSOR(ALPHA, L_CONMU, [] { return 1.0; }, "I = 1 A", TENSION);
  protocolo::GANCHOS(CIRT1, CIRT2, puente4::FUNCSR, INICIO, PESCA, protocolo::FIN_DIRECTO);
  ucntrl::INIT();
  puente4::TEXTO(0, "    CONVERTIDOR ", " 6 PULSOS DOS VIAS", " EN MODO  INVERSOR ", true);
  puente4::TEXTO(1, "     ", "        CARGA", "    FUENTE I=Cte. ", true);
  puente4::TEXTO(2, "    ", "    VISUALIZACION    ", "    DE  VARIABLES ");
  puente4::TEXTO(7, "    ", "     ", "INDUC.SERIE Y DISPARO ");
  // The panel works in mH while L_CONMU is in henry: 50 on the panel is 0.05 in the circuit.
  puente4::CONTROL_PANEL(8, " L_CONMU", "mH", 0, 1.0, 100.0, 50.0, 10.0, L_CONMU, "L_CONMU");
  puente4::CONTROL_PANEL(9, " Disparo", "\xA7", 0, 90.0, 180.0, 126.0, 2.0, ALPHA, "ALPHA");
  puente4::LECTURA_PANEL(6, "\xE1", "\xA7", 1, BETA, "\xE0", "\xA7", 1, ALPHA);
  puente4::LECTURA_PANEL(5, "u", "\xA7", 1, U, "Gama", "\xA7", 1, GAMA);
  puente4::LECTURA_PANEL(3, "Tiempo", "Sg", 3, variable::T, "Grados", "\xA7", 0, GRADOS);
  puente4::LECTURA_PANEL(4, "v_carga", "V", 1, V[4], "i_carga", "A", 3, INTENSIDAD);
  protocolo::PASEO();
}

}  // namespace U_4_MODINV
