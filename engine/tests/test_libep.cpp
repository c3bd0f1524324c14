// Tests of libep: the diode's check rule and its two stamped models.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/libep.h"
#include "engine/tests/engine_test_util.h"
#include "engine/variable.h"

using engine_test::col_const;
using variable::M;

namespace {

class Diode : public engine_test::EngineTest {};

struct DiodeCase {
  const char* name;
  double vk, vj;  // anode (node 1) and cathode (node 2)
  bool before;
  bool after;
};

class DiodeCheck : public Diode, public ::testing::WithParamInterface<DiodeCase> {};

}  // namespace

// On exactly when the on model's current (V_AK - 0.7)/0.001 exceeds 0.7/1e6 = 0.7 uA,
// that is V_AK above 0.7 V plus 0.7 nV; the previous state does not count.
TEST_P(DiodeCheck, IsOnExactlyWhenTheOnModelCarriesForwardCurrent) {
  const DiodeCase& c = GetParam();
  engine_test::sizes(2, 0, 0);
  variable::CHEK = true;
  variable::V[1] = c.vk;
  variable::V[2] = c.vj;
  variable::DX[1] = c.before;
  libep::DIODO(1, 2);
  EXPECT_EQ(variable::DX[1], c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DiodeCheck,
    ::testing::Values(DiodeCase{"forward", 0.8, 0.0, false, true},
                      DiodeCase{"at_forward_voltage", 0.7, 0.0, true, false},
                      DiodeCase{"below_the_threshold_current", 100.7000000001, 100.0, false, false},
                      DiodeCase{"above_the_threshold_current", 100.700001, 100.0, false, true},
                      DiodeCase{"reverse_turns_off", -5.0, 0.0, true, false},
                      DiodeCase{"not_a_number", std::nan(""), 0.0, true, false}),
    [](const ::testing::TestParamInfo<DiodeCase>& info) { return std::string(info.param.name); });

TEST_F(Diode, OnModelIsForwardVoltageInSeriesWithRd) {
  engine_test::sizes(2, 0, 0);
  variable::DX[1] = true;
  libep::DIODONP(1, 2, 0.01, 1e5, 0.6);
  EXPECT_DOUBLE_EQ(M[1][1], 100.0);
  EXPECT_DOUBLE_EQ(M[1][2], -100.0);
  // With no external current the anode sits 0.6 V above the cathode.
  EXPECT_DOUBLE_EQ(M[1][col_const()] / M[1][1], 0.6);
  EXPECT_DOUBLE_EQ(M[2][col_const()], -M[1][col_const()]);
}

TEST_F(Diode, OffModelIsTheBareResistance) {
  engine_test::sizes(2, 0, 0);
  libep::DIODONP(1, 2, 0.01, 1e5, 0.6);
  EXPECT_DOUBLE_EQ(M[1][1], 1e-5);
  EXPECT_DOUBLE_EQ(M[2][1], -1e-5);
  EXPECT_EQ(M[1][col_const()], 0.0);
  EXPECT_EQ(variable::ND, 1);
}
