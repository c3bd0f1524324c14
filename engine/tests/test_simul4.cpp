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
  // zero step (FUNCSR, check CIRT2); PESCA at the start; then steps.
  EXPECT_EQ(g_calls, "I12I12F2P" "F2P" "F2P");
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
  filusr::FUNCSR = [](double t) { g_attempts.push_back({t, variable::DT, X0[1], 0.0, false, 0}); };
  filusr::PESCA = pesca_record;
  simul4::PASEO();  // returns once T passes TFINAL
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), '1'), 2);  // counting pass and one formation
  EXPECT_GT(T, 0.01);
  for (size_t k = 1; k < g_attempts.size(); ++k) EXPECT_EQ(g_attempts[k].dt, 1e-4);
  EXPECT_EQ(g_pesca_t.size(), g_attempts.size());  // every step accepted (plus the start)
  // The current follows 5(1 - exp(-t/0.25)) to the accuracy of a trapezoidal step.
  EXPECT_NEAR(X[1], 5.0 * (1.0 - std::exp(-T / 0.25)), 1e-6);
}

TEST_F(Driver, FiringIsRefinedDownToTheSmallestStepOf5ns) {
  // Two divisions leave the step a rounding above DTMIN, so a third one happens.
  EXPECT_GT(5e-6 / 10 / 10, 5e-6 / 100);
  install_half_wave();
  filusr::PESCA = [] {
    pesca_record();
    if (T > 0.0025) simul4::request_stop();  // past the first firing at 30 degrees
  };
  simul4::PASEO();
  double smallest = 1.0;
  for (const Attempt& a : g_attempts) smallest = std::min(smallest, a.dt);
  EXPECT_DOUBLE_EQ(smallest, 5e-9);
  // The firing attempt is retried at 5e-7, 5e-8 and 5e-9 from the same point.
  size_t k = 0;
  while (k < g_attempts.size() && g_attempts[k].dt != smallest) ++k;
  ASSERT_GE(k, 3u);
  for (size_t j = k - 3; j <= k; ++j) EXPECT_EQ(g_attempts[j].t, g_attempts[k].t);
  EXPECT_DOUBLE_EQ(g_attempts[k - 3].dt, 5e-6);
  EXPECT_DOUBLE_EQ(g_attempts[k - 2].dt, 5e-7);
  EXPECT_DOUBLE_EQ(g_attempts[k - 1].dt, 5e-8);
  // The thyristor is on after the forced acceptance.
  EXPECT_TRUE(variable::DX0[1]);
}

TEST_F(Driver, RejectedStepsLeaveTimeStatesAndEquationsAsTheyWere) {
  install_half_wave();
  filusr::PESCA = [] {
    pesca_record();
    if (T > 0.012) simul4::request_stop();  // past the turn-off near 180 degrees
  };
  simul4::PASEO();
  int rejections = 0;
  for (size_t k = 1; k < g_attempts.size(); ++k) {
    const Attempt& a = g_attempts[k - 1];
    const Attempt& b = g_attempts[k];
    if (b.t == a.t && b.dt < a.dt && std::fabs(b.dt * 10 - a.dt) < 1e-3 * a.dt) {
      ++rejections;
      EXPECT_EQ(b.x0, a.x0);
      EXPECT_EQ(b.m_sum, a.m_sum);
      EXPECT_EQ(b.dx0, a.dx0);
    }
  }
  EXPECT_GE(rejections, 6);  // three for the firing, three for the turn-off at least
  // PESCA never sees a rejected attempt: its times strictly increase.
  for (size_t k = 1; k < g_pesca_t.size(); ++k) ASSERT_GT(g_pesca_t[k], g_pesca_t[k - 1]);
}

// A diode's turn-off in an R-L branch is found by the current crossing zero: a retried
// tenth of the step falls short of the crossing and is accepted, and the step grows again.
TEST_F(Driver, StepGrowsByOnePerMilleAfterAnAcceptedShortStep) {
  install_half_wave();
  g_diode = true;
  filusr::PESCA = [] {
    pesca_record();
    if (T > 0.02) simul4::request_stop();
  };
  simul4::PASEO();
  int checked = 0;
  for (size_t k = 1; k < g_attempts.size(); ++k) {
    const Attempt& a = g_attempts[k - 1];
    const Attempt& b = g_attempts[k];
    // An accepted step that was shorter than the largest, not followed by a formation.
    const bool accepted_short = a.dt < 5e-6 && b.t == a.t + a.dt && b.formations == a.formations;
    if (accepted_short) {
      EXPECT_DOUBLE_EQ(b.dt, std::min(a.dt * 1.001, 5e-6));
      ++checked;
    }
  }
  EXPECT_GT(checked, 0);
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
