// u_4_falla - commutation failure of a current-regulated inverter caused by a dip of its
// supply voltage: a script drops the supply, lets the failure happen, restores the
// supply, explains each stage in note windows and then hands the controls to the user.
#pragma once

#include <array>

namespace U_4_FALLA {

extern double TENSION;     // peak phase voltage (V): 100, 30 during the dip
extern double L_CONMU;     // series inductance per phase (H)
extern double ALPHA;       // firing angle (degrees), set by the current regulator
extern double U;           // overlap angle (degrees)
extern double GAMA;        // extinction angle (degrees)
extern double BETA;        // advance angle (degrees)
extern double INTENSIDAD;  // load current (A)
extern double ID;          // current reference (A)
extern double R_CARGA;     // load resistance (ohm)
extern double PILA;        // counter voltage E (V)
extern double GRADOS;      // electrical angle of the present step (degrees)
extern double T_ABSOLUTO;  // script clock: millisecond boundaries crossed since start (s)
extern bool CONTROLES_CREADOS;  // the script has handed the three controls to the user

// The overlap of this unit (degrees): the arc cosine of the overlap formula's right-hand
// side taken by its absolute value, mirrored above 90 degrees of firing angle, and
// |end - ALPHA|; a right-hand side between -1e-5 and 1e-6 counts as 1e-6.
double SOLAPAMIENTO(double ALPHA, double l, double i, double tension);

// The note of the script's 32nd millisecond (code page 437): what the failed commutation
// has left conducting. Thyristor 3 never blocked and thyristor 2, the lower valve it
// conducted with, keeps the current too, so the output follows the line voltage vST.
inline constexpr std::array<const char*, 4> NOTA_32_MS{
    "     Poco despu\x82s la tensi\xA2n de salida se hace",
    " positiva: el tiristor 3 sigue conduciendo con el",
    " tiristor 2 y la salida sigue a la tensi\xA2n de",
    " l\xA1nea S-T. La intensidad de la carga crece."};

void RUN_4_FALLA();

}  // namespace U_4_FALLA
