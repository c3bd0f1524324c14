// test_ch3_zarvel35 - bridge with an L-R load: the mean output voltage with continuous
// current, and the load current's ripple against the inductance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "experiments/ch3/u_zarvel35.h"
#include "experiments/tests/test_ch3_lote.h"

namespace {

constexpr double R_CARGA = 56.0;

struct Caso {
  double alpha;
  double l_mh;
};

class Media35 : public testing::TestWithParam<Caso> {};

// Up to 60 degrees the output voltage never turns negative and the load current never
// stops, whatever the inductance: the bridge gives 514.4 cos(alpha) less the drops of two
// conducting thyristors (1 V and 0.1 ohm each) and two 1 mOhm shunts. The panel adds
// 3/511 of the mean it showed before (the program's allowance for those drops), so the
// reading may stand up to 3/508 above the load's mean; plus the 512-point window's error.
TEST_P(Media35, UdConCorrienteContinua) {
  const Caso c = GetParam();
  ch3_lote::correr(U_ZARVEL35::RUN_ZARVEL35, 2, {{"ALPHA", c.alpha}, {"LCARGA", c.l_mh}});
  const double esperado = (ch3_lote::ud_continua(c.alpha) - 2.0) / (1.0 + 0.202 / R_CARGA);
  const double ud = ch3_lote::lectura("Ud");
  EXPECT_NEAR(ud, esperado + esperado * 1.5 / 508.0,
              esperado * 1.5 / 508.0 + ch3_lote::error_de_muestreo(512) + 0.5);
  EXPECT_DOUBLE_EQ(U_ZARVEL35::LCARGA, c.l_mh / 1000.0);
}

INSTANTIATE_TEST_SUITE_P(Casos, Media35,
                         testing::Values(Caso{0.0, 1.0}, Caso{30.0, 50.0}, Caso{60.0, 20.0}),
                         [](const testing::TestParamInfo<Caso>& i) {
                           return "alpha" + std::to_string(static_cast<int>(i.param.alpha)) +
                                  "_L" + std::to_string(static_cast<int>(i.param.l_mh)) + "mH";
                         });

// The load current (the block on top of the current frame; its CSV column in amperes) at
// alpha = 0: with 1 mH it follows the six-pulse voltage, from the line-voltage peak down
// to cos(30 degrees) of it, over 56 ohm (1.29 A peak to peak); with 50 mH the 300 Hz
// ripple meets 56 + j*94 ohm: about 2 * 29.4 V / 109.6 ohm = 0.54 A peak to peak (the
// sixth harmonic of the output is 2/35 of its mean).
double ondulacion(double l_mh) {
  const std::string csv = ch3_lote::archivo_temporal("35.csv");
  ch3_lote::correr(U_ZARVEL35::RUN_ZARVEL35, 3, {{"ALPHA", 0.0}, {"LCARGA", l_mh}}, "", csv);
  const ch3_lote::Trazas tr = ch3_lote::leer_trazas(csv);
  double maximo = -1e9, minimo = 1e9;
  for (size_t i : tr.filas_del_barrido()) {
    maximo = std::max(maximo, tr.col.at("iD [A]")[i]);
    minimo = std::min(minimo, tr.col.at("iD [A]")[i]);
  }
  return maximo - minimo;
}

TEST(Zarvel35, OndulacionConPocaInductancia) {
  EXPECT_NEAR(ondulacion(1.0), ch3_lote::VLINEA * (1.0 - std::cos(ch3_lote::rad(30.0))) / R_CARGA,
              0.1);
}

TEST(Zarvel35, OndulacionConMuchaInductancia) {
  const double x = 6.0 * 314.159 * 0.05;
  EXPECT_NEAR(ondulacion(50.0), 2.0 * ch3_lote::UD0 * 2.0 / 35.0 / std::hypot(R_CARGA, x), 0.08);
}

}  // namespace
