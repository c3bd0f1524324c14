// u_6_p12_v - 12-pulse converter with series inductances on an R-L load, output voltages
// and gate signals.
#include "experiments/ch6/u_6_p12_v.h"

#include <string>

#include "engine/variable.h"
#include "experiments/common/protocolo.h"
#include "gfx/graph.h"
#include "panel/dibus.h"
#include "scope/memorias.h"
#include "scope/traxp.h"

namespace U_6_P12_V {

// Simulates a 12-pulse converter on an R-L load and draws the load current, the total and
// per-bridge output voltages and the twelve gate signals. The hooks given to CORRER share G and
// the load values, which PANEL ties to controls. PESCA computes the current before the overlap
// that depends on it, annotates, traces, and closes the memory once a sweep ends. ENY1 carries a
// screen row from one step to the next.
puente12::Comunes G;
// PESCA divides by R_CARGA, so its control must have replaced this zero before the first step.
double R_CARGA = 0.0, L_CARGA = 0.0;
bool CONMUTACION = true;
int32_t ENY1 = 0;

namespace {

using protocolo::PIX;
using variable::V;

const double TENSION = puente12::TENSION_FASE;
// The letters run opposite to the screen: this set is yellow, Circuito A in the legend and gA in
// the CSV. Channel 1 owns the lower frame and channels 11 to 21 are superposed on it.
constexpr puente12::SeisCanales DISPAROS_B{1, 11, 12, 13, 14, 15};
constexpr puente12::SeisCanales DISPAROS_A{16, 17, 18, 19, 20, 21};

void CIRT1() {
  puente12::RED({TENSION, CONMUTACION, G.L_CONMU, false});
  puente12::CARGA_RL(R_CARGA, L_CARGA);
}

void CIRT2() { puente12::VALVULAS(G.ALPHA); }

void INICIO() {
  puente12::VENTANA(1e-05, CONMUTACION, true, 1.65);
  traxp::SUBPLOT(1, 2);
  protocolo::DEFINIR_MARCOS(
      {{0, -240.0, 120.0,
        " (Azul): u_d    (Rojo): i_d      (Amarillo): Salida A     (Marron): Salida B",
        " SALIDA", ROTULO_Y_SALIDA},
       {1, -120.0, 10.0,
        " Disparo de los semiconductores: (Amarillo): Circuito A   (Marron): Circuito B",
        "30\xA7 /DIV", ""}},
      12);
  puente12::ROTULAR_DISPAROS(1, 6.0);
  protocolo::SUPERPONER({2, 3, 4, 5, 6, 7, 8, 9, 10}, 0);
  protocolo::SUPERPONER({11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}, 1);
  protocolo::COLOREAR({{0, traxp::AZUL}, {2, traxp::ROJOCLARO}, {3, traxp::AMARILLO},
                       {4, traxp::MARRON}});
  for (int32_t c = 5; c <= 10; ++c) traxp::DEFINACOLOR(c, traxp::GRISOSCURO);
  for (int32_t c : DISPAROS_B) traxp::DEFINACOLOR(c, traxp::AMARILLO);
  for (int32_t c : DISPAROS_A) traxp::DEFINACOLOR(c, traxp::MARRON);
  // The CSV in physical units, named after the frames' legends: "A" is the delta-fed
  // bridge (DISPARO1, yellow), "B" the star-fed one. Channels 5 to 10 are zero lines.
  for (int32_t c = 5; c <= 10; ++c) protocolo::CANAL_CSV(c, "cero" + std::to_string(c - 4), "V");
  protocolo::CANAL_CSV(2, "id", "A", 600.0);
  protocolo::CANAL_CSV(0, "ud", "V");
  protocolo::CANAL_CSV(3, "udA", "V");
  protocolo::CANAL_CSV(4, "udB", "V");
  puente12::NOMBRAR_DISPAROS(DISPAROS_B, "gA", DISPAROS_A, "gB", 6.0);
}

void PESCA() {
  puente12::COMENZAR_PASO(G);
  G.INTENSIDAD = (V[puente12::SALIDA] - V[puente12::CARGA]) / R_CARGA;
  G.MEM1->TIC(variable::T, V[puente12::SALIDA]);
  G.U = puente12::SOLAPE(G.ALPHA, puente12::W * G.L_CONMU * 2.0 * G.INTENSIDAD / puente12::E_LINEA);
  const int32_t enx = puente12::COLUMNA(DISPAROS_A[5]);
  // The first dimension line reaches down to the output voltage traced at the last step.
  DIBUS::ANOTAR_EVENTO(1, 30.0, 30.0 + G.ALPHA, G.GRADOS, enx, PIX(210), PIX(207), ENY1, PIX(207),
                       ENY1, "\xE0");
  // The delay again across the gate frame; its end marks stay on the line (at 250 they
  // would fall in the frame's title margin, which no sweep clears).
  puente12::ANOTAR_ALPHA(2, 30.0, 30.0 + G.ALPHA, G.GRADOS, enx, 372, 372, 372, 372, 372);
  traxp::TRAXP_T = variable::T;
  for (int32_t c = 5; c <= 10; ++c) traxp::TRAZO(c, 0.0);
  gfx::SETLINESTYLE(0, 0, 3);
  traxp::TRAZO(2, G.INTENSIDAD * 600.0);
  traxp::TRAZO(0, puente12::UD());
  gfx::SETLINESTYLE(0, 0, 0);
  traxp::TRAZO(3, puente12::UD_B());
  traxp::TRAZO(4, puente12::UD_A());
  ENY1 = puente12::FILA(4);
  puente12::TRAZAR_DISPAROS(DISPAROS_B, DISPAROS_A, 6.0, G.ALPHA);
  if (!puente12::CERRAR_BARRIDO(21)) return;
  puente12::CERRAR_MEMORIAS(G, nullptr);
}

void PANEL() {
  puente12::TEXTO_CONVERTIDOR();
  puente12::TEXTO(4, "    ", "        CARGA", "        R - L ");
  puente12::TEXTO(7, "    ", "     ", "INDUC.SERIE Y DISPARO ");
  puente12::CONTROL_PANEL(8, " L_CONMU", "mH", 0, 1.0, 100.0, 30.0, 10.0, G.L_CONMU, "L_CONMU");
  puente12::CONTROL_PANEL(5, " R_Carga", "Oh", 0, 525.0, 1000.0, 525.0, 50.0, R_CARGA, "R_CARGA");
  puente12::CONTROL_PANEL(6, " L_Carga", "mH", 0, 1.0, 1000.0, 500.0, 50.0, L_CARGA, "L_CARGA");
  puente12::CONTROL_PANEL(9, "  Alpha", "\xA7", 0, 0.0, 90.0, 30.0, 2.0, G.ALPHA, "ALPHA");
  puente12::LECTURA_TIEMPO(1, G);
  puente12::LECTURA_PANEL(2, "u", "\xA7", 1, G.U, "i_d", "A", 1, G.INTENSIDAD);
  puente12::LECTURA_PANEL(3, "v_d med.", "V", 1, G.VALOR_MEDIO_UD, "v_d inst.", "V", 1,
                          variable::V[puente12::SALIDA]);
  puente12::TEORIA(G, {"u", "v_d med.", &TENSION, &R_CARGA, false, true});
}

}  // namespace

void INICIALIZACION_PARAMETROS() {
  CONMUTACION = true;
  G.VALOR_MEDIO_UD = 874.4;
}

void RUN_6_P12_V() {
  puente12::CORRER(G, {INICIALIZACION_PARAMETROS, CIRT1, CIRT2, INICIO, PESCA, PANEL}, false);
}

}  // namespace U_6_P12_V
