// u_zarvel34 - thyristor bridge with a resistive load, shown with the voltage across
// thyristor 1; its commutation labels follow the resistive bridge's rule.
#include "experiments/ch3/u_zarvel34.h"

#include "experiments/ch3/puente3.h"

namespace U_ZARVEL34 {

double ALPHA = 0.0, WT = 0.0, UD = 0.0;

namespace {

puente3::VentanaDeMedia VENTANA;  // TMUESTRA, NMUESTRA and MEM1 of the 60-degree window
constexpr puente3::Globales G{&ALPHA, &WT, &UD, &VENTANA, 0.001, 6, puente3::CERO_CERCA_DE_CERO};

// The screen of U_ZARVEL32; only the last frame's title is spaced differently.
void INICIO() { puente3::PANTALLA_TENSION_T1("uAK1 (amarillo) y tensiones de l\xA1nea"); }

}  // namespace

void RUN_ZARVEL34() {
  puente3::TEORIA_UD("Ud", puente3::Media::CORTADA, ALPHA);
  puente3::CORRER_PUENTE(G, 445.0,
                         {puente3::CIRT1_RESISTIVA, puente3::CIRT2_THMI, INICIO,
                          puente3::PESCA_TENSION_T1_RESISTIVA, nullptr},
                         {"Puente de tiristores", "con carga resistiva.", "", 5.0, "  Ud"},
                         2.604166666666667e-05, 128);
}

}  // namespace U_ZARVEL34
