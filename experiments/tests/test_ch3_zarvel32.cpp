// test_ch3_zarvel32 - constant-current bridge with the voltage across T1: the mean output
// voltage, and that voltage against the line voltages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "experiments/ch3/u_zarvel32.h"
#include "experiments/tests/test_ch3_lote.h"

namespace {

class Media32 : public testing::TestWithParam<double> {};

// 512 points over 60 degrees, 1 mV shunts.
TEST_P(Media32, UdEs514PorCosenoDeAlpha) {
  const double alpha = GetParam();
  ch3_lote::correr(U_ZARVEL32::RUN_ZARVEL32, 2, {{"ALPHA", alpha}});
  EXPECT_NEAR(ch3_lote::lectura("Ud"), ch3_lote::ud_continua(alpha),
              ch3_lote::error_de_muestreo(512) + 0.5);
}

INSTANTIATE_TEST_SUITE_P(Alphas, Media32, testing::Values(45.0, 135.0));

// T1 conducts from 30 + alpha to 150 + alpha degrees: its anode-cathode voltage (the band
// of channel 2) is then nearly zero, and otherwise it is a line voltage of phase R:
// uRS, uRT, or, when T1 is off and T3 or T5 conducts, the voltage between R and the
// conducting upper phase. Checked against the line voltages traced at the same steps.
TEST(Zarvel32, TensionSobreT1) {
  const double alpha = 30.0;
  const std::string csv = ch3_lote::archivo_temporal("32.csv");
  ch3_lote::correr(U_ZARVEL32::RUN_ZARVEL32, 2, {{"ALPHA", alpha}}, "", csv);
  const ch3_lote::Trazas tr = ch3_lote::leer_trazas(csv);
  int conduciendo = 0, bloqueado = 0;
  for (size_t i : tr.filas_del_barrido()) {
    const double g = std::fmod(18000.0 * tr.t[i], 360.0);
    const double uak = tr.centro("uAK1 [V]", i);
    const double urs = tr.col.at("uRS [V]")[i], urt = -tr.col.at("uTR [V]")[i];
    if (g > 31.0 + alpha && g < 149.0 + alpha) {
      EXPECT_NEAR(uak, 0.0, 0.05) << "angle " << g;
      ++conduciendo;
    } else if (g > 151.0 + alpha && g < 269.0 + alpha) {  // T3 (phase S) conducts
      EXPECT_NEAR(uak, urs, 0.5) << "angle " << g;
      ++bloqueado;
    } else if (g > 271.0 + alpha || g < alpha + 29.0) {  // T5 (phase T) conducts
      EXPECT_NEAR(uak, urt, 0.5) << "angle " << g;
      ++bloqueado;
    }
  }
  EXPECT_GT(conduciendo, 100);
  EXPECT_GT(bloqueado, 200);
}

}  // namespace
