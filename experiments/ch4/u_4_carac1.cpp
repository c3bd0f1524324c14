// u_4_carac1 - static characteristic of the rectifier: the panel's L, R, alpha and Id move
// the line Ud = 419.85 cos(alpha) - (300 L + R) Id and its working point; no engine runs.
// Sections: parameters, per step (the redraw), panel.
#include "experiments/ch4/u_4_carac1.h"

#include "experiments/common/protocolo.h"
#include "panel/ucntrl.h"

namespace U_4_CARAC1 {

double L_CONMU = 0.0, ALPHA = 0.0, ID = 0.0, ID_MAX = 0.0, RC = 0.0;
double UD = 0.0, U = 0.0;
carac4::Dibujo DIBUJO;

namespace {

bool PRIMERA = true;
double ALFA_V = 0.0, R_V = 0.0, L_V = 0.0, ID_V = 0.0, ID_MAX_V = 0.0;  // inputs of the last drawing

// ---------------------------------------------------------------- parameters
void INICIALIZACION_PARAMETROS() {
  PRIMERA = true;
  ALPHA = 30.0;
  RC = 4.0;
  ID_MAX = 2.0;
  ALFA_V = R_V = L_V = ID_V = ID_MAX_V = 0.0;
}

// ---------------------------------------------------------------- per step
// Redraws only when an input changed since the last drawing.
void GRAFICAR_CARACTERISTICA(double& ALFA, double& R, double& L, double& I, double& I_MAX) {
  if (ALFA == ALFA_V && R == R_V && L == L_V && I == ID_V && I_MAX == ID_MAX_V) return;
  DIBUJO = carac4::GRAFICAR(carac4::Variante::RECTIFICADOR, ALFA, R, L, I, I_MAX, 0.0);
  UD = carac4::UD_DE(ALPHA, L_CONMU, R, I);
  ALFA_V = ALFA;
  R_V = R;
  L_V = L;
  ID_V = I;
  ID_MAX_V = I_MAX;
}

void PESCA() {
  if (PRIMERA) carac4::FONDO(93, "la nueva posici\xA2n del punto de trabajo del rectificador");
  PRIMERA = false;
  U = carac4::SOLAPE(ALPHA, L_CONMU, ID);
  GRAFICAR_CARACTERISTICA(ALPHA, RC, L_CONMU, ID, ID_MAX);
}

// ---------------------------------------------------------------- panel
void PANEL() {
  using namespace ucntrl;
  INSERT(TCTRLVERTEXTO::INIT(1, "   CARACTERISTICA", "      ESTATICA", "    RECTIFICADOR"));
  INSERT(TCTRLVERTEXTO::INIT(4, "    CONTROL DE ", "   LAS VARIABLES", " "));
  INSERT(TCTRLBOTONVAR::INIT(5, " L_conmu", "mH", 0, 0.0, 50.0, 25.0, 5.0, L_CONMU));
  INSERT(TCTRLBOTONVAR::INIT(6, "R interna", "oh", 1, 0.0, 5.0, 4.0, 0.5, RC));
  INSERT(TCTRLBOTONVAR::INIT(8, "   Alfa", "\xA7", 0, 0.0, 90.0, 0.0, 5.0, ALPHA));
  INSERT(TCTRLBOTONVAR::INIT(7, "   Id", "A", 1, 0.0, 2.0, 1.0, 0.1, ID));
  INSERTDISPLAY(TCTRLVER2VAR::INIT(2, "Ud", "V", 1, UD, "u", "\xA7", 1, U));
  protocolo::PARAMETRO("L_CONMU", L_CONMU);
  protocolo::PARAMETRO("RC", RC);
  protocolo::PARAMETRO("ALPHA", ALPHA);
  protocolo::PARAMETRO("ID", ID);
}

}  // namespace

void RUN_4_CARAC1() {
  INICIALIZACION_PARAMETROS();
  carac4::TEORIA(ALPHA, L_CONMU, RC, ID);
  carac4::CORRER(PESCA, PANEL);
}

}  // namespace U_4_CARAC1
