// Physics check of the whole engine against textbook results: mean output voltage of the
// six-pulse thyristor bridge with constant load current, and of the half-wave thyristor
// rectifier on a resistor, as functions of the firing angle.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/filusr.h"
#include "engine/lib_basi.h"
#include "engine/simul4.h"
#include "engine/tests/engine_test_util.h"
#include "engine/tests/six_pulse_bridge.h"
#include "engine/variable.h"

namespace {

constexpr double kPi = 3.141592653589793;

// Mean of a node voltage over [t0, t1], integrated by trapezoids between the accepted
// steps that PESCA sees.
struct MeanMeter {
  static inline int node = 7;
  static inline double t0 = 0.04, t1 = 0.06;
  static inline double area = 0.0, span = 0.0, last_t = -1.0, last_v = 0.0;
  static void reset(int n, double from, double to) {
    node = n;
    t0 = from;
    t1 = to;
    area = 0.0;
    span = 0.0;
    last_t = -1.0;
  }
  static void pesca() {
    const double t = variable::T, v = variable::V[node];
    if (last_t >= t0 && t <= t1) {
      area += 0.5 * (v + last_v) * (t - last_t);
      span += t - last_t;
    }
    last_t = t;
    last_v = v;
  }
  // The covered span falls short of the window by less than two steps.
  static double mean() { return area / span; }
};

class Physics : public engine_test::EngineTest, public ::testing::WithParamInterface<double> {};

}  // namespace

using BridgeMean = Physics;

// Ud = (3 sqrt 2 / pi) U_line,rms cos(alpha) = 514.4 cos(alpha) V for instantaneous
// commutation; within 1 % of 514.4 V.
TEST_P(BridgeMean, FollowsTheCosineOfTheFiringAngle) {
  const double alpha = GetParam();
  six_pulse_bridge::t_end = 0.06;
  six_pulse_bridge::install(alpha);
  // The third period: the first two let the start settle.
  MeanMeter::reset(7, 0.04, 0.06);
  filusr::PESCA = MeanMeter::pesca;
  simul4::PASEO();
  const double u_line_rms = 311.0 * std::sqrt(3.0) / std::sqrt(2.0);
  const double ud0 = 3.0 * std::sqrt(2.0) / kPi * u_line_rms;
  ASSERT_NEAR(ud0, 514.4, 0.1);
  const double expected = ud0 * std::cos(alpha * kPi / 180.0);
  EXPECT_NEAR(MeanMeter::mean(), expected, 0.01 * ud0) << "alpha " << alpha;
}

INSTANTIATE_TEST_SUITE_P(Angles, BridgeMean, ::testing::Values(0.0, 30.0, 60.0, 90.0));

namespace {
double g_alpha = 30.0;

bool disparo_half_wave() {
  double taux = variable::T;
  while (taux >= 0.02) taux -= 0.02;
  const double a = g_alpha * 0.017453292519943295;
  return a <= 314.1592653589793 * taux && 314.1592653589793 * taux <= a + 0.0628;
}
}  // namespace

using HalfWaveMean = Physics;

// Ud = (311 / 2 pi)(1 + cos alpha) for an ideal switch; the thyristor's 1 V drop and
// 0.1 ohm against the 10 ohm load stay within 3 %.
TEST_P(HalfWaveMean, FollowsTheTextbookFormula) {
  g_alpha = GetParam();
  filusr::INICIO = [] {
    variable::NN = 2;
    variable::NINDEP = 1;
    variable::TINICIAL = 0.0;
    variable::TFINAL = 0.04;
    variable::DTMAX0 = 0.000005;
    variable::DTMIN = variable::DTMAX0 / 100;
  };
  filusr::CIRT1 = [] {
    lib_basi::VG(1, 0, 1, 311.0);
    lib_basi::R(2, 0, 10.0);
  };
  filusr::CIRT2 = [] { lib_basi::TH(1, 2, disparo_half_wave()); };
  filusr::FUNCSR = [](double t) { variable::RF[1] = std::sin(314.1592653589793 * t); };
  MeanMeter::reset(2, 0.02, 0.04);
  filusr::PESCA = MeanMeter::pesca;
  simul4::PASEO();
  const double expected = 311.0 / (2 * kPi) * (1 + std::cos(g_alpha * kPi / 180.0));
  EXPECT_NEAR(MeanMeter::mean(), expected, 0.03 * expected) << "alpha " << g_alpha;
}

INSTANTIATE_TEST_SUITE_P(Angles, HalfWaveMean, ::testing::Values(30.0, 90.0));
