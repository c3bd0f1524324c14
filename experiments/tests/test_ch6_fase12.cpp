// test_ch6_fase12 - the phasor display of the 12-pulse converter: the phasors turn with
// the electrical angle, bridge B's 30 degrees behind, at their places on the scaled
// canvas; the phasor taken as conducting is the one whose projection is the bridge's
// output voltage; the commutations are sounded.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/simul4.h"
#include "engine/variable.h"
#include "experiments/ch6/u_6_fase12.h"
#include "experiments/common/protocolo.h"
#include "experiments/tests/test_ch6_lote.h"
#include "gfx/graph.h"

namespace {

using namespace ch6_lote;

// The run stops at the first step at or past this time of the second sweep.
double parada = 0.0;
bool segundo_barrido = false;
double t_anterior = 0.0;

bool parar() {
  if (variable::T < t_anterior) segundo_barrido = true;
  t_anterior = variable::T;
  return segundo_barrido && variable::T >= parada;
}

void correr_hasta_el_angulo() {
  simul4::set_stop_predicate(parar);
  U_6_FASE12::RUN_6_FASE12();
}

struct Caso {
  double alpha;
  double grados;  // where the run stops
};
class Fasores : public testing::TestWithParam<Caso> {};

int32_t rnd(double x) { return static_cast<int32_t>(std::lround(x)); }

TEST_P(Fasores, GiranConElAnguloYElConductorDaLaSalida) {
  const Caso c = GetParam();
  parada = c.grados / 18000.0;
  ch3_lote::correr(correr_hasta_el_angulo, 3, {{"ALPHA", c.alpha}});
  using namespace U_6_FASE12;
  const double theta = std::fmod(variable::T * 18000.0, 360.0);
  ASSERT_NEAR(theta, c.grados, 0.5);

  int conductores_a = 0, conductores_b = 0;
  for (int32_t k = 0; k < 6; ++k) {
    for (int puente = 0; puente < 2; ++puente) {
      // Phasor k of bridge A at k*60 + theta around (90, 235); of bridge B 30 degrees
      // behind around (313, 235); 35 pixels long, on the 480-line layout.
      const double phi = k * 60.0 + theta - (puente == 0 ? 0.0 : 30.0);
      const int32_t cx = puente == 0 ? 90 : 313;
      const int32_t x = cx + rnd(35.0 * std::cos(rad(phi)));
      const int32_t y = 235 - rnd(35.0 * std::sin(rad(phi)));
      const int32_t xd = puente == 0 ? X_ANTERIORA[k] : X_ANTERIORB[k];
      const int32_t yd = puente == 0 ? Y_ANTERIORA[k] : Y_ANTERIORB[k];
      EXPECT_EQ(xd, x) << "bridge " << puente << ", phasor " << k;
      EXPECT_EQ(yd, y) << "bridge " << puente << ", phasor " << k;
      // Its tip, on the 800 x 600 canvas, is in the phase's colour.
      const int32_t px = protocolo::PIX(x), py = protocolo::PIX(y);
      EXPECT_EQ(gfx::framebuffer()[static_cast<size_t>(py) * ch3_lote::ANCHO + px],
                COLORES_DE_FASE[k])
          << "bridge " << puente << ", phasor " << k;
      // The conducting phasor lies in the sector 60 + alpha .. 120 + alpha.
      const double n = std::fmod(phi + 720.0, 360.0);
      if (n < 60.0 + c.alpha + 0.5 || n >= 120.0 + c.alpha - 0.5) continue;  // clear of its ends
      if (puente == 0) {
        ++conductores_a;
        EXPECT_EQ(COLORA, COLORES_DE_FASE[k]);
        EXPECT_EQ(XA, x - cx);
        EXPECT_EQ(YA, 235 - y);
      } else {
        ++conductores_b;
        EXPECT_EQ(COLORB, COLORES_DE_FASE[k]);
        EXPECT_EQ(XB, x - cx);
        EXPECT_EQ(YB, 235 - y);
      }
    }
  }
  ASSERT_EQ(conductores_a, 1);
  ASSERT_EQ(conductores_b, 1);

  // A phasor of 35 pixels stands for the line-voltage peak: the vertical projection of
  // each diagram's conducting phasor is a bridge's output voltage (less its two
  // thyristors' drops at 1 A), and the sum's is the converter's (less the link's drop);
  // within the rounding to whole pixels, half a pixel each. The phasors at the electrical
  // angle itself are the line voltages in phase with the star's phase R, that is the
  // delta secondary's: diagram "A" (green, as the scope's "Salida A", V[4] - V[5])
  // follows the delta-fed bridge, and diagram "B", 30 degrees behind (the same six
  // directions as 30 degrees ahead), the star-fed bridge (brown, as "Salida B", V[9]).
  const double voltios_por_pixel = VLINEA / 35.0;
  const double v_estrella = variable::V[puente12::POSITIVO_A];
  const double v_triangulo = variable::V[puente12::SALIDA] - variable::V[puente12::NEGATIVO_B];
  EXPECT_NEAR(YA * voltios_por_pixel - caida_tiristores(1.0), v_triangulo,
              0.5 * voltios_por_pixel + 1.0);
  EXPECT_NEAR(YB * voltios_por_pixel - caida_tiristores(1.0), v_estrella,
              0.5 * voltios_por_pixel + 1.0);
  EXPECT_NEAR((YA + YB) * voltios_por_pixel - 2.0 * caida_tiristores(1.0) - caida_enlace(1.0),
              variable::V[puente12::SALIDA], voltios_por_pixel + 1.0);
}

INSTANTIATE_TEST_SUITE_P(Casos, Fasores,
                         testing::Values(Caso{0.0, 10.0}, Caso{15.0, 100.0}, Caso{15.0, 287.0},
                                         Caso{60.0, 200.0}, Caso{90.0, 350.0}),
                         [](const testing::TestParamInfo<Caso>& i) {
                           return "alpha" + std::to_string(static_cast<int>(i.param.alpha)) + "_a" +
                                  std::to_string(static_cast<int>(i.param.grados));
                         });

// Each bridge commutes six times a period, 30 degrees after the other: twelve sounds a
// period, alternately A's (40 Hz) and B's (200 Hz), each of 50 ms.
TEST(Fase12, DoceConmutacionesPorPeriodo) {
  const size_t antes = gfx::beeps().size();
  ch3_lote::correr(U_6_FASE12::RUN_6_FASE12, 2, {{"ALPHA", 30.0}});
  const auto& beeps = gfx::beeps();
  const size_t n = beeps.size() - antes;
  EXPECT_GE(n, 23u);
  EXPECT_LE(n, 25u);
  for (size_t i = antes + 1; i < beeps.size(); ++i) {
    EXPECT_NE(beeps[i].hz, beeps[i - 1].hz) << i;
    EXPECT_TRUE(beeps[i].hz == 40 || beeps[i].hz == 200) << beeps[i].hz;
    EXPECT_EQ(beeps[i].ms, 50);
  }
}

}  // namespace
