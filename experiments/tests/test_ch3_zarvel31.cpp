// test_ch3_zarvel31 - constant-current bridge, first screen: the mean output voltage that
// the panel shows against 514.4 cos(alpha), and the display of a mean near zero.
#include <gtest/gtest.h>

#include "experiments/ch3/u_zarvel31.h"
#include "experiments/tests/test_ch3_lote.h"

namespace {

class Media31 : public testing::TestWithParam<double> {};

// A 10 A current source keeps the current continuous at every angle: the 60-degree mean
// is 514.4 cos(alpha); the 128-point window and the 0.0001-ohm shunts (1 mV) allow
// error_de_muestreo(128) + 0.5 V.
TEST_P(Media31, UdEs514PorCosenoDeAlpha) {
  const double alpha = GetParam();
  ch3_lote::correr(U_ZARVEL31::RUN_ZARVEL31, 2, {{"ALPHA", alpha}});
  EXPECT_NEAR(ch3_lote::lectura("Ud"), ch3_lote::ud_continua(alpha),
              ch3_lote::error_de_muestreo(128) + 0.5);
  EXPECT_EQ(U_ZARVEL31::ALPHA, alpha);
}

INSTANTIATE_TEST_SUITE_P(Alphas, Media31, testing::Values(0.0, 30.0, 60.0, 120.0, 150.0, 170.0));

// At 90 degrees the pulses are symmetric about zero: the mean is a few tenths of a volt
// at most, and the panel shows it as 0.
TEST(Zarvel31, MediaCercaDeCeroSeMuestraComoCero) {
  ch3_lote::correr(U_ZARVEL31::RUN_ZARVEL31, 2, {{"ALPHA", 90.0}});
  EXPECT_EQ(ch3_lote::lectura("Ud"), 0.0);
}

}  // namespace
