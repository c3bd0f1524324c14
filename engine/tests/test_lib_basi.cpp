// Tests of lib_basi: the stamping primitive and its merge table, element stamps, voltage
// generators (merging and loops), thyristor models and the engine's size limits.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/lib_basi.h"
#include "engine/tests/engine_test_util.h"
#include "engine/variable.h"

using namespace lib_basi;
using engine_test::col_const;
using engine_test::col_source;
using engine_test::expect_fatal;
using variable::ARBV;
using variable::M;

namespace {

class LibBasi : public engine_test::EngineTest {};

bool matrix_is_zero() {
  for (const auto& row : M)
    for (double v : row)
      if (v != 0.0) return false;
  return true;
}

}  // namespace

TEST_F(LibBasi, ElementsBetweenTwoGroundsAddNothing) {
  engine_test::sizes(2, 0, 1);
  Y(0, 0, 5.0);
  IG(0, 0, 0, 3.0);
  IG(1, 0, 0, 3.0);
  PON(0, 1, 1.0);
  PON(1, 0, 1.0);
  EXPECT_TRUE(matrix_is_zero());
}

TEST_F(LibBasi, AdmittanceAndResistorStampTheFourEntries) {
  engine_test::sizes(3, 0, 0);
  Y(1, 2, 0.5);
  R(2, 3, 4.0);
  R(3, 0, 2.0);  // to ground: only the diagonal entry of node 3
  EXPECT_EQ(M[1][1], 0.5);
  EXPECT_EQ(M[1][2], -0.5);
  EXPECT_EQ(M[2][1], -0.5);
  EXPECT_EQ(M[2][2], 0.75);
  EXPECT_EQ(M[2][3], -0.25);
  EXPECT_EQ(M[3][2], -0.25);
  EXPECT_EQ(M[3][3], 0.75);
  EXPECT_EQ(M[1][3], 0.0);
}

TEST_F(LibBasi, ZeroResistorMergesNodesAndRedirectsLaterStamps) {
  engine_test::sizes(2, 0, 0);
  Y(2, 0, 3.0);  // before the merge: carried into row 1 by the row addition
  R(1, 2, 0.0);
  EXPECT_EQ(ARBV[2], 1);
  EXPECT_EQ(ARBV[1], -1);
  // Row 2 is the zero-volt generator: V[2] - V[1] = 0.
  EXPECT_EQ(M[2][2], 1.0);
  EXPECT_EQ(M[2][1], -1.0);
  EXPECT_EQ(M[2][col_const()], 0.0);
  EXPECT_EQ(M[1][2], 3.0);
  R(2, 0, 5.0);  // after the merge: redirected to row 1, columns untouched
  EXPECT_EQ(M[1][2], 3.2);
  EXPECT_EQ(M[2][2], 1.0);
}

TEST_F(LibBasi, GroundedGeneratorDropsTheNodeEquation) {
  engine_test::sizes(2, 0, 1);
  VG(1, 0, 1, 311.0);
  EXPECT_EQ(ARBV[1], 0);
  EXPECT_EQ(M[1][1], 1.0);
  EXPECT_EQ(M[1][col_source(1)], 311.0);
  R(1, 2, 10.0);
  EXPECT_EQ(M[1][1], 1.0);  // row 1 keeps only the voltage equation
  EXPECT_EQ(M[1][2], 0.0);
  EXPECT_EQ(M[2][2], 0.1);
  EXPECT_EQ(M[2][1], -0.1);
}

TEST_F(LibBasi, GeneratorAgainstGroundAtTheCathodeSide) {
  engine_test::sizes(1, 0, 0);
  VG(0, 1, 0, 5.0);  // V[0] - V[1] = 5
  EXPECT_EQ(ARBV[1], 0);
  EXPECT_EQ(M[1][1], -1.0);
  EXPECT_EQ(M[1][col_const()], 5.0);
}

TEST_F(LibBasi, FloatingNeutralStarOfThreeGenerators) {
  // Nodes a, b, c = 1, 2, 3; neutral n = 4.
  engine_test::sizes(4, 0, 3);
  R(1, 0, 10.0);
  R(2, 0, 20.0);
  VG(1, 4, 1, 311.0);
  VG(2, 4, 2, 311.0);
  VG(3, 4, 3, 311.0);
  R(3, 0, 40.0);  // after the generators: lands in the neutral's summed row
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(ARBV[k], 4);
    EXPECT_EQ(M[k][k], 1.0);
    EXPECT_EQ(M[k][4], -1.0);
    EXPECT_EQ(M[k][col_source(k)], 311.0);
  }
  EXPECT_EQ(ARBV[4], -1);
  EXPECT_EQ(M[4][1], 0.1);
  EXPECT_EQ(M[4][2], 0.05);
  EXPECT_EQ(M[4][3], 0.025);
  EXPECT_EQ(M[4][4], 0.0);
}

TEST_F(LibBasi, GeneratorsTiedToGroundAreAcceptedUntilOneClosesALoop) {
  engine_test::sizes(2, 0, 3);
  VG(1, 0, 1, 311.0);
  VG(2, 0, 2, 311.0);
  EXPECT_EQ(ARBV[1], 0);
  EXPECT_EQ(ARBV[2], 0);
  expect_fatal([] { VG(3, 1, 2, 311.0); }, "lib_basi.vg, bucle de generadores de voltaje");
}

TEST_F(LibBasi, GeneratorWithBothEndsOnOneNodeIsALoop) {
  engine_test::sizes(3, 0, 0);
  expect_fatal([] { VG(0, 0, 0, 1.0); }, "lib_basi.vg, bucle de generadores de voltaje");
  expect_fatal([] { R(3, 3, 0.0); }, "lib_basi.vg, bucle de generadores de voltaje");
  expect_fatal(
      [] {
        R(1, 2, 0.0);
        R(2, 3, 0.0);
        R(3, 1, 0.0);  // the third short closes the ring
      },
      "lib_basi.vg, bucle de generadores de voltaje");
}

TEST_F(LibBasi, InductorOpensAStateRowAndMovesItsCurrentToTheInputs) {
  engine_test::sizes(2, 2, 0);
  L(1, 2, 0.5);
  L(2, 0, 0.25);
  const int32_t s1 = variable::N + 1;  // state column of the first inductor
  EXPECT_EQ(variable::NVE, 2);
  EXPECT_EQ(M[3][1], -1.0);
  EXPECT_EQ(M[3][2], 1.0);
  EXPECT_EQ(M[3][3], 0.5);
  EXPECT_EQ(M[4][2], -1.0);
  EXPECT_EQ(M[4][4], 0.25);
  EXPECT_EQ(M[4][1], 0.0);
  EXPECT_EQ(M[1][s1], -1.0);
  EXPECT_EQ(M[2][s1], 1.0);
  EXPECT_EQ(M[2][s1 + 1], -1.0);
}

TEST_F(LibBasi, CurrentGeneratorsUseTheirSourceColumn) {
  engine_test::sizes(2, 0, 2);
  IG(0, 1, 2, 3.0);
  IG(2, 2, 0, 7.0);
  EXPECT_EQ(M[1][col_const()], -3.0);
  EXPECT_EQ(M[2][col_const()], 3.0);
  EXPECT_EQ(M[2][col_source(2)], -7.0);
  EXPECT_EQ(M[1][col_source(2)], 0.0);
}

TEST_F(LibBasi, SeriesSourceIsResistorPlusNortonCurrent) {
  engine_test::sizes(2, 0, 0);
  RVG(1, 2, 4.0, 2.0);
  EXPECT_EQ(M[1][1], 0.25);
  EXPECT_EQ(M[2][1], -0.25);
  EXPECT_EQ(M[1][col_const()], -0.5);
  EXPECT_EQ(M[2][col_const()], 0.5);
  BORRE(M[1]);
  for (int c = 1; c <= variable::NM; ++c) EXPECT_EQ(M[1][c], 0.0);
  EXPECT_EQ(M[2][1], -0.25);
}

// ---------------------------------------------------------------------------------------
// Thyristors
// ---------------------------------------------------------------------------------------

struct ThCase {
  const char* name;
  bool mini;       // THMI instead of TH
  double va, vk;   // node voltages of anode (node 1) and cathode (node 2)
  bool gate;
  bool before;     // state before the check
  bool after;      // expected state after it
};

class ThyristorCheck : public LibBasi, public ::testing::WithParamInterface<ThCase> {};

TEST_P(ThyristorCheck, SetsItsStateFromTheNodeVoltages) {
  const ThCase& c = GetParam();
  engine_test::sizes(2, 0, 0);
  variable::CHEK = true;
  variable::V[1] = c.va;
  variable::V[2] = c.vk;
  variable::DX[1] = c.before;
  if (c.mini) {
    THMI(1, 2, c.gate);
  } else {
    TH(1, 2, c.gate);
  }
  EXPECT_EQ(variable::DX[1], c.after);
  EXPECT_EQ(variable::ND, 1);
  EXPECT_TRUE(matrix_is_zero());  // check mode stamps nothing
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ThyristorCheck,
    ::testing::Values(ThCase{"fires_above_1V_with_gate", false, 1.5, 0.0, true, false, true},
                      ThCase{"blocks_without_gate", false, 300.0, 0.0, false, false, false},
                      ThCase{"stays_on_after_gate_drops", false, 1.5, 0.0, false, true, true},
                      ThCase{"turns_off_below_1V_with_gate", false, 0.5, 0.0, true, true, false},
                      ThCase{"turns_off_reverse", false, -100.0, 0.0, false, true, false},
                      ThCase{"exactly_1V_keeps_off", false, 311.0, 310.0, true, false, false},
                      ThCase{"exactly_1V_keeps_on", false, 311.0, 310.0, false, true, true},
                      ThCase{"nan_keeps_on", false, std::nan(""), 0.0, true, true, true},
                      ThCase{"nan_keeps_off", false, std::nan(""), 0.0, true, false, false},
                      ThCase{"mini_fires_above_1mV", true, 0.0015, 0.0, true, false, true},
                      ThCase{"mini_turns_off_below_1mV", true, 0.0005, 0.0, true, true, false},
                      ThCase{"mini_exactly_1mV_keeps_off", true, 0.001, 0.0, true, false, false},
                      ThCase{"mini_exactly_1mV_keeps_on", true, 0.001, 0.0, false, true, true}),
    [](const ::testing::TestParamInfo<ThCase>& info) { return std::string(info.param.name); });

struct ThStampCase {
  bool mini;
  bool on;
  double r;      // series resistance of the model
  double vgama;  // forward drop of the model
};

class ThyristorStamp : public LibBasi, public ::testing::WithParamInterface<ThStampCase> {};

// Solving the stamped node equation of the anode for a known cathode voltage and anode
// current gives back the model: V_AK = vgama + r * I.
TEST_P(ThyristorStamp, IsAForwardDropInSeriesWithAResistance) {
  const ThStampCase& c = GetParam();
  engine_test::sizes(2, 0, 0);
  variable::DX[1] = c.on;
  if (c.mini) {
    THMI(1, 2, false);
  } else {
    TH(1, 2, false);
  }
  EXPECT_DOUBLE_EQ(M[1][1], 1.0 / c.r);
  EXPECT_DOUBLE_EQ(M[1][2], -1.0 / c.r);
  EXPECT_DOUBLE_EQ(M[2][2], 1.0 / c.r);
  // Row 1: (V_A - V_K)/r = M[1][const] + I (current I leaving through the thyristor).
  const double current = 2.0;
  const double v_ak = (M[1][col_const()] + current) * c.r;
  EXPECT_NEAR(v_ak, c.vgama + c.r * current, 1e-12 * (1 + c.r));
  EXPECT_DOUBLE_EQ(M[2][col_const()], -M[1][col_const()]);
}

INSTANTIATE_TEST_SUITE_P(Cases, ThyristorStamp,
                         ::testing::Values(ThStampCase{false, true, 0.1, 1.0},
                                           ThStampCase{false, false, 10000.0, 1.0},
                                           ThStampCase{true, true, 0.00001, 0.001},
                                           ThStampCase{true, false, 1000000.0, 0.001}));

TEST_F(LibBasi, SwitchesOwnTheirStatesInCallOrder) {
  engine_test::sizes(2, 0, 0);
  variable::DX[2] = true;  // only the second switch is on
  TH(1, 2, false);
  THMI(1, 0, false);
  EXPECT_EQ(variable::ND, 2);
  // First switch off (10 kohm) between 1 and 2; second on (10 microohm) from 1 to ground.
  EXPECT_DOUBLE_EQ(M[2][2], 1.0 / 10000.0);
  EXPECT_DOUBLE_EQ(M[1][1], 1.0 / 10000.0 + 1.0 / 0.00001);
}

// ---------------------------------------------------------------------------------------
// Limits
// ---------------------------------------------------------------------------------------

TEST_F(LibBasi, NodeBeyondTheArraysIsRejected) {
  engine_test::sizes(2, 0, 0);
  expect_fatal([] { R(1, 25, 1.0); }, "QNN = 24");
  expect_fatal([] { VG(0, -1, 1, 1.0); }, "QNN = 24");
  expect_fatal([] { IG(9, 1, 0, 1.0); }, "QNINDEP = 8");
}

TEST_F(LibBasi, ThirtyFifthSwitchIsRejected) {
  engine_test::sizes(2, 0, 0);
  expect_fatal(
      [] {
        for (int k = 0; k < 35; ++k) TH(1, 2, false);
      },
      "34 interruptores (limite QNDIODOS)");
}

TEST_F(LibBasi, ThirteenthInductorIsRejected) {
  engine_test::sizes(2, 12, 0);
  for (int k = 0; k < 12; ++k) L(1, 2, 1.0);
  expect_fatal([] { L(1, 2, 1.0); }, "12 inductancias (limite QNX");
}
