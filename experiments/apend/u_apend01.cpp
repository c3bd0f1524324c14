// u_apend01 - four periodic functions chosen on the panel and their spectra.
// Sections: functions (the source), hold, panel.
#include "experiments/apend/u_apend01.h"

#include <cmath>

#include "engine/variable.h"
#include "experiments/apend/apend.h"
#include "experiments/common/protocolo.h"
#include "panel/ucntrl.h"

namespace U_APEND01 {

double NUMERODEFUNCION = 0.0;
int32_t NFUNCION = 0;
bool LOOP_POR_NFUNCION = false;

// ---------------------------------------------------------------- functions
// Bounds of the 60-degree intervals (every comparison is ANG < bound).
double FUNCION(int32_t NUMERO, double ANG) {
  constexpr double PI6 = 0.5235987755982988, PI2 = 1.5707963267948966, PI56 = 2.6179938779914944,
                   PI76 = 3.665191429188092, PI32 = 4.71238898038469, PI116 = 5.759586531581287;
  constexpr double DESFASE = 0.5235987755982988;  // pi/6
  const bool fuera_de_bloque = ANG < PI6 || (ANG >= PI56 && ANG < PI76) || ANG >= PI116;
  switch (NUMERO) {
    case 0:
      return std::sin(ANG);
    case 1:  // a 120-degree pulse and its negative
      if (fuera_de_bloque) return 0.0;
      return ANG < PI56 ? 1.0 : -1.0;
    case 2:  // the sine where the pulse is not zero
      return fuera_de_bloque ? 0.0 : std::sin(ANG);
    default:  // blocks of two 60-degree sine arcs, a bridge's phase current
      if (fuera_de_bloque) return 0.0;
      if (ANG < PI2 || (ANG >= PI76 && ANG < PI32)) return std::sin(ANG + DESFASE);
      return std::sin(ANG - DESFASE);
  }
}

namespace {

void FUNCSR(double t) { variable::RF[1] = FUNCION(NFUNCION, apend::W * t); }

// ---------------------------------------------------------------- hold
bool SIN_CAMBIO() { return static_cast<int32_t>(NUMERODEFUNCION) == NFUNCION; }
void TOMAR_VALOR() { NFUNCION = static_cast<int32_t>(NUMERODEFUNCION); }

const apend::Unidad UNIDAD{12, "f(t)", "30\xA7/DIV", FUNCSR, &LOOP_POR_NFUNCION, SIN_CAMBIO, TOMAR_VALOR};

// ---------------------------------------------------------------- panel
void PANEL() {
  using namespace ucntrl;
  INSERTDISPLAY(TCTRLVERTEXTO::INIT(0, "Analizando Espectros", "--------------------", ""));
  INSERTDISPLAY(TCTRLVERTEXTO::INIT(1, "Seleccione la funci\xA2n", "a visualizar con el", "selector de f(t)."));
  INSERTDISPLAY(TCTRLVERTEXTO::INIT(2, "f0: se(w*t)", "f1: Pulso Rectangular", "f2: f0*f1"));
  INSERTDISPLAY(TCTRLVERTEXTO::INIT(3, "Adem\xA0s tenemos f3 que", "es una forma t\xA1pica de", "onda de iR (fase R)."));
  INSERT(TCTRLBOTONVAR::INIT(5, " Sel. f(t)", " ", 0, 0.0, 3.0, 0.0, 1.0, NUMERODEFUNCION));
  protocolo::PARAMETRO("NUMERODEFUNCION", NUMERODEFUNCION);
}

}  // namespace

void RUN_APEND01() {
  NFUNCION = 0;
  apend::CORRER(UNIDAD, PANEL);
}

}  // namespace U_APEND01
