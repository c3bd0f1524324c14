// u_4_recti - thyristor bridge with series inductances: overlap in rectifier mode.
#include "experiments/ch4/u_4_recti.h"

#include <cmath>

#include "engine/lib_basi.h"
#include "engine/variable.h"
#include "experiments/ch4/puente4.h"
#include "panel/dibus.h"
#include "panel/ucntrl.h"
#include "scope/memorias.h"
#include "scope/traxp.h"

namespace U_4_RECTI {

// Simulates a full period of a thyristor bridge with series inductances and shows how the overlap
// shapes its voltages and currents. RUN_4_RECTI resets the state, registers the hooks, creates
// MEM1 and then hands control to PASEO. In each step PESCA samples the output into MEM1, computes
// the overlap, places the labels and only then draws, so labels use screen rows kept from earlier
// steps. At the end of a sweep FIN_DEL_BARRIDO turns the samples into the mean voltage. MEM1 must
// exist for as long as the hooks can run.
double TENSION = 311.0, L_CONMU = 0.03, ALPHA = 30.0, U = 0.0, INTENSIDAD = 0.0;
double GRADOS = 0.0, VALOR_MEDIO_UD = 0.0;

namespace {

using puente4::PLAN;
using variable::V;

double CADA_10 = 1.0;  // colour alternation counter, 1.0 to 3.0
memorias::TMEMORIA* MEM1 = nullptr;
int32_t ENY1 = 0, ENY2 = 0, ENY5 = 0;

// Every run starts from the same state, whatever ran before it in this process.
void INICIALIZACION_PARAMETROS() {
  // ALPHA and L_CONMU are not reset here; their start values, 30 degrees and 30 mH, are given to
  // their controls in RUN_4_RECTI.
  TENSION = 311.0;
  CADA_10 = 1.0;
  U = INTENSIDAD = GRADOS = VALOR_MEDIO_UD = 0.0;
  ENY1 = ENY2 = ENY5 = 0;
}

// ---------------------------------------------------------------- circuit
void CIRT1() {
  puente4::PUENTE(PLAN, TENSION, L_CONMU, 10000.0);
  lib_basi::IG(0, 4, 5, 1.0);  // 1 A drawn from the positive rail
  // Measures the load current: 1 A leaves 0.01 V on node 5, which PESCA divides by the same 0.01
  // ohm.
  lib_basi::R(5, 0, 0.01);
}

bool DISPARO(int32_t K) { return puente4::DISPARO(K, ALPHA); }

void CIRT2() { puente4::VALVULAS(PLAN, DISPARO); }

// ---------------------------------------------------------------- screen
void INICIO() {
  puente4::PANTALLA({16, 4, 0.0, 0.02, 1e-05, 3}, {0.027692448661, -1.1426359745, 1.1149435258});
  puente4::DEFINIR_MARCOS({{0, -600.0, 150.0, puente4::TITULO_UD_Y_LINEAS, "30\xA7/DIV", "150 V/DIV"}}, 8);
  puente4::SUPERPONER({3, 4, 5, 6, 7, 8, 17}, 0);
  // vTS in dark grey: light grey (the background of the frames) would hide it.
  puente4::COLOREAR({{0, 1}, {3, 0}, {4, 5}, {5, 12}, {6, 6}, {7, 14}, {8, 8}, {17, 12}});
  puente4::DEFINIR_MARCOS(
      {{1, -360.0, 90.0,
        "Tension en nodo (Ua) durante la conmutacion de 1 a 3.  Tension de conmutacion ",
        "30\xA7/DIV", "90 V/DIV.    R-S-T"}},
      8);
  puente4::SUPERPONER({9, 10, 18, 19}, 1);
  puente4::COLOREAR({{1, 4}, {9, 0}, {10, 1}, {18, 11}, {19, 14}});
  puente4::DEFINIR_MARCOS(
      {{2, -350.0, 50.0,
        "(Amarillo):intensidades de tiristores.    (Rojo):intensidad de la fase R", "30\xA7/DIV",
        ""}},
      8);
  // Each thyristor's number beside its lane (K on -50 K, 22 per ampere of the 1 A load),
  // iR beside its positive half above 0.
  DIBUS::ROTULOS_DE_CARRILES(2, {{11.0, "iR"}, {-39.0, "1"}, {-89.0, "2"}, {-139.0, "3"}, {-189.0, "4"},
                                 {-239.0, "5"}, {-289.0, "6"}});
  puente4::SUPERPONER({11, 12, 13, 14, 15, 16}, 2);
  puente4::COLOREAR({{2, 14}, {11, 14}, {12, 14}, {13, 14}, {14, 14}, {15, 14}, {16, 4}});
  // The CSV columns in physical units: the thyristor lanes drawn at 22 per ampere.
  protocolo::CANAL_CSV(0, "uD", "V");
  puente4::NOMBRAR_LINEAS({3, 4, 5, 6, 7, 8});
  for (const auto& [canal, nombre] : {std::pair{1, "uR"}, {9, "uS"}, {10, "uT"}, {18, "ua"}})
    protocolo::CANAL_CSV(canal, nombre, "V");
  protocolo::CANAL_CSV(19, "uk", "V", 0.3);  // drawn at 0.3
  // T1 on channel 2, T2 to T6 on channels 11 to 15; lane K at -50 K.
  for (int32_t K = 1; K <= 6; ++K) puente4::NOMBRAR_TIRISTOR(K == 1 ? 2 : 9 + K, K, 22.0, -50.0 * K);
  protocolo::CANAL_CSV(16, "iR", "A", 22.0);
}

// ---------------------------------------------------------------- per step
void FIN_DEL_BARRIDO() {
  // The transform comes before the mean is read, and the memory is moved back last, by one sweep
  // length, to follow the time as it returns to the start. VALOR_MEDIO_UD therefore stays at 0
  // until the first sweep ends.
  MEM1->FFT();
  VALOR_MEDIO_UD = MEM1->VALORMEDIO();
  MEM1->RETROCESOBARRIDO(variable::TFINAL - variable::TINICIAL);
}

void PESCA() {
  puente4::MEDIR_VALVULAS(PLAN);
  GRADOS = puente4::GRADOS_DE(variable::T);
  const double G = GRADOS;
  INTENSIDAD = V[5] / 0.01;
  MEM1->TIC(variable::T, V[4]);
  CADA_10 += 0.1;
  if (CADA_10 >= 3.0) CADA_10 = 1.0;
  const bool impar = static_cast<int>(CADA_10) % 2 == 1;
  U = puente4::SOLAPAMIENTO(ALPHA, L_CONMU, INTENSIDAD, TENSION);

  const auto R = puente4::FILA_480;
  const int32_t ENX = puente4::COLUMNA();
  const double a = 150.0 + ALPHA;  // T3 fires: S takes the positive rail from R
  // Rows of the 480-line layout; ENY1 is uD's row in frame 0, ENY5 ua's row in frame 1.
  DIBUS::ANOTAR_EVENTO(1, 150.0, a, G, ENX, R(70), R(38), R(75), ENY1, R(75), "\xE0");
  DIBUS::ANOTAR_EVENTO(2, a, a + U, G, ENX, R(100), ENY1, R(103), ENY1, R(103), "U");
  DIBUS::ANOTAR_EVENTO(3, 150.0, a, G, ENX, R(260), R(218), R(265), puente4::FILA_DESDE(ENY1, 178), R(265), "\xE0");
  // The overlap on ua: both end marks run from the dimension line up to the ua trace.
  const int32_t sobre_ua = puente4::FILA_DESDE(ENY5, -3);
  DIBUS::ANOTAR_EVENTO(4, a, a + U, G, ENX, R(280), sobre_ua, R(283), R(283), sobre_ua, "U");
  DIBUS::ANOTAR_EVENTO(5, 150.0, 330.0, G, ENX, R(295), R(235), R(295), R(298), R(235), "   180\xA7");
  DIBUS::ANOTAR_EVENTO(6, a, a + U, G, ENX, R(420), R(400), R(425), R(394), R(425), "U");
  DIBUS::ANOTAR_TEXTO(1, 90.0, G, ENX - 5, R(192), 4, "UR");
  DIBUS::ANOTAR_TEXTO(2, 210.0, G, ENX - 5, R(192), 0, "US");
  DIBUS::ANOTAR_TEXTO(3, 330.0, G, ENX - 5, R(192), 1, "UT");
  DIBUS::ANOTAR_TEXTO(4, 240.0, G, ENX - 5, R(201), 14, "uk");
  DIBUS::ANOTAR_TEXTO(5, a + 5.0, G, ENX - 5, puente4::FILA_DESDE(ENY5, -19), 10, "ua");

  puente4::TIEMPO_DEL_TRAZO();
  puente4::TRAZO_DOBLE(0, V[4], 0.0);
  ENY1 = puente4::FILA(0);
  // During the overlap the output runs half-way between vRT and vST: hatch down to vST.
  DIBUS::RELLENAR_EVENTO(a - 1.0, a + U, G, ENX, ENY1, ENY2, 13);
  puente4::TRAZAR_LINEAS(PLAN, {3, 4, 5, 6, 7, 8});
  ENY2 = puente4::FILA_DE_PLUMA(5);  // vST
  const double uR = V[7] - V[6], uS = V[8] - V[6], uT = V[9] - V[6];
  // Each phase thick while it holds the positive rail alone (after its overlap).
  puente4::TRAZO_GRUESO(1, uR, 30.0 + ALPHA + U < G && G < 30.0 + ALPHA + 120.0);
  puente4::TRAZO_GRUESO(9, uS, 150.0 + ALPHA + U < G && G < 150.0 + ALPHA + 120.0);
  puente4::TRAZO_GRUESO(10, uT, 90.0 + ALPHA + U < G && G < 90.0 + ALPHA + 120.0);
  if (150.0 < G && G < 360.0) {
    traxp::DEFINACOLOR(19, impar ? 13 : 14);
    traxp::TRAZO(19, (uS - uR) * 0.3);  // commutation voltage uk, dashed in two colours
  }
  if (150.0 < G && G < a + U) {
    const bool solape = a < G && G < a + U;
    traxp::DEFINACOLOR(18, impar || solape ? 10 : 3);
    puente4::TRAZO_GRUESO(18, (uS + uR) * 0.5, solape);  // node voltage ua
    ENY5 = puente4::FILA(18);
  }
  puente4::TRAZO_DOBLE(2, puente4::CORRIENTE(PLAN, 1) * 22.0 - 50.0, -50.0);
  puente4::TRAZO_DOBLE(11, puente4::CORRIENTE(PLAN, 2) * 22.0 - 100.0, -100.0);
  puente4::TRAZO_DOBLE(12, puente4::CORRIENTE(PLAN, 3) * 22.0 - 150.0, -150.0);
  puente4::TRAZO_DOBLE(13, puente4::CORRIENTE(PLAN, 4) * 22.0 - 200.0, -200.0);
  puente4::TRAZO_DOBLE(14, puente4::CORRIENTE(PLAN, 5) * 22.0 - 250.0, -250.0);
  puente4::TRAZO_DOBLE(15, puente4::CORRIENTE(PLAN, 6) * 22.0 - 300.0, -300.0);
  puente4::TRAZO_DOBLE(16, puente4::CORRIENTE_FASE_R(PLAN) * 22.0, 0.0);

  puente4::CERRAR_BARRIDO(19, FIN_DEL_BARRIDO);
}

}  // namespace

void RUN_4_RECTI() {
  puente4::TEORIA_RECTIFICADOR("u", "Ud_med.", ALPHA, L_CONMU, 1.0, TENSION);  // the 1 A load
  INICIALIZACION_PARAMETROS();
  protocolo::GANCHOS(CIRT1, CIRT2, puente4::FUNCSR, INICIO, PESCA, protocolo::FIN_DIRECTO);
  ucntrl::INIT();
  MEM1 = memorias::TMEMORIA::CREATE_INIT(puente4::PERIODO_MEM, puente4::NPUNTOS, 0.0, 0.0)->NOMBRAR("uD", "V");
  puente4::TEXTO(0, "RECTIFICADOR TRIFASICO", " PUENTE DE TIRISTORES", "CON INDUCTANCIA SERIE");
  puente4::TEXTO(1, "    ", "        CARGA", "    FUENTE I=Cte.");
  puente4::TEXTO(2, "    ", "    VISUALIZACION    ", "    DE  VARIABLES ");
  puente4::TEXTO(6, "    ", "     ", "INDUC.SERIE Y DISPARO ");
  puente4::CONTROL_PANEL(7, " L_CONMU", "mH", 0, 1.0, 100.0, 30.0, 10.0, L_CONMU, "L_CONMU");
  puente4::CONTROL_PANEL(8, "  Alpha", "\xA7", 0, 0.0, 90.0, 30.0, 2.0, ALPHA, "ALPHA");
  puente4::LECTURA_PANEL(3, "Tiempo", "Sg", 3, variable::T, "Grados", "\xA7", 0, GRADOS);
  puente4::LECTURA_PANEL(5, "Ud_inst.", "V", 1, V[4], "Ud_med.", "V", 3, VALOR_MEDIO_UD);
  puente4::LECTURA_PANEL(4, "u", "\xA7", 1, U, "Id_carga", "A", 3, INTENSIDAD);
  protocolo::PASEO();
  MEM1->FREE();
  MEM1 = nullptr;
}

}  // namespace U_4_RECTI
