// test_protocolo_estabilizar - the settle run of the shared driver call (--settle, the S
// key): a small unit of the test's own, a DC source charging an inductor through a
// resistor, whose mean current per sweep has a closed form, run headless through
// protocolo::PASEO as every unit is.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/lib_basi.h"
#include "engine/simul4.h"
#include "engine/variable.h"
#include "experiments/common/protocolo.h"
#include "gfx/graph.h"
#include "panel/ucntrl.h"

namespace {

// ---------------------------------------------------------------- the unit
// E = 10 V on R = 1 ohm in series with L, from zero current: i(t) = I (1 - exp(-t / tau)),
// I = 10 A, tau = L / R. The sweep is 20 ms; the step (30 us) does not divide it, so that
// where a sweep ends moves from sweep to sweep by a fraction of a step.
constexpr double E = 10.0, R = 1.0;
constexpr double I_FINAL = E / R;
constexpr double TFINAL = 0.02, DTMAX0 = 0.00003;
constexpr int DECIMALES = 2;  // the mean current is shown to 0.01 A
constexpr double RESOLUCION = 0.01;
constexpr int BARRIDOS_CONTADOS = 2;

double L_H = 0.1;
bool con_rampa = false;  // a read-out that grows by 1 every sweep, and never settles
double media = 0, t_us = 0, rampa = 0;
double integral = 0, t_inicio = 0, t_previo = 0, i_previo = 0;
int fines = 0;  // sweep ends, settle run and counted sweeps together

void CIRT1() {
  lib_basi::VG(0, 0, 1, E);
  lib_basi::R(1, 2, R);
  lib_basi::L(2, 0, L_H);
}
void CIRT2() {}
void FUNCSR(double) {}
void INICIO() { protocolo::VENTANA(2, 0, 0.0, TFINAL, DTMAX0, DTMAX0 / 100); }
void PESCA() {
  const double t = variable::T, i = variable::X[1];
  integral += (i + i_previo) / 2 * (t - t_previo);
  t_previo = t;
  i_previo = i;
  t_us = t * 1e6;  // follows the instant: it changes at every step
  if (t < TFINAL) return;
  media = integral / (t - t_inicio);
  integral = 0;
  ++fines;
  if (con_rampa) rampa += 1;
  variable::T = t - TFINAL;
  t_inicio = t_previo = variable::T;
}

// Runs the unit headless with 2 counted sweeps, after a settle run if asked (--settle).
void correr(double l_h, bool rampa_tambien, bool estabilizar = true) {
  L_H = l_h;
  con_rampa = rampa_tambien;
  media = t_us = rampa = integral = t_inicio = t_previo = i_previo = 0;
  fines = 0;
  simul4::reset_engine();
  gfx::configure({gfx::Backend::Headless, 800, 600});
  auto& l = protocolo::LOTE();
  l = protocolo::Lote{};
  l.activo = true;
  l.barridos = BARRIDOS_CONTADOS;
  l.estabilizar = estabilizar;
  protocolo::GANCHOS(CIRT1, CIRT2, FUNCSR, INICIO, PESCA, protocolo::FIN_DIRECTO);
  ucntrl::INIT();
  ucntrl::INSERTDISPLAY(ucntrl::TCTRLVER2VAR::INIT(5, " <i>", "A", DECIMALES, media, " t", "us", 3, t_us));
  if (rampa_tambien) ucntrl::INSERTDISPLAY(ucntrl::TCTRLVER2VAR::INIT(6, " n", "", 0, rampa, " n", "", 0, rampa));
  protocolo::PASEO();
}

// The mean current over sweep k (1, 2 ...) from zero current.
double media_exacta(int k, double tau) {
  const double a = std::exp(-(k - 1) * TFINAL / tau) - std::exp(-k * TFINAL / tau);
  return I_FINAL * (1 - tau / TFINAL * a);
}

// ---------------------------------------------------------------- tests
// A slow unit (tau = 5 sweeps) settles where its mean current ends, within half the
// resolution shown; it cannot have stopped before the exact mean came that close, nor
// long after. The instant's read-out (which never repeats at a sweep's end) is left out,
// else the run would go on to its cap. The counted sweeps follow the settle run.
TEST(Estabilizar, UnaUnidadLentaTerminaDondeSuMediaFinal) {
  const double tau = 0.1 / R;
  correr(0.1, false);
  const int n = protocolo::BARRIDOS_ESTABILIZANDO();
  int primero_cerca = 1;
  while (std::abs(media_exacta(primero_cerca, tau) - I_FINAL) >= RESOLUCION / 2) ++primero_cerca;
  EXPECT_GE(n, primero_cerca);
  EXPECT_LE(n, 2 * primero_cerca + 8);
  EXPECT_LT(n, 500);
  EXPECT_NEAR(media, I_FINAL, RESOLUCION / 2);
  EXPECT_EQ(fines, n + BARRIDOS_CONTADOS);
}

// A unit whose sweeps repeat from the first (tau = 1 us) returns at once: three sweep
// ends at least (the first may close a sweep begun before), four when the first sweep's
// transient, I tau / Tw = 5e-4 A, is more than a hundredth of the resolution.
TEST(Estabilizar, UnaUnidadQueSeAsientaEnUnBarridoVuelveEnSeguida) {
  correr(1e-6, false);
  const double transitorio = I_FINAL * 1e-6 / TFINAL;
  const int esperado = transitorio < RESOLUCION / 100 ? 3 : 4;
  EXPECT_EQ(protocolo::BARRIDOS_ESTABILIZANDO(), esperado);
  EXPECT_NEAR(media, I_FINAL, RESOLUCION / 2);
  EXPECT_EQ(fines, esperado + BARRIDOS_CONTADOS);
}

// A read-out that never stops changing ends the run at its cap, 500 sweeps exactly.
TEST(Estabilizar, SinRegimenPermanenteSeDetieneALos500) {
  correr(1e-6, true);
  EXPECT_EQ(protocolo::BARRIDOS_ESTABILIZANDO(), 500);
  EXPECT_EQ(fines, 500 + BARRIDOS_CONTADOS);
  EXPECT_EQ(rampa, 500 + BARRIDOS_CONTADOS);
}

// Without --settle nothing is settled: the run is its counted sweeps.
TEST(Estabilizar, SinPedirloNoSeEstabiliza) {
  correr(0.1, false, false);
  EXPECT_EQ(protocolo::BARRIDOS_ESTABILIZANDO(), 0);
  EXPECT_EQ(fines, BARRIDOS_CONTADOS);
  EXPECT_NEAR(media, media_exacta(BARRIDOS_CONTADOS, 0.1 / R), 0.01);
}

}  // namespace
