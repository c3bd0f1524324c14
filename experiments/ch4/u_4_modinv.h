// u_4_modinv - the bridge with series inductances in inverter mode (firing angle 90 to
// 180 degrees) with its overlap, extinction and advance angles, and the detection of a
// commutation failure when the firing angle is raised too far.
#pragma once

namespace U_4_MODINV {

extern double TENSION;     // peak phase voltage (V)
extern double L_CONMU;     // series inductance per phase (H), from its control
extern double ALPHA;       // firing angle (degrees), from its control
extern double U;           // overlap angle (degrees)
extern double GAMA;        // extinction angle (degrees)
extern double BETA;        // advance angle (degrees)
extern double INTENSIDAD;  // load current (A)
extern double GRADOS;      // electrical angle of the present step (degrees)
extern bool FALLA;         // a commutation failure is being reported
extern double T_FALLA;     // time of the step that detected the last failure (s)

// The failure detection of one step, on its state: the overlap from the end of the
// commutation a_fin (degrees, by the overlap formula). A step at which the commutation
// cannot complete (completa false: cos(alpha) - 2 W L I / (sqrt(3) U) below -1, whether
// the firing angle or the inductance was raised, or the run started there) while no
// failure is being reported is a new failure: a beep, the mirrored end 360 - a_fin, the
// note window due 2 ms later. Below 120 degrees the failure state ends.
struct Deteccion {
  double U_VIEJO = 0.0;
  bool FALLA = false;
  bool FALLA_VENTANA = false;
  double T_FALLA = 0.0;
  double U = 1.0, GAMA = 0.0, BETA = 0.0;
};
// True when this step detected a new failure.
bool DETECTAR(Deteccion& d, double ALPHA, double a_fin, bool completa, double T);
// True when the note of a detected failure is due at time T: 2 ms after T_FALLA, counted
// across the wrap of the time window (of length ventana) that may lie between them.
bool NOTA_DEBIDA(const Deteccion& d, double T, double ventana);
// The note's four lines (code page 437).
inline constexpr const char* NOTA_FALLA[4] = {"  FALLA POR CONMUTACION", "", "Disminuya el valor de alpha ",
                                              " por debajo de 120 grados."};

void RUN_4_MODINV();

}  // namespace U_4_MODINV
