// u_zarvel3a - thyristor bridge with a constant load current and a free-wheeling diode:
// the diode takes the load current where the output voltage would turn negative.
#include "experiments/ch3/u_zarvel3a.h"

#include <algorithm>

#include "engine/libep.h"
#include "experiments/ch3/puente3.h"
#include "scope/memorias.h"
#include "scope/traxp.h"

namespace U_ZARVEL3A {

double ALPHA = 0.0, WT = 0.0, UD = 0.0;

namespace {

puente3::VentanaDeMedia VENTANA;  // TMUESTRA, NMUESTRA and MEM1 of the mean-value window
memorias::TMEMORIA* MEM2 = nullptr;  // phase-R current over the sweep, for its spectrum
puente3::ArmonicosRelativos ARMONICOS{};  // I_h / I_1 of the last spectrum

using puente3::PLAN_SENSADO;

constexpr double RSHUNT = 0.001;
constexpr puente3::SeisCanales LINEAS{16, 4, 5, 11, 12, 13};  // frame 0

// A negative mean is shown as 0.
double SIN_NEGATIVOS(double /*anterior*/, double medido) { return std::max(medido, 0.0); }

constexpr puente3::Globales G{&ALPHA, &WT, &UD, &VENTANA, RSHUNT, 6, SIN_NEGATIVOS};

void CIRT2() {
  libep::DIODO(0, 7);  // free-wheeling diode across the output
  puente3::VALVULAS(PLAN_SENSADO, puente3::PUENTE_THMI, ALPHA);
}

void INICIO() {
  puente3::PANTALLA_DE_PUENTE(
      11, 4,
      puente3::MARCO_CORRIENTES(1, "corriente de tiristores y del diodo de marcha libre (rojo)",
                                "30 \xA7/DIV", "6 5 4 3 2 1 D", 15),
      {puente3::MARCO_FASE_R(2, "i_R (iT1-iT4) y uR como referencia (rojo)", "30 \xA7/DIV"),
       puente3::MARCO_ESPECTRO_FASE_R(3)});
  puente3::COLOCAR_CANALES(LINEAS, {15}, {14}, traxp::AZUL, traxp::AZUL,
                           {{15, traxp::ROJO}, {2, traxp::AZUL}, {14, traxp::ROJO}});
  protocolo::CANAL_CSV(15, "iDRL", "A", 1.0, 130.0);  // the free-wheeling diode's block over its base
  puente3::NOMBRAR_FASE_R(2, 14);
}

void PESCA() {
  const int32_t enx = puente3::COMENZAR_PASO(WT);
  puente3::ANOTAR_ALPHA(1, 30.0, ALPHA, WT, enx, 26, 20, 100, "\xE0");
  puente3::ANOTAR_ALPHA(2, 30.0, ALPHA, WT, enx, 270, 257, 337, "\xE0");
  std::array<double, 6> i = puente3::CORRIENTES(PLAN_SENSADO, RSHUNT);
  const double diodo = 10.0 - i[0] - i[2] - i[4];  // the load current the upper valves miss
  i[3] = puente3::BLOQUE_ENCENDIDO(i[3]);
  puente3::TRAZAR_SALIDA_Y_CORRIENTES(LINEAS, i, puente3::Bloque{15, diodo, 130.0});
  // Above 120 degrees the phase current has too little fundamental to scale a spectrum
  // by: its frame stays empty.
  puente3::CERRAR_PASO_CON_ESPECTRO(G, *MEM2, 16, {1, 6, 7, 8, 9, 10, 15}, 15, ALPHA < 120.0, ARMONICOS);
}

}  // namespace

void RUN_ZARVEL3A() {
  puente3::TEORIA_UD("<uD>", puente3::Media::CORTADA, ALPHA);
  ARMONICOS = {};
  puente3::TEORIA_ARMONICOS(puente3::Espectro::RUEDA_LIBRE, ALPHA, ARMONICOS);
  puente3::CORRER_PUENTE(G, 445.0,
                         {puente3::CIRT1_CORRIENTE_CONSTANTE, CIRT2, INICIO, PESCA, nullptr},
                         {"Puente de tiristores", "con iL=Id y diodo", "de rueda libre.", 5.0,
                          "  <uD>"},
                         2.604166666666667e-05, 128,
                         {{&MEM2, 1.953125e-05, 1024, "iR", "A"}});
}

}  // namespace U_ZARVEL3A
