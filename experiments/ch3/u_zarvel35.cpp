// u_zarvel35 - thyristor bridge feeding 56 ohm in series with an adjustable inductance;
// the load current is drawn above the thyristor currents.
#include "experiments/ch3/u_zarvel35.h"

#include <cmath>

#include "engine/lib_basi.h"
#include "engine/variable.h"
#include "experiments/ch3/puente3.h"
#include "scope/traxp.h"

namespace U_ZARVEL35 {

double ALPHA = 0.0, WT = 0.0, UD = 0.0;
double LCARGA = 0.0;

namespace {

puente3::VentanaDeMedia VENTANA;  // TMUESTRA, NMUESTRA and MEM1 of the mean-value window

using puente3::PLAN_SENSADO;

constexpr double RSHUNT = 0.001;
constexpr double RCARGA = 56.0;  // load resistance (ohm)

// The shown mean: the window's mean plus 3/511 of the mean shown before (truncated to
// whole volts), and 0 below 1 V.
double CORREGIR_UD(double anterior, double medido) {
  const double ud = std::trunc(anterior) / 511.0 * 3.0 + medido;
  return ud < 1.0 ? 0.0 : ud;
}

constexpr puente3::Globales G{&ALPHA, &WT, &UD, &VENTANA, RSHUNT, 6, CORREGIR_UD};

void CIRT1() {
  puente3::FUENTES_Y_SENSORES(RSHUNT);
  lib_basi::R(7, 12, RCARGA);
  lib_basi::L(12, 0, LCARGA);
}

void CIRT2() { puente3::VALVULAS(PLAN_SENSADO, puente3::PUENTE_TH, ALPHA); }

void INICIO() {
  variable::X0[1] = 0.0;
  puente3::PANTALLA_DE_PUENTE(
      12, 3,
      puente3::MARCO_CORRIENTES(1, "iD(t) (amarillo) y corriente de tiristores", "30 \xA7/DIV",
                                " 6  5  4  3  2 1  iD", 15),
      {puente3::MARCO_FASE_R(2, "i_R=iT1-iT4 (azul) y uR como referencia (rojo)", "30 \xA7/DIV")});
  puente3::COLOCAR_CANALES(puente3::LINEAS_EN_MARCO_0, {15}, {14}, traxp::AZUL, traxp::AZUL,
                           {{15, traxp::AMARILLO}, {2, traxp::AZUL}, {14, traxp::ROJO}});
  protocolo::CANAL_CSV(15, "iD", "A", 1.0, 130.0);  // the load current's block over its base
  puente3::NOMBRAR_FASE_R(2, 14);
}

void PESCA() {
  const int32_t enx = puente3::COMENZAR_PASO(WT);
  puente3::ANOTAR_ALPHA(1, 30.0, ALPHA, WT, enx, 30, 20, 140, "\xE0 para T1");
  puente3::ANOTAR_ALPHA(2, 30.0, ALPHA, WT, enx, 345, 338, 458, "\xE0");
  puente3::TRAZAR_SALIDA_Y_CORRIENTES(puente3::LINEAS_EN_MARCO_0,
                                      puente3::CORRIENTES(PLAN_SENSADO, RSHUNT),
                                      puente3::Bloque{15, variable::X[1], 130.0});
  puente3::TRAZAR_FASE_R(2, 14, RSHUNT);
  puente3::MEDIR_SALIDA(G);
  puente3::CERRAR_BARRIDO(&G, 15, {1, 6, 7, 8, 9, 10, 15}, 15);
}

// The load inductance, in mH on the panel, between the firing angle and the read-out.
void CONTROL_L() {
  puente3::CONTROL_PANEL(9, " L-carga", "mH", 0, 1.0, 50.0, 1.0, 1.0, LCARGA, "LCARGA");
}

}  // namespace

void RUN_ZARVEL35() {
  puente3::TEORIA_UD_RL("Ud", ALPHA, RCARGA, LCARGA);
  puente3::CORRER_PUENTE(G, 445.0,
                         {CIRT1, CIRT2, INICIO, PESCA, CONTROL_L},
                         {"Puente de tiristores", "con carga L-R.", "", 2.0, "   Ud"},
                         6.510416666666667e-06, 512);
}

}  // namespace U_ZARVEL35
