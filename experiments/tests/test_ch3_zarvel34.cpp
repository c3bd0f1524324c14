// test_ch3_zarvel34 - resistive bridge with the voltage across T1: the mean output voltage.
#include <gtest/gtest.h>

#include "experiments/ch3/u_zarvel34.h"
#include "experiments/tests/test_ch3_lote.h"

namespace {

class Media34 : public testing::TestWithParam<double> {};

TEST_P(Media34, UdDeLaCargaResistiva) {
  const double alpha = GetParam();
  ch3_lote::correr(U_ZARVEL34::RUN_ZARVEL34, 2, {{"ALPHA", alpha}});
  EXPECT_NEAR(ch3_lote::lectura("Ud"), ch3_lote::ud_cortada(alpha),
              ch3_lote::error_de_muestreo(128) + 0.5);
}

INSTANTIATE_TEST_SUITE_P(Alphas, Media34, testing::Values(45.0, 90.0));

}  // namespace
