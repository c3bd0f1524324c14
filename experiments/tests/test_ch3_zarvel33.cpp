// test_ch3_zarvel33 - resistive bridge, first screen: the mean output voltage with
// continuous and discontinuous current, and the phase current.
#include <gtest/gtest.h>

#include "experiments/ch3/u_zarvel33.h"
#include "experiments/tests/test_ch3_lote.h"

namespace {

class Media33 : public testing::TestWithParam<double> {};

// Up to 60 degrees the output follows the line voltages; above, each pulse stops where
// its line voltage reaches zero; from 120 degrees on nothing conducts (ud_cortada).
TEST_P(Media33, UdDeLaCargaResistiva) {
  const double alpha = GetParam();
  ch3_lote::correr(U_ZARVEL33::RUN_ZARVEL33, 2, {{"ALPHA", alpha}});
  EXPECT_NEAR(ch3_lote::lectura("Ud"), ch3_lote::ud_cortada(alpha),
              ch3_lote::error_de_muestreo(128) + 0.5);
}

INSTANTIATE_TEST_SUITE_P(Alphas, Media33, testing::Values(0.0, 30.0, 75.0, 100.0, 125.0));

// The phase-R current is the output current while T1 or T4 conducts: at 30 degrees
// (continuous) its peak is the line-voltage peak over 56 ohm, 9.62 A.
TEST(Zarvel33, CorrienteDeFaseR) {
  const std::string csv = ch3_lote::archivo_temporal("33.csv");
  ch3_lote::correr(U_ZARVEL33::RUN_ZARVEL33, 2, {{"ALPHA", 30.0}}, "", csv);
  const ch3_lote::Trazas tr = ch3_lote::leer_trazas(csv);
  double maximo = -1e9, minimo = 1e9;
  for (size_t i : tr.filas_del_barrido()) {
    maximo = std::max(maximo, tr.col.at("iR [A]")[i]);
    minimo = std::min(minimo, tr.col.at("iR [A]")[i]);
  }
  EXPECT_NEAR(maximo, ch3_lote::VLINEA / 56.0, 0.05);
  EXPECT_NEAR(minimo, -ch3_lote::VLINEA / 56.0, 0.05);
}

}  // namespace
