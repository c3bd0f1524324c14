// u_4_falla - commutation failure of a current-regulated inverter caused by a dip of its
// supply voltage: a script drops the supply, lets the failure happen, restores the
// supply, explains each stage in note windows and then hands the controls to the user.
#pragma once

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

void RUN_4_FALLA();

}  // namespace U_4_FALLA
