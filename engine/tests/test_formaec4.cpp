// Tests of FormaEc4: counting pass and limits, formation and reduction of the equations
// (dependent states, fatal conditions) and the trapezoidal alteration, checked against
// node equations and trapezoidal steps solved independently in the test.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "engine/filusr.h"
#include "engine/formaec4.h"
#include "engine/lib_basi.h"
#include "engine/libep.h"
#include "engine/simul4.h"
#include "engine/tests/engine_test_util.h"
#include "engine/variable.h"

using namespace lib_basi;
using engine_test::expect_fatal;
using variable::M;
using variable::V;
using variable::X;
using variable::X0;

namespace {

// Sizes that the test circuit's INICIO reports.
int32_t g_nn = 0;
int32_t g_nindep = 0;
double g_u = 0.0;  // value of RF[1] (and RF[2]) written by FUNCSR
int g_inicio_calls = 0;

void inicio() {
  ++g_inicio_calls;
  variable::NN = g_nn;
  variable::NINDEP = g_nindep;
}

void funcsr(double) {
  variable::RF[1] = g_u;
  variable::RF[2] = g_u;
}

class Formation : public engine_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_inicio_calls = 0;
    g_u = 0.0;
  }
  // Installs the circuit, runs the counting pass and forms for a step of dt.
  static void form(int32_t nn, int32_t nindep, filusr::EXTPROC cirt1, filusr::EXTPROC cirt2,
                   double dt) {
    g_nn = nn;
    g_nindep = nindep;
    filusr::CIRT1 = cirt1;
    filusr::CIRT2 = cirt2;
    filusr::INICIO = inicio;
    filusr::FUNCSR = funcsr;
    variable::NN = nn;
    variable::NINDEP = nindep;
    FormaEc4::DIMENCIONE();
    variable::DTMAX = dt;
    FormaEc4::OBTENERECUACIONES(dt);
  }
};

}  // namespace

TEST_F(Formation, CountingPassFindsTheSizesAndCallsInicio) {
  form(
      4, 2,
      [] {
        VG(1, 0, 1, 1.0);
        L(1, 2, 1.0);
        R(2, 3, 1.0);
        L(3, 0, 1.0);
        R(4, 0, 1.0);
      },
      [] {
        TH(2, 4, false);
        THMI(3, 4, false);
        libep::DIODO(4, 0);
      },
      1e-5);
  EXPECT_EQ(variable::NX, 2);
  EXPECT_EQ(variable::NDIODOS, 3);
  EXPECT_EQ(variable::N, 6);
  EXPECT_EQ(variable::NM, 11);
  EXPECT_EQ(variable::NVECIRT1, 2);
  EXPECT_EQ(g_inicio_calls, 1);
}

TEST_F(Formation, WithoutInductorsOnlyNodeRowsExist) {
  form(
      2, 1,
      [] {
        VG(1, 0, 1, 10.0);
        R(1, 2, 1.0);
        R(2, 0, 3.0);
      },
      nullptr, 1e-5);
  EXPECT_EQ(variable::NX, 0);
  EXPECT_EQ(variable::N, 2);
  g_u = 0.5;
  simul4::RUNC(1e-5);
  EXPECT_DOUBLE_EQ(V[1], 5.0);
  EXPECT_DOUBLE_EQ(V[2], 3.75);
  // Only the input part is read: V[2] = 7.5 * RF[1].
  EXPECT_DOUBLE_EQ(M[2][engine_test::col_source(1)], 7.5);
  // With no states the alteration has nothing to do.
  const auto before = M;
  FormaEc4::ALTERACIONDEMATRICES(M, 1e-3);
  EXPECT_EQ(M, before);
}

// One R-L branch fed by 10*RF[1]: the explicit step of the altered equations is the
// trapezoidal step x' = ((1 + h a) x + dt b u) / (1 - h a), a = -R/L, b = 10/L, h = dt/2.
TEST_F(Formation, ExplicitStepEqualsTheTrapezoidalStep) {
  const double dt = 1e-3;
  form(
      2, 1,
      [] {
        VG(1, 0, 1, 10.0);
        R(1, 2, 2.0);
        L(2, 0, 0.5);
      },
      nullptr, dt);
  X0[1] = 0.3;
  g_u = 0.7;
  simul4::RUNC(dt);
  const double a = -2.0 / 0.5, b = 10.0 / 0.5, h = dt / 2;
  const double expected = ((1 + h * a) * 0.3 + dt * b * 0.7) / (1 - h * a);
  EXPECT_NEAR(X[1], expected, 1e-13);
  EXPECT_NEAR(V[2], 10.0 * 0.7 - 2.0 * X[1], 1e-12);  // node voltages use the new state
  EXPECT_EQ(X0[1], 0.3);
}

// Two coupled R-L loops: the test solves the node equations itself for the state matrix
// A and input vector B, then makes the trapezoidal step with a 2x2 inverse.
TEST_F(Formation, CoupledStatesFollowTheTrapezoidalRule) {
  const double dt = 2e-4;
  form(
      3, 1,
      [] {
        VG(1, 0, 1, 10.0);
        R(1, 2, 1.0);
        L(2, 0, 0.5);
        R(2, 3, 2.0);
        L(3, 0, 0.25);
      },
      nullptr, dt);
  // Node equations: [1.5 -0.5; -0.5 0.5] [V2 V3] = [V1 - x1, -x2]; dx1 = V2/0.5, dx2 = V3/0.25.
  auto derivatives = [](double x1, double x2, double u, double& d1, double& d2) {
    const double g11 = 1.5, g12 = -0.5, g22 = 0.5, det = g11 * g22 - g12 * g12;
    const double r1 = 10.0 * u - x1, r2 = -x2;
    const double v2 = (r1 * g22 - g12 * r2) / det;
    const double v3 = (g11 * r2 - g12 * r1) / det;
    d1 = v2 / 0.5;
    d2 = v3 / 0.25;
  };
  double a[2][2], bvec[2];
  derivatives(1, 0, 0, a[0][0], a[1][0]);
  derivatives(0, 1, 0, a[0][1], a[1][1]);
  derivatives(0, 0, 1, bvec[0], bvec[1]);
  const double x[2] = {0.2, -0.1}, u = 0.9, h = dt / 2;
  const double p[2][2] = {{1 - h * a[0][0], -h * a[0][1]}, {-h * a[1][0], 1 - h * a[1][1]}};
  double rhs[2];
  for (int i = 0; i < 2; ++i) rhs[i] = x[i] + h * (a[i][0] * x[0] + a[i][1] * x[1]) + dt * bvec[i] * u;
  const double det = p[0][0] * p[1][1] - p[0][1] * p[1][0];
  const double next[2] = {(rhs[0] * p[1][1] - p[0][1] * rhs[1]) / det,
                          (p[0][0] * rhs[1] - p[1][0] * rhs[0]) / det};
  X0[1] = x[0];
  X0[2] = x[1];
  g_u = u;
  simul4::RUNC(dt);
  EXPECT_NEAR(X[1], next[0], 1e-12);
  EXPECT_NEAR(X[2], next[1], 1e-12);
}

// Two inductors in series with nothing else at their common node: the relation X1 = X2
// is differentiated and both currents are integrated as one 0.4 H inductor.
TEST_F(Formation, RedundantInductorsInSeriesAreIntegratedTogether) {
  const double dt = 1e-3;
  form(
      3, 0,
      [] {
        VG(0, 0, 1, 10.0);
        L(1, 2, 0.1);
        L(2, 3, 0.3);
        R(3, 0, 2.0);
      },
      nullptr, dt);
  EXPECT_EQ(variable::REDUNDANCIA, 0);
  X0[1] = 0.4;
  X0[2] = 0.4;
  simul4::RUNC(dt);
  const double a = -2.0 / 0.4, b = 10.0 / 0.4, h = dt / 2;
  const double expected = ((1 + h * a) * 0.4 + dt * b) / (1 - h * a);
  EXPECT_NEAR(X[1], expected, 1e-12);
  EXPECT_NEAR(X[2], expected, 1e-12);
  // V2 = 10 - 0.1 dx/dt with dx/dt = (10 - 2x)/0.4; V3 = 2x.
  EXPECT_NEAR(V[2], 7.5 + 0.5 * X[1], 1e-9);
  EXPECT_NEAR(V[3], 2.0 * X[1], 1e-9);
}

TEST_F(Formation, InductorInSeriesWithAConstantCurrentGeneratorKeepsItsCurrent) {
  form(
      2, 0,
      [] {
        IG(0, 0, 1, 2.0);
        L(1, 2, 0.1);
        R(2, 0, 5.0);
      },
      nullptr, 1e-4);
  EXPECT_EQ(variable::REDUNDANCIA, 0);
  X0[1] = 2.0;
  for (int k = 0; k < 5; ++k) {
    simul4::RUNC(1e-4);
    X0 = X;
  }
  EXPECT_NEAR(X[1], 2.0, 1e-12);  // its derivative is the constant's: zero
  EXPECT_NEAR(V[2], 10.0, 1e-9);
}

TEST_F(Formation, InductorInSeriesWithASourceDrivenCurrentGeneratorIsFatal) {
  expect_fatal(
      [] {
        form(
            2, 1,
            [] {
              IG(1, 0, 1, 2.0);
              L(1, 2, 0.1);
              R(2, 0, 5.0);
            },
            nullptr, 1e-4);
      },
      "FormaEc4.escaler, ES NECESARIO DERIVAR UNA ENTRADA");
}

TEST_F(Formation, IslandWithoutPathToTheRestIsFatal) {
  expect_fatal(
      [] {
        form(
            3, 0,
            [] {
              VG(0, 0, 1, 5.0);
              R(1, 0, 1.0);
              R(2, 3, 1.0);  // nodes 2 and 3 float
            },
            nullptr, 1e-4);
      },
      "FromaEc4.PruebaPivote, CIRCUITO INCONEXO");
}

TEST_F(Formation, CheckPassSetsStatesAndLeavesTheMatrixAlone) {
  form(
      2, 1,
      [] {
        VG(1, 0, 1, 311.0);
        R(2, 0, 10.0);
      },
      [] { TH(1, 2, true); }, 1e-5);
  const auto before = M;
  V[1] = 100.0;
  V[2] = 0.0;
  FormaEc4::CHEQUEO();
  EXPECT_TRUE(variable::CHEK);
  EXPECT_TRUE(variable::DX[1]);
  EXPECT_EQ(M, before);
}

TEST_F(Formation, LimpieCarriesInitialCurrentsIntoTheStates) {
  engine_test::sizes(1, 2, 0);
  X0[1] = 1.0;
  X0[2] = 2.0;
  X0[3] = 3.0;
  X[3] = 9.0;
  variable::INDX[1] = 2;
  variable::INDX[2] = 1;
  variable::ARBV[1] = 0;
  FormaEc4::LIMPIE();
  EXPECT_EQ(X[1], 1.0);
  EXPECT_EQ(X[2], 2.0);
  EXPECT_EQ(X0[3], 9.0);  // entries past NX: X0 takes X's
  EXPECT_EQ(variable::INDX[1], 1);
  EXPECT_EQ(variable::INDX[2], 2);
  EXPECT_EQ(variable::ARBV[1], -1);
}

// ---------------------------------------------------------------------------------------
// Fatal conditions of the reduction on matrices built directly
// ---------------------------------------------------------------------------------------

TEST_F(Formation, PivotOfExactly1e20PassesTheSearchButStopsBackSubstitution) {
  engine_test::sizes(2, 0, 0);
  M[1][1] = 1.0;
  M[2][2] = 2e-20;
  M[2][3] = 1.0;
  FormaEc4::ESCALER(M);  // just above: accepted
  EXPECT_DOUBLE_EQ(M[2][3], 0.5e20);
  engine_test::sizes(2, 0, 0);
  M[1][1] = 1.0;
  M[2][2] = 1e-20;
  expect_fatal([] { FormaEc4::ESCALER(M); },
               "FormaEc4.escaler, PIVOTE NULO en estapa ESCA2 !IMPOSILBE!");
}

TEST_F(Formation, RelationsThatStayDependentAfterDifferentiationAreFatal) {
  // Two state rows that both say X1 - X2 = 0 and nothing about the derivatives.
  engine_test::sizes(0, 2, 0);
  M[1][3] = 1.0;
  M[1][4] = -1.0;
  M[2][3] = 1.0;
  M[2][4] = -1.0;
  expect_fatal([] { FormaEc4::ESCALER(M); }, "FromaEc4.escaler, NO PUEDO RESOLVER LA REDUNDANCIA");
}

TEST_F(Formation, SingularTrapezoidalMatrixIsFatal) {
  engine_test::sizes(0, 1, 0);
  const double dt = 0.1;
  M[1][2] = 2.0 / dt;  // dx/dt = (2/dt) x makes I - (dt/2) A zero
  expect_fatal([] { FormaEc4::ALTERACIONDEMATRICES(M, 0.1); },
               "FormaEc4.AlteracionDeMatrices, no puedo escarlerizar cod7");
}

// ---------------------------------------------------------------------------------------
// Limits, checked by the counting pass before anything is written out of bounds
// ---------------------------------------------------------------------------------------

namespace {
int32_t g_inductors = 0;
int32_t g_switches = 0;
int32_t g_nn_second = -1;  // NN reported by the second INICIO when not -1

void limit_inicio() {
  ++g_inicio_calls;
  variable::NN = (g_inicio_calls >= 2 && g_nn_second >= 0) ? g_nn_second : g_nn;
  variable::NINDEP = g_nindep;
}
void limit_cirt1() {
  VG(0, 0, 1, 1.0);
  for (int32_t k = 0; k < g_inductors; ++k) L(1, 0, 1.0);
}
void limit_cirt2() {
  for (int32_t k = 0; k < g_switches; ++k) TH(1, 0, false);
}

struct LimitCase {
  const char* name;
  int32_t nn, nindep, inductors, switches, nn_second;
  const char* message;
};

class Limits : public Formation, public ::testing::WithParamInterface<LimitCase> {};
}  // namespace

TEST_P(Limits, CircuitBeyondALimitIsRejectedByName) {
  const LimitCase& c = GetParam();
  g_nn = c.nn;
  g_nindep = c.nindep;
  g_inductors = c.inductors;
  g_switches = c.switches;
  g_nn_second = c.nn_second;
  filusr::INICIO = limit_inicio;
  filusr::CIRT1 = limit_cirt1;
  filusr::CIRT2 = limit_cirt2;
  expect_fatal(
      [] {
        limit_inicio();
        FormaEc4::DIMENCIONE();
      },
      c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Limits,
    ::testing::Values(
        LimitCase{"nodes", 25, 1, 0, 0, -1, "NN (nodos) = 25 excede el limite QNN = 24"},
        LimitCase{"nodes_on_second_inicio", 4, 1, 0, 0, 30, "NN (nodos) = 30 excede el limite QNN = 24"},
        LimitCase{"sources", 4, 9, 0, 0, -1, "NINDEP (fuentes) = 9 excede el limite QNINDEP = 8"},
        LimitCase{"inductors", 4, 1, 13, 0, -1, "12 inductancias (limite QNX"},
        LimitCase{"switches", 4, 1, 0, 35, -1, "34 interruptores (limite QNDIODOS)"},
        LimitCase{"columns", 24, 8, 12, 0, -1, "NM (columnas N + NX + NINDEP + 1) = 57 excede el limite QNM = 56"}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

TEST_F(Formation, LargestCircuitWithinTheLimitsIsCounted) {
  g_nn = 24;
  g_nindep = 7;
  g_inductors = 12;
  g_switches = 34;
  g_nn_second = -1;
  filusr::INICIO = limit_inicio;
  filusr::CIRT1 = limit_cirt1;
  filusr::CIRT2 = limit_cirt2;
  limit_inicio();
  FormaEc4::DIMENCIONE();
  EXPECT_EQ(variable::N, 36);
  EXPECT_EQ(variable::NM, 56);
  EXPECT_EQ(variable::NDIODOS, 34);
}

// ---------------------------------------------------------------- cache of topologies
namespace {

// Seven thyristors from a source to seven R-L branches: 128 switch states.
double g_r = 2.0;  // the resistance of every branch (a parameter that enters the matrices)
void cirt1_ramas() {
  VG(1, 0, 1, 10.0);
  for (int32_t k = 2; k <= 8; ++k) {
    R(k, k + 7, g_r);
    L(k + 7, 0, 0.01 * k);
  }
}
void cirt2_ramas() {
  for (int32_t k = 2; k <= 8; ++k) TH(1, k, true);
}

void poner_estados(unsigned bits) {
  for (int32_t k = 1; k <= 7; ++k) variable::DX[k] = ((bits >> (k - 1)) & 1u) != 0;
}

// The reduced equations of the present switch states, formed without the cache.
cytipos::TMATSISTEMA sin_cache(double dt) {
  FormaEc4::LIMPIAR_CACHE();
  FormaEc4::OBTENERECUACIONES(dt);
  const cytipos::TMATSISTEMA m = M;
  FormaEc4::LIMPIAR_CACHE();
  return m;
}

}  // namespace

class Cache : public Formation {
 protected:
  void SetUp() override {
    Formation::SetUp();
    g_r = 2.0;
    FormaEc4::LIMPIAR_ESTADISTICAS();
  }
};

// A topology met again costs a lookup and gives the very equations a reduction gives.
TEST_F(Cache, ATopologySeenBeforeIsLookedUpNotReduced) {
  const double dt = 1e-5;
  form(15, 1, cirt1_ramas, cirt2_ramas, dt);
  poner_estados(0b1010101u);
  const cytipos::TMATSISTEMA esperada = sin_cache(dt);
  FormaEc4::LIMPIAR_ESTADISTICAS();
  FormaEc4::OBTENERECUACIONES(dt);  // first time: reduced and kept
  poner_estados(0b0000011u);
  FormaEc4::OBTENERECUACIONES(dt);  // another topology
  poner_estados(0b1010101u);
  FormaEc4::OBTENERECUACIONES(dt);  // the first again: looked up
  EXPECT_EQ(FormaEc4::ESTADISTICAS().formaciones, 3);
  EXPECT_EQ(FormaEc4::ESTADISTICAS().reducciones, 2);
  EXPECT_EQ(FormaEc4::TOPOLOGIAS_EN_CACHE(), 2);
  for (int32_t r = 1; r <= variable::N; ++r)
    for (int32_t c = 1; c <= variable::NM; ++c) ASSERT_EQ(M[r][c], esperada[r][c]) << r << "," << c;
  // Another step enters the alteration: not the same entry.
  FormaEc4::OBTENERECUACIONES(2e-5);
  EXPECT_EQ(FormaEc4::ESTADISTICAS().reducciones, 3);
}

// A parameter that enters the matrices changes: the stamped matrix no longer matches
// the entry, the cache is cleared and the equations are those of the new value.
TEST_F(Cache, AChangedParameterClearsTheCache) {
  const double dt = 1e-5;
  form(15, 1, cirt1_ramas, cirt2_ramas, dt);
  for (unsigned bits : {1u, 2u, 3u}) {
    poner_estados(bits);
    FormaEc4::OBTENERECUACIONES(dt);
  }
  EXPECT_EQ(FormaEc4::TOPOLOGIAS_EN_CACHE(), 4);  // with the all-off one form() made
  g_r = 3.0;
  poner_estados(2u);
  const cytipos::TMATSISTEMA esperada = sin_cache(dt);
  for (unsigned bits : {1u, 2u, 3u}) {
    poner_estados(bits);
    FormaEc4::OBTENERECUACIONES(dt);
  }
  poner_estados(2u);
  FormaEc4::OBTENERECUACIONES(dt);
  // Cleared at the first formation with 3 ohm: the three topologies once more, then a hit.
  EXPECT_EQ(FormaEc4::TOPOLOGIAS_EN_CACHE(), 3);
  for (int32_t r = 1; r <= variable::N; ++r)
    for (int32_t c = 1; c <= variable::NM; ++c) ASSERT_EQ(M[r][c], esperada[r][c]) << r << "," << c;
}

// The cache holds at most MAX_TOPOLOGIAS entries: the oldest gives way, and what is left
// still answers with the equations of its own topology.
TEST_F(Cache, IsBoundedAndDropsTheOldestFirst) {
  const double dt = 1e-5;
  form(15, 1, cirt1_ramas, cirt2_ramas, dt);
  for (unsigned bits = 0; bits < FormaEc4::MAX_TOPOLOGIAS + 5; ++bits) {
    poner_estados(bits);
    FormaEc4::OBTENERECUACIONES(dt);
    ASSERT_LE(FormaEc4::TOPOLOGIAS_EN_CACHE(), FormaEc4::MAX_TOPOLOGIAS);
  }
  EXPECT_EQ(FormaEc4::TOPOLOGIAS_EN_CACHE(), FormaEc4::MAX_TOPOLOGIAS);
  const long antes = FormaEc4::ESTADISTICAS().reducciones;
  poner_estados(FormaEc4::MAX_TOPOLOGIAS + 4);  // the newest: still there
  FormaEc4::OBTENERECUACIONES(dt);
  EXPECT_EQ(FormaEc4::ESTADISTICAS().reducciones, antes);
  poner_estados(0u);  // the oldest: gone
  const cytipos::TMATSISTEMA esperada = sin_cache(dt);
  for (unsigned bits = 5; bits < FormaEc4::MAX_TOPOLOGIAS + 5; ++bits) {
    poner_estados(bits);
    FormaEc4::OBTENERECUACIONES(dt);
  }
  const long llenas = FormaEc4::ESTADISTICAS().reducciones;
  poner_estados(0u);
  FormaEc4::OBTENERECUACIONES(dt);
  EXPECT_EQ(FormaEc4::ESTADISTICAS().reducciones, llenas + 1);
  for (int32_t r = 1; r <= variable::N; ++r)
    for (int32_t c = 1; c <= variable::NM; ++c) ASSERT_EQ(M[r][c], esperada[r][c]) << r << "," << c;
}
