// u_zarvel3b - half-controlled (mixed) bridge: thyristors on the positive side, diodes on
// the negative side, a constant load current; mean over 120-degree windows.
#include "experiments/ch3/u_zarvel3b.h"

#include "experiments/ch3/puente3.h"
#include "scope/memorias.h"
#include "scope/traxp.h"

namespace U_ZARVEL3B {

double ALPHA = 0.0, WT = 0.0, UD = 0.0;

namespace {

puente3::VentanaDeMedia VENTANA;  // TMUESTRA, NMUESTRA and MEM1 of the mean-value window
// Means over 120 degrees (the output repeats every 120 degrees), 1 mOhm shunts.
constexpr puente3::Globales G{&ALPHA, &WT, &UD, &VENTANA, 0.001, 3};
constexpr puente3::SeisCanales LINEAS{15, 4, 5, 11, 12, 13};  // frame 0
memorias::TMEMORIA* MEM2 = nullptr;  // phase-R current over the sweep, for its spectrum
puente3::ArmonicosRelativos ARMONICOS{};  // I_h / I_1 of the last spectrum

void CIRT2() { puente3::VALVULAS(puente3::PLAN_SENSADO, puente3::PUENTE_MIXTO, ALPHA); }

void INICIO() {
  puente3::PANTALLA_DE_PUENTE(
      11, 4,
      puente3::MARCO_CORRIENTES(1, "corriente en tiristores y diodos", "30 \xA7/DIV",
                                " 6 5 4 3  2 1", 13),
      {puente3::MARCO_FASE_R(2, "i_R (iT1-iD4) y uR como referencia (rojo)", "30 \xA7/DIV"),
       puente3::MARCO_ESPECTRO_FASE_R(3)});
  puente3::COLOCAR_CANALES(LINEAS, {}, {14}, traxp::AZUL, traxp::AZUL,
                           {{2, traxp::AZUL}, {14, traxp::ROJO}});
  puente3::NOMBRAR_FASE_R(2, 14);
}

void PESCA() {
  const int32_t enx = puente3::COMENZAR_PASO(WT);
  puente3::ANOTAR_ALPHA(1, 30.0, ALPHA, WT, enx, 26, 20, 100, "\xE0");
  std::array<double, 6> i = puente3::CORRIENTES(puente3::PLAN_SENSADO, G.RSHUNT);
  i[3] = puente3::BLOQUE_ENCENDIDO(i[3]);  // the diode of phase R, on or off
  puente3::TRAZAR_SALIDA_Y_CORRIENTES(LINEAS, i);
  puente3::CERRAR_PASO_CON_ESPECTRO(G, *MEM2, 15, {1, 6, 7, 8, 9, 10}, 13, true, ARMONICOS);
}

}  // namespace

void RUN_ZARVEL3B() {
  puente3::TEORIA_UD("<uD>", puente3::Media::MIXTO, ALPHA);
  ARMONICOS = {};
  puente3::TEORIA_ARMONICOS(puente3::Espectro::MIXTO, ALPHA, ARMONICOS);
  puente3::CORRER_PUENTE(G, 479.0,
                         {puente3::CIRT1_CORRIENTE_CONSTANTE, CIRT2, INICIO, PESCA, nullptr},
                         {"Puente Mixto, iL=Id.", "", "", 5.0, "  <uD>"},
                         6.510416666666667e-06, 1024,
                         {{&MEM2, 1.953125e-05, 1024, "iR", "A"}});
}

}  // namespace U_ZARVEL3B
