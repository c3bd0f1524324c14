// U_2_DIODOS - chapter 2: three-phase diode bridge feeding a constant 1 A, with the six
// diode currents stacked, the voltage across D1 and the harmonics of the phase-R current.
// Sections: circuit, screen, per step (with the end of sweep), panel.
#include "experiments/ch1_2/u_2_diodos.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/filusr.h"
#include "engine/lib_basi.h"
#include "engine/libep.h"
#include "engine/variable.h"
#include "experiments/common/protocolo.h"
#include "panel/dibus.h"
#include "panel/ucntrl.h"
#include "scope/plotmems.h"
#include "scope/traxp.h"

namespace U_2_DIODOS {

namespace {
constexpr double W = 314.1592653589793;
constexpr double PI = 3.141592653589793;
constexpr double UMBRAL_DIODO = 0.7;  // forward voltage of libep::DIODO (V)
// Harmonics of the phase-R current whose share of the fundamental the theory lists, and
// their measured shares, from the last sweep's spectrum.
constexpr std::array<int32_t, 4> ARMONICOS{5, 7, 11, 13};
std::array<double, 4> RELATIVOS{};
// The lanes of the currents' frame: iR (10 per ampere) about 0, diode k's block of 10 on
// the baseline -20 k.
const std::vector<DIBUS::Carril> CARRILES{{0.0, "IR"},  {-15.0, "D1"}, {-35.0, "D2"}, {-55.0, "D3"},
                                          {-75.0, "D4"}, {-95.0, "D5"}, {-115.0, "D6"}};
}  // namespace

double TENSION_PICO_F_N = 311.0;
double VALOR_MEDIO_UD = 513.0;
double GRADOS = 0.0;
memorias::TMEMORIA* MEM1 = nullptr;
memorias::TMEMORIA* MEM2 = nullptr;

// ---------------------------------------------------------------- circuit
namespace {

// Node 12 is the network's neutral, 4 the positive output, ground the negative one;
// every branch has a 1 milliohm shunt through which its current is read.
void CIRT1() {
  lib_basi::VG(1, 12, 13, TENSION_PICO_F_N);
  lib_basi::VG(2, 12, 2, TENSION_PICO_F_N);
  lib_basi::VG(3, 12, 3, TENSION_PICO_F_N);
  lib_basi::IG(0, 4, 5, 1.0);
  lib_basi::R(5, 0, 0.001);
  lib_basi::R(13, 1, 0.001);
  lib_basi::R(1, 6, 0.001);
  lib_basi::R(2, 7, 0.001);
  lib_basi::R(3, 8, 0.001);
  lib_basi::R(1, 9, 0.001);
  lib_basi::R(2, 10, 0.001);
  lib_basi::R(3, 11, 0.001);
}

void CIRT2() {
  libep::DIODO(6, 4);
  libep::DIODO(7, 4);
  libep::DIODO(8, 4);
  libep::DIODO(0, 9);
  libep::DIODO(0, 10);
  libep::DIODO(0, 11);
}

void FUNCSR(double T) {
  variable::RF[1] = std::sin(W * T);
  variable::RF[2] = std::sin(W * T - 2.0943951023931953);
  variable::RF[3] = std::sin(W * T - 4.1887902047863905);
}

void INICIALIZACION_DE_PARAMETROS() {
  ucntrl::TICSVISUALIZACION = 10;
  TENSION_PICO_F_N = 311.0;
  VALOR_MEDIO_UD = 513.0;
}

// ---------------------------------------------------------------- screen
void INICIO() {
  protocolo::VENTANA(13, 3, 0, 0.02, 0.000005, 0.000005 / 100);
  traxp::GRIDX = 12;
  traxp::GRIDY = 8;
  traxp::SUBPLOT(2, 2);

  // Each frame's superposed channels and colours follow its set-up, in the order given.
  protocolo::DEFINIR_MARCOS({{0, -450, 150, "(Azul): Ud  (Rojo): i_d  fases R-S-T.", " 30\xA7 /DIV",
                             " 150 V/DIV.    0.23 A/DIV"}},
                            8);
  protocolo::SUPERPONER({12, 13, 4, 5}, 0);
  protocolo::COLOREAR({{0, 1}, {12, 12}, {13, 7}, {4, 11}, {5, 4}});

  protocolo::DEFINIR_MARCOS({{1, -140, 20, "(Viole): i_Fase_R.  (Rojo) :i_Diodos.", " 30\xA7/DIV", ""}}, 8);
  DIBUS::ROTULOS_DE_CARRILES(1, CARRILES);
  protocolo::SUPERPONER({6, 7, 8, 9, 10, 11}, 1);
  protocolo::COLOREAR({{1, 14}, {6, 4}, {7, 4}, {8, 4}, {9, 4}, {10, 4}, {11, 4}});

  protocolo::DEFINIR_MARCOS({{2, -900, 150, "Tension sobre el Diodo 1.", " 30\xA7 /DIV", " 150 V/DIV.   "}}, 8);
  traxp::DEFINACOLOR(2, 6);

  protocolo::DEFINIR_MARCOS({{3, -150, 50, " Arm\xA2nicos de la inten. de fase R", nullptr, "", false, false}}, 8);
  PlotMems::ROTULO_ARMONICOS(3, 27, 0, " 1     5  7   11 13    17 19   23 25");

  // CSV names, in physical units: i_d is drawn at 660000 times its 1 mohm shunt's voltage
  // (660 per ampere), iR at 10 per ampere, the diodes at 10 per ampere on lanes 20 apart.
  for (const auto& [canal, nombre] : {std::pair{0, "uD"}, {12, "uR"}, {13, "uS"}, {4, "uT"}, {2, "uD1"}}) {
    protocolo::CANAL_CSV(canal, nombre, "V");
  }
  protocolo::CANAL_CSV(5, "id", "A", 660.0);
  protocolo::CANAL_CSV(1, "iR", "A", 10.0);
  for (int k = 1; k <= 6; ++k) protocolo::CANAL_CSV(5 + k, "iD" + std::to_string(k), "A", 10.0, -20.0 * k);
}

// ---------------------------------------------------------------- per step
struct EtiquetaLinea {
  int32_t numero;
  double grados;
  int32_t dx;
  int32_t y;
  int32_t color;
  const char* texto;
};

// Line- and phase-voltage labels placed along the waveforms once per period.
constexpr EtiquetaLinea ETIQUETAS[] = {
    {1, 60, -8, 55, 4, "URS"},     {2, 120, -8, 55, 4, "URT"},    {3, 180, -8, 55, 0, "UST"},
    {4, 240, -8, 55, 0, "USR"},    {5, 300, -8, 55, 1, "UTR"},    {6, 345, -8, 55, 1, "UTS"},
    {7, 100, -12, 100, 12, "UR"},  {8, 220, -12, 100, 7, "US"},   {9, 340, -12, 100, 11, "UT"},
    {10, 240, 230, 160, 0, "USR"}, {11, 300, 230, 160, 1, "UTR"},
};

void fin_de_barrido() {
  traxp::GRIDX = 12;
  traxp::GRIDY = 8;
  protocolo::BORRAR_CANALES(13, traxp::BLANCO, {3});
  MEM1->FFT();
  MEM2->FFT();
  for (size_t k = 0; k < ARMONICOS.size(); ++k)
    RELATIVOS[k] = std::sqrt(MEM1->POTENCIAARMONICA(ARMONICOS[k]) / MEM1->POTENCIAARMONICA(1));
  traxp::GRIDX = 26;
  PlotMems::PLOTMEM_ESPECTRODEPOTENCIABAR(3, *MEM1, 0, 26, 4, 1);
  traxp::GRIDX = 12;
  traxp::GRIDY = 12;
  MEM1->RETROCESOBARRIDO(variable::TFINAL - variable::TINICIAL);
  VALOR_MEDIO_UD = MEM2->VALORMEDIO();
  MEM2->RETROCESOBARRIDO(variable::TFINAL - variable::TINICIAL);
  variable::T = variable::T - variable::TFINAL + variable::TINICIAL;
}

void PESCA() {
  using protocolo::PIX;
  using variable::T;
  using variable::V;
  GRADOS = 18000 * T;
  if (GRADOS >= 360) GRADOS -= 360 * std::trunc(T / 0.02);
  MEM1->TIC(T, (V[13] - V[1]) / 0.001);
  MEM2->TIC(T, V[4]);

  // PUNTOX counts from the frame's left edge: adding that edge gives the screen column of
  // the present point, so that the marks and labels stand over the angles they name.
  const int32_t enx = traxp::PUNTOX() + traxp::CANAL[0].XP1;
  DIBUS::ANOTAR_EVENTO(1, 31.0, 91.0, GRADOS, enx, PIX(87), PIX(67), PIX(90), PIX(67), PIX(90), "60\xA7");
  DIBUS::ANOTAR_EVENTO(2, 31.0, 151.0, GRADOS, enx, PIX(308), PIX(308), PIX(308), PIX(308), PIX(308), "120\xA7");
  for (const auto& e : ETIQUETAS) {
    DIBUS::ANOTAR_TEXTO(e.numero, e.grados, GRADOS, enx + PIX(e.dx), PIX(e.y), e.color, e.texto);
  }

  traxp::TRAXP_T = T;
  traxp::TRAZO(0, V[4]);
  traxp::TRAZO(0, 0);
  traxp::TRAZO(12, V[13] - V[12]);
  traxp::TRAZO(13, V[2] - V[12]);
  traxp::TRAZO(4, V[3] - V[12]);
  traxp::TRAZO(5, 660000 * V[5]);
  traxp::TRAZO(1, 10000 * (V[13] - V[1]));
  traxp::TRAZO(1, 0);
  // Diodes D1..D6 on channels 6..11, stacked 20 units apart below the phase current.
  for (int k = 1; k <= 6; ++k) {
    const int32_t canal = 5 + k;
    traxp::TRAZO(canal, 10 * CORRIENTE_DIODO(k) - 20 * k);
    traxp::TRAZO(canal, -20 * k);
  }
  traxp::TRAZO(2, V[6] - V[4]);
  traxp::TRAZO(2, 0);

  if (T >= variable::TFINAL) fin_de_barrido();
}

}  // namespace

double CORRIENTE_DIODO(int k) {
  using variable::V;
  switch (k) {
    case 1: return 1000 * (V[1] - V[6]);   // upper, phase R
    case 2: return 1000 * (V[11] - V[3]);  // lower, phase T
    case 3: return 1000 * (V[2] - V[7]);   // upper, phase S
    case 4: return 1000 * (V[9] - V[1]);   // lower, phase R
    case 5: return 1000 * (V[3] - V[8]);   // upper, phase T
    default: return 1000 * (V[10] - V[2]);  // lower, phase S
  }
}

// ---------------------------------------------------------------- panel
void RUN_2_DIODOS() {
  INICIALIZACION_DE_PARAMETROS();
  protocolo::GANCHOS(CIRT1, CIRT2, FUNCSR, INICIO, PESCA, protocolo::FIN_CERRANDO);
  ucntrl::INIT();
  MEM1 = memorias::TMEMORIA::CREATE_INIT(0.00001953125, 1024, 0, 0)->NOMBRAR("iR", "A");
  MEM2 = memorias::TMEMORIA::CREATE_INIT(0.00001953125, 1024, 0, 0)->NOMBRAR("uD", "V");
  ucntrl::INSERT(ucntrl::TCTRLVERTEXTO::INIT(0, "RECTIFICADOR ", "  PUENTE DE DIODOS", " "));
  ucntrl::INSERT(ucntrl::TCTRLVERTEXTO::INIT(1, "    ", "CARGA", "FUENTE I=Cte."));
  ucntrl::INSERTDISPLAY(ucntrl::TCTRLVER2VAR::INIT(3, "\tUd", "V", 1, variable::V[4], "Ud_med.", "V", 0,
                                                   VALOR_MEDIO_UD));
  ucntrl::INSERTDISPLAY(ucntrl::TCTRLVER2VAR::INIT(2, "Tiempo", "Sg", 3, variable::T, "Grados", "\xA7", 0, GRADOS));
  // Two diodes conduct at a time; the phase current is a 120-degree block of the load
  // current, whose harmonic h is 1/h of the fundamental (h = 6k +- 1).
  protocolo::TEORIA("Ud_med.", "1.35\xFAU-2\xFA" "0.7 V = 3\xFB" "3\xFA" "311/\xE3-1.4 V",
                    [] { return 3.0 * std::sqrt(3.0) * TENSION_PICO_F_N / PI - 2.0 * UMBRAL_DIODO; });
  RELATIVOS = {};
  for (size_t k = 0; k < ARMONICOS.size(); ++k) {
    const int32_t h = ARMONICOS[k];
    const std::string n = std::to_string(h);
    protocolo::TEORIA_MEDIDA("I" + n + "/I1", "1/" + n, [h] { return 1.0 / h; }, [k] { return RELATIVOS[k]; },
                             "p.u.", 3);
  }
  protocolo::PASEO();
  MEM1->FREE();
  MEM2->FREE();
  MEM1 = MEM2 = nullptr;
}

}  // namespace U_2_DIODOS
