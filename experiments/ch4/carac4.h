// carac4 - what the two static characteristics of chapter 4 share: the overlap angle, the
// background of the page, the drawing of the characteristic Ud = 419.85 cos(alpha) -
// (300 L + R) Id with its working point and voltage-drop bars, and the run procedure of a
// unit that runs no engine.
#pragma once

#include <cstdint>

namespace carac4 {

constexpr double W = 314.1592653589793;  // network angular frequency (rad/s)
constexpr double PI = 3.141592653589793;
constexpr double TENSION = 311.0;         // line voltage U (V): UD0 = 1.35 U
constexpr double UD0 = 419.85;           // no-load mean output voltage at alpha = 0 (V)
constexpr double PIXELES_POR_VOLTIO = 0.22;
constexpr int32_t ORIGENX = 150, ORIGENY = 280;  // origin of the graph (Id = 0, Ud = 0)
constexpr int32_t PUNTOS_HORIZONTALES = 200;     // pixels from Id = 0 to Id = ID_MAX

// The overlap angle u of the commutation (whole degrees, as a double) at the firing angle
// ALPHA (degrees) with the commutation inductance L_CONMU (H) and the current ID (A): the
// puente3::SOLAPE_DEL_PANEL of cos(alpha) - w L Id / 311.
double SOLAPE(double ALPHA, double L_CONMU, double ID);

// The page, drawn once: blue and grey grounds, bevels, the two lines of the invitation
// (the second at x_segunda), and the white sheet of the graph.
void FONDO(int32_t x_segunda, const char* segunda_linea);

// The two units differ in how the drop enters the pixels and in the hold-off level.
enum class Variante {
  RECTIFICADOR,  // drop in volts taken as pixels, sheet cleared to y 410
  CONVERTIDOR,   // drop at the voltage axis' scale, sheet cleared to y 430, hold-off level
};

// Geometry of the last drawing, in the 480-line layout (the screen has them through
// protocolo::PIX): ends of the characteristic, working point, hold-off level.
struct Dibujo {
  int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  int32_t XPUNTO = 0, YPUNTO = 0;
  int32_t YHOLDOFF = 0;  // CONVERTIDOR only
};

// The drop (300 L + R) I as it enters the pixel positions of the variant.
double CAIDA_EN_PIXELES(Variante v, double R, double L, double I);

// Draws the characteristic for the inputs given (degrees, ohm, henry, ampere; gama_min in
// degrees for the hold-off level of CONVERTIDOR) and returns where it went.
Dibujo GRAFICAR(Variante v, double ALFA, double R, double L, double ID, double ID_MAX,
                double GAMA_MIN);

// Ud at the working point (V).
double UD_DE(double ALPHA, double L_CONMU, double R, double ID);

// The closed forms of the characteristic's read-outs "Ud" and "u" at the settings of a
// unit (firing angle, commutation inductance, internal resistance, current): Ud = 1.35 U
// cos(alpha) - (3 W L / pi + R) Id, and the overlap whose drop is the line's 3 W L Id / pi,
// cos(alpha + u) = cos(alpha) - sqrt(2) W L Id / U (U the line voltage); none when the
// commutation cannot complete.
void TEORIA(const double& ALPHA, const double& L_CONMU, const double& R, const double& ID);
// The overlap of TEORIA (degrees), NaN when the commutation cannot complete.
double SOLAPE_TEORICO(double ALPHA, double L_CONMU, double ID);

// The run procedure of a unit without engine: INICIO does nothing, PESCA and FIN are the
// unit's; then the panel, built by the caller's `panel`, and the loop of
// protocolo::PASEO_SIN_MOTOR.
void CORRER(void (*PESCA)(), void (*panel)());

}  // namespace carac4
