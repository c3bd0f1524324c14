// u_apend02 - the periodic rectangular pulse of a width set on the panel and its spectrum.
// Sections: function (the source), hold, panel.
#include "experiments/apend/u_apend02.h"

#include <cmath>
#include <string>

#include "engine/variable.h"
#include "experiments/apend/apend.h"
#include "experiments/common/protocolo.h"
#include "panel/ucntrl.h"

namespace U_APEND02 {

double TPEDIDO = 0.0, TACTUAL = 0.0033;
bool LOOP_POR_T = false;

// ---------------------------------------------------------------- function
double FUNCION(double T, double TACTUAL) {
  if (T < TACTUAL) return -1.0;
  if (T < 0.01 - TACTUAL) return 0.0;
  if (T < 0.01 + TACTUAL) return 1.0;
  if (T < 0.02 - TACTUAL) return 0.0;
  return -1.0;
}

namespace {

void FUNCSR(double t) { variable::RF[1] = FUNCION(t, TACTUAL); }

// ---------------------------------------------------------------- hold
bool SIN_CAMBIO() { return TPEDIDO == TACTUAL; }
void TOMAR_VALOR() { TACTUAL = TPEDIDO; }

// ---------------------------------------------------------------- theory
// The pulse is even and changes sign every half period: only the odd cosine terms,
// a_h = -(4/(h pi)) sin(h w T), so harmonic h is |sin(h w T)| / (h |sin(w T)|) of the
// fundamental, T being the half-width.
double RELATIVO(double TACTUAL, int32_t h) {
  if (h % 2 == 0) return 0.0;
  const double wt = apend::W * TACTUAL;
  return std::fabs(std::sin(h * wt)) / (h * std::fabs(std::sin(wt)));
}

std::string FORMULA(int32_t h) {
  const std::string n = std::to_string(h);
  return "|sen(" + n + "\xFAwT)|/(" + n + "\xFA|sen wT|), T: semiancho";
}

void TEORIA() {
  const double t = TACTUAL;  // the width the spectrum was taken of
  apend::TEORIA_ARMONICOS(FORMULA, [t](int32_t h) { return RELATIVO(t, h); });
}

const apend::Unidad UNIDAD{6, "Funci\xA2n Pulso rectangular", "", FUNCSR, &LOOP_POR_T, SIN_CAMBIO, TOMAR_VALOR, TEORIA};

// ---------------------------------------------------------------- panel
void PANEL() {
  using namespace ucntrl;
  INSERTDISPLAY(TCTRLVERTEXTO::INIT(0, "Analizando Espectros", "--------------------", ""));
  INSERT(TCTRLBOTONVAR::INIT(8, "     T", "mS", 1, 1.0, 5.0, 3.3, 0.1, TPEDIDO));
  protocolo::PARAMETRO("T", TPEDIDO);
}

}  // namespace

void RUN_APEND02() {
  TACTUAL = 0.0033;
  apend::CORRER(UNIDAD, PANEL);
}

}  // namespace U_APEND02
