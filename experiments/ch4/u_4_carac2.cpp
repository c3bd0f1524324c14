// u_4_carac2 - static characteristic of the rectifier-inverter: as u_4_carac1 over the
// whole range of alpha, with alpha kept below 180 - u - gama_min and the hold-off level.
// Sections: parameters, per step (the limit and the redraw), panel.
#include "experiments/ch4/u_4_carac2.h"

#include <cmath>

#include "experiments/ch4/puente4.h"
#include "experiments/common/protocolo.h"
#include "panel/ucntrl.h"

namespace U_4_CARAC2 {

double L_CONMU = 0.0, ALPHA = 0.0, ID = 0.0, RC = 0.0, GAMA_MIN = 0.0, ID_MAX = 0.0;
double UD = 0.0, U = 0.0, GAMA = 0.0, BETA = 0.0;
double MIN = 0.0, ALPHA_MAX = 0.0, INC = 0.0;
carac4::Dibujo DIBUJO;

namespace {

bool PRIMERA = true;
double ALFA_V = 0.0, R_V = 0.0, L_V = 0.0, ID_V = 0.0, GAMA_MIN_V = 0.0;  // inputs of the last drawing

// ---------------------------------------------------------------- parameters
void INICIALIZACION_PARAMETROS() {
  PRIMERA = true;
  ALPHA = 120.0;
  ALPHA_MAX = 180.0;
  RC = 4.0;
  ID_MAX = 2.0;
  MIN = 0.0;
  INC = 2.0;
  ALFA_V = R_V = L_V = ID_V = GAMA_MIN_V = 0.0;
}

// ---------------------------------------------------------------- per step
// Redraws only when an input (or the minimum extinction angle) changed since the last drawing.
void GRAFICAR_CARACTERISTICA(double& ALFA, double& R, double& L, double& I, double& I_MAX) {
  if (ALFA == ALFA_V && R == R_V && L == L_V && I == ID_V && GAMA_MIN == GAMA_MIN_V) return;
  DIBUJO = carac4::GRAFICAR(carac4::Variante::CONVERTIDOR, ALFA, R, L, I, I_MAX, GAMA_MIN);
  UD = carac4::UD_DE(ALPHA, L_CONMU, R, I);
  ALFA_V = ALFA;
  R_V = R;
  L_V = L;
  ID_V = I;
  GAMA_MIN_V = GAMA_MIN;
}

void PESCA() {
  if (ALPHA <= ALPHA_MAX) {
    U = carac4::SOLAPE(ALPHA, L_CONMU, ID);
    BETA = std::trunc(180.0 - ALPHA);
    GAMA = 180.0 - ALPHA - U;
  }
  // The control takes its new maximum at its next refresh.
  ALPHA_MAX = 180.0 - U - GAMA_MIN;
  if (ALPHA > ALPHA_MAX) ALPHA = ALPHA_MAX;
  if (PRIMERA) carac4::FONDO(65, "la nueva posici\xA2n del punto de trabajo del rectificador-inversor");
  PRIMERA = false;
  GRAFICAR_CARACTERISTICA(ALPHA, RC, L_CONMU, ID, ID_MAX);
}

// ---------------------------------------------------------------- panel
void PANEL() {
  using namespace ucntrl;
  INSERT(TCTRLVERTEXTO::INIT(4, "    CONTROL DE ", "   LAS VARIABLES", " "));
  INSERT(TCTRLVERTEXTO::INIT(0, "   CARACTERISTICA", "      ESTATICA", "RECTIFICADOR-INVERSOR "));
  INSERT(TCTRLBOTONVAR::INIT(6, " L_conmu", "mH", 0, 0.0, 100.0, 40.0, 5.0, L_CONMU));
  INSERT(TCTRLBOTONVAR::INIT(7, "R interna", "oh", 1, 0.0, 5.0, 2.0, 0.5, RC));
  INSERT(TCTRLBOTONVAR2::INIT(9, "   Alfa", "\xA7", 0, MIN, ALPHA_MAX, ALPHA, INC, ALPHA));
  INSERT(TCTRLBOTONVAR::INIT(5, "Gama_min", "\xA7", 0, 0.0, 50.0, 30.0, 1.0, GAMA_MIN));
  INSERT(TCTRLBOTONVAR::INIT(8, "   Id", "A", 1, 0.0, 2.0, 1.7, 0.1, ID));
  INSERTDISPLAY(TCTRLVER2VAR::INIT(2, "\xE1", "\xA7", 1, BETA, "\xE0", "\xA7", 1, ALPHA));
  INSERTDISPLAY(TCTRLVER2VAR::INIT(3, "Gama", "\xA7", 1, GAMA, "Gama m\xA1n.", "\xA7", 1, GAMA_MIN));
  INSERTDISPLAY(TCTRLVER2VAR::INIT(1, "Ud", "V", 1, UD, "u", "\xA7", 1, U));
  protocolo::PARAMETRO("L_CONMU", L_CONMU);
  protocolo::PARAMETRO("RC", RC);
  protocolo::PARAMETRO("ALPHA", ALPHA);
  protocolo::PARAMETRO("GAMA_MIN", GAMA_MIN);
  protocolo::PARAMETRO("ID", ID);
}

// The firing angle at which the extinction angle is Gama_min; none when even alpha = 0
// leaves less, or when the commutation cannot complete before 180 - Gama_min.
double ALPHA_MAX_TEORICO() {
  return puente4::ARCOSENO(std::sqrt(2.0) * carac4::W * L_CONMU * ID / carac4::TENSION -
                           std::cos(GAMA_MIN * carac4::PI / 180.0));
}

}  // namespace

void RUN_4_CARAC2() {
  INICIALIZACION_PARAMETROS();
  // The characteristic, the angles of the inverter and the firing limit that keeps the
  // extinction angle at its minimum, with the overlap of the formula.
  carac4::TEORIA(ALPHA, L_CONMU, RC, ID);
  const auto u = [] { return carac4::SOLAPE_TEORICO(ALPHA, L_CONMU, ID); };
  protocolo::TEORIA("\xE1", "180 - \xE0", [] { return 180.0 - ALPHA; });
  protocolo::TEORIA("Gama", "180 - \xE0 - u = \xE1 - u", [u] { return 180.0 - ALPHA - u(); });
  // The limit alpha + u = 180 - Gama_min: cos(alpha) = sqrt(2) W L Id / U - cos(Gama_min).
  protocolo::TEORIA_MEDIDA(
      "\xE0 m\xA0x.", "arccos(\xFB" "2\xFAwL\xFAId/U - cos Gama m\xA1n.)",
      [] { return ALPHA_MAX_TEORICO(); }, [] { return ALPHA_MAX; }, "\xA7", 1);
  carac4::CORRER(PESCA, PANEL);
}

}  // namespace U_4_CARAC2
