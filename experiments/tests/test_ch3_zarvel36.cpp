// test_ch3_zarvel36 - arc-cosine command: the firing angle that the panel shows and the
// mean output voltage, proportional to the reference.
#include <gtest/gtest.h>

#include <cmath>

#include "experiments/ch3/u_zarvel36.h"
#include "experiments/tests/test_ch3_lote.h"

namespace {

class Referencia36 : public testing::TestWithParam<double> {};

// UREF in mV on the panel. ALPHA = arccos(UREF); the mean over the last sweep of the
// output voltage (traced as a band on channel 0) is 514.4 * UREF within 1 V (a 10 A
// source through 1 mV thyristors; the traced steps are at most 5 us apart).
TEST_P(Referencia36, MediaProporcionalALaReferencia) {
  const double uref = GetParam() / 1000.0;
  const std::string csv = ch3_lote::archivo_temporal("36.csv");
  ch3_lote::correr(U_ZARVEL36::RUN_ZARVEL36, 2, {{"UREF", GetParam()}}, "", csv);
  EXPECT_NEAR(ch3_lote::lectura("Disparo"), std::acos(uref) * 180.0 / ch3_lote::PI, 1e-9);
  EXPECT_NEAR(ch3_lote::leer_trazas(csv).media_de_banda(ch3_lote::Trazas::UD), ch3_lote::UD0 * uref, 1.0);
}

INSTANTIATE_TEST_SUITE_P(MilliVoltios, Referencia36,
                         testing::Values(990.0, 870.0, 300.0, 0.0, -600.0, -990.0));

TEST(Zarvel36, ReferenciaCeroDaNoventaGrados) {
  ch3_lote::correr(U_ZARVEL36::RUN_ZARVEL36, 1, {{"UREF", 0.0}});
  EXPECT_EQ(U_ZARVEL36::ALPHA, 90.0);
  EXPECT_EQ(U_ZARVEL36::UREF, 0.0);
}

}  // namespace
