// u_6_p12_i - 12-pulse converter with series inductances on a constant 1 A load current,
// network current and its harmonics.
#include "experiments/ch6/u_6_p12_i.h"

#include "engine/variable.h"
#include "experiments/common/protocolo.h"
#include "gfx/graph.h"
#include "panel/dibus.h"
#include "scope/plotmems.h"
#include "scope/memorias.h"
#include "scope/traxp.h"

namespace U_6_P12_I {

// Simulates the converter feeding a current-source load and draws the network current over the
// phase R voltage, with the spectrum of that current in a second frame. RUN_6_P12_I hands the
// local functions to puente12::CORRER as callbacks, and they share their state through G. The
// panel controls set ALPHA and L_CONMU there, CIRT1 and CIRT2 build the circuit from them, and
// PESCA leaves each step's current and overlap for the panel to show.
puente12::Comunes G;

namespace {

using variable::V;

constexpr double R_CARGA = 10.0;
const double TENSION = puente12::TENSION_FASE;

void CIRT1() {
  puente12::RED({TENSION, true, G.L_CONMU, true});
  puente12::CARGA_CORRIENTE(R_CARGA);
}

void CIRT2() { puente12::VALVULAS(G.ALPHA); }

void INICIO() {
  puente12::VENTANA(2e-05, true, false, 0.0);
  traxp::SUBPLOT(1, 2);
  protocolo::DEFINIR_MARCOS(
      {{0, -360.0, 60.0,
        " (Amarillo): Intensidad absorvida de la red i_R    (Rojo): Tensi\xA2n fase R",
        " ENTRADA", "60 V/DIV.     0.4 A/DIV"},
       {1, -500.0, 50.0, " Arm\xA2nicos de la intensidad absorvida por el convertidor de la red",
        nullptr, "", false, false}},
      12);
  // The harmonic numbers under their bars, wherever the canvas puts them.
  PlotMems::ROTULO_ARMONICOS(1, 41, 0, "0 1 5 10 15 20 25 30 35 40");
  protocolo::SUPERPONER({2}, 0);
  protocolo::COLOREAR({{0, traxp::AMARILLO}, {2, traxp::ROJO}});
  // The 150 matches the factor PESCA draws the current with, so both must change together: 60 V
  // per division over 150 gives the 0.4 A per division of the frame's label.
  protocolo::CANAL_CSV(0, "iR", "A", 150.0);  // the network current, a filled area
  protocolo::CANAL_CSV(2, "uR", "V");
}

// The rms spectrum of the network current, bars 0 to 40, on channel 1.
void espectro(const memorias::TMEMORIA& mem) {
  DIBUS::BORRAR_ROTULO_Y(1, traxp::MARRON);  // the scale's label changes with the spectrum
  // Bars 0 to 40 inclusive make 41 columns, the same count INICIO uses to place the harmonic
  // numbers.
  traxp::GRIDX = 41;
  PlotMems::PLOTMEM_ESPECTROUNBAR(1, mem, 0, 40, traxp::ROJOCLARO, traxp::AZUL);
}

void PESCA() {
  puente12::COMENZAR_PASO(G);
  G.MEM1->TIC(variable::T, G.IR_RED);
  G.MEM2->TIC(variable::T, V[puente12::SALIDA]);
  // The current comes from the drop across R_CARGA, so 10 V means 1 A. It must be computed before
  // the overlap, which depends on it.
  G.INTENSIDAD = (V[puente12::SALIDA] - V[puente12::CARGA]) / R_CARGA;
  G.U = puente12::SOLAPE(G.ALPHA, puente12::W * G.L_CONMU * 2.0 * G.INTENSIDAD / puente12::E_LINEA);
  // The delay is marked from 180 degrees: with ALPHA = 15 it ends at 195.
  puente12::ANOTAR_ALPHA(1, 180.0, 180.0 + G.ALPHA, G.GRADOS, puente12::COLUMNA(2), 60, 57, 120, 57,
                         120);
  traxp::TRAXP_T = variable::T;
  puente3::TRAZO_DOBLE(0, G.IR_RED * 150.0, 0.0);
  traxp::TRAZO(2, puente12::TENSION_ESTRELLA(0));
  // Steps inside a sweep stop here; the memories are closed, and espectro handed over, only when a
  // sweep ends.
  if (!puente12::CERRAR_BARRIDO(2, {1})) return;
  puente12::CERRAR_MEMORIAS(G, espectro);
}

void PANEL() {
  puente12::TEXTO_CONVERTIDOR();
  puente12::TEXTO(1, "     ", "        CARGA", "   FUENTE DE I=Cte. ");
  puente12::TEXTO(6, "    ", "     ", "INDUC.SERIE Y DISPARO ");
  puente12::CONTROL_PANEL(7, " L_CONMU", "mH", 0, 1.0, 100.0, 10.0, 10.0, G.L_CONMU, "L_CONMU");
  puente12::CONTROL_PANEL(8, " Disparo", "\xA7", 0, 1.0, 90.0, 15.0, 2.0, G.ALPHA, "ALPHA");
  puente12::LECTURA_TIEMPO(2, G);
  puente12::LECTURA_PANEL(3, "u", "\xA7", 1, G.U, "i_d", "A", 1, G.INTENSIDAD);
  puente12::LECTURA_PANEL(4, "v_d med.", "V", 1, G.VALOR_MEDIO_UD, "i_R inst.", "A", 1, G.IR_RED);
  // nullptr goes where the R-L converters pass the address of their load resistance.
  puente12::TEORIA(G, {"u", "v_d med.", &TENSION, nullptr, true, true});
}

}  // namespace

void INICIALIZACION_PARAMETROS() { G.VALOR_MEDIO_UD = 983.0; }

void RUN_6_P12_I() {
  puente12::CORRER(G, {INICIALIZACION_PARAMETROS, CIRT1, CIRT2, INICIO, PESCA, PANEL}, true, "iR");
}

}  // namespace U_6_P12_I
