// test_ch6_puente12 - the chapter's shared module: the firing of the two bridges 30
// degrees apart, the electrical angle's wrap and the overlap shown on the panel.
#include <gtest/gtest.h>

#include <cmath>

#include "experiments/ch6/puente12.h"

namespace {

constexpr double PI = 3.141592653589793;

// Is the angle (degrees, any turn) inside [desde, hasta] taken modulo 360?
bool dentro(double angulo, double desde, double hasta) {
  const double a = std::fmod(angulo - desde + 720.0, 360.0);
  return a <= std::fmod(hasta - desde + 720.0, 360.0);
}

class Disparo12 : public testing::TestWithParam<double> {};

// Bridge A's thyristor K is fired from alpha + 30 + (K - 1)*60 to 210 + (K - 1)*60
// degrees of the star's phase R; bridge B's, fed from line voltages 30 degrees behind,
// from 30 degrees later to 30 degrees later. Checked over two periods every quarter
// degree, and at a hundredth of a degree on either side of every edge.
TEST_P(Disparo12, CadaPuenteEnSuSectorYBTreintaGradosDespues) {
  const double alpha = GetParam();
  for (int32_t K = 1; K <= 6; ++K) {
    for (int puente = 0; puente < 2; ++puente) {
      const double retraso = puente == 0 ? 0.0 : 30.0;
      const double desde = alpha + 30.0 + (K - 1) * 60.0 + retraso;
      const double hasta = 210.0 + (K - 1) * 60.0 + retraso;
      auto compuerta = [&](double grados) {
        const double t = grados / 18000.0;
        return puente == 0 ? puente12::COMPUERTA_A(K, alpha, t) : puente12::COMPUERTA_B(K, alpha, t);
      };
      for (double g = 0.125; g < 720.0; g += 0.25) {
        if (std::fabs(std::remainder(g - desde, 360.0)) < 0.01 ||
            std::fabs(std::remainder(g - hasta, 360.0)) < 0.01)
          continue;
        ASSERT_EQ(compuerta(g), dentro(g, desde, hasta))
            << "bridge " << (puente == 0 ? "A" : "B") << ", K = " << K << ", angle = " << g;
      }
      for (double borde : {desde, hasta}) {
        const bool sube = borde == desde;
        EXPECT_EQ(compuerta(borde + 360.0 - 0.01), !sube) << "K = " << K << " at " << borde;
        EXPECT_EQ(compuerta(borde + 360.0 + 0.01), sube) << "K = " << K << " at " << borde;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Angulos, Disparo12, testing::Values(0.0, 15.0, 45.0, 90.0));

// At zero firing angle bridge A's thyristor 1 fires at 30 degrees and bridge B's at 60.
TEST(Disparo12, AlphaCero) {
  EXPECT_FALSE(puente12::COMPUERTA_A(1, 0.0, 29.9 / 18000.0));
  EXPECT_TRUE(puente12::COMPUERTA_A(1, 0.0, 30.1 / 18000.0));
  EXPECT_FALSE(puente12::COMPUERTA_B(1, 0.0, 59.9 / 18000.0));
  EXPECT_TRUE(puente12::COMPUERTA_B(1, 0.0, 60.1 / 18000.0));
}

// The angle is 18000 T below one period and brought into 0..360 past it.
TEST(Grados12, VueltaAlPeriodo) {
  EXPECT_DOUBLE_EQ(puente12::GRADOS(0.0), 0.0);
  EXPECT_NEAR(puente12::GRADOS(0.01), 180.0, 1e-9);
  EXPECT_NEAR(puente12::GRADOS(0.02), 0.0, 1e-9);
  EXPECT_NEAR(puente12::GRADOS(0.02 + 1e-5), 0.18, 1e-9);
  EXPECT_NEAR(puente12::GRADOS(0.045), 90.0, 1e-9);
}

struct Solape {
  double alpha, K;
};
class Solape12 : public testing::TestWithParam<Solape> {};

// The overlap mu of cos(alpha + mu) = cos(alpha) - K, in degrees, wherever cos(alpha) - K
// keeps the sign of cos(alpha) (the commutation ends on the same side of 90 degrees).
TEST_P(Solape12, ArcoCosenoDeLaCaida) {
  const Solape s = GetParam();
  const double esperado = std::acos(std::cos(s.alpha * PI / 180.0) - s.K) * 180.0 / PI - s.alpha;
  EXPECT_NEAR(puente12::SOLAPE(s.alpha, s.K), esperado, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Casos, Solape12,
                         testing::Values(Solape{0.0, 0.0}, Solape{15.0, 0.0116},
                                         Solape{30.0, 0.1166}, Solape{60.0, 0.3},
                                         Solape{89.0, 0.01}, Solape{100.0, 0.2},
                                         // past 90 degrees below an alpha of 90
                                         Solape{88.0, 0.1}));

// Where cos(alpha) - K falls inside (-1e-5, 1e-6) it is taken as 1e-6: mu is then
// 90 - alpha, and never the result of a division by zero.
TEST(Solape12, CercaDeCeroSeFijaEnUnMillonesimo) {
  const double x = 1e-6;
  const double tope = std::atan(std::sqrt(1.0 - x * x) / x) * 180.0 / PI;
  for (double resto : {-0.99e-5, 0.0, 0.99e-6}) {
    const double alpha = 40.0;
    const double K = std::cos(alpha * PI / 180.0) - resto;
    EXPECT_NEAR(puente12::SOLAPE(alpha, K), tope - alpha, 1e-9) << resto;
  }
  // Just outside the band on either side the value is the plain formula's.
  EXPECT_NEAR(puente12::SOLAPE(40.0, std::cos(40.0 * PI / 180.0) - 2e-6),
              std::acos(2e-6) * 180.0 / PI - 40.0, 1e-6);
  EXPECT_NEAR(puente12::SOLAPE(40.0, std::cos(40.0 * PI / 180.0) + 2e-5),
              std::acos(-2e-5) * 180.0 / PI - 40.0, 1e-6);
}

}  // namespace
