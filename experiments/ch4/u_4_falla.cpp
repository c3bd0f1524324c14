// u_4_falla - scripted commutation failure of an inverter by a supply dip.
#include "experiments/ch4/u_4_falla.h"

#include <cmath>

#include "engine/lib_basi.h"
#include "engine/variable.h"
#include "experiments/ch4/puente4.h"
#include "gfx/graph.h"
#include "panel/dibus.h"
#include "panel/raton.h"
#include "panel/ucntrl.h"
#include "scope/traxp.h"

namespace U_4_FALLA {

double TENSION = 100.0, L_CONMU = 0.002, ALPHA = 120.0, U = 0.0, GAMA = 0.0, BETA = 0.0;
double INTENSIDAD = 0.0, ID = 5.0, R_CARGA = 10.0, PILA = 150.0, GRADOS = 0.0, T_ABSOLUTO = 0.0;
bool CONTROLES_CREADOS = false;
Nota NOTA_MOSTRADA_32_MS{};

double SOLAPAMIENTO(double ALPHA, double l, double i, double tension) {
  return puente3::SOLAPE_DEL_PANEL(ALPHA, puente4::COSENO(ALPHA, l, i, tension));
}

int32_t FASE_DE(int32_t K) {
  static constexpr std::array<int32_t, 6> FASE{0, 2, 1, 0, 2, 1};  // T1 R, T2 T, T3 S, T4 R, T5 T, T6 S
  return FASE[static_cast<size_t>(K - 1)];
}

Conduccion CONDUCCION(const std::array<double, 6>& corriente) {
  const auto mayor = [&](std::array<int32_t, 3> rail) {
    int32_t m = rail[0];
    for (int32_t K : rail)
      if (corriente[static_cast<size_t>(K - 1)] > corriente[static_cast<size_t>(m - 1)]) m = K;
    return m;
  };
  return {mayor({1, 3, 5}), mayor({4, 6, 2})};
}

Nota NOTA_32_MS(Conduccion c, double ud, bool crece) {
  const char* const FASES = "RST";
  const std::string inferior = std::to_string(c.inferior);
  // Thyristor 3 is the one whose commutation failed: still the upper valve, it never blocked.
  const std::string con = c.superior == 3 ? "el tiristor 3 sigue conduciendo con el"
                                          : "conduce el tiristor " + std::to_string(c.superior) + " junto con el";
  const std::string intensidad = crece ? "crece." : "decrece.";
  const char fase_superior = FASES[FASE_DE(c.superior)], fase_inferior = FASES[FASE_DE(c.inferior)];
  if (fase_superior == fase_inferior)
    return {"     Poco despu\x82s la tensi\xA2n de salida cae a", " cero: " + con,
            " tiristor " + inferior + ", de la misma fase " + fase_inferior + ", y han quedado",
            " unidos los bornes de la salida; la intensidad " + intensidad};
  return {std::string("     Poco despu\x82s la tensi\xA2n de salida ") + (ud > 0.0 ? "se hace" : "es"),
          (ud > 0.0 ? " positiva: " : " negativa: ") + con,
          " tiristor " + inferior + " y la salida sigue a la tensi\xA2n de",
          std::string(" l\xA1nea ") + fase_superior + "-" + fase_inferior + ". La intensidad de la carga " + intensidad};
}

namespace {

using puente4::PLAN;
using puente4::Y;
using variable::V;

double T_ACTUAL = 0.0, T_ANTERIOR = 0.0;
// Set during the dip and cleared when the controls are created, so GUION can tell the time after
// the dip from the time before it, when the supply is also 100 V.
bool MARCA = false;
// The notes still to show: 1 at 5 ms, 2 when the supply drops, 3 at 15 ms, 4 at 30 ms, 5
// at 32 ms, 6 at 56 ms, and 7 when the supply comes back.
std::array<bool, 8> BANDERA_VENTANA{};
// Screen positions kept between steps: PESCA places labels with ENY2 and ENY3 before it updates
// them, so those labels use the rows of the previous step.
int32_t ENX = 0, ENY1 = 0, ENY2 = 0, ENY3 = 0;
// The scales of the lower frame's traces (per ampere, per volt).
constexpr double ESCALA_IR = 0.8, ESCALA_IT = 2.2, ESCALA_UR = 0.08, ESCALA_UT3 = 0.12;

void INICIALIZACION_PARAMETROS() {
  T_ABSOLUTO = 0.0;
  T_ANTERIOR = 0.0;
  TENSION = 100.0;
  ALPHA = 120.0;
  R_CARGA = 10.0;
  PILA = 150.0;
  MARCA = false;
  BANDERA_VENTANA.fill(true);
  L_CONMU = 0.002;
  ID = 5.0;
  CONTROLES_CREADOS = false;
  NOTA_MOSTRADA_32_MS = {};
}

// ---------------------------------------------------------------- circuit
void CIRT1() {
  // Supply and inductance are read from the globals at each call; this is the way the script's dip
  // and the user's settings enter the circuit.
  puente4::PUENTE(PLAN, TENSION, L_CONMU, 1000.0);
  lib_basi::L(4, 17, 0.05);
  lib_basi::VG(0, 5, 0, PILA);  // ground is the positive terminal: V[5] = -PILA
  // Node 17 lies between inductor and resistor, so V[17] - V[5] is the resistor voltage alone and
  // gives the load current. In steady state the mean of V[4] is id * R - E: 5 * 10 - 150 = -100 V
  // at the reference, negative as an inverter needs.
  lib_basi::R(17, 5, R_CARGA);
}

// Thyristors 3 and 4 conduct in the first millisecond of every sweep.
bool DISPARO(int32_t K) {
  // The null pointer stands where u_4_modinv passes its first-cycle flag; without a flag the
  // forced start repeats in each sweep.
  return puente4::FORZAR_ARRANQUE(K, puente4::DISPARO(K, ALPHA), nullptr, false);
}

void CIRT2() { puente4::VALVULAS(PLAN, DISPARO); }

// ---------------------------------------------------------------- screen
void INICIO() {
  puente4::PANTALLA({17, 3, 0.0, 0.02, 1e-05, 2}, {0.0, 0.0, 0.0, 6.0});
  puente4::DEFINIR_MARCOS({{0, -200.0, 50.0, puente4::TITULO_UD_Y_LINEAS, "30\xA7/DIV",
                            "50 V/DIV.  (Amarillo):E   (Rojo):id"}},
                          8);
  puente4::SUPERPONER({2, 3, 4, 5, 6, 7, 15, 11}, 0);
  puente4::COLOREAR({{0, 1}, {2, 5}, {3, 10}, {4, 0}, {5, 6}, {6, 8}, {7, 15}, {11, 12}, {15, 14}});
  puente4::DEFINIR_MARCOS(
      {{1, -140.0, 20.0,
        " (Morado): inten. tiristores.  (Amarillo): iR.   (Rojo): uR.   (Verde): uT3.", "30\xA7/DIV",
        ""}},
      8);
  // Each lane's name beside it: iR and vR about 0, T3, T5, T6 on -40, -80, -120 (2.2 per
  // ampere of the 5 A reference).
  DIBUS::ROTULOS_DE_CARRILES(1, {{0.0, "iR,vR"}, {-34.5, "T3"}, {-74.5, "T5"}, {-114.5, "T6"}});
  puente4::SUPERPONER({8, 9, 10, 12, 13, 9, 14}, 1);
  puente4::COLOREAR({{1, 14}, {8, 5}, {9, 5}, {10, 5}, {12, 5}, {13, 10}, {9, 4}, {14, 5}});
  protocolo::CANAL_CSV(0, "uD", "V");
  puente4::NOMBRAR_LINEAS({2, 3, 4, 5, 6, 7});
  protocolo::CANAL_CSV(11, "id", "A", R_CARGA);  // drawn as the voltage across the load resistor
  protocolo::CANAL_CSV(15, "uE", "V");           // node 5: the counter voltage's terminal, -E
  protocolo::CANAL_CSV(1, "iR", "A", ESCALA_IR);
  protocolo::CANAL_CSV(9, "uR", "V", ESCALA_UR);
  puente4::NOMBRAR_TIRISTOR(10, 3, ESCALA_IT, -40.0);
  protocolo::CANAL_CSV(13, "uT3", "V", ESCALA_UT3, -40.0);
  puente4::NOMBRAR_TIRISTOR(8, 5, ESCALA_IT, -80.0);
  puente4::NOMBRAR_TIRISTOR(14, 6, ESCALA_IT, -120.0);
}

// ---------------------------------------------------------------- script
// Pixels right of where a place of the panel was laid out on a 640-pixel-wide screen.
int32_t PANEL_X(int32_t x) { return x + gfx::GETMAXX() - 639; }

void NOTA(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* a, const char* b,
          const char* c, const char* d) {
  DIBUS::PONER_VENTANA(Y(x1), Y(y1), Y(x2), Y(y2), a, b, c, d);
}

// The user's controls, once the supply is back: creating them sets L_CONMU to 7 mH, the
// supply to 100 V and the reference to 5 A.
void CREAR_CONTROLES() {
  RATON::PUNTERO_OFF();
  puente4::CONTROL_PANEL(6, " L_CONMU", "mH", 1, 1.0, 10.0, 7.0, 0.5, L_CONMU, "L_CONMU");
  puente4::CONTROL_PANEL(8, " V_Fase", "V", 0, 40.0, 100.0, 100.0, 5.0, TENSION, "TENSION");
  puente4::CONTROL_PANEL(7, " Id=Cte", "A", 1, 0.0, 10.0, 5.0, 1.0, ID, "ID");
  RATON::PUNTERO_ON();
  CONTROLES_CREADOS = true;
}

void GUION() {
  T_ACTUAL = std::trunc(variable::T * 1000.0);
  if (T_ACTUAL != T_ANTERIOR) T_ABSOLUTO += 0.001;
  T_ANTERIOR = T_ACTUAL;

  if (0.01 < T_ABSOLUTO && T_ABSOLUTO < 0.04) {
    TENSION = 30.0;
    if (BANDERA_VENTANA[2]) {
      gfx::SOUND(60, 100);
      NOTA(150, 300, 405, 400, "      A partir de este momento", "     se produce una caida en la",
           "      tension de alimentacion", " ");
      BANDERA_VENTANA[2] = false;
    }
    MARCA = true;
  } else {
    if (T_ABSOLUTO < 0.055) TENSION = 100.0;
    if (MARCA) {
      if (BANDERA_VENTANA[7]) {
        gfx::SOUND(60, 100);
        NOTA(150, 300, 410, 400, "      A partir de este momento", "la se\xA4" "al de red recupera su antiguo",
             "  valor de tension de alimentacion", " ");
        BANDERA_VENTANA[7] = false;
      }
      if (T_ABSOLUTO < 0.055) {
        ALPHA = 140.0;
      } else {
        MARCA = false;
        CREAR_CONTROLES();
      }
    }
  }

  if (T_ABSOLUTO > 0.005 && BANDERA_VENTANA[1]) {
    gfx::SOUND(60, 100);
    NOTA(150, 300, 410, 400, "    En este momento el convertidor ", "esta trabajando a corriente constante ",
         "", " ");
    BANDERA_VENTANA[1] = false;
  }
  if (T_ABSOLUTO > 0.015 && BANDERA_VENTANA[3]) {
    gfx::SOUND(60, 100);
    DIBUS::PONER_FLECHITA(PANEL_X(576), 285, false);  // at the firing angle's read-out
    NOTA(195, 200, 495, 300, "Darse cuenta que el \xA0ngulo de disparo (ALFA)", "         aumenta para compensar la ",
         "     subida de la intensidad de salida", " ");
    gfx::SETFILLSTYLE(1, 1);
    gfx::BAR(PANEL_X(566), 285, PANEL_X(586), 325);
    BANDERA_VENTANA[3] = false;
  }
  if (T_ABSOLUTO > 0.03 && BANDERA_VENTANA[4]) {
    gfx::SOUND(60, 100);
    DIBUS::PONER_FLECHITA(Y(135), Y(335), false);
    DIBUS::PONER_FLECHITA(Y(135), Y(385), false);
    NOTA(240, 300, 582, 400, "  Se produce una falla de conmutaci\xA2n entre los",
         " tiristores 3 y 5. El T3 se deber\xA1" "a bloquear pero ", " no ha tenido tiempo ni de anularse su intensidad ",
         "      y ya se ha polarizado directamente.");
    BANDERA_VENTANA[4] = false;
  }
  if (T_ABSOLUTO > 0.032 && BANDERA_VENTANA[5]) {
    gfx::SOUND(60, 100);
    DIBUS::PONER_FLECHITA(Y(190), Y(140), false);
    // What conducts now, from the valves' currents; the output's inductor tells whether the
    // load current grows.
    std::array<double, 6> corriente{};
    for (int32_t K = 1; K <= 6; ++K) corriente[static_cast<size_t>(K - 1)] = puente4::CORRIENTE(PLAN, K);
    NOTA_MOSTRADA_32_MS = NOTA_32_MS(CONDUCCION(corriente), V[4], V[4] > V[17]);
    const Nota& n = NOTA_MOSTRADA_32_MS;
    NOTA(200, 150, 560, 250, n[0].c_str(), n[1].c_str(), n[2].c_str(), n[3].c_str());
    BANDERA_VENTANA[5] = false;
  }
  if (T_ABSOLUTO > 0.056 && BANDERA_VENTANA[6]) {
    gfx::SOUND(600, 100);
    gfx::SOUND(60, 500);
    NOTA(120, 300, 440, 400, "      En este momento el convertidor vuelve", " a trabajar correctamente a corriente constante  ",
         "   Interactue con las variables para estudiar ", "         el comportamiento del circuito");
    BANDERA_VENTANA[6] = false;
  }
}

// ---------------------------------------------------------------- per step
void PESCA() {
  puente4::MEDIR_VALVULAS(PLAN);
  GRADOS = puente4::GRADOS_DE(variable::T);
  const double G = GRADOS;
  GUION();
  U = SOLAPAMIENTO(ALPHA, L_CONMU, INTENSIDAD, TENSION);
  GAMA = 180.0 - ALPHA - U;
  INTENSIDAD = (V[17] - V[5]) / R_CARGA;
  BETA = 180.0 - ALPHA;
  // Current regulator: a current above the reference raises the firing angle.
  const double error = INTENSIDAD - ID;
  if (std::fabs(error) > ID / R_CARGA) {
    ALPHA += error * 0.005;
    if (ALPHA > 170.0) ALPHA = 170.0;
  }

  ENX = puente4::COLUMNA();
  if (ALPHA < 150.0 && std::fabs(GAMA) > 10.0) {
    const double a = 30.0 + ALPHA + 1.0;  // T1 fires
    const auto R = puente4::FILA_480;  // rows of the 480-line layout; ENY2 is vRS's row
    DIBUS::ANOTAR_EVENTO(1, 30.0, a, G, ENX, R(70), R(38), R(100), R(60), ENY2, "\xE0");
    DIBUS::ANOTAR_EVENTO(2, a, a + U, G, ENX, R(100), R(97), puente4::FILA_DESDE(ENY2, -22), R(97), ENY2, "U");
    DIBUS::ANOTAR_EVENTO(5, a + U, 210.0, G, ENX, R(217), R(90), R(220), R(190), R(220), "Gama");
    DIBUS::ANOTAR_EVENTO(6, a, 210.0, G, ENX, R(80), R(77), puente4::FILA_DESDE(ENY2, -66), R(77), R(200), "Beta");
    const double c = ALPHA - 30.0 + 1.0;  // T3 fires
    // The overlap of T3 in the lower frame: the right-hand end mark runs up to T6's lane.
    DIBUS::ANOTAR_EVENTO(4, c, c + U, G, ENX, R(403), R(400), R(433), R(400), ENY3, "U");
    const double b = ALPHA - 90.0 + U + 1.0;
    DIBUS::ANOTAR_EVENTO(3, b, b + GAMA, G, ENX, R(310), R(307), R(335), R(307), R(335), "Gama");
  }

  puente4::TIEMPO_DEL_TRAZO();
  puente4::TRAZO_DOBLE(0, V[4], 0.0);
  ENY1 = puente4::FILA(0);
  if (ALPHA < 150.0) DIBUS::RELLENAR_EVENTO(30.0 + ALPHA, 30.0 + ALPHA + U, G, ENX, ENY1, ENY2, 14);
  puente4::TRAZAR_LINEAS(PLAN, {2, 3, 4, 5, 6, 7});
  ENY2 = puente4::FILA_DE_PLUMA(2);  // vRS
  puente4::TRAZO_GRUESO(11, (V[17] - V[5]) * 10.0 / 10.0);  // id * R_CARGA
  traxp::TRAZO(15, V[5]);
  puente4::TRAZO_DOBLE(1, puente4::CORRIENTE_FASE_R(PLAN) * ESCALA_IR, 0.0);
  traxp::TRAZO(9, (V[7] - V[6]) * ESCALA_UR);
  puente4::TRAZO_DOBLE(10, puente4::CORRIENTE(PLAN, 3) * ESCALA_IT - 40.0, -40.0);
  traxp::TRAZO(13, puente4::TENSION_T3(PLAN, ALPHA, U, G, ESCALA_UT3, -40.0));
  puente4::TRAZO_DOBLE(8, puente4::CORRIENTE(PLAN, 5) * ESCALA_IT - 80.0, -80.0);
  puente4::TRAZO_DOBLE(14, puente4::CORRIENTE(PLAN, 6) * ESCALA_IT - 120.0, -120.0);
  ENY3 = puente4::FILA(14);

  puente4::CERRAR_BARRIDO(15);
}

}  // namespace

void RUN_4_FALLA() {
  INICIALIZACION_PARAMETROS();
  // With the load current of the panel and the present supply (the dip included): u and
  // Gama have no value while the commutation cannot complete, the failure of the dip.
  puente4::TEORIA_INVERSOR(ALPHA, L_CONMU, [] { return INTENSIDAD; }, "I = i_carga", TENSION);
  protocolo::GANCHOS(CIRT1, CIRT2, puente4::FUNCSR, INICIO, PESCA, protocolo::FIN_DIRECTO);
  // The user's controls appear once the supply is back (CREAR_CONTROLES, at 55 ms).
  for (const auto& [nombre, etiqueta] : {std::pair{"L_CONMU", " L_CONMU"}, {"TENSION", " V_Fase"}, {"ID", " Id=Cte"}})
    protocolo::PARAMETRO_TARDIO(nombre, etiqueta, 3, "once the supply is back, at 55 ms");
  ucntrl::INIT();
  DIBUS::INSIGNIA(gfx::GETMAXX() - 137, 14, "", 120, 42);
  puente4::TEXTO(0, "  INVERSOR A I=Cte. ", "        CARGA", "      R - L - E", true);
  puente4::TEXTO(9, " FALLA DE CONMUTACION ", "         POR ", "CAIDA DE SE\xA5" "AL DE RED ", true);
  puente4::LECTURA_PANEL(5, "\xE1", "\xA7", 1, BETA, "\xE0", "\xA7", 1, ALPHA);
  puente4::LECTURA_PANEL(3, "u", "\xA7", 1, U, "Gama", "\xA7", 1, GAMA);
  puente4::LECTURA_PANEL(1, "Tiempo", "Sg", 3, T_ABSOLUTO, "Grados", "\xA7", 0, GRADOS);
  puente4::LECTURA_PANEL(2, "v_carga", "V", 1, V[4], "i_carga", "A", 3, INTENSIDAD);
  puente4::LECTURA_PANEL(4, "E", "V", 1, PILA, "R_carga", "Ohm", 1, R_CARGA);
  protocolo::PASEO();
}

}  // namespace U_4_FALLA
