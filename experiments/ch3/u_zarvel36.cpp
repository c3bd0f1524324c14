// u_zarvel36 - arc-cosine firing command: the firing angle follows a reference voltage so
// that the mean output voltage is proportional to it.
#include "experiments/ch3/u_zarvel36.h"

#include <cmath>
#include <utility>

#include "engine/variable.h"
#include "experiments/ch3/puente3.h"
#include "scope/traxp.h"

namespace U_ZARVEL36 {

double UREF = 0.0;
double ALPHA = 0.0;
double WT = 0.0;

double ALPHA_DE_UREF(double u) {
  if (u == 0.0) return 90.0;
  if (u > 0.0) return std::atan(std::sqrt(1.0 - u * u) / u) / puente3::SEXRAD;
  return 180.0 - std::atan(std::sqrt(1.0 - u * u) / (-u)) / puente3::SEXRAD;
}

namespace {

using puente3::PLAN_SENSADO;
using variable::RF;
using variable::T;

constexpr double RSHUNT = 0.001;

constexpr puente3::Globales G{&ALPHA, &WT, nullptr, nullptr, RSHUNT};  // no mean shown

void INICIO() {
  puente3::PANTALLA_DE_PUENTE(
      11, 3,
      puente3::MARCO_CORRIENTES(1, "corriente de tiristores", "30 \xA7/DIV",
                                "  6  5  4  3   2  1", 13),
      {{2, -1.25, 0.25, "uref(amarillo) y tensiones auxiliares de disparo (rojo para T1)",
        "30 \xA7/DIV", "0.25 V/DIV"}});
  puente3::COLOCAR_CANALES(puente3::LINEAS_EN_MARCO_0, {}, {14, 15, 16, 17, 18, 19, 20, 21, 22},
                           traxp::ROJO, traxp::GRISOSCURO,
                           {{2, traxp::AMARILLO}, {14, traxp::ROJO}});
  for (int32_t c = 15; c <= 22; ++c) traxp::DEFINACOLOR(c, traxp::NEGRO);
  // CSV names: the reference (V; the panel shows mV) and the auxiliary voltage of each
  // thyristor (unit sines). Those of T4 .. T6 wrap past 360 degrees: their stretch at the
  // start of the sweep is a column of its own, "_ini".
  protocolo::CANAL_CSV(2, "uref", "V");
  protocolo::CANAL_CSV(14, "uaux1", "V", 1.0, 0.005);  // a band 0.005 either side
  const std::pair<int32_t, const char*> auxiliares[] = {{15, "uaux2"},     {16, "uaux3"},     {20, "uaux4"},
                                                        {21, "uaux5"},     {22, "uaux6"},     {17, "uaux4_ini"},
                                                        {18, "uaux5_ini"}, {19, "uaux6_ini"}};
  for (const auto& [canal, nombre] : auxiliares) protocolo::CANAL_CSV(canal, nombre, "V");
}

// The auxiliary voltage of each thyristor, drawn only over the 180 degrees in which it
// may be fired; a stretch that wraps past 360 degrees is drawn on two channels.
void TRAZAR_AUXILIARES() {
  if (0.0016666666666 < T && T < 0.01166666662) puente3::TRAZO_GRUESO(14, -RF[2], 0.005);
  if (0.0049999999998 < T && T < 0.01499999994) traxp::TRAZO(15, RF[1]);
  if (0.008333333333000001 < T && T < 0.01833333326) traxp::TRAZO(16, -RF[3]);
  if (T < 0.0016666666666) traxp::TRAZO(17, RF[2]);
  if (T > 0.01166666662) traxp::TRAZO(20, RF[2]);
  if (T < 0.0049999999998) traxp::TRAZO(18, -RF[1]);
  if (T > 0.01499999994) traxp::TRAZO(21, -RF[1]);
  if (T < 0.008333333333000001) traxp::TRAZO(19, RF[3]);
  if (T > 0.01833333326) traxp::TRAZO(22, RF[3]);
}

void PESCA() {
  ALPHA = ALPHA_DE_UREF(UREF);
  const int32_t enx = puente3::COMENZAR_PASO(WT);
  puente3::ANOTAR_ALPHA(1, 30.0, ALPHA, WT, enx, 30, 20, 140, "\xE0 para T1");
  puente3::ANOTAR_ALPHA(2, 30.0, ALPHA, WT, enx, 345, 338, 458, "\xE0");
  puente3::TRAZAR_SALIDA_Y_CORRIENTES(puente3::LINEAS_EN_MARCO_0,
                                      puente3::CORRIENTES(PLAN_SENSADO, RSHUNT));
  TRAZAR_AUXILIARES();
  traxp::TRAZO(2, UREF);
  puente3::CERRAR_BARRIDO(nullptr, 22, {1, 6, 7, 8, 9, 10}, 13);
}

void PANEL() {
  puente3::TEXTO_PANEL("Puente de tiristores", "con iL=Id y comando", "Arco-coseno.");
  puente3::CONTROL_PANEL(8, "  U ref.", "mV", 0, -990.0, 990.0, 870.0, 30.0, UREF, "UREF");
  puente3::LECTURA_PANEL(7, " Disparo", "\xA7", 1, ALPHA, "   wt", "\xA7", 1, WT);
}

}  // namespace

void RUN_ZARVEL36() {
  ALPHA = 0.0;
  // UREF is in volts (the panel shows millivolts): the arc-cosine command in closed form.
  protocolo::TEORIA("Disparo", "\xE0 = arccos(Uref / 1 V)", [] { return std::acos(UREF) / puente3::SEXRAD; });
  puente3::CORRER(G,
                  {puente3::CIRT1_CORRIENTE_CONSTANTE, puente3::CIRT2_THMI, INICIO, PESCA, PANEL});
}

}  // namespace U_ZARVEL36
