// test_ch5_armonicos - the formula-built phase current of U_ZARVEL55: its overlap angle,
// its shape, its harmonics against a Fourier integration done here, and the hold of the
// screen until a control changes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "engine/simul4.h"
#include "engine/variable.h"
#include "experiments/ch5/u_zarvel55.h"
#include "experiments/tests/test_ch3_lote.h"
#include "gfx/graph.h"
#include "panel/ucntrl.h"

namespace {

using ch3_lote::PI;
using ch3_lote::rad;

constexpr double W = 100.0 * PI;
// The commutating voltage of the unit's formula: the phase peak 311 V times 1.4142.
constexpr double UC = 311.0 * 1.4142;

struct Punto {
  double id;      // A
  double alpha;   // degrees
  double lcc_mh;  // mH
};

void PrintTo(const Punto& p, std::ostream* os) {
  *os << "Id=" << p.id << " alpha=" << p.alpha << " L=" << p.lcc_mh << "mH";
}

// The overlap: cos(alpha + u) = cos(alpha) - W L Id / UC (degrees).
double solape(const Punto& p) {
  const double c = std::cos(rad(p.alpha)) - W * p.lcc_mh * 1e-3 * p.id / UC;
  return std::acos(c) * 180.0 / PI - p.alpha;
}

// The phase-R current at electrical angle g (degrees, 0 .. 360): a block of +Id from
// 15 + alpha to 135 + alpha and one of -Id 180 degrees later; during the overlap u at
// each edge the current follows cos(alpha) - cos(alpha + v), scaled to reach Id at v = u.
double corriente(const Punto& p, double g) {
  if (g >= 180.0) return -corriente(p, g - 180.0);
  const double u = solape(p);
  const auto tomada = [&](double v) {  // current taken over v degrees into the overlap
    if (u == 0.0) return p.id;
    return p.id * (std::cos(rad(p.alpha)) - std::cos(rad(p.alpha + v))) /
           (std::cos(rad(p.alpha)) - std::cos(rad(p.alpha + u)));
  };
  const double a = 15.0 + p.alpha;
  if (g < a) return 0.0;
  if (g < a + u) return tomada(g - a);
  if (g < a + 120.0) return p.id;
  if (g < a + 120.0 + u) return p.id - tomada(g - a - 120.0);
  return 0.0;
}

// RMS values of harmonics 0 .. 25 of the current relative to the fundamental's, from
// its Fourier coefficients integrated by the midpoint rule over one period.
std::array<double, 26> espectro(const Punto& p) {
  constexpr int N = 72000;
  std::array<double, 26> a{}, b{};
  for (int k = 0; k < N; ++k) {
    const double g = (k + 0.5) * 360.0 / N;
    const double i = corriente(p, g);
    for (int h = 0; h < 26; ++h) {
      a[h] += i * std::cos(h * rad(g)) / N;
      b[h] += i * std::sin(h * rad(g)) / N;
    }
  }
  // Harmonic h >= 1 has the peak 2 hypot(a, b) and the RMS value sqrt(2) hypot(a, b);
  // the mean a[0] is its own RMS value.
  std::array<double, 26> rms{};
  rms[0] = std::abs(a[0]);
  for (int h = 1; h < 26; ++h) rms[h] = std::sqrt(2.0) * std::hypot(a[h], b[h]);
  const double rms1 = rms[1];
  for (double& x : rms) x /= rms1;
  return rms;
}

class Armonicos : public testing::TestWithParam<Punto> {};

// Two sweeps at each point (the controls' limits among them): the overlap shown, the
// traced current step by step, and the bars of the spectrum. The memory samples the
// current 512 times a period: each jump of the ideal blocks is placed within half a
// sample (0.35 degrees), which moves a relative harmonic by up to 0.6 %.
TEST_P(Armonicos, ContraIntegracionDeFourier) {
  const Punto p = GetParam();
  const std::string csv = ch3_lote::archivo_temporal("55.csv");
  ch3_lote::correr(U_ZARVEL55::RUN_ZARVEL55, 2,
                   {{"ID", p.id}, {"ALPHA", p.alpha}, {"LCC", p.lcc_mh}}, "", csv);
  ASSERT_EQ(U_ZARVEL55::ID, p.id);
  ASSERT_EQ(U_ZARVEL55::ALPHA, p.alpha);
  const double u = solape(p);
  EXPECT_NEAR(ch3_lote::lectura("u. comm."), u, 1e-9);

  // The engine evaluates the sources at the end of each step: every traced point holds
  // the current at its own instant.
  const ch3_lote::Trazas tr = ch3_lote::leer_trazas(csv);
  std::vector<size_t> filas;  // the rows of the sweep, where the current was traced
  for (size_t i = 0; i < tr.t.size(); ++i)
    if (tr.t[i] >= 0.0 && tr.t[i] <= 0.0201 && !std::isnan(tr.col.at("iR [A]")[i])) filas.push_back(i);
  int puntos = 0;
  for (size_t k = 1; k < filas.size(); ++k) {
    const double g = 18000.0 * tr.t[filas[k]];
    // Without overlap the blocks jump at 15 + alpha and 135 + alpha (and half a period
    // later): a point on a jump, where either value holds, is left out (the file's times
    // carry ten digits, a few nanoseconds here).
    const double d = std::fmod(g - 15.0 - p.alpha + 720.0, 180.0);
    if (p.lcc_mh == 0.0 && (d < 1e-4 || std::fabs(d - 120.0) < 1e-4 || d > 180.0 - 1e-4)) continue;
    EXPECT_NEAR(tr.col.at("iR [A]")[filas[k]], corriente(p, g), 1e-6) << "angle " << g;
    ++puntos;
  }
  EXPECT_GT(puntos, 3000);

  const std::array<double, 26> esperado = espectro(p);
  for (int h = 0; h <= 25; ++h)
    EXPECT_NEAR(U_ZARVEL55::ARMONICOS[h], esperado[h], 0.006) << "harmonic " << h;
  // Without inductance the blocks are ideal: harmonics 6k +- 1 at 1/h, none else.
  if (p.lcc_mh == 0.0) {
    EXPECT_NEAR(U_ZARVEL55::U, 0.0, 1e-9);
    for (int h = 0; h <= 25; ++h) {
      const bool seis_k = h % 6 == 1 || h % 6 == 5;
      EXPECT_NEAR(U_ZARVEL55::ARMONICOS[h], seis_k ? 1.0 / h : 0.0, 0.006) << "harmonic " << h;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Puntos, Armonicos,
                         testing::Values(Punto{2.0, 0.0, 0.0}, Punto{5.0, 30.0, 0.0},
                                         Punto{5.0, 0.0, 40.0}, Punto{5.0, 30.0, 40.0},
                                         Punto{1.0, 0.0, 40.0}, Punto{2.0, 0.0, 10.0},
                                         Punto{3.0, 17.0, 25.0}));

// The overlap angles of the unit's formula at three points, as the closed form gives them
// here and as the panel shows them.
TEST(Zarvel55, SolapesDeReferencia) {
  EXPECT_NEAR(solape({5.0, 0.0, 40.0}), 31.00296379402474, 1e-9);
  EXPECT_NEAR(solape({5.0, 30.0, 40.0}), 13.683501187186891, 1e-9);
  EXPECT_NEAR(solape({2.0, 0.0, 10.0}), 9.6963958751909, 1e-9);
}

// A value set beyond a control's limit is taken at the limit: Id 9 A is 5 A, -4 degrees
// is 0, 70 mH is 40 mH.
TEST(Zarvel55, ControlesEnSusLimites) {
  ch3_lote::correr(U_ZARVEL55::RUN_ZARVEL55, 1, {{"ID", 9.0}, {"ALPHA", -4.0}, {"LCC", 70.0}});
  EXPECT_EQ(U_ZARVEL55::ID, 5.0);
  EXPECT_EQ(U_ZARVEL55::ALPHA, 0.0);
  EXPECT_DOUBLE_EQ(U_ZARVEL55::LCC, 0.040);
  EXPECT_NEAR(U_ZARVEL55::U, solape({5.0, 0.0, 40.0}), 1e-9);
}

// ---------------------------------------------------------------- the hold
// An interactive run (no batch) scripted through the kit's poll hook, in a child process
// that prints "OK" and ends with 0 when every check passed.
ucntrl::TCTRLBOTONVAR* control_de(const double* variable) {
  for (ucntrl::PCTRL c : ucntrl::CONTROLES->LISTA)
    if (auto* v = dynamic_cast<ucntrl::TCTRLBOTONVAR*>(c); v != nullptr && v->PVAR == variable)
      return v;
  return nullptr;
}

[[noreturn]] void terminar(const std::string& fallas) {
  std::fprintf(stderr, "%s\n", fallas.empty() ? "OK" : fallas.c_str());
  std::fflush(stderr);
  std::_Exit(fallas.empty() ? 0 : 1);
}

// After the first sweep the screen holds: time stands still over many polls while the
// panel is served. A new firing angle ends the hold; the next sweep uses it, from its
// first step, and holds again at its end. A current changed during a sweep is taken at
// its end without a hold.
void guion_de_retencion() {
  simul4::reset_engine();
  gfx::configure({gfx::Backend::Headless, ch3_lote::ANCHO, ch3_lote::ALTO});
  protocolo::LOTE().activo = false;
  static int fase = 0;
  static int polls = 0;
  static double t_retenido = 0.0;
  static std::string fallas;
  const auto falla = [](const std::string& f) { fallas += f + "; "; };
  gfx::headless::set_poll_hook([falla] {
    using namespace U_ZARVEL55;
    switch (fase) {
      case 0:  // the first sweep, with the start values
        if (LOOP_NUEVO_VALOR) {
          t_retenido = variable::T;
          if (!(t_retenido >= variable::TFINAL)) falla("held before the end of the sweep");
          fase = 1;
        }
        break;
      case 1:  // holding: nothing moves
        if (!LOOP_NUEVO_VALOR) falla("the hold ended with no control changed");
        if (variable::T != t_retenido) falla("time moved during the hold");
        if (++polls == 30) {
          control_de(&ALPHA_BOTON)->FIJAR(12.0);
          fase = 2;
        }
        break;
      case 2:  // the hold ends; the next sweep runs with 12 degrees
        if (!LOOP_NUEVO_VALOR) {
          if (ALPHA != 12.0) falla("the new angle was not taken");
          if (variable::T < variable::TFINAL / 2.0) break;
          // Halfway: the current drawn so far began at 27 degrees.
          control_de(&ID_BOTON)->FIJAR(4.0);
          if (ID != 2.0) falla("the current changed during the sweep");
          fase = 3;
        }
        break;
      case 3:  // the end of the sweep takes the new current at once
        if (LOOP_NUEVO_VALOR) falla("held although the current had changed");
        if (ID == 4.0) fase = 4;
        break;
      case 4:  // and the sweep after it holds again
        if (LOOP_NUEVO_VALOR) {
          if (ID != 4.0 || ALPHA != 12.0) falla("values in use changed");
          terminar(fallas);
        }
        break;
    }
  });
  U_ZARVEL55::RUN_ZARVEL55();
  terminar("the run returned");
}

TEST(Zarvel55, RetieneHastaQueCambieUnControl) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(guion_de_retencion(), testing::ExitedWithCode(0), "^OK");
}

}  // namespace
