// u_zarvel52 - sequential control: two signal-model bridges of half the voltage with their
// outputs in series, the control split between their firing angles, and S1(1) and S2(1)
// chained tip to tail on the diagram, which collects the locus of the second tip.
// Sections: parameters, circuit, screen, per step (with the end of sweep), panel.
#include "experiments/ch5/u_zarvel52.h"

#include <cmath>
#include <utility>
#include <vector>

#include "engine/lib_basi.h"
#include "engine/variable.h"
#include "experiments/ch5/senal5.h"
#include "gfx/graph.h"
#include "panel/dibus.h"
#include "panel/ucntrl.h"
#include "scope/traxp.h"

namespace U_ZARVEL52 {

double CONTROL = 20.0, CONTROL_BOTON = 20.0, ALPHA1 = 10.0, ALPHA2 = 10.0, A_VIEJO1 = 11.0, A_VIEJO2 = 11.0;
double P1 = 0.0, Q1 = 0.0, S1 = 0.0, UD1 = 0.0, UD2 = 0.0, UDT = 0.0;
bool LOOP_NUEVO_VALOR = false;

void REPARTIR(double control, double& alpha1, double& alpha2) {
  if (control < 180.0) {
    alpha1 = 10.0;
    alpha2 = control - 10.0;
  } else {
    alpha1 = control - 170.0;
    alpha2 = 170.0;
  }
}

namespace {
// The lanes of the currents' frame: iR1 on the baseline 2, iR2 on 5, the sum on 9.
const std::vector<DIBUS::Carril> CARRILES{{2.0, "iR1"}, {5.0, "iR2"}, {9.0, "iRt"}};

using senal5::ORIGENX;
using senal5::ORIGENY;
using senal5::SEXRAD;
using variable::T;
using variable::V;

constexpr double UD0_PI = 806.0939999999999;      // pi times the mean output at 0 degrees, one bridge
constexpr double PICO = 256.5876893934365;        // peak of one bridge's output-voltage model
constexpr double Q90 = 256.59015006000004;        // Q(1) of one bridge at 90 degrees

// ---------------------------------------------------------------- parameters
void INICIALIZACION_DE_PARAMETROS() {
  ucntrl::TICSVISUALIZACION = 10;
  traxp::QUITA = 6;
  A_VIEJO1 = 11.0;
  A_VIEJO2 = 11.0;
  ALPHA1 = 10.0;
  ALPHA2 = 10.0;
  LOOP_NUEVO_VALOR = false;
  CONTROL = 20.0;
}

// ---------------------------------------------------------------- circuit
// The sources are stacked: V[1] bridge 1's output, V[2] the sum of both outputs, V[3]
// bridge 1's phase-R current, V[4] the sum of both currents.
void CIRT1() {
  lib_basi::VG(1, 0, 1, 1.0);
  lib_basi::VG(2, 1, 2, 1.0);
  lib_basi::VG(3, 0, 3, 1.0);
  lib_basi::VG(4, 3, 4, 1.0);
  lib_basi::R(0, 4, 1.0);
  lib_basi::R(0, 2, 1.0);
}

void FUNCSR(double t) {
  const double wt = senal5::W * t;
  variable::RF[3] = senal5::IR(wt, ALPHA1 * SEXRAD);
  variable::RF[4] = senal5::IR(wt, ALPHA2 * SEXRAD);
  const double angulo = senal5::ANGULOPI3(wt);
  variable::RF[1] = senal5::REGIONPI3(angulo, ALPHA1 * SEXRAD) * PICO;
  variable::RF[2] = senal5::REGIONPI3(angulo, ALPHA2 * SEXRAD) * PICO;
}

// ---------------------------------------------------------------- screen
void INICIO() {
  senal5::PREPARAR_PANTALLA(4);
  protocolo::DEFINIR_MARCOS(
      {{0, -600.0, 100.0, "ud1(rojo), ud2(azul)  y ud = ud1+ud2 (amarillo)", "30\xA7/DIV", "100 V/DIV"},
       {1, 0.0, 1.0, "La iR que ve la red es iR1+iR2.", "30\xA7/DIV", "", false},
       senal5::MARCO_DEL_DIAGRAMA},
      12);
  DIBUS::ROTULOS_DE_CARRILES(1, CARRILES);
  protocolo::SUPERPONER({3, 4}, 0);
  protocolo::SUPERPONER({5, 6}, 1);
  protocolo::COLOREAR({{0, 4}, {3, 1}, {4, 14}, {1, 4}, {5, 1}, {6, 14}});
  // The CSV in physical units: the currents are drawn on the baselines 2, 5 and 9; the
  // sum iR1 + iR2 is the current that the network sees in phase R.
  protocolo::CANAL_CSV(0, "uD1", "V");
  protocolo::CANAL_CSV(3, "uD2", "V");
  protocolo::CANAL_CSV(4, "uD", "V");
  protocolo::CANAL_CSV(1, "iR1", "A", 1.0, 2.0);
  protocolo::CANAL_CSV(5, "iR2", "A", 1.0, 5.0);
  protocolo::CANAL_CSV(6, "iR", "A", 1.0, 9.0);
  // A value set before the run (--set) acts from the first sweep.
  CONTROL = CONTROL_BOTON;
}

// The two tips of a pair of chained vectors.
struct Par {
  senal5::Punto p, s;
};
Par PAR(double a1, double a2) {
  const senal5::Punto v1 = senal5::COMPONENTES(senal5::RADIO2, a1);
  const senal5::Punto v2 = senal5::COMPONENTES(senal5::RADIO2, a2);
  const senal5::Punto p{ORIGENX + v1.x, ORIGENY - v1.y};
  return {p, {p.x + v2.x, p.y - v2.y}};
}

// The local axes and the semicircle of the second vector's reach at the first one's tip.
void EJES_LOCALES(senal5::Punto p) {
  senal5::ARCO(p.x, p.y, 0, 180, senal5::RADIO2);
  senal5::LINEA(p.x - 60, p.y, p.x + 60, p.y);
  senal5::LINEA(p.x, p.y + 10, p.x, p.y - 60);
}

// S1(1) and S2(1) chained at the angles A1, A2; the pair drawn before turns cyan.
void POWER_LOCUS(double A1, double A2) {
  if (A1 == A_VIEJO1 && A2 == A_VIEJO2) return;
  const Par viejo = PAR(A_VIEJO1, A_VIEJO2);
  senal5::PONER_FLECHA(viejo.p.x, viejo.p.y, ORIGENX, ORIGENY, "S1(1)", 3);
  senal5::PONER_FLECHA(viejo.s.x, viejo.s.y, viejo.p.x, viejo.p.y, "S2(1)", 3);
  gfx::SETCOLOR(3);
  EJES_LOCALES(viejo.p);
  senal5::PROYECCIONES(viejo.s, 3);

  senal5::EJES();
  // The reach of the second vector from either end of the first one's travel (10 and 170 degrees).
  gfx::SETLINESTYLE(gfx::SOLIDLN, 0, 0);
  const senal5::Punto extremo = senal5::COMPONENTES(senal5::RADIO2, 10.0);
  senal5::ARCO(ORIGENX + extremo.x, ORIGENY - extremo.y, 10, 170, senal5::RADIO2);
  senal5::ARCO(ORIGENX - extremo.x, ORIGENY - extremo.y, 10, 170, senal5::RADIO2);

  const Par nuevo = PAR(A1, A2);
  gfx::SETCOLOR(12);
  senal5::LINEA(ORIGENX, ORIGENY, nuevo.s.x, ORIGENY);
  senal5::LINEA(ORIGENX, ORIGENY, ORIGENX, nuevo.s.y);
  senal5::PONER_FLECHA(nuevo.p.x, nuevo.p.y, ORIGENX, ORIGENY, "S1(1)", 14);
  senal5::PONER_FLECHA(nuevo.s.x, nuevo.s.y, nuevo.p.x, nuevo.p.y, "S2(1)", 15);
  gfx::SETCOLOR(0);
  EJES_LOCALES(nuevo.p);
  senal5::PROYECCIONES(nuevo.s, 1);

  senal5::TEXTOS({{352, "   Los convertidores tienen"},
                  {362, "potencias aparentes S1 y S2"},
                  {372, "determinadas por:"},
                  {387, "   S1(1) = P1(1) + j Q1(1)"},
                  {397, "   S2(1) = P2(1) + j Q2(1)"},
                  {412, "donde P1(1)=1.35 U Id cos(\xE0" "1)"},
                  {422, "      Q1(1)=1.35 U Id sen(\xE0" "1)"},
                  {432, "      P2(1)=1.35 U Id cos(\xE0" "2)"},
                  {442, "      Q2(1)=1.35 U Id sen(\xE0" "2)"}});
  A_VIEJO1 = A1;
  A_VIEJO2 = A2;
}

void DIAGRAMA() { POWER_LOCUS(ALPHA1, ALPHA2); }
bool SIN_CAMBIO() { return CONTROL == CONTROL_BOTON; }
void TOMAR_VALOR() { CONTROL = CONTROL_BOTON; }

// ---------------------------------------------------------------- per step
void PESCA() {
  if (LOOP_NUEVO_VALOR) return;
  REPARTIR(CONTROL, ALPHA1, ALPHA2);
  UD1 = std::cos(ALPHA1 * SEXRAD) * UD0_PI / 3.141592653589793;
  UD2 = std::cos(ALPHA2 * SEXRAD) * UD0_PI / 3.141592653589793;
  P1 = (UD1 + UD2) * 1.0;
  Q1 = (std::sin(ALPHA1 * SEXRAD) + std::sin(ALPHA2 * SEXRAD)) * Q90;
  S1 = std::sqrt(P1 * P1 + Q1 * Q1);
  UDT = UD1 + UD2;

  traxp::TRAXP_T = T;
  traxp::TRAZO(0, V[1]);
  traxp::TRAZO(3, V[2] - V[1]);
  traxp::TRAZO(4, V[2]);
  traxp::TRAZO(1, V[3] + 2.0);
  traxp::TRAZO(1, 2.0);
  traxp::TRAZO(5, V[4] - V[3] + 5.0);
  traxp::TRAZO(5, 5.0);
  traxp::TRAZO(6, V[4] + 9.0);
  traxp::TRAZO(6, 9.0);

  if (T >= variable::TFINAL) {
    senal5::CERRAR_BARRIDO({DIAGRAMA, &LOOP_NUEVO_VALOR, SIN_CAMBIO, TOMAR_VALOR}, {0, 1, 3, 4, 5, 6});
  }
}

// ---------------------------------------------------------------- panel
void PANEL() {
  using namespace ucntrl;
  INSERT(TCTRLVERTEXTO::INIT(0, "  Control Secuencial", "---------------------", " "));
  INSERTDISPLAY(TCTRLVER2VAR::INIT(4, "P(1)", "p.u.", 2, P1, "Q(1)", "p.u.", 0, Q1));
  INSERTDISPLAY(TCTRLVER2VAR::INIT(5, "\xB3 S(1) \xB3", "p.u.", 2, S1, "Ud total", "V", 2, UDT));
  INSERTDISPLAY(TCTRLVER2VAR::INIT(6, "\tUd1", "V", 2, UD1, "Ud2", "V", 2, UD2));
  INSERTDISPLAY(TCTRLVER2VAR::INIT(7, "\xE0" "1", "\xA7", 0, ALPHA1, "\xE0" "2", "\xA7", 0, ALPHA2));
  INSERT(TCTRLBOTONVAR::INIT(8, " \xE0" "1 + \xE0" "2", "", 0, 20.0, 340.0, 20.0, 10.0, CONTROL_BOTON));
  protocolo::PARAMETRO("CONTROL", CONTROL_BOTON);
}

}  // namespace

namespace {

// The firing angles of the control in use (radians).
std::pair<double, double> ANGULOS() {
  double a1 = 0.0, a2 = 0.0;
  REPARTIR(CONTROL, a1, a2);
  return {a1 * SEXRAD, a2 * SEXRAD};
}

// Each bridge has half the line voltage and carries the load current: its S(1) is
// (3 sqrt 2/pi)(U/2) I at its own angle. The network sees the sum of the two vectors, so
// Q(1) is the sum of the two sines (not |S(1)| sin of one angle), and |S(1)| =
// (3 sqrt 2/pi) U I cos((alpha2 - alpha1)/2) shrinks as the angles part.
void TEORIA() {
  static const double S = senal5::S_FUNDAMENTAL(senal5::U / 2.0);
  protocolo::TEORIA("P(1)", "(3\xFB" "2/\xE3)\xFA(U/2)\xFAI\xFA(cos \xE0" "1 + cos \xE0" "2), U/2 = 190 V, I = 1 A", [] {
    const auto [a1, a2] = ANGULOS();
    return S * (std::cos(a1) + std::cos(a2));
  });
  protocolo::TEORIA("Q(1)", "(3\xFB" "2/\xE3)\xFA(U/2)\xFAI\xFA(sin \xE0" "1 + sin \xE0" "2)", [] {
    const auto [a1, a2] = ANGULOS();
    return S * (std::sin(a1) + std::sin(a2));
  });
  protocolo::TEORIA("\xB3 S(1) \xB3", "(3\xFB" "2/\xE3)\xFAU\xFAI\xFA" "cos((\xE0" "2 - \xE0" "1)/2)", [] {
    const auto [a1, a2] = ANGULOS();
    return 2.0 * S * std::cos((a2 - a1) / 2.0);
  });
  protocolo::TEORIA("Ud total", "1.35\xFA(U/2)\xFA(cos \xE0" "1 + cos \xE0" "2)", [] {
    const auto [a1, a2] = ANGULOS();
    return S * (std::cos(a1) + std::cos(a2));
  });
  protocolo::TEORIA("Ud1", "1.35\xFA(U/2)\xFA" "cos \xE0" "1", [] { return S * std::cos(ANGULOS().first); });
  protocolo::TEORIA("Ud2", "1.35\xFA(U/2)\xFA" "cos \xE0" "2", [] { return S * std::cos(ANGULOS().second); });
}

}  // namespace

void RUN_ZARVEL52() {
  INICIALIZACION_DE_PARAMETROS();
  TEORIA();
  senal5::CORRER(CIRT1, FUNCSR, INICIO, PESCA, PANEL);
}

}  // namespace U_ZARVEL52
