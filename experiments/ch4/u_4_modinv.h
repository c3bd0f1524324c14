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
// commutation a_fin (degrees, by the overlap formula); a raise of the firing angle that
// does not make the overlap grow is a failure (a beep, the mirrored end 360 - a_fin, the
// note window due 2 ms later); below 120 degrees the failure state ends.
struct Deteccion {
  double ALPHA_VIEJO = 300.0;  // so that the first step cannot report a failure
  double U_VIEJO = 0.0;
  bool FALLA = false;
  bool FALLA_VENTANA = false;
  double T_FALLA = 0.0;
  double U = 1.0, GAMA = 0.0, BETA = 0.0;
};
// True when this step detected a new failure.
bool DETECTAR(Deteccion& d, double ALPHA, double a_fin, double T);

void RUN_4_MODINV();

}  // namespace U_4_MODINV
