// U_ZARVEL11 - chapter 1: half-wave rectifier, one thyristor feeding 10 ohm from the network.
// Sections: circuit, firing, screen, per step (with the end of sweep), panel.
#include "experiments/ch1_2/u_zarvel11.h"

#include <cmath>

#include "engine/filusr.h"
#include "engine/lib_basi.h"
#include "engine/variable.h"
#include "experiments/common/protocolo.h"
#include "gfx/graph.h"
#include "panel/dibus.h"
#include "panel/ucntrl.h"
#include "scope/plotmems.h"
#include "scope/traxp.h"

namespace U_ZARVEL11 {

namespace {
constexpr double W = 314.1592653589793;
constexpr double SEXRAD = 0.017453292519943295;
constexpr double PI = 3.141592653589793;
constexpr double TENSION_PICO = 311.0;  // source peak (V)
constexpr double RCARGA = 10.0;         // load (ohm)
// The gate command is drawn at -100 while on and -300 while off.
constexpr double DISPARO_SI = -100.0, DISPARO_NO = -300.0;
}  // namespace

double ALPHA = 30.0;
double UD = 91.0;
double U1 = 105.8;
memorias::TMEMORIA* MEM1 = nullptr;

// ---------------------------------------------------------------- circuit
namespace {

void CIRT1() {
  lib_basi::VG(1, 0, 1, TENSION_PICO);  // source: V[1] = 311 RF[1]
  lib_basi::R(2, 0, RCARGA);            // load
}

void CIRT2() { lib_basi::TH(1, 2, DISPARO()); }

void FUNCSR(double T) { variable::RF[1] = std::sin(W * T); }

}  // namespace

// ---------------------------------------------------------------- firing
bool DISPARO() {
  double taux = variable::T;
  while (taux >= 0.02) taux -= 0.02;
  const double wt = W * taux;
  return ALPHA * SEXRAD <= wt && wt <= ALPHA * SEXRAD + 0.0628;
}

// ---------------------------------------------------------------- screen
namespace {

void INICIO() {
  protocolo::VENTANA(2, 1, 0, 0.02, 0.000005, 0.000005 / 100);
  traxp::INICIEGR();
  traxp::GRIDX = 12;
  traxp::GRIDY = 8;
  traxp::SUBPLOT(1, 4);

  protocolo::DEFINIR_MARCOS(
      {{0, -400, 100, "Tensi\xA2n de la fuente", "30\xA7/DIV", "100 V/DIV"},
       {1, -400, 100, "Tensi\xA2n en la carga (negro) y comando de disparo (rojo/adimensional)", "30 \xA7/DIV",
        "100 V/DIV"},
       {2, -400, 100, "Tensi\xA2n sobre el tiristor", "30 \xA7/DIV", "100 A/DIV"},
       {3, -10, 2.5, "Magnitud de arm\xA2nicos en uD(t) (1 al 25) respecto al primero. ", nullptr, nullptr, false,
        false}},
      8);
  traxp::SUPERPONGA(4, 1);
  protocolo::COLOREAR({{0, traxp::AZUL}, {1, traxp::NEGRO}, {4, traxp::ROJO}, {2, traxp::AZUL}, {3, traxp::ROJO}});
  // CSV names; the gate command reads 1 while on and 0 while off.
  protocolo::CANAL_CSV(0, "ufuente", "V");
  protocolo::CANAL_CSV(1, "uD", "V");
  protocolo::CANAL_CSV(2, "uAK", "V");
  protocolo::CANAL_CSV(4, "gT", "-", DISPARO_SI - DISPARO_NO, DISPARO_NO);
}

// ---------------------------------------------------------------- per step
void PESCA() {
  using variable::T;
  using variable::V;
  gfx::DELAY(1);
  traxp::TRAXP_T = T;
  DIBUS::ANOTAR_EVENTO(1, 1.0, ALPHA, 18000 * T, traxp::PUNTOX() + 20, protocolo::PIX(200), protocolo::PIX(200),
                       protocolo::PIX(200), protocolo::PIX(200), protocolo::PIX(200), "\xE0");
  traxp::TRAZO(0, V[1]);
  traxp::TRAZO(2, V[1] - V[2]);
  traxp::TRAZO(1, V[2]);
  traxp::TRAZO(4, DISPARO() ? DISPARO_SI : DISPARO_NO);
  MEM1->TIC(T, V[2]);

  if (T >= variable::TFINAL) {
    protocolo::BORRAR_CANALES(4, traxp::NEGRO, {3});
    MEM1->FFT();
    UD = MEM1->VALORMEDIO();
    U1 = std::sqrt(MEM1->POTENCIAARMONICA(1));
    PlotMems::PLOTMEM_ESPECTROUNU1BAR_0_25(3, *MEM1);
    traxp::GRIDX = 12;
    traxp::GRIDY = 8;
    variable::T = T - variable::TFINAL + variable::TINICIAL;
    MEM1->RETROCESOBARRIDO(variable::TFINAL - variable::TINICIAL);
  }
}

}  // namespace

// ---------------------------------------------------------------- panel
void RUN_ZARVEL11() {
  traxp::QUITA = 5;
  UD = 91.0;
  U1 = 105.8;
  protocolo::GANCHOS(CIRT1, CIRT2, FUNCSR, INICIO, PESCA, protocolo::FIN_CERRANDO);
  MEM1 = memorias::TMEMORIA::CREATE_INIT(0.000009765625, 2048, 0, 0)->NOMBRAR("uD", "V");
  ucntrl::INIT();
  ucntrl::INSERTDISPLAY(ucntrl::TCTRLVERTEXTO::INIT(0, "Rectificador de media", "onda con tiristor.", ""));
  ucntrl::INSERTDISPLAY(ucntrl::TCTRLVER2VAR::INIT(7, "Ud", "V", 1, UD, "U1", "Vef", 1, U1));
  ucntrl::INSERT(ucntrl::TCTRLBOTONVAR::INIT(8, " Disparo", "\xA7", 0, 0, 170, 30, 2, ALPHA));
  protocolo::PARAMETRO("ALPHA", ALPHA);
  // The load voltage is the source's half-wave from alpha to 180 degrees (the thyristor's
  // 1 V and 0.1 ohm aside): its mean, and the rms of its fundamental, whose sine and
  // cosine parts are U/(2 pi) (pi - alpha + sin(2 alpha)/2) and -U/(2 pi) sin^2(alpha).
  protocolo::TEORIA("Ud", "311/(2\xE3)\xFA(1+cos \xE0)",
                    [] { return TENSION_PICO / (2.0 * PI) * (1.0 + std::cos(ALPHA * SEXRAD)); });
  protocolo::TEORIA("U1", "311/(2\xFB" "2\xE3)\xFA\xFB((\xE3-\xE0+sen2\xE0/2)\xFD+(sen\xFD\xE0)\xFD)", [] {
    const double a = ALPHA * SEXRAD, s = std::sin(a);
    return TENSION_PICO / (2.0 * std::sqrt(2.0) * PI) * std::hypot(PI - a + std::sin(2.0 * a) / 2.0, s * s);
  });
  protocolo::PASEO();
  MEM1->FREE();
  MEM1 = nullptr;
}

}  // namespace U_ZARVEL11
