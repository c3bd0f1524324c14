// u_apend01 - four periodic functions chosen on the panel and their spectra.
// Sections: functions (the source), hold, panel.
#include "experiments/apend/u_apend01.h"

#include <cmath>
#include <string>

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

// ---------------------------------------------------------------- Fourier series
// The four functions are odd and symmetric about 90 degrees (quarter-wave), so only the
// odd sine terms exist: b_h = (4/pi) * integral over 0..90 degrees of f(x) sin(hx) dx,
// each f there a constant or one sine arc c sin(x + fase) on [desde, 90 degrees).
double COEFICIENTE(int32_t NUMERO, int32_t h) {
  constexpr double PI = 3.141592653589793, PI6 = PI / 6.0, PI2 = PI / 2.0;
  if (h % 2 == 0) return 0.0;
  // integral of cos(k x + fase) over [a, b]
  const auto coseno = [](int32_t k, double fase, double a, double b) {
    return k == 0 ? (b - a) * std::cos(fase) : (std::sin(k * b + fase) - std::sin(k * a + fase)) / k;
  };
  // integral of sin(x + fase) sin(h x) over [a, b]
  const auto arco = [&](double fase, double a, double b) {
    return (coseno(h - 1, -fase, a, b) - coseno(h + 1, fase, a, b)) / 2.0;
  };
  double integral = 0.0;
  switch (NUMERO) {
    case 0: integral = arco(0.0, 0.0, PI2); break;
    case 1: integral = (std::cos(h * PI6) - std::cos(h * PI2)) / h; break;
    case 2: integral = arco(0.0, PI6, PI2); break;
    default: integral = arco(PI6, PI6, PI2); break;
  }
  return 4.0 / PI * integral;
}

double RELATIVO(int32_t NUMERO, int32_t h) {
  return std::fabs(COEFICIENTE(NUMERO, h)) / std::fabs(COEFICIENTE(NUMERO, 1));
}

namespace {

void FUNCSR(double t) { variable::RF[1] = FUNCION(NFUNCION, apend::W * t); }

// ---------------------------------------------------------------- hold
bool SIN_CAMBIO() { return static_cast<int32_t>(NUMERODEFUNCION) == NFUNCION; }
void TOMAR_VALOR() { NFUNCION = static_cast<int32_t>(NUMERODEFUNCION); }

// ---------------------------------------------------------------- theory
// The formula of the function in use, with h written in.
std::string FORMULA(int32_t h) {
  const std::string n = std::to_string(h);
  switch (NFUNCION) {
    case 0: return "0: el seno no tiene arm\xA2nicos";
    case 1: return "|cos(" + n + "\xFA" "30\xA7)|/(" + n + "\xFA" "cos 30\xA7)";
    case 2: return "b" + n + "/b1, b = (4/\xE3)\xFA\xF4sen x\xFAsen " + n + "x dx (30\xA7..90\xA7)";
    default: return "b" + n + "/b1, b = (4/\xE3)\xFA\xF4sen(x+30\xA7)\xFAsen " + n + "x dx (30\xA7..90\xA7)";
  }
}

void TEORIA() {
  const int32_t numero = NFUNCION;  // the function the spectrum was taken of
  apend::TEORIA_ARMONICOS(FORMULA, [numero](int32_t h) { return RELATIVO(numero, h); });
}

const apend::Unidad UNIDAD{12, "f(t)", "30\xA7/DIV", FUNCSR, &LOOP_POR_NFUNCION, SIN_CAMBIO, TOMAR_VALOR, TEORIA};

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
