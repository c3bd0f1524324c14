// u_zarvel55 - the phase-R current of a six-pulse bridge with a constant load current,
// built from the commutation formula: blocks of +-ID of 120 degrees whose edges follow
// the current taken over during the overlap, and its spectrum. One current source drives
// the waveform into 1 ohm, so the node voltage is the current in amperes.
#include "experiments/ch5/u_zarvel55.h"

#include <algorithm>
#include <cmath>

#include "engine/lib_basi.h"
#include "engine/variable.h"
#include "experiments/ch3/puente3.h"
#include "experiments/common/protocolo.h"
#include "panel/ucntrl.h"
#include "scope/memorias.h"
#include "scope/plotmems.h"
#include "scope/traxp.h"

namespace U_ZARVEL55 {

double ALPHA = 0.0, LCC = 0.0, ID = 2.0, U = 0.0;
double ALPHA_BOTON = 0.0, LCC_BOTON = 0.0, ID_BOTON = 2.0;
bool LOOP_NUEVO_VALOR = false;
std::array<double, 26> ARMONICOS{};

namespace {

constexpr double W = puente3::W;
constexpr double SEXRAD = puente3::SEXRAD;
constexpr double UP = 311.0;              // phase peak voltage (V)
constexpr double UP_RAIZ2 = UP * 1.4142;  // 439.8162 V, the commutating voltage of the formula
constexpr double COMIENZO = 0.2617993877991494;  // 15 degrees: start of the positive block
constexpr double COMIENZO_NEGATIVO = 3.4033920413889427;  // 195 degrees
constexpr double BLOQUE = 2.0943951023931953;             // 120 degrees
constexpr int32_t NUMEROPUNTOS = 512;

double ALPHARAD = 0.0;
memorias::TMEMORIA* MEM1 = nullptr;  // the current over one period, for its spectrum

// ---------------------------------------------------------------- circuit
void CIRT1() {
  lib_basi::IG(1, 0, 1, 1.0);
  lib_basi::R(1, 0, 1.0);
}

void CIRT2() {}

// RF[1]: the phase-R current at time T. The overlap U follows from
// cos(ALPHA + U) = cos(ALPHA) - W * LCC * ID / UP_RAIZ2; during it the current rises (or
// falls) by IK(V) = (cos(ALPHA) - cos(ALPHA + V)) * UP_RAIZ2 / (W * LCC), which reaches ID
// at V = U. With LCC = 0 there is no overlap and the blocks are ideal.
void FUNCSR(double T) {
  ALPHARAD = ALPHA * SEXRAD;
  const double wt = W * T;
  const double aux = std::cos(ALPHARAD) - W * LCC * ID / UP_RAIZ2;
  U = std::atan(std::sqrt(1.0 - aux * aux) / aux) - ALPHARAD;
  const auto IK = [](double v) {
    if (LCC == 0.0) return 0.0;
    return (std::cos(ALPHARAD) - std::cos(ALPHARAD + v)) * UP_RAIZ2 / (W * LCC);
  };
  const double b1 = COMIENZO + ALPHARAD;
  const double b2 = COMIENZO_NEGATIVO + ALPHARAD;
  double i;
  if (wt < b1)
    i = 0.0;
  else if (wt < b1 + U)
    i = IK(wt - b1);
  else if (wt < b1 + BLOQUE)
    i = ID;
  else if (wt < b1 + U + BLOQUE)
    i = ID - IK(wt - b1 - BLOQUE);
  else if (wt < b2)
    i = 0.0;
  else if (wt < b2 + U)
    i = -IK(wt - b2);
  else if (wt < b2 + BLOQUE)
    i = -ID;
  else if (wt < b2 + U + BLOQUE)
    i = -ID + IK(wt - b2 - BLOQUE);
  else
    i = 0.0;
  variable::RF[1] = i;
  U = U / SEXRAD;
}

// ---------------------------------------------------------------- screen
// The values set on the panel (by the user or by --set) are those of the first sweep.
void TOMAR_VALORES() {
  ALPHA = ALPHA_BOTON;
  LCC = LCC_BOTON;
  ID = ID_BOTON;
}

void INICIO() {
  protocolo::VENTANA(1, 1, 0.0, puente3::PERIODO, 0.000005, 0.000005 / 100.0);
  TOMAR_VALORES();
  traxp::INICIEGR();
  traxp::GRIDX = 12;
  traxp::GRIDY = 10;
  traxp::SUBPLOT(1, 2);
  protocolo::DEFINIR_MARCOS(
      {{0, -5.0, 1.0, "iR", "30\xA7/DIV", "1 A/DIV"},
       {1, 0.0, 10.0, "Magnitudes de arm\xA2nicos (1-25) respecto al primero.", nullptr,
        nullptr, false, false}},
      10);
  traxp::DEFINACOLOR(0, traxp::ROJO);
  protocolo::CANAL_CSV(0, "iR", "A");
}

// ---------------------------------------------------------------- per step
bool SIN_CAMBIO() { return ALPHA_BOTON == ALPHA && LCC_BOTON == LCC && ID_BOTON == ID; }

void ESPECTRO() {
  traxp::BORRECANAL(1, traxp::NEGRO);
  traxp::DESLIGUE(1);
  traxp::BORDE();
  MEM1->FFT();
  PlotMems::PLOTMEM_ESPECTROUNU1BAR_0_25(1, *MEM1);
  const double u1 = std::sqrt(MEM1->POTENCIAARMONICA(1));
  for (int32_t k = 0; k < static_cast<int32_t>(ARMONICOS.size()); ++k)
    ARMONICOS[k] = std::sqrt(MEM1->POTENCIAARMONICA(k)) / u1;
  MEM1->RETROCESOBARRIDO(puente3::PERIODO);
  // The spectrum leaves its own division counts; the frames' grids need theirs back.
  traxp::GRIDX = 12;
  traxp::GRIDY = 10;
}

void PESCA() {
  if (LOOP_NUEVO_VALOR) return;
  traxp::TRAXP_T = variable::T;
  const double i = variable::V[1];
  traxp::TRAZO(0, i);
  MEM1->TIC(variable::T, i);
  if (!puente3::FIN_DE_BARRIDO()) return;
  ESPECTRO();
  protocolo::RETENER(LOOP_NUEVO_VALOR, SIN_CAMBIO);
  TOMAR_VALORES();
  protocolo::BORRAR_CANALES(0, traxp::NEGRO, {});
  puente3::RETROCEDER_TIEMPO();
}

// ---------------------------------------------------------------- theory
// The overlap of the unit's commutation formula, with its own commutating voltage
// UP_RAIZ2 = 1.4142 * 311 V (radians).
double SOLAPE() {
  return std::acos(std::cos(ALPHA * SEXRAD) - W * LCC * ID / UP_RAIZ2) - ALPHA * SEXRAD;
}

// Harmonic h of the current relative to the fundamental, the overlap's reduction of the
// ideal blocks' 1/h (puente3::ARMONICO_CON_SOLAPE).
double ARMONICO_TEORICO(int h) { return puente3::ARMONICO_CON_SOLAPE(h, ALPHA, SOLAPE() / SEXRAD); }

// "u. comm." from the unit's formula, whose commutating voltage is sqrt 2 times the phase
// peak (the bridge's own would be sqrt 3/2 times it: this unit's overlaps are smaller),
// and the bars 5, 7, 11, 13 of the spectrum against (1/h) F(h)/F(1).
void TEORIA() {
  protocolo::TEORIA("u. comm.", "cos(\xE0+u) = cos \xE0 - wL\xFAI/(\xFB" "2\xFA" "311 V) (de la unidad)",
                    [] { return SOLAPE() / SEXRAD; });
  struct Linea {
    int h;
    const char* etiqueta;
    const char* formula;
  };
  static constexpr Linea LINEAS[] = {
      {5, "I5/I1", "(1/5)\xFA" "F5/F1; sin solape (L = 0) F = 1: 1/5"},
      {7, "I7/I1", "(1/7)\xFA" "F7/F1; Fh = \xFB(A\xFD+B\xFD-2AB\xFA" "cos(2\xE0+u))/(cos \xE0-cos(\xE0+u))"},
      {11, "I11/I1", "(1/11)\xFA" "F11/F1; A = sin((h-1)u/2)/(h-1)"},
      {13, "I13/I1", "(1/13)\xFA" "F13/F1; B = sin((h+1)u/2)/(h+1)"}};
  for (const Linea& l : LINEAS) {
    const int h = l.h;
    protocolo::TEORIA_MEDIDA(l.etiqueta, l.formula, [h] { return ARMONICO_TEORICO(h); },
                             [h] { return ARMONICOS[h]; }, "p.u.", 3);
  }
}

// ---------------------------------------------------------------- panel
void PANEL() {
  puente3::TEXTO_PANEL("Puente de tiristores", "con iL=Id para ver el",
                       "espectro de pot. de iR");
  puente3::LECTURA_PANEL(6, " u. comm.", "\xA7", 2, U, "tiempo", "S", 5, variable::T);
  puente3::CONTROL_PANEL(7, " Id", "A", 0, 1.0, 5.0, 2.0, 1.0, ID_BOTON, "ID");
  puente3::CONTROL_PANEL(8, " Disparo", "\xA7", 0, 0.0, 30.0, 0.0, 1.0, ALPHA_BOTON, "ALPHA");
  puente3::CONTROL_PANEL(9, "  L comm.", "mH", 0, 0.0, 40.0, 0.0, 1.0, LCC_BOTON, "LCC");
}

}  // namespace

void RUN_ZARVEL55() {
  LOOP_NUEVO_VALOR = false;
  ALPHA = 0.0;
  LCC = 0.0;
  ID = 2.0;
  ARMONICOS.fill(0.0);
  traxp::QUITA = 10;
  MEM1 = memorias::TMEMORIA::CREATE_INIT(puente3::PERIODO / NUMEROPUNTOS, NUMEROPUNTOS, 0.0, 0.0)->NOMBRAR("iR", "A");
  TEORIA();
  protocolo::GANCHOS(CIRT1, CIRT2, FUNCSR, INICIO, PESCA, protocolo::FIN_CERRANDO);
  ucntrl::INIT();
  PANEL();
  protocolo::PASEO();
  MEM1->FREE();
  MEM1 = nullptr;
}

}  // namespace U_ZARVEL55
