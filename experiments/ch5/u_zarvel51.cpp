// u_zarvel51 - locus of S(1): one signal-model bridge, its output voltage, its phase-R
// current against the phase voltage, and the vector diagram that collects the positions
// of S(1) on its semicircle as alpha is stepped.
// Sections: parameters, circuit, screen, per step (with the end of sweep), panel.
#include "experiments/ch5/u_zarvel51.h"

#include <cmath>

#include "engine/lib_basi.h"
#include "engine/variable.h"
#include "experiments/ch5/senal5.h"
#include "gfx/graph.h"
#include "panel/dibus.h"
#include "panel/ucntrl.h"
#include "scope/traxp.h"

namespace U_ZARVEL51 {

double ALPHA = 10.0, ALPHA_BOTON = 10.0, A_VIEJO = 11.0;
double P1 = 0.0, Q1 = 0.0, S1 = 0.0, UD = 0.0;
bool LOOP_NUEVO_VALOR = false;

namespace {

using senal5::ORIGENX;
using senal5::ORIGENY;
using senal5::SEXRAD;
using variable::T;
using variable::V;

// ---------------------------------------------------------------- parameters
void INICIALIZACION_DE_PARAMETROS() {
  ucntrl::TICSVISUALIZACION = 10;
  traxp::QUITA = 6;
  A_VIEJO = 11.0;
  ALPHA = 10.0;
  LOOP_NUEVO_VALOR = false;
}

// ---------------------------------------------------------------- circuit
void CIRT1() {
  lib_basi::VG(1, 0, 1, 1.0);  // output voltage model
  lib_basi::R(0, 1, 1.0);
  lib_basi::VG(2, 0, 2, 1.0);  // phase-R current model
  lib_basi::R(0, 2, 1.0);
}

void FUNCSR(double t) {
  const double wt = senal5::W * t;
  variable::RF[2] = senal5::IR(wt, ALPHA * SEXRAD);
  variable::RF[1] = senal5::REGIONPI3(senal5::ANGULOPI3(wt), ALPHA * SEXRAD) * 513.175378786873;
}

// ---------------------------------------------------------------- screen
void INICIO() {
  senal5::PREPARAR_PANTALLA(2);
  protocolo::DEFINIR_MARCOS(
      {{0, -600.0, 100.0, "ud (amarillo)", "30\xA7/DIV", "100 V/DIV"},
       {1, -1.2, 0.2, "iR (azul) y uR (rojo) como referencia.", "30\xA7/DIV", "200mA/DIV"},
       senal5::MARCO_DEL_DIAGRAMA},
      12);
  traxp::SUPERPONGA(3, 1);
  protocolo::COLOREAR({{0, 14}, {3, 4}, {1, 1}});
  // The CSV in physical units: the current is drawn as a band 0.02 A wide about its value,
  // the phase voltage as its sine of unit peak.
  protocolo::CANAL_CSV(0, "uD", "V");
  protocolo::CANAL_CSV(1, "iR", "A", 1.0, 0.01);
  protocolo::CANAL_CSV(3, "uR_ref", "p.u.");
  // A value set before the run (--set) acts from the first sweep.
  ALPHA = ALPHA_BOTON;
}

// The vector S(1) at angle A on its semicircle; the one drawn before turns cyan.
void POWER_LOCUS(double A) {
  if (A == A_VIEJO) return;
  const senal5::Punto viejo = senal5::COMPONENTES(senal5::RADIO, A_VIEJO);
  const senal5::Punto punta_vieja{ORIGENX + viejo.x, ORIGENY - viejo.y};
  senal5::PONER_FLECHA(punta_vieja.x, punta_vieja.y, ORIGENX, ORIGENY, "S(1)", 3);
  senal5::PROYECCIONES(punta_vieja, 3);

  senal5::EJES();

  const senal5::Punto nuevo = senal5::COMPONENTES(senal5::RADIO, A);
  const senal5::Punto punta{ORIGENX + nuevo.x, ORIGENY - nuevo.y};
  gfx::SETLINESTYLE(gfx::SOLIDLN, 0, 0);
  gfx::SETCOLOR(12);
  senal5::LINEA(ORIGENX, ORIGENY, punta.x, ORIGENY);  // P(1)
  senal5::LINEA(ORIGENX, ORIGENY, ORIGENX, punta.y);  // Q(1)
  senal5::PONER_FLECHA(punta.x, punta.y, ORIGENX, ORIGENY, "S(1)", 15);
  senal5::PROYECCIONES(punta, 1);

  senal5::TEXTOS({{352, "La expresi\xA2n de S(1) es:"},
                  {387, "   S(1) = P(1) + j Q(1)"},
                  {412, "donde P(1)=1.35 U Id cos(\xE0)"},
                  {422, "      Q(1)=1.35 U Id sen(\xE0)"}});
  A_VIEJO = A;
}

void DIAGRAMA() { POWER_LOCUS(ALPHA); }
bool SIN_CAMBIO() { return ALPHA == ALPHA_BOTON; }
void TOMAR_VALOR() { ALPHA = ALPHA_BOTON; }

// ---------------------------------------------------------------- per step
void PESCA() {
  if (LOOP_NUEVO_VALOR) return;
  const double grados = 18000.0 * T;
  const int32_t enx = traxp::PUNTOX() + 4 * traxp::QUITA + 1;
  DIBUS::ANOTAR_EVENTO(1, 30.0, 30.0 + ALPHA, grados, enx, protocolo::PIX(230), protocolo::PIX(182),
                       protocolo::PIX(298), protocolo::PIX(182), protocolo::PIX(298), "\xE0");
  UD = std::cos(ALPHA * SEXRAD) * 1612.1879999999999 / 3.141592653589793;
  P1 = 1.0 * UD;
  Q1 = std::sin(ALPHA * SEXRAD) * 513.1803001200001;
  S1 = std::sqrt(P1 * P1 + Q1 * Q1);

  traxp::TRAXP_T = T;
  traxp::TRAZO(0, V[1]);
  traxp::TRAZO(1, V[2] + 0.01);
  traxp::TRAZO(1, V[2] - 0.01);
  traxp::TRAZO(3, std::sin(senal5::W * T));

  if (T >= variable::TFINAL) senal5::CERRAR_BARRIDO({DIAGRAMA, &LOOP_NUEVO_VALOR, SIN_CAMBIO, TOMAR_VALOR}, {0, 1, 3});
}

// ---------------------------------------------------------------- panel
void PANEL() {
  using namespace ucntrl;
  INSERT(TCTRLVERTEXTO::INIT(0, "Lugar geom\x82trico S(1)", "--------------------", " "));
  INSERTDISPLAY(TCTRLVER2VAR::INIT(4, "P(1)", "p.u.", 2, P1, "Q(1)", "p.u.", 0, Q1));
  INSERTDISPLAY(TCTRLVER2VAR::INIT(5, "\xB3 S(1) \xB3", "p.u.", 2, S1, "Ud", "V", 2, UD));
  INSERT(TCTRLBOTONVAR::INIT(8, "    \xE0", "", 0, 10.0, 170.0, 10.0, 10.0, ALPHA_BOTON));
  protocolo::PARAMETRO("ALPHA", ALPHA_BOTON);
}

}  // namespace

void RUN_ZARVEL51() {
  INICIALIZACION_DE_PARAMETROS();
  // The fundamental power of the bridge at 380 V with a 1 A block current, which lags the
  // phase voltage by alpha.
  static const double S = senal5::S_FUNDAMENTAL(senal5::U);
  protocolo::TEORIA("P(1)", "(3\xFB" "2/\xE3)\xFAU\xFAI\xFA" "cos \xE0, U = 380 V, I = 1 A",
                    [] { return S * std::cos(ALPHA * SEXRAD); });
  protocolo::TEORIA("Q(1)", "(3\xFB" "2/\xE3)\xFAU\xFAI\xFAsin \xE0", [] { return S * std::sin(ALPHA * SEXRAD); });
  protocolo::TEORIA("\xB3 S(1) \xB3", "(3\xFB" "2/\xE3)\xFAU\xFAI", [] { return S; });
  protocolo::TEORIA("Ud", "1.35\xFAU\xFA" "cos \xE0", [] { return S * std::cos(ALPHA * SEXRAD); });
  senal5::CORRER(CIRT1, FUNCSR, INICIO, PESCA, PANEL);
}

}  // namespace U_ZARVEL51
