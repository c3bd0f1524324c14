// u_4_hvdc - HVDC link: a current-regulated rectifier and a constant-extinction-angle
// inverter on two networks.
#include "experiments/ch4/u_4_hvdc.h"

#include <algorithm>
#include <cmath>

#include "engine/lib_basi.h"
#include "engine/variable.h"
#include "experiments/ch4/puente4.h"
#include "gfx/graph.h"
#include "panel/dibus.h"
#include "panel/ucntrl.h"
#include "scope/memorias.h"
#include "scope/traxp.h"

namespace U_4_HVDC {

double L_CONMU = 0.002, ALPHAA = 28.0, ALPHAB = 0.0, U = 0.0, GAMA = 40.0, BETA = 0.0;
double ID = 10.0, INTEN_MED = 10.0, INTENSIDAD = 0.0, FR_INVERSOR = 50.0, T2 = 0.0;
double T_DEL_RELOJ = 0.0;  // the engine's T at which T2 was last set
double VALOR_MEDIO_UD = 135.7, VALOR_MEDIO_INV = -124.6, VALOR_MEDIO_BOBINA = 1.4;

namespace {

using puente4::Y;
using variable::V;

// Bridge B, the inverter: network B (generators 7, 8, 9 on neutral 6), terminals 1, 2, 3
// (R sensed from 16), between node 4 and ground. Bridge A, the rectifier: network A
// (generators 5, 14, 15 on neutral 17), terminals 18, 19, 10 (R sensed from 12), between
// node 11 and node 4. The link: 11 through R_SERIE to 13, the smoothing inductor to ground.
constexpr puente4::Plan PLAN_B{6, {7, 8, 9}, {1, 2, 3}, 16, 4, 0, {4, 4, 4}, {0, 0, 0}};
constexpr puente4::Plan PLAN_A{17, {5, 14, 15}, {18, 19, 10}, 12, 11, 4, {11, 11, 11}, {4, 4, 4}};
constexpr double TENSION = 100.0;  // peak phase voltage of both networks (V)
constexpr double TW = puente4::PERIODO / 6.0;  // the regulator's window, 60 degrees
// The scales of the traces of the link current and of the phase-R current and voltage.
constexpr double ESCALA_ID = 10.0, ESCALA_IR = 1.7, ESCALA_UR = 0.3;

double W2 = puente4::W, PERIODO2 = puente4::PERIODO, GUARDO_T = 0.0, DESFASE = 0.0;
bool BANDERA_T2 = true, OTRO_PERIODO = false, PRIMERA_VEZ = true;
double ERROR = 0.0, ERROR_VIEJO = 0.0, DELTA = 0.0, GAMA_VIEJO = 40.0;
double TMUESTRA = 0.0, NMUESTRA = 0.0, R_SERIE = 1.0, UD = 0.0, GRADOS = 0.0;
memorias::TMEMORIA *MEM1 = nullptr, *MEM2 = nullptr, *MEM3 = nullptr, *MEM4 = nullptr;
int32_t ENYA = 0;

void INICIALIZACION_PARAMETROS() {
  PRIMERA_VEZ = true;
  BANDERA_T2 = true;
  R_SERIE = 1.0;
  T2 = 0.0;
  T_DEL_RELOJ = 0.0;
  GUARDO_T = 0.0;
  DESFASE = 0.0;
  OTRO_PERIODO = false;
  VALOR_MEDIO_INV = -124.6;
  VALOR_MEDIO_UD = 135.7;
  VALOR_MEDIO_BOBINA = 1.4;
  ERROR = 0.0;
  ERROR_VIEJO = 0.0;
  DELTA = 0.0;
  ALPHAA = 28.0;
  L_CONMU = 0.002;
  GAMA_VIEJO = 40.0;
  INTEN_MED = 10.0;
  NMUESTRA = 0.0;
  TMUESTRA = 0.0;
  MEM4 = memorias::TMEMORIA::CREATE_INIT(TW / puente4::NPUNTOS, puente4::NPUNTOS, 0.0, 0.0)->NOMBRAR("id", "A");
}

// ---------------------------------------------------------------- circuit
void CIRT1() {
  puente4::FUENTES(PLAN_B, 4, TENSION);
  puente4::INDUCTANCIAS(PLAN_B, L_CONMU, 1000.0);
  puente4::FUENTES(PLAN_A, 1, TENSION);
  puente4::INDUCTANCIAS(PLAN_A, L_CONMU, 1000.0);
  lib_basi::L(13, 0, 0.02);  // smoothing inductor
  lib_basi::R(13, 0, 1000000.0);
  lib_basi::R(11, 13, R_SERIE);
  puente4::SENSORES(PLAN_B);
  puente4::SENSORES(PLAN_A);
}

// Network B's clock at the instant the engine evaluates: its value at the last accepted
// step carried on by the time since then.
double T2_AHORA() { return T2 + (variable::T - T_DEL_RELOJ); }

void FUNCSR(double T) {
  puente4::FUNCSR(T);
  const double t2 = T2_AHORA();
  variable::RF[4] = std::sin(W2 * t2);
  variable::RF[5] = std::sin(W2 * t2 - puente3::DESFASE_S);
  variable::RF[6] = std::sin(W2 * t2 - puente3::DESFASE_T);
}

bool DISPAROA(int32_t K) { return puente4::DISPARO(K, ALPHAA); }

// Bridge B starts with thyristors 3 and 4 alone, in the run's first millisecond.
bool DISPAROB(int32_t K) {
  return puente4::FORZAR_ARRANQUE(K, puente4::DISPARO_EN(K, ALPHAB, W2 * T2_AHORA()), &PRIMERA_VEZ, true);
}

void CIRT2() {
  puente4::VALVULAS(PLAN_A, DISPAROA);
  puente4::VALVULAS(PLAN_B, DISPAROB);
}

// ---------------------------------------------------------------- screen
void INICIO() {
  puente4::PANTALLA({19, 6, 0.0, 0.02, 1e-05, 3}, {-10.0, 9.71, 0.025, -9.76, 0.025, 9.78, 10.0});
  puente4::DEFINIR_MARCOS(
      {{0, -200.0, 50.0,
        "  (Azul): U_salida A. Frecuencia fija de 50 Hz.         (Rojo): U_salida B.", "30\xA7/Div.",
        "50 V/Div. "}},
      8);
  puente4::SUPERPONER({3, 4, 5}, 0);
  puente4::COLOREAR({{0, 1}, {3, 4}, {4, 4}, {5, 4}});
  puente4::DEFINIR_MARCOS(
      {{1, -200.0, 50.0,
        "(Amarillo): Tension sobre la bobina de conexion.  (Rojo): Intensidad de salida", "30\xA7/Div.",
        "50 V/Div.  5 A/Div."}},
      8);
  puente4::SUPERPONER({6}, 1);
  puente4::COLOREAR({{1, 4}, {6, 14}});
  puente4::DEFINIR_MARCOS(
      {{2, -180.0, 20.0,
        "(Azul claro) UR de A. (Azul): iR de A  (Rojo claro) UR de B. (Rojo): iR de B", "30\xA7/Div.",
        " Conv.B    Conv.A"}},
      8);
  puente4::SUPERPONER({7, 8, 9, 10, 11}, 2);
  puente4::COLOREAR({{2, 1}, {7, 11}, {8, 4}, {9, 12}});
  protocolo::CANAL_CSV(0, "uA", "V");  // output of A after the link resistor
  // Bridge B's output, drawn three times over on channels 3, 4 and 5.
  for (const auto& [canal, nombre] : {std::pair{3, "uB"}, {4, "uB_2"}, {5, "uB_3"}})
    protocolo::CANAL_CSV(canal, nombre, "V");
  protocolo::CANAL_CSV(6, "uBob", "V");  // across the smoothing inductor
  protocolo::CANAL_CSV(1, "id", "A", ESCALA_ID);
  protocolo::CANAL_CSV(2, "iRA", "A", ESCALA_IR, -80.0);
  protocolo::CANAL_CSV(7, "uRA", "V", ESCALA_UR, -80.0);
  protocolo::CANAL_CSV(8, "iRB", "A", ESCALA_IR, -140.0);  // counted out of bridge B
  protocolo::CANAL_CSV(9, "uRB", "V", ESCALA_UR, -140.0);
}

// ---------------------------------------------------------------- per step
// The clock of network B: the time within its present period, carried across the wrap of
// T by DESFASE, restarted at the first step past a period of B from the time since that
// period's end, so that network B's phase runs on without a slip.
void RELOJ_B() {
  const double T = variable::T;
  T2 = T + DESFASE;
  if (T2 > PERIODO2 && !BANDERA_T2) {
    T2 = T - GUARDO_T;
    if (T2 > PERIODO2) OTRO_PERIODO = true;
  }
  if ((T2 > PERIODO2 && BANDERA_T2) || OTRO_PERIODO) {
    // The new period started when T2 reached PERIODO2, a part of the step ago.
    const double exceso = std::fmod(T2 - PERIODO2, PERIODO2);
    T2 = exceso;
    GUARDO_T = T - exceso;
    BANDERA_T2 = false;
    OTRO_PERIODO = false;
  }
}

// The current regulator of bridge A, at the end of every window of 60 degrees: a PI on
// the window's mean current, in velocity form (the firing angle moves by K1 times the
// change of the error plus K2 times the error), with a small derivative term; a current
// above the reference raises the firing angle. Adding K2 times the running sum of the
// errors instead would integrate twice: with the link's lag that loop oscillates with a
// growing amplitude (period about 0.18 s) until the firing angle sticks at 0.
void REGULADOR_A() {
  constexpr double K1 = 0.05, K2 = 0.02, K3 = 0.0009;
  ERROR = INTEN_MED - ID;
  DELTA = (ERROR_VIEJO - ERROR) * K3 / 50.0 + K1 * (ERROR - ERROR_VIEJO) + K2 * ERROR;
  ALPHAA += DELTA;
  if (ALPHAA > 180.0) gfx::DELAY(100);
  if (ALPHAA < 0.0) ALPHAA = 0.0;
  ERROR_VIEJO = ERROR;
}

void FIN_DEL_BARRIDO() {
  const double barrido = variable::TFINAL - variable::TINICIAL;
  for (auto [mem, valor] : {std::pair{MEM1, &VALOR_MEDIO_UD}, std::pair{MEM2, &VALOR_MEDIO_BOBINA},
                            std::pair{MEM3, &VALOR_MEDIO_INV}}) {
    mem->FFT();
    *valor = mem->VALORMEDIO();
    mem->RETROCESOBARRIDO(barrido);
  }
}

void PESCA() {
  const double T = variable::T;
  // B, the inverter on its own network, gives the panel's overlap.
  puente4::MEDIR_VALVULAS(PLAN_A, 0, "A", 50.0, false);
  puente4::MEDIR_VALVULAS(PLAN_B, 1, "B", FR_INVERSOR, true);
  GRADOS = puente4::GRADOS_DE(T);
  INTENSIDAD = (V[11] - V[13]) / R_SERIE;
  W2 = 6.283185307179586 * FR_INVERSOR;
  PERIODO2 = 1.0 / FR_INVERSOR;
  RELOJ_B();
  UD = V[11] - V[4];
  MEM1->TIC(T, UD);
  MEM2->TIC(T, V[13] - V[0]);
  MEM3->TIC(T, V[4] - V[0]);
  U = puente4::SOLAPAMIENTO(ALPHAB, L_CONMU, INTENSIDAD, TENSION);
  BETA = GAMA + U;
  const double ventanas = NMUESTRA;
  puente3::VENTANA_MEDIA(TMUESTRA, NMUESTRA, 6, {{MEM4, &INTEN_MED, INTENSIDAD}});
  if (NMUESTRA != ventanas) REGULADOR_A();
  // The firing angle that keeps the extinction angle, within the firing range: past it
  // (an extinction angle that the overlap leaves no room for) the step-by-step correction
  // through U would run away without bound.
  ALPHAB = std::clamp(180.0 - GAMA - U, 0.0, 180.0);
  // A step of the extinction angle moves bridge A's firing angle with it at once.
  if (std::trunc(GAMA_VIEJO) != std::trunc(GAMA)) ALPHAA += GAMA - GAMA_VIEJO;
  GAMA_VIEJO = GAMA;

  puente4::TIEMPO_DEL_TRAZO();
  DIBUS::ANOTAR_EVENTO(1, 30.0, 30.0 + ALPHAA, GRADOS, puente4::COLUMNA(1), ENYA - Y(10), ENYA - Y(13),
                       ENYA - Y(7), ENYA - Y(13), ENYA - Y(7), "\xE0");
  puente4::TRAZO_GRUESO(0, V[13] - V[4]);
  ENYA = puente4::FILA(0);
  for (int32_t c : {3, 4, 5}) puente4::TRAZO_GRUESO(c, V[4]);
  puente4::TRAZO_DOBLE(6, V[13] - V[0], 0.0);
  puente4::TRAZO_GRUESO(1, INTENSIDAD * ESCALA_ID);
  puente4::TRAZO_DOBLE(2, puente4::CORRIENTE_FASE_R(PLAN_A) * ESCALA_IR - 80.0, -80.0);
  traxp::TRAZO(7, (V[5] - V[17]) * ESCALA_UR - 80.0);
  puente4::TRAZO_DOBLE(8, -puente4::CORRIENTE_FASE_R(PLAN_B) * ESCALA_IR - 140.0, -140.0);
  traxp::TRAZO(9, (V[7] - V[6]) * ESCALA_UR - 140.0);

  if (puente3::FIN_DE_BARRIDO()) {
    BANDERA_T2 = true;
    DESFASE = T2;
    TMUESTRA = 0.0;
    NMUESTRA = 0.0;
  }
  puente4::CERRAR_BARRIDO(11, FIN_DEL_BARRIDO);
  T_DEL_RELOJ = variable::T;  // after the sweep's wrap of T, which leaves T2 as it is
}

// ---------------------------------------------------------------- theory
// The closed forms at the settings, with the current order Id (what the regulator holds)
// and network B's own angular frequency: bridge B fires at alpha_B with alpha_B + u = 180 -
// Gama, so cos(alpha_B) = 2 wB L Id / (sqrt(3) U) - cos(Gama), and u = 180 - Gama - alpha_B
// (none when that cosine leaves [-1, 1]); the mean voltage of each bridge with its overlap
// at its present firing angle; no mean voltage across the inductor; the current order.
double W_B() { return 2.0 * puente4::PI * FR_INVERSOR; }

double ALPHA_B_TEORICA() {
  return puente4::ARCOSENO(2.0 * W_B() * L_CONMU * ID / (std::sqrt(3.0) * TENSION) - std::cos(GAMA * puente3::SEXRAD));
}

void TEORIA() {
  protocolo::TEORIA("u", "180 - Gama - arccos(2\xFAw" "B\xFAL\xFAId/(\xFB" "3\xFAU) - cos Gama)",
                    [] { return 180.0 - GAMA - ALPHA_B_TEORICA(); });
  protocolo::TEORIA("Beta", "Gama + u", [] { return 180.0 - ALPHA_B_TEORICA(); });
  protocolo::TEORIA("Alpha_B", "180 - Gama - u", ALPHA_B_TEORICA);
  protocolo::TEORIA("Ud_A_M", "1.35\xFAU\xFA" "cos \xE0" "A - 3\xFAwL\xFAId/\xE3",
                    [] { return puente4::UD_TEORICA(ALPHAA, puente4::W, L_CONMU, ID, TENSION); });
  protocolo::TEORIA("Ud_B_M", "1.35\xFAU\xFA" "cos \xE0" "B - 3\xFAw" "B\xFAL\xFAId/\xE3",
                    [] { return puente4::UD_TEORICA(ALPHAB, W_B(), L_CONMU, ID, TENSION); });
  protocolo::TEORIA("Ud_Bob_M", "0: la media de L\xFA" "di/dt", [] { return 0.0; });
  protocolo::TEORIA("id_med", "Id, la consigna", [] { return ID; });
}

}  // namespace

void RUN_4_HVDC() {
  INICIALIZACION_PARAMETROS();
  TEORIA();
  protocolo::GANCHOS(CIRT1, CIRT2, FUNCSR, INICIO, PESCA, protocolo::FIN_DIRECTO);
  ucntrl::INIT();
  MEM1 = memorias::TMEMORIA::CREATE_INIT(puente4::PERIODO_MEM, puente4::NPUNTOS, 0.0, 0.0)->NOMBRAR("udA", "V");
  MEM2 = memorias::TMEMORIA::CREATE_INIT(puente4::PERIODO_MEM, puente4::NPUNTOS, 0.0, 0.0)->NOMBRAR("uBob", "V");
  MEM3 = memorias::TMEMORIA::CREATE_INIT(puente4::PERIODO_MEM, puente4::NPUNTOS, 0.0, 0.0)->NOMBRAR("uB", "V");
  puente4::TEXTO(0, "        HVDC ", "    RECTIFICADOR", "      INVERSOR   ", true);
  puente4::CONTROL_PANEL(6, " Fr. de B", "Hz", 0, 50.0, 60.0, 50.0, 1.0, FR_INVERSOR, "FR_INVERSOR");
  puente4::CONTROL_PANEL(7, " L_CONMU", "mH", 0, 1.0, 5.0, 2.0, 1.0, L_CONMU, "L_CONMU");
  puente4::CONTROL_PANEL(8, "   Id", "A", 1, 2.0, 15.0, 10.0, 0.5, ID, "ID");
  puente4::CONTROL_PANEL(9, "  Gama", "\xA7", 0, 20.0, 160.0, 40.0, 2.0, GAMA, "GAMA");
  puente4::LECTURA_PANEL(1, "Tiempo_A", "Sg", 3, variable::T, "Grados_A", "\xA7", 0, GRADOS);
  puente4::LECTURA_PANEL(2, "u", "\xA7", 1, U, "Beta", "\xA7", 1, BETA);
  puente4::LECTURA_PANEL(3, "Ud_A_M", "V", 1, VALOR_MEDIO_UD, "Ud_B_M", "V", 1, VALOR_MEDIO_INV);
  puente4::LECTURA_PANEL(4, "Ud_Bob_M", "V", 1, VALOR_MEDIO_BOBINA, "id_med", "A", 3, INTEN_MED);
  puente4::LECTURA_PANEL(5, "Alpha_A", "\xA7", 1, ALPHAA, "Alpha_B", "\xA7", 1, ALPHAB);
  protocolo::PASEO();
  for (memorias::TMEMORIA** m : {&MEM1, &MEM2, &MEM3, &MEM4}) {
    (*m)->FREE();
    *m = nullptr;
  }
}

}  // namespace U_4_HVDC
