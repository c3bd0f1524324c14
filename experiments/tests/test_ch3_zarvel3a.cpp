// test_ch3_zarvel3a - free-wheeling diode: the mean output voltage, never negative, and
// the spectrum of the phase current only below 120 degrees.
#include <gtest/gtest.h>

#include <algorithm>

#include "experiments/ch3/u_zarvel3a.h"
#include "experiments/tests/test_ch3_lote.h"
#include "scope/traxp.h"

namespace {

// The diode takes the load current where the output would turn negative: the output is
// the resistive bridge's (ud_cortada), less the diode's 0.71 V over the free-wheeling
// stretches; never below -0.71 V at any step.
void comprobar(double alpha) {
  const std::string csv = ch3_lote::archivo_temporal("3a.csv");
  ch3_lote::correr(U_ZARVEL3A::RUN_ZARVEL3A, 2, {{"ALPHA", alpha}}, "", csv);
  EXPECT_NEAR(ch3_lote::lectura("<uD>"), std::max(ch3_lote::ud_cortada(alpha), 0.0),
              ch3_lote::error_de_muestreo(128) + 0.8);
  EXPECT_GE(ch3_lote::lectura("<uD>"), 0.0);
  const ch3_lote::Trazas tr = ch3_lote::leer_trazas(csv);
  double minimo = 1e9;
  for (size_t i : tr.filas_del_barrido()) minimo = std::min(minimo, tr.centro(tr.UD, i));
  EXPECT_GE(minimo, -0.75);
}

TEST(Zarvel3A, CorrienteContinuaA30Grados) { comprobar(30.0); }
TEST(Zarvel3A, RuedaLibreA90Grados) { comprobar(90.0); }

// Above 120 degrees the bridge cannot fire (each pair's line voltage is negative at its
// gate): the diode carries the load alone, the output sits at -0.71 V, the panel shows 0,
// and the spectrum frame stays empty.
TEST(Zarvel3A, SinEspectroDesde120Grados) {
  comprobar(150.0);
  EXPECT_EQ(ch3_lote::pixeles_en_marco(3, traxp::ROJO), 0);
}

// The spectrum plot leaves its own division counts (26 across, 6 down); the end of the
// sweep puts back 12 and 10, so that the next sweep's grids match the frames' scales.
TEST(Zarvel3A, EspectroDebajoDe120Grados) {
  ch3_lote::correr(U_ZARVEL3A::RUN_ZARVEL3A, 2, {{"ALPHA", 60.0}});
  EXPECT_GT(ch3_lote::pixeles_en_marco(3, traxp::ROJO), 100);  // odd harmonics in red
  EXPECT_EQ(traxp::GRIDX, 12);
  EXPECT_EQ(traxp::GRIDY, 10);
}

}  // namespace
