// Tests of simul4: the driver's order of hooks, step control (rejection, smallest step,
// growth), the switch-state iteration and its bound, the stop request, the engine reset,
// and the trace log.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/filusr.h"
#include "engine/formaec4.h"
#include "engine/lib_basi.h"
#include "engine/libep.h"
#include "engine/simul4.h"
#include "engine/tests/engine_test_util.h"
#include "engine/variable.h"

using namespace lib_basi;
using engine_test::expect_fatal;
using variable::T;
using variable::V;
using variable::X;
using variable::X0;

namespace {

// What the hooks saw, in order.
std::string g_calls;
struct Attempt {
  double t, dt, x0;
  double m_sum;  // a checksum of the system matrix
  bool dx0;
  int formations;  // formations so far
};
std::vector<Attempt> g_attempts;  // one per FUNCSR call (every RUNC)
std::vector<double> g_pesca_t;
int g_formations = 0;
int g_stop_after = -1;  // request a stop at this PESCA call

double alpha_deg = 30.0;
double dtmax0 = 5e-6;
double tfinal = 0.02;

double matrix_sum() {
  double s = 0.0;
  for (int r = 1; r <= variable::N; ++r)
    for (int c = 1; c <= variable::NM; ++c) s += variable::M[r][c] * (r + 0.37 * c);
  return s;
}

void inicio_half_wave() {
  g_calls += 'I';
  variable::NN = 3;
  variable::NINDEP = 1;
  variable::TINICIAL = 0.0;
  variable::TFINAL = tfinal;
  variable::DTMAX0 = dtmax0;
  variable::DTMIN = dtmax0 / 100;
}

// A half-wave thyristor rectifier on R-L: the gate opens for 3.6 degrees at alpha.
bool gate() {
  double taux = T;
  while (taux >= 0.02) taux -= 0.02;
  const double w = 314.1592653589793, a = alpha_deg * 0.017453292519943295;
  return a <= w * taux && w * taux <= a + 0.0628;
}
void cirt1_half_wave() {
  g_calls += '1';
  ++g_formations;
  VG(1, 0, 1, 311.0);
  R(2, 3, 10.0);
  L(3, 0, 0.01);
}
bool g_diode = false;  // a diode in place of the thyristor
void cirt2_half_wave() {
  g_calls += '2';
  if (g_diode) {
    libep::DIODO(1, 2);
  } else {
    TH(1, 2, gate());
  }
}
void funcsr_sine(double t) {
  g_calls += 'F';
  variable::RF[1] = std::sin(314.1592653589793 * t);
  g_attempts.push_back({t, variable::DT, X0[1], matrix_sum(), variable::DX0[1], g_formations});
}
void pesca_record() {
  g_calls += 'P';
  g_pesca_t.push_back(T);
  if (static_cast<int>(g_pesca_t.size()) == g_stop_after) simul4::request_stop();
}

class Driver : public engine_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_calls.clear();
    g_attempts.clear();
    g_pesca_t.clear();
    g_stop_after = -1;
    g_formations = 0;
    g_diode = false;
    alpha_deg = 30.0;
    dtmax0 = 5e-6;
    tfinal = 0.02;
  }
  static void install_half_wave() {
    filusr::CIRT1 = cirt1_half_wave;
    filusr::CIRT2 = cirt2_half_wave;
    filusr::FUNCSR = funcsr_sine;
    filusr::INICIO = inicio_half_wave;
    filusr::PESCA = pesca_record;
  }
};

}  // namespace

TEST_F(Driver, HooksRunInTheirOrderAtStart) {
  install_half_wave();
  g_stop_after = 3;
  simul4::PASEO();
  // INICIO; counting pass (CIRT1, CIRT2, INICIO); one formation (CIRT1, CIRT2) with its
  // zero step (FUNCSR, check CIRT2); PESCA at the start; then steps, each evaluating the
  // sources at its start and at its end before the check: the first two are the damped
  // ones, a backward-Euler step and a TR-BDF2 step (with its inner stage in between).
  EXPECT_EQ(g_calls, "I12I12F2P" "FF2P" "FFF2P");
  EXPECT_EQ(g_pesca_t.front(), 0.0);
}

TEST_F(Driver, CircuitWithoutSwitchesFormsOnceAndKeepsTheLargestStep) {
  filusr::INICIO = [] {
    variable::NN = 2;
    variable::NINDEP = 0;
    variable::TINICIAL = 0.0;
    variable::TFINAL = 0.01;
    variable::DTMAX0 = 1e-4;
    variable::DTMIN = 1e-6;
  };
  filusr::CIRT1 = [] {
    g_calls += '1';
    VG(0, 0, 1, 10.0);
    R(1, 2, 2.0);
    L(2, 0, 0.5);
  };
  filusr::PESCA = pesca_record;
  simul4::PASEO();  // returns once T passes TFINAL
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), '1'), 2);  // counting pass and one formation
  EXPECT_GT(T, 0.01);
  // The start and 100 steps, the last one ending a picosecond past TFINAL.
  ASSERT_EQ(g_pesca_t.size(), 101u);
  for (size_t k = 1; k < g_pesca_t.size(); ++k) EXPECT_NEAR(g_pesca_t[k] - g_pesca_t[k - 1], 1e-4, 2e-12);
  EXPECT_NEAR(g_pesca_t.back(), 0.01 + 1e-12, 1e-15);
  // The current follows 5(1 - exp(-t/0.25)) to the accuracy of a trapezoidal step.
  EXPECT_NEAR(X[1], 5.0 * (1.0 - std::exp(-T / 0.25)), 1e-6);
}

// The instant at which the thyristor first conducts, and what the driver counted up to it.
double g_firing = -1.0;
void pesca_until_fired() {
  pesca_record();
  if (variable::DX0[1] && g_firing < 0.0) {
    g_firing = T;
    simul4::request_stop();
  }
}

// A thyristor fires at its gate's rising edge, alpha / w, within a nanosecond, wherever
// the step grid falls: the step that crosses the edge is cut there, in one accepted step.
class GateEdge : public Driver, public testing::WithParamInterface<std::pair<double, double>> {};

TEST_P(GateEdge, FiringInstantIsTheGateInstant) {
  alpha_deg = GetParam().first;
  dtmax0 = GetParam().second;
  install_half_wave();
  g_firing = -1.0;
  filusr::PESCA = pesca_until_fired;
  simul4::LIMPIAR_CONTADORES();
  simul4::PASEO();
  const double edge = alpha_deg * 0.017453292519943295 / 314.1592653589793;
  ASSERT_GT(g_firing, 0.0);
  EXPECT_NEAR(g_firing, edge, 1e-9);
  EXPECT_GE(g_firing, edge);  // never before the gate opens
  // One step of DTMAX after another up to the edge, then the cut step, accepted in two
  // (to a nanosecond before the edge, and across it): no other steps.
  EXPECT_EQ(simul4::CONTADORES().aceptados, static_cast<long>(std::ceil(edge / dtmax0)) + 1);
}

INSTANTIATE_TEST_SUITE_P(AnglesAndSteps, GateEdge,
                         testing::Values(std::pair{30.0, 5e-6}, std::pair{17.3, 5e-6}, std::pair{61.7, 2e-5},
                                         std::pair{90.0, 7.3e-6}, std::pair{144.4, 1e-5}, std::pair{45.0, 3.1e-6}));

// The thyristor turns off where the R-L current reaches zero, near 180 + phi degrees:
// the step is cut at the crossing, found by interpolation, not by a cascade of shorter
// steps; the current left there is what the 10 kohm of the blocked thyristor carries.
TEST_F(Driver, TurnOffIsCutWhereTheCurrentReachesZero) {
  install_half_wave();
  double off_at = -1.0, current_at_off = 0.0;
  static double* p_off = nullptr;
  static double* p_i = nullptr;
  p_off = &off_at;
  p_i = &current_at_off;
  filusr::PESCA = [] {
    pesca_record();
    if (variable::DX0[1] || *p_off >= 0.0 || T < 0.005) return;
    *p_off = T;
    *p_i = X[1];
    simul4::request_stop();
  };
  simul4::LIMPIAR_CONTADORES();
  simul4::PASEO();
  ASSERT_GT(off_at, 0.01);
  // The state current at the cut is within what 1 ns of the current's slope (at most
  // 311 V / 10 mH) and the blocked thyristor's leakage (311 V / 10 kohm) leave.
  EXPECT_LT(std::fabs(current_at_off), 311.0 / 0.01 * 1e-9 + 311.0 / 10000.0);
  // The steps of DTMAX plus a cut step in two for each switching (firing, turn-off, and at
  // most one more where the check met the zero and the states stayed), and a few trial
  // steps to locate each.
  const auto& c = simul4::CONTADORES();
  EXPECT_LE(c.conmutaciones, 3);
  EXPECT_LE(c.aceptados, static_cast<long>(std::ceil(off_at / 5e-6)) + 2 * c.conmutaciones);
  EXPECT_LE(c.ensayos - c.aceptados, 20 * c.conmutaciones);
  // PESCA never sees a rejected attempt: its times strictly increase.
  for (size_t k = 1; k < g_pesca_t.size(); ++k) ASSERT_GT(g_pesca_t[k], g_pesca_t[k - 1]);
}

// After each switching the next PASOS_AMORTIGUADOS steps are backward-Euler steps: a
// stiff branch (10 mH against the 10 kohm of a blocked diode, tau = 1 us, five times
// shorter than the step) then settles without the step-to-step sign flips the
// trapezoidal rule leaves (its factor for that mode is (1 - 2.5) / (1 + 2.5) = -0.43).
TEST_F(Driver, DampedStepsAfterASwitchingLeaveNoRinging) {
  install_half_wave();
  g_diode = true;
  static std::vector<double> vd;
  vd.clear();
  filusr::PESCA = [] {
    pesca_record();
    vd.push_back(V[2]);
    if (T > 0.02) simul4::request_stop();
  };
  simul4::PASEO();
  int flips = 0;
  for (size_t k = 2; k < vd.size(); ++k) {
    const double d1 = vd[k - 1] - vd[k - 2], d2 = vd[k] - vd[k - 1];
    if (d1 * d2 < 0.0 && std::min(std::fabs(d1), std::fabs(d2)) > 1.0) ++flips;
  }
  EXPECT_EQ(flips, 0);
}

TEST_F(Driver, InicioRunsTwiceAndPescaFirstSeesTheStart) {
  install_half_wave();
  filusr::INICIO = [] {
    inicio_half_wave();
    variable::TINICIAL = 0.001;
  };
  g_stop_after = 1;
  simul4::PASEO();
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), 'I'), 2);
  ASSERT_EQ(g_pesca_t.size(), 1u);
  EXPECT_EQ(g_pesca_t[0], 0.001);
}

TEST_F(Driver, StopRequestReturnsAndIsCleared) {
  install_half_wave();
  g_stop_after = 50;
  simul4::PASEO();
  EXPECT_EQ(g_pesca_t.size(), 50u);
  EXPECT_FALSE(simul4::stop_requested());
}

TEST_F(Driver, StopPredicateIsAskedAfterEveryAcceptedStep) {
  install_half_wave();
  simul4::set_stop_predicate([] { return T >= 0.001; });
  simul4::PASEO();
  EXPECT_GE(T, 0.001);
  EXPECT_LT(T, 0.001 + 5.5e-6);
}

TEST_F(Driver, ResetAllowsAnIdenticalSecondRun) {
  install_half_wave();
  g_stop_after = 3000;
  simul4::PASEO();
  const std::vector<double> first = g_pesca_t;
  const double x_first = X[1];
  simul4::reset_engine();
  EXPECT_EQ(filusr::PESCA, nullptr);
  EXPECT_EQ(variable::T, 0.0);
  EXPECT_EQ(variable::DT, 1.0);
  EXPECT_EQ(variable::NN, 0);
  EXPECT_EQ(variable::X0[1], 0.0);
  EXPECT_FALSE(variable::DX0[1]);
  g_pesca_t.clear();
  install_half_wave();
  simul4::PASEO();
  EXPECT_EQ(g_pesca_t, first);
  EXPECT_EQ(X[1], x_first);
}

TEST_F(Driver, SwitchStatesThatNeverAgreeStopAfterABoundedNumberOfFormations) {
  // A negative resistance makes the thyristor's two models contradict each other: off,
  // its anode rises far above 1 V; on, its current turns negative.
  filusr::INICIO = [] {
    variable::NN = 1;
    variable::NINDEP = 0;
    variable::DTMAX0 = 1e-5;
    variable::DTMIN = 1e-7;
    variable::TFINAL = 1.0;
  };
  filusr::CIRT1 = [] {
    IG(0, 1, 0, 5.0);
    R(1, 0, -1000.0);
  };
  filusr::CIRT2 = [] { TH(1, 0, true); };
  expect_fatal([] { simul4::PASEO(); },
               "simul4.bee, los estados de las llaves no se estabilizan tras 100 formaciones");
}

TEST_F(Driver, RuncWithDependentStatesLeftIsFatal) {
  engine_test::sizes(1, 1, 0);
  variable::REDUNDANCIA = 1;
  expect_fatal([] { simul4::RUNC(1e-6); }, " simul2:runc");
}

// ---------------------------------------------------------------------------------------
// Trace log
// ---------------------------------------------------------------------------------------

struct NumberCase {
  double x;
  const char* text;
};

class TraceNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(TraceNumber, TwoSignificantDigitsAndThreeExponentDigits) {
  EXPECT_EQ(simul4::format_trace_number(GetParam().x), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, TraceNumber,
                         ::testing::Values(NumberCase{0.000005, " 5.0E-006"}, NumberCase{0.0, " 0.0E+000"},
                                           NumberCase{-311.0, "-3.1E+002"}, NumberCase{9.96, " 1.0E+001"},
                                           NumberCase{1.5e-300, " 1.5E-300"}, NumberCase{1e100, " 1.0E+100"}));

TEST_F(Driver, TraceLineListsTimeSwitchesStatesAndVoltages) {
  T = 5e-6;
  variable::ND = 3;
  variable::DX[1] = true;
  variable::DX[3] = true;
  variable::NX = 1;
  X[1] = -2.5;
  variable::NN = 2;
  V[1] = 311.0;
  EXPECT_EQ(simul4::trace_line('/'), "t:  5.0E-006 L:101X: -2.5E+000V:  3.1E+002 0.0E+000/");
}

TEST(TraceLog, StartCreatesAnEmptyLogAndEndClosesIt) {
  char dir_template[] = "/tmp/telvix_test_XXXXXX";
  const std::string dir = mkdtemp(dir_template);
  const std::string path = dir + "/telvix.log";
  {
    std::ofstream old(path);
    old << "left over from an earlier run\n";
  }
  EXPECT_EXIT(
      {
        if (chdir(dir.c_str()) != 0) std::_Exit(3);
        simul4::ALINICIO();
        simul4::ALINICIO();  // a second call does nothing
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 0);
  std::remove(path.c_str());
  rmdir(dir.c_str());
}

// What is at the log's name when it is not a regular file is left as it is, and the program
// goes on without a log: a folder, a pipe (opening it for writing would wait for a reader),
// a symbolic link (not followed, even to a regular file) and a dangling one.
TEST(TraceLog, AnythingButARegularFileIsLeftAloneWithAWarning) {
  char dir_template[] = "/tmp/telvix_test_XXXXXX";
  const std::string dir = mkdtemp(dir_template);
  const std::string path = dir + "/telvix.log";
  const std::string target = dir + "/target.txt";
  struct Caso {
    const char* nombre;
    std::function<int()> crear;
    mode_t tipo;
  };
  const std::vector<Caso> casos = {
      {"folder", [&] { return mkdir(path.c_str(), 0755); }, S_IFDIR},
      {"pipe", [&] { return mkfifo(path.c_str(), 0644); }, S_IFIFO},
      {"link to a file", [&] { return symlink(target.c_str(), path.c_str()); }, S_IFLNK},
      {"dangling link", [&] { return symlink((dir + "/none").c_str(), path.c_str()); }, S_IFLNK},
  };
  for (const Caso& c : casos) {
    {
      std::ofstream t(target);
      t << "keep me\n";
    }
    ASSERT_EQ(c.crear(), 0) << c.nombre;
    EXPECT_EXIT(
        {
          if (chdir(dir.c_str()) != 0) std::_Exit(3);
          simul4::ALINICIO();
          std::exit(0);
        },
        ::testing::ExitedWithCode(0), "warning: no trace log: cannot open telvix\\.log")
        << c.nombre;
    struct stat st {};
    ASSERT_EQ(lstat(path.c_str(), &st), 0) << c.nombre;
    EXPECT_EQ(st.st_mode & S_IFMT, c.tipo) << c.nombre;
    std::ifstream t(target);
    std::string linea;
    std::getline(t, linea);
    EXPECT_EQ(linea, "keep me") << c.nombre;
    EXPECT_EQ(access((dir + "/none").c_str(), F_OK), -1) << c.nombre << ": nothing created through the link";
    if (S_ISDIR(st.st_mode)) {
      rmdir(path.c_str());
    } else {
      unlink(path.c_str());
    }
  }
  unlink(target.c_str());
  rmdir(dir.c_str());
}
