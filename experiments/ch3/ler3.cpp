// ler3 - the L-E-R load, screen, mean values, load-current guard and panel items shared by
// the three bridges with an inductance and a counter voltage.
#include "experiments/ch3/ler3.h"

#include <cmath>

#include "engine/lib_basi.h"
#include "engine/variable.h"
#include "experiments/common/protocolo.h"
#include "panel/dibus.h"
#include "panel/ucntrl.h"
#include "scope/memorias.h"
#include "scope/traxp.h"

namespace ler3 {

using variable::V;
using variable::X;

namespace {
constexpr int32_t POSITIVO = 7;        // the bridge's positive rail: uD = V[7]
constexpr int32_t ENTRE_R_Y_L = 2;     // between the load resistor and the inductance
constexpr int32_t ENTRE_L_Y_E = 3;     // between the inductance and the counter voltage
constexpr double R_EN_PARALELO = 10000.0;  // across the inductance
}  // namespace

// ---------------------------------------------------------------- [circuit]
void CIRCUITO(const puente3::PlanDeNodos& plan, double E, double l, double r) {
  puente3::FUENTES(plan);
  puente3::SENSORES(plan, RSHUNT);
  // Index 0 makes this a constant source, as opposed to the phase sources, which follow the RF
  // entries.
  lib_basi::VG(0, 0, ENTRE_L_Y_E, E);
  // Going from node 2 to node 3 makes X[1] positive when current flows from the rail towards E;
  // the traces, the mean and the guard rely on that sign.
  lib_basi::L(ENTRE_R_Y_L, ENTRE_L_Y_E, l);
  lib_basi::R(ENTRE_R_Y_L, ENTRE_L_Y_E, R_EN_PARALELO);
  lib_basi::R(POSITIVO, ENTRE_R_Y_L, r);
}

void TIRISTORES(const puente3::PlanDeNodos& plan, double ALPHA) {
  puente3::VALVULAS(plan, puente3::PUENTE_TH, ALPHA);
}

void REPONER_CORRIENTE(double corriente) {
  variable::X0[1] = corriente;
  variable::X[1] = corriente;
}

// ---------------------------------------------------------------- [screen]
void VENTANA(int32_t NN, double corriente_inicial, int32_t filas) {
  variable::X0[1] = corriente_inicial;
  puente3::PREPARAR_PANTALLA({NN, TFINAL, DTMAX0, 100, GRILLAX, GRILLAY, filas});
}

puente3::Marco MARCO_DE_SALIDA() { return puente3::MARCO_UD_Y_LINEAS(0, -300.0, 100.0, "100 V/DIV"); }

void SUPERPONER_SALIDA(const CanalesDeSalida& c) {
  for (int32_t canal : c.lineas) traxp::SUPERPONGA(canal, 0);
  traxp::SUPERPONGA(c.ud, 0);
  traxp::DEFINACOLOR(0, traxp::MARRON);
  puente3::COLOREAR_LINEAS(c.lineas);
  traxp::DEFINACOLOR(c.ud, traxp::AMARILLO);
}

void NOMBRAR_CARGA(const CanalesDeSalida& c, double E) {
  puente3::NOMBRAR_LINEAS(c.lineas);
  // The export subtracts the offset from the drawn value and divides by the scale: with E = 100, a
  // trace at 450 is written as 350 V.
  protocolo::CANAL_CSV(0, "uL", "V", 1.0, E);
  protocolo::CANAL_CSV(c.ud, "uD", "V", 1.0, 10.0);  // a band 10 V either side
  protocolo::CANAL_CSV(1, "iD", "A");
}

void PANTALLA_CARGA_LER(double corriente_inicial, double E) {
  VENTANA(7, corriente_inicial, 2);
  puente3::DEFINIR_MARCOS({MARCO_DE_SALIDA(), {1, 0.0, 1.0, "", "30 \xA7/DIV", "1 A/DIV"}}, GRILLAY);
  SUPERPONER_SALIDA(SALIDA_CARGA_LER);
  traxp::DEFINACOLOR(1, traxp::AZUL);
  NOMBRAR_CARGA(SALIDA_CARGA_LER, E);
}

// ---------------------------------------------------------------- [per step]
void TRAZAR_CARGA(const CanalesDeSalida& c, double E) {
  // The plan is fixed here although CIRCUITO takes one, so a unit with another plan must keep the
  // same phase nodes or its line voltages are drawn wrong.
  puente3::TRAZAR_LINEAS(c.lineas, puente3::PLAN_CARGA_LER);
  // uD has to be the first of the two traces, because the CSV column "uL" is formed from it.
  puente3::TRAZO_DOBLE(0, V[POSITIVO], E);
  puente3::TRAZO_GRUESO(c.ud, V[POSITIVO], 10.0);
  traxp::TRAZO(1, X[1]);
}

void TERMINAR_PASO(Estado& e, int32_t ultimo, void (*reponer)()) {
  // The current's window is evaluated first, then the voltage's; each memory records
  // its own signal, so the order does not change what they hold.
  puente3::VENTANA_MEDIA(e.TMUESTRA, e.NMUESTRA, D, {{e.MEM2, &e.ID, X[1]}, {e.MEM1, &e.UD, V[POSITIVO]}});
  // This comes after the window update so that the guard sees the newest ID.
  if (puente3::FIN_DE_BARRIDO()) TERMINAR_BARRIDO(e, ultimo, reponer);
}

// ---------------------------------------------------------------- [end of sweep]
bool CORRIENTE_EXCESIVA(double ID) { return ID > CORRIENTE_MAXIMA; }

void AVISO_DE_CORRIENTE() {
  using protocolo::PIX;
  DIBUS::PONER_VENTANA(PIX(100), PIX(100), PIX(400), PIX(180),
                       "   Se ha detectado que iD(t) ha alcanzado un",
                       "valor exagerado para mostrarlo en pantalla.",
                       "La  simulaci\xA2n  se reiniciar\xA0,  pulsando el",
                       "bot\xA2n derecho del rat\xA2n.");
}

bool TERMINAR_BARRIDO(Estado& e, int32_t ultimo, void (*reponer)()) {
  e.TMUESTRA = 0.0;
  e.NMUESTRA = 0.0;
  puente3::BORRAR_CANALES(ultimo, {}, GRILLAY, GRILLAY);
  // The test uses the mean of the last complete window, not the peak: a ripple that passes 9 A
  // around a mean of 8.5 A does not trip it.
  const bool excesiva = CORRIENTE_EXCESIVA(e.ID);
  if (excesiva) {
    AVISO_DE_CORRIENTE();
    reponer();
  }
  // Time goes back only after the guard, so reponer still runs with the time at the end of the
  // sweep.
  puente3::RETROCEDER_TIEMPO();
  return excesiva;
}

// ---------------------------------------------------------------- [theory]
Regimen REGIMEN(double alpha, double E, double l, double r) {
  const double vlinea = std::sqrt(3.0) * puente3::TENSION_PICO;
  const double e = E + 2.0 * CAIDA_TH, rr = r + 2.0 * RESISTENCIA_TH;
  const double theta0 = (60.0 + alpha) * puente3::SEXRAD, pulso = 60.0 * puente3::SEXRAD;
  // With alpha = 100 and E = 200, the line voltage at 160 degrees is 538.7 sin 160 = 184 V, below
  // e = 202 V, so the result is zero.
  if (vlinea * std::sin(theta0) <= e) return {0.0, false};
  // The 0.2 ohm of the thyristors keeps rr above zero even for r = 0, so the divisions by it hold.
  const double phi = std::atan2(puente3::W * l, rr), z = std::hypot(rr, puente3::W * l);
  const double tau = puente3::W * l / rr;
  const auto i = [&](double theta) {
    const double x = std::exp(-(theta - theta0) / tau);
    // At theta0 x is 1 and both terms cancel, which gives the zero starting current.
    return vlinea / z * (std::sin(theta - phi) - std::sin(theta0 - phi) * x) - e / rr * (1.0 - x);
  };
  // Trapezoids of a hundredth of a degree up to the first zero (found by bisection).
  const int32_t pasos = 6000;
  const double h = pulso / pasos;
  double integral = 0.0, anterior = 0.0;
  for (int32_t k = 1; k <= pasos; ++k) {
    const double a = theta0 + (k - 1) * h, b = theta0 + k * h, ib = i(b);
    // A current that reaches exactly zero at the end of the pulse also counts as cut.
    if (ib <= 0.0) {
      // bajo stays where the current is positive and alto where it is not; 40 halvings shrink the
      // hundredth of a degree far below any visible error.
      double bajo = a, alto = b;
      for (int32_t n = 0; n < 40; ++n) {
        const double m = (bajo + alto) / 2.0;
        (i(m) > 0.0 ? bajo : alto) = m;
      }
      // The last piece is a triangle from the previous sample down to the zero.
      integral += anterior / 2.0 * (bajo - a);
      // The division is by the whole pulse, not the conducting part, since the current is zero for
      // the rest of it.
      return {integral / pulso, false};
    }
    integral += (anterior + ib) / 2.0 * h;
    anterior = ib;
  }
  // The integral is dropped here because it started from zero current, which a continuous steady
  // state does not. With alpha = 30, E = 300 and r = 20: (514.4 x 0.866 - 302) / 20.2 = 7.1 A.
  return {(puente3::UD0 * std::cos(alpha * puente3::SEXRAD) - e) / rr, true};
}

void TEORIA_DE_CARGA(const Estado& e, const char* etiqueta_ud, const char* etiqueta_id, double E,
                     const double& l, double r) {
  // The lambdas copy these pointers, so they read the present angle and inductance, while E and r
  // stay as they were at registration. Both e and l must outlive the registered formulas; never
  // pass a temporary for l.
  const double *alpha = &e.ALPHA, *ll = &l;
  protocolo::TEORIA(etiqueta_ud,
                    "514.4\xFA" "cos \xE0-2(1 V+0.1 \xEA\xFA<iD>) continua, E+R\xFA<iD> cortada",
                    [=] { return E + r * REGIMEN(*alpha, E, *ll, r).id; });
  protocolo::TEORIA(etiqueta_id,
                    "(514.4\xFA" "cos \xE0-E-2 V)/(R+0.2 \xEA) continua, \xF4i\xFA" "dwt/60\xA7 cortada",
                    [=] { return REGIMEN(*alpha, E, *ll, r).id; });
}

// ---------------------------------------------------------------- [run and panel]
void CORRER(Estado& e, const Arranque& a, const puente3::Unidad& u) {
  // The limits must be set before puente3::CORRER builds the panel, whose control refers to them.
  e.ALPHAMIN = a.ALPHAMIN;
  e.ALPHAMAX = a.ALPHAMAX;
  e.UD = a.UD;
  e.ID = a.ID;
  e.NMUESTRA = 0.0;
  e.TMUESTRA = 0.0;
  e.MEM1 = memorias::TMEMORIA::CREATE_INIT(PERIODO_DE_MUESTREO, MUESTRAS, 0.0, 0.0)->NOMBRAR("uD", "V");
  e.MEM2 = memorias::TMEMORIA::CREATE_INIT(PERIODO_DE_MUESTREO, MUESTRAS, 0.0, 0.0)->NOMBRAR("iD", "A");
  puente3::CORRER(u);
  // The memories are released only after the run has returned, since every step records into them.
  e.MEM1->FREE();
  e.MEM1 = nullptr;
  e.MEM2->FREE();
  e.MEM2 = nullptr;
}

void CONTROL_DISPARO(Estado& e, double inicial, double paso) {
  ucntrl::INSERT(ucntrl::TCTRLBOTONVAR2::INIT(8, " Disparo", "\xA7", 1, e.ALPHAMIN, e.ALPHAMAX, inicial,
                                              paso, e.ALPHA));
  protocolo::PARAMETRO("ALPHA", e.ALPHA);
}

void MANDOS_DE_CORRIENTE(Estado& e, double ALPHA0, double paso, void (*REPONERA0)()) {
  CONTROL_DISPARO(e, ALPHA0, paso);
  // The literal is split because the escape would otherwise take the digit 0 as part of its
  // hexadecimal number.
  ucntrl::INSERT(ucntrl::TCTRLBOTONPROC::INIT(9, "    Reponer \xE0" "0", REPONERA0));
  puente3::LECTURA_PANEL(6, "  <Ud>", "V", 0, e.UD, "  <iD>", "A", 1, e.ID);
  // iD here is the instantaneous current, unlike the mean on row 6. Nothing in this module writes
  // WT, so the unit has to keep it up to date.
  puente3::LECTURA_PANEL(7, "   iD", "A", 1, X[1], " grados", "\xA7", 1, e.WT);
}

}  // namespace ler3
