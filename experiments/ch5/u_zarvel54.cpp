// u_zarvel54 - commutation notches seen from two points of the network: at the bridge
// terminals the notch reaches zero; before the commutation inductance it is only as deep
// as the share of the network inductance in the commutation loop, LN / (LN + LCC).
#include "experiments/ch5/u_zarvel54.h"

#include "engine/variable.h"
#include "experiments/ch5/muesca5.h"
#include "panel/ucntrl.h"
#include "scope/traxp.h"

namespace U_ZARVEL54 {

double ALPHA = 10.0, WT = 0.0, UD = 0.0, LCC = 0.01;

namespace {

using variable::V;

constexpr puente3::Globales G = muesca5::GLOBALES(ALPHA, WT, UD);

// ---------------------------------------------------------------- circuit
// A new LCC enters at the next formation of the equations.
void CIRT1() {
  muesca5::CIRCUITO({{muesca5::FUENTE, muesca5::INTERMEDIO, LN},
                     {muesca5::INTERMEDIO, muesca5::BORNE, LCC}});
}

// ---------------------------------------------------------------- screen
void INICIO() {
  muesca5::PANTALLA(17, 2,
                    {1, -750.0, 150.0, "Tensi\xA2n uRS1 en el borne del puente (U2)",
                     "30 \xA7/DIV", "150V/DIV", false},
                    {2, -750.0, 150.0, "Tensi\xA2n uRS2 antes de Lcc (U1)", "30\xA7/DIV",
                     "150 V/DIV"});
  muesca5::CANALES(8, {{1, traxp::ROJO}, {2, traxp::AZUL}});
  protocolo::CANAL_CSV(1, "uRS1", "V");  // at the bridge terminals (U2)
  protocolo::CANAL_CSV(2, "uRS2", "V");  // before Lcc (U1)
}

// ---------------------------------------------------------------- per step
void PESCA() {
  const int32_t enx = muesca5::COMENZAR(G);
  muesca5::TRAZAR_RED(8);
  traxp::TRAZO(1, V[muesca5::BORNE[0]] - V[muesca5::BORNE[1]]);
  traxp::TRAZO(2, V[muesca5::INTERMEDIO[0]] - V[muesca5::INTERMEDIO[1]]);
  muesca5::ANOTAR_CONMUTACIONES(ALPHA, WT, enx);
  muesca5::CERRAR(G, 8);
}

// ---------------------------------------------------------------- panel
void PANEL() {
  muesca5::TEXTO_NOTCHES();
  ucntrl::INSERTDISPLAY(
      ucntrl::TCTRLVERTEXTO::INIT(1, "uRS vista desde U1 y", "U2, con LN=1mH.", ""));
  muesca5::CONTROL_DISPARO(ALPHA);
  puente3::CONTROL_PANEL(7, " Lcc", "mH", 0, 1.0, 20.0, 10.0, 1.0, LCC, "LCC");
  puente3::LECTURA_PANEL(6, "  <uD>", "V", 0, UD, "   wt", "\xA7", 1, WT);
}

// The commutation loop holds the network and the commutation inductance of each phase.
double L_DEL_LAZO() { return LN + LCC; }

}  // namespace

void RUN_ZARVEL54() {
  muesca5::TEORIA(ALPHA, L_DEL_LAZO, "L = LN + Lcc, LN = 1 mH");
  muesca5::CORRER(G, 470.0, {CIRT1, muesca5::CIRT2, INICIO, PESCA, PANEL});
}

}  // namespace U_ZARVEL54
