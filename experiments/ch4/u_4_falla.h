// u_4_falla - commutation failure of a current-regulated inverter caused by a dip of its
// supply voltage: a script drops the supply, lets the failure happen, restores the
// supply, explains each stage in note windows and then hands the controls to the user.
#pragma once

#include <array>
#include <cstdint>
#include <string>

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

// The valves that carry the load current at an instant: the upper valve (1, 3 or 5) and
// the lower valve (4, 6 or 2) with the largest current of their rail. corriente[K - 1] is
// the current of thyristor K.
struct Conduccion {
  int32_t superior, inferior;
};
Conduccion CONDUCCION(const std::array<double, 6>& corriente);
// The phase (0 R, 1 S, 2 T) that thyristor K (1..6) joins to its rail.
int32_t FASE_DE(int32_t K);

// The note of the script's 32nd millisecond (four lines, code page 437): what the valves
// that conduct at that instant make of the output. Two valves of one phase short the
// output; otherwise it follows the line voltage from the upper valve's phase to the lower
// one's, positive or not as ud, and the load current grows or falls as crece.
using Nota = std::array<std::string, 4>;
Nota NOTA_32_MS(Conduccion c, double ud, bool crece);
// The note of the 32nd millisecond as the script last showed it (empty before that).
extern Nota NOTA_MOSTRADA_32_MS;

void RUN_4_FALLA();

}  // namespace U_4_FALLA
