// u_zarvel31 - thyristor bridge with a constant output current, with the voltages of the
// upper and lower valve groups and the first harmonic of the phase current.
#include "experiments/ch3/u_zarvel31.h"

#include <cmath>

#include "engine/variable.h"
#include "experiments/ch3/puente3.h"
#include "scope/traxp.h"

namespace U_ZARVEL31 {

double ALPHA = 0.0, WT = 0.0, UD = 0.0;

namespace {

puente3::VentanaDeMedia VENTANA;  // TMUESTRA, NMUESTRA and MEM1 of the mean-value window

using puente3::PLAN_SENSADO;
using variable::V;

constexpr double RSHUNT = 0.0001;
constexpr puente3::SeisCanales LINEAS{14, 15, 16, 17, 18, 19};
constexpr puente3::SeisCanales TIRISTORES{2, 6, 7, 8, 9, 10};
constexpr puente3::Globales G{&ALPHA, &WT, &UD, &VENTANA, RSHUNT, 6,
                              puente3::CERO_CERCA_DE_CERO};

void INICIO() {
  puente3::PREPARAR_PANTALLA({11, 0.02, 0.00001, 10.0, 12, 10, 4});
  puente3::DEFINIR_MARCOS(
      {{0, -400.0, 80.0,
        "uR(rojo), uS(negro), uT(azul) y tensi\xA2n en grupos (sup.: amarillo; inf.:azul)",
        "30\xA7/DIV", "80 V/DIV"},
       {1, -750.0, 150.0, "uD(t) y tensiones de l\xA1nea (+-uRS:rojo, +-uST:negro, +-uTR:azul)",
        "30\xA7/DIV", "150 V/DIV"},
       puente3::MARCO_CORRIENTES(2, "Corriente en cada tiristor", "30\xA7/DIV", " 6 5 4  3 2 1",
                                 13),
       puente3::MARCO_FASE_R(
           3, "i_R (iT1-iT4) con su primer arm\xA2nico (negro) y uR como referencia (rojo)",
           "30\xA7/DIV")},
      10);
  puente3::SUPERPONER({4, 5, 11, 12}, 0);
  puente3::SUPERPONER({14, 15, 16, 17, 18, 19}, 1);
  puente3::SUPERPONER({6, 7, 8, 9, 10}, 2);
  puente3::SUPERPONER({13, 20}, 3);
  puente3::COLOREAR({{0, traxp::ROJO}, {4, traxp::NEGRO}, {5, traxp::AZUL},
                     {11, traxp::AMARILLO}, {12, traxp::AZULCLARO}, {1, traxp::AMARILLO}});
  puente3::COLOREAR_LINEAS(LINEAS);
  puente3::COLOREAR_TIRISTORES(TIRISTORES, traxp::AZUL, traxp::AZUL);
  puente3::COLOREAR({{3, traxp::AZUL}, {13, traxp::ROJO}, {20, traxp::NEGRO}});
  // CSV names; the thick traces (groups, uD) are bands 10 V either side of the value.
  puente3::NOMBRAR_LINEAS(LINEAS);
  puente3::NOMBRAR_TIRISTORES(TIRISTORES);
  for (const auto& [canal, nombre] : {std::pair{0, "uR"}, {4, "uS"}, {5, "uT"}}) protocolo::CANAL_CSV(canal, nombre, "V");
  protocolo::CANAL_CSV(11, "uP", "V", 1.0, 10.0);  // upper group (positive rail)
  protocolo::CANAL_CSV(12, "uN", "V", 1.0, 10.0);  // lower group (negative rail)
  protocolo::CANAL_CSV(1, "uD", "V", 1.0, 10.0);
  puente3::NOMBRAR_FASE_R(3, 13);
  protocolo::CANAL_CSV(20, "iR1", "A");           // first harmonic of iR
}

void PESCA() {
  const int32_t enx = puente3::COMENZAR_PASO(WT);
  puente3::ANOTAR_ALPHA(1, 30.0, ALPHA, WT, enx, 26, 20, 100, "\xE0");
  puente3::ANOTAR_ALPHA(2, 30.0, ALPHA, WT, enx, 185, 138, 220, "\xE0");
  puente3::ANOTAR_ALPHA(3, 1.0, ALPHA, WT, enx, 405, 390, 430, "\xE0");
  puente3::ANOTAR_LINEAS(1, WT, enx, 134);
  puente3::ANOTAR_CONMUTACIONES(puente3::Conmutacion::FLECHAS, 7, ALPHA, WT, enx, 93,
                                {traxp::AMARILLO, traxp::AZULCLARO});

  const double neutro = V[PLAN_SENSADO.neutro];
  puente3::TRAZO_GRUESO(11, V[7] - neutro, 10.0);  // upper group
  puente3::TRAZO_GRUESO(12, V[0] - neutro, 10.0);  // lower group
  traxp::TRAZO(0, V[1] - neutro);
  traxp::TRAZO(4, V[2] - neutro);
  traxp::TRAZO(5, V[3] - neutro);
  puente3::TRAZAR_LINEAS(LINEAS, PLAN_SENSADO);
  puente3::TRAZO_GRUESO(1, V[7], 10.0);
  puente3::TRAZAR_TIRISTORES(TIRISTORES, puente3::CORRIENTES(PLAN_SENSADO, RSHUNT));
  puente3::TRAZAR_FASE_R(3, 13, RSHUNT);
  // First harmonic of the phase current: a 10 A block current of 120 degrees has a
  // fundamental of 2*sqrt(3)/pi * 10 = 11.03 A peak, lagging uR by ALPHA.
  traxp::TRAZO(20, 11.02 * std::sin(puente3::W * variable::T - ALPHA * puente3::SEXRAD));

  puente3::MEDIR_SALIDA(G);
  puente3::CERRAR_BARRIDO(&G, 20, {2, 6, 7, 8, 9, 10}, 13);
}

}  // namespace

void RUN_ZARVEL31() {
  puente3::TEORIA_UD("Ud", puente3::Media::CONTINUA, ALPHA);
  WT = 0.0;
  puente3::CORRER_PUENTE(G, 446.0,
                         {puente3::CIRT1_CORRIENTE_CONSTANTE, puente3::CIRT2_THMI, INICIO, PESCA,
                          nullptr},
                         {"Puente de tiristores", "con iL=Id.", "", 5.0, "   Ud"},
                         2.604166666666667e-05, 128);
}

}  // namespace U_ZARVEL31
