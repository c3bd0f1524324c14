// test_ch3_zarvel3b - half-controlled bridge: the mean over 120-degree windows against
// (514.4/2)(1 + cos alpha), the on/off trace of the phase-R diode.
#include <gtest/gtest.h>

#include "experiments/ch3/u_zarvel3b.h"
#include "experiments/tests/test_ch3_lote.h"

namespace {

class Media3B : public testing::TestWithParam<double> {};

// One diode (0.7 V and 1 mOhm at 10 A) always conducts on the negative side; 1024 points
// over 120 degrees.
TEST_P(Media3B, UdDelPuenteMixto) {
  const double alpha = GetParam();
  ch3_lote::correr(U_ZARVEL3B::RUN_ZARVEL3B, 2, {{"ALPHA", alpha}});
  EXPECT_NEAR(ch3_lote::lectura("<uD>"), ch3_lote::ud_mixto(alpha) - 0.71,
              ch3_lote::error_de_muestreo(1024) + 0.3);
}

INSTANTIATE_TEST_SUITE_P(Alphas, Media3B, testing::Values(0.0, 60.0, 120.0, 170.0));

// The diode of phase R carries the load current while phase R is the lowest, 210 to 330
// degrees (it is drawn only as a block of 10, its lane's base taken out in the CSV); at 30 degrees T1 stops at
// 180, before phase R becomes the lowest, so nothing free-wheels through this leg.
TEST(Zarvel3B, DiodoDeFaseREncendidoOApagado) {
  const std::string csv = ch3_lote::archivo_temporal("3b.csv");
  ch3_lote::correr(U_ZARVEL3B::RUN_ZARVEL3B, 2, {{"ALPHA", 30.0}}, "", csv);
  const ch3_lote::Trazas tr = ch3_lote::leer_trazas(csv);
  int encendido = 0;
  for (size_t i : tr.filas_del_barrido()) {
    const double g = 18000.0 * tr.t[i];
    const double b = tr.col.at("iT4 [A]")[i];  // the lane's base taken out
    EXPECT_TRUE(b == 0.0 || b == 10.0) << b;
    if (g > 211.0 && g < 329.0) {
      EXPECT_EQ(b, 10.0) << "angle " << g;
    } else if (g < 209.0 || g > 331.0) {
      EXPECT_EQ(b, 0.0) << "angle " << g;
    }
    encendido += b == 10.0;
  }
  EXPECT_GT(encendido, 0);
}

}  // namespace
