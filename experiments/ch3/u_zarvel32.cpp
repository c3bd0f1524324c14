// u_zarvel32 - thyristor bridge with a constant output current, shown with the voltage
// across thyristor 1.
#include "experiments/ch3/u_zarvel32.h"

#include "experiments/ch3/puente3.h"

namespace U_ZARVEL32 {

double ALPHA = 0.0, WT = 0.0, UD = 0.0;

namespace {

puente3::VentanaDeMedia VENTANA;  // TMUESTRA, NMUESTRA and MEM1 of the 60-degree window
constexpr puente3::Globales G{&ALPHA, &WT, &UD, &VENTANA, 0.001, 6, puente3::CERO_CERCA_DE_CERO};

void INICIO() { puente3::PANTALLA_TENSION_T1("uAK1(amarillo) y tensiones de l\xA1nea"); }

}  // namespace

void RUN_ZARVEL32() {
  puente3::TEORIA_UD("Ud", puente3::Media::CONTINUA, ALPHA);
  puente3::CORRER_PUENTE(G, 446.0,
                         {puente3::CIRT1_CORRIENTE_CONSTANTE, puente3::CIRT2_THMI, INICIO,
                          puente3::PESCA_TENSION_T1_FLECHAS, nullptr},
                         {"Puente de tiristores", "con iL=Id.", "", 5.0, "  Ud"},
                         6.510416666666667e-06, 512);
}

}  // namespace U_ZARVEL32
