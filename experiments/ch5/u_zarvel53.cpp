// u_zarvel53 - commutation notches: while two phases commutate they are shorted through
// their commutation inductances, the bridge terminals of both sit at the mean of the two
// phase voltages, and the line voltage at the terminals shows a notch.
#include "experiments/ch5/u_zarvel53.h"

#include <array>

#include "engine/variable.h"
#include "experiments/ch5/muesca5.h"
#include "panel/dibus.h"
#include "scope/traxp.h"

namespace U_ZARVEL53 {

double ALPHA = 10.0, WT = 0.0, UD = 0.0;

namespace {

using variable::V;

constexpr puente3::Globales G = muesca5::GLOBALES(ALPHA, WT, UD);

// ---------------------------------------------------------------- circuit
void CIRT1() {
  muesca5::CIRCUITO({{muesca5::FUENTE, muesca5::BORNE, LCC}});
}

// ---------------------------------------------------------------- screen
void INICIO() {
  muesca5::PANTALLA(14, 1,
                    {1, -500.0, 100.0,
                     "uR (rojo) , uLcc (azul) y tensi\xA2n en el borne del puente (amarillo)",
                     "30 \xA7/DIV", "100V/DIV", false},
                    {2, -750.0, 150.0, "uRS en bornes del convertidor.", "30\xA7/DIV",
                     "150 V/DIV"});
  puente3::SUPERPONER({8, 9, 10}, 1);
  muesca5::CANALES(11, {{1, traxp::ROJO}, {8, traxp::AZUL}, {9, traxp::AMARILLO},
                        {10, traxp::NEGRO}});
  // uR_borne is drawn as a band 10 V wide; uR_conm is the level (uR + uT)/2 or (uR + uS)/2
  // of the R terminal in a commutation, traced only about them.
  protocolo::CANAL_CSV(1, "uR", "V");
  protocolo::CANAL_CSV(8, "uLcc", "V");
  protocolo::CANAL_CSV(9, "uR_borne", "V", 1.0, 5.0);
  protocolo::CANAL_CSV(10, "uR_conm", "V");
  protocolo::CANAL_CSV(2, "uRS_borne", "V");
}

// ---------------------------------------------------------------- per step
// The level at which the bridge terminal of phase R sits while it commutates: the mean
// of the two phase voltages taking part, shown from 10 degrees before each firing of T1,
// T3, T4, T6 for 50 degrees (strict bounds); no point, and the pen lifted, elsewhere.
void TRAZAR_REFERENCIA() {
  struct Ventana {
    double disparo;    // firing of the valve, degrees after ALPHA
    int32_t otra_fase;  // node of the other phase taking part
  };
  static constexpr std::array<Ventana, 4> VENTANAS{{{30.0, muesca5::FUENTE[2]},
                                                     {150.0, muesca5::FUENTE[1]},
                                                     {210.0, muesca5::FUENTE[2]},
                                                     {330.0, muesca5::FUENTE[1]}}};
  WT = variable::T * puente3::W / puente3::SEXRAD;
  const int32_t neutro = puente3::PLAN_SENSADO.neutro;
  for (const Ventana& v : VENTANAS) {
    const double centro = ALPHA + v.disparo;
    if (centro - 10.0 < WT && WT < centro + 40.0) {
      traxp::TRAZO(10, (V[muesca5::FUENTE[0]] + V[v.otra_fase] - 2.0 * V[neutro]) * 0.5);
      return;
    }
  }
  traxp::DESLIGUE(10);
}

void PESCA() {
  const int32_t enx = muesca5::COMENZAR(G);
  const double grados = WT;
  muesca5::TRAZAR_RED(11);
  TRAZAR_REFERENCIA();
  const int32_t neutro = puente3::PLAN_SENSADO.neutro;
  const int32_t r = muesca5::BORNE[0], fuente_r = muesca5::FUENTE[0];
  puente3::TRAZO_GRUESO(9, V[r] - V[neutro], 5.0);
  // The labels of the commutation levels stand 14 pixels (on a 480-line screen) above
  // the top of the band of the terminal voltage, in the frame of channel 9.
  const int32_t eny1 = traxp::CANAL[1].YP1 + traxp::PUNTOY() - protocolo::PIX(14);
  traxp::TRAZO(1, V[fuente_r] - V[neutro]);
  traxp::TRAZO(8, V[r] - V[fuente_r]);
  DIBUS::ANOTAR_TEXTO(1, 35.0 + ALPHA, grados, enx, eny1, traxp::ROJO, "  (uR+uT)/2");
  DIBUS::ANOTAR_TEXTO(2, 125.0 + ALPHA, grados, enx, eny1, traxp::ROJO, "  (uR+uS)/2");
  DIBUS::ANOTAR_TEXTO(3, 212.0 + ALPHA, grados, enx, eny1 - protocolo::PIX(7), traxp::ROJO,
                      "(uR+uT)/2");
  DIBUS::ANOTAR_TEXTO(4, 320.0, grados, enx, protocolo::PIX(265), traxp::ROJO, "(uR+uS)/2");
  muesca5::ANOTAR_CONMUTACIONES(ALPHA, grados, enx);
  traxp::TRAZO(2, V[r] - V[muesca5::BORNE[1]]);
  muesca5::CERRAR(G, 11);
}

// ---------------------------------------------------------------- panel
void PANEL() {
  muesca5::TEXTO_NOTCHES();
  muesca5::CONTROL_DISPARO(ALPHA);
  puente3::LECTURA_PANEL(7, "  <uD>", "V", 0, UD, " grados", "\xA7", 1, WT);
}

// The commutation loop of two phases holds one LCC per phase.
double L_DEL_LAZO() { return LCC; }

}  // namespace

void RUN_ZARVEL53() {
  muesca5::TEORIA(ALPHA, L_DEL_LAZO, "L = Lcc = 3 mH");
  muesca5::CORRER(G, 494.0, {CIRT1, muesca5::CIRT2, INICIO, PESCA, PANEL});
}

}  // namespace U_ZARVEL53
