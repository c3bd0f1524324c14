// u_zarvel33 - thyristor bridge with a resistive load: output voltage, thyristor currents
// and phase-R current; the commutation labels name the conducting pair when the current
// is discontinuous.
#include "experiments/ch3/u_zarvel33.h"

#include "experiments/ch3/puente3.h"
#include "scope/traxp.h"

namespace U_ZARVEL33 {

// Draws one sweep of the bridge step by step and keeps a windowed mean of its output. RUN_ZARVEL33
// hands the hooks to CORRER_PUENTE: INICIO lays out frames and channels, and PESCA then labels,
// traces and measures on them. Both share channel numbers, so a change in one must be repeated in
// the other.
double ALPHA = 0.0, WT = 0.0, UD = 0.0;

namespace {

puente3::VentanaDeMedia VENTANA;  // TMUESTRA, NMUESTRA and MEM1 of the mean-value window

using puente3::PLAN_SENSADO;

constexpr double RSHUNT = 0.001;
// Holds addresses, so the constant still reaches live values; 6 windows per turn gives 360 / 6 =
// 60 degrees each.
constexpr puente3::Globales G{&ALPHA, &WT, &UD, &VENTANA, RSHUNT, 6,
                              puente3::CERO_CERCA_DE_CERO};

void INICIO() {
  puente3::PANTALLA_DE_PUENTE(
      11, 3,
      puente3::MARCO_CORRIENTES(1, "corriente de tiristores", "30\xA7/DIV", "  6  5  4  3   2  1",
                                13),
      {puente3::MARCO_FASE_R(2, "i_R (iT1-iT4) y uR como referencia (rojo)", "30\xA7/DIV")});
  puente3::COLOCAR_CANALES(puente3::LINEAS_EN_MARCO_0, {}, {14}, traxp::AZUL, traxp::AZUL,
                           {{2, traxp::AZUL}, {14, traxp::ROJO}});
  puente3::NOMBRAR_FASE_R(2, 14);
}

void PESCA() {
  // Has to run first, since the label calls below take enx.
  const int32_t enx = puente3::COMENZAR_PASO(WT);
  puente3::ANOTAR_ALPHA(1, 30.0, ALPHA, WT, enx, 70, 20, 140, "\xE0 para T1");
  puente3::ANOTAR_LINEAS(1, WT, enx, 15);
  // The rule is chosen anew from ALPHA at each step, so labels follow the control.
  puente3::ANOTAR_CONMUTACIONES(puente3::CONMUTACION_RESISTIVA(ALPHA), 7, ALPHA, WT, enx, 130,
                                {traxp::AMARILLO, traxp::AMARILLO});
  puente3::TRAZAR_SALIDA_Y_CORRIENTES(puente3::LINEAS_EN_MARCO_0,
                                      puente3::CORRIENTES(PLAN_SENSADO, RSHUNT));
  puente3::TRAZAR_FASE_R(2, 14, RSHUNT);
  puente3::MEDIR_SALIDA(G);
  puente3::CERRAR_BARRIDO(&G, 14, {1, 6, 7, 8, 9, 10}, 13);
}

}  // namespace

void RUN_ZARVEL33() {
  puente3::TEORIA_UD("Ud", puente3::Media::CORTADA, ALPHA);
  // The memory's 128 samples of 26.04 us span 3.33 ms, 60 degrees at 50 Hz, matching G's 6.
  puente3::CORRER_PUENTE(G, 445.0,
                         {puente3::CIRT1_RESISTIVA, puente3::CIRT2_THMI, INICIO, PESCA, nullptr},
                         {"Puente de tiristores", "con carga resistiva.", "", 5.0, "   Ud"},
                         2.604166666666667e-05, 128);
}

}  // namespace U_ZARVEL33
