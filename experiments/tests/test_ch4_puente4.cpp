// test_ch4_puente4 - the chapter-4 bridge's pure parts: the overlap angle against its
// closed form, the firing window with its start-up forcing, the electrical angle, and the
// commutation-failure detection of the inverter stepped as a user would step it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/variable.h"
#include "experiments/ch4/puente4.h"
#include "experiments/ch4/u_4_falla.h"
#include "experiments/ch4/u_4_modinv.h"
#include "experiments/tests/test_ch4_lote.h"
#include "gfx/graph.h"

namespace {

using ch4_lote::PI;
using ch4_lote::solapamiento;

struct CasoU {
  double alpha, l, i, tension;
};

// Where the commutation completes (|right-hand side| <= 1) the formula is the arc cosine.
TEST(Puente4, SolapamientoEsElArcoCoseno) {
  const std::vector<CasoU> casos{{0, 0.03, 1, 311},    {30, 0.03, 1, 311},  {90, 0.1, 1, 311},
                                 {90, 0.001, 1, 311},  {126, 0.05, 1, 311}, {160, 0.05, 1, 311},
                                 {40, 0.002, 10, 100}, {134, 0.005, 15, 100}};
  for (const CasoU& c : casos) {
    EXPECT_NEAR(puente4::SOLAPAMIENTO(c.alpha, c.l, c.i, c.tension), solapamiento(c.alpha, c.l, c.i, c.tension),
                1e-9)
        << "alpha " << c.alpha << " L " << c.l;
  }
  // The edge cases of the unit's description: 30 mH, 1 A: 3.80 at 30 degrees, 15.20 at 0.
  EXPECT_NEAR(puente4::SOLAPAMIENTO(30, 0.03, 1, 311), 3.80, 0.005);
  EXPECT_NEAR(puente4::SOLAPAMIENTO(0, 0.03, 1, 311), 15.20, 0.005);
  EXPECT_NEAR(puente4::SOLAPAMIENTO(20, 0.05, 1, 311) * 1.125, 9.22, 0.01);
}

// Past the limit the end of the commutation is reflected back below 180 degrees, so the
// overlap shrinks; a right-hand side near 0 stays finite.
TEST(Puente4, SolapamientoMasAllaDelLimite) {
  const double limite = ch4_lote::alpha_limite(0.05, 1, 311);
  EXPECT_GT(puente4::SOLAPAMIENTO(limite - 0.2, 0.05, 1, 311), puente4::SOLAPAMIENTO(limite - 0.4, 0.05, 1, 311));
  EXPECT_LT(puente4::SOLAPAMIENTO(limite + 0.2, 0.05, 1, 311), puente4::SOLAPAMIENTO(limite - 0.2, 0.05, 1, 311));
  EXPECT_NEAR(puente4::SOLAPAMIENTO(162, 0.05, 1, 311), 10.25, 0.05);
  EXPECT_LE(puente4::FIN_DE_CONMUTACION(180, 0.1, 100, 311), 180.0);
  const double alpha_cero = std::acos(ch4_lote::k_conmutacion(0.05, 1, 311)) * 180.0 / ch4_lote::PI;
  EXPECT_TRUE(std::isfinite(puente4::SOLAPAMIENTO(alpha_cero, 0.05, 1, 311)));
  EXPECT_NEAR(puente4::FIN_DE_CONMUTACION(alpha_cero, 0.05, 1, 311), 90.0, 1e-3);
}

// The inverter with the supply dip takes |arc cos| of the absolute value, mirrored above 90.
TEST(Puente4, SolapamientoDeLaFalla) {
  for (const CasoU& c : std::vector<CasoU>{{120, 0.002, 5, 100}, {140, 0.007, 5, 100}, {150, 0.002, 3, 100}}) {
    EXPECT_NEAR(U_4_FALLA::SOLAPAMIENTO(c.alpha, c.l, c.i, c.tension), solapamiento(c.alpha, c.l, c.i, c.tension),
                1e-9);
  }
  // A commutation that cannot complete: |cos| > 1 reflected, never NaN.
  EXPECT_TRUE(std::isfinite(U_4_FALLA::SOLAPAMIENTO(160, 0.002, 10, 30)));
}

// Gate K is on from ALPHA + 30 + (K - 1)*60 to 210 + (K - 1)*60 degrees, both ends.
TEST(Puente4, VentanaDeDisparo) {
  const double g = ch4_lote::PI / 180.0;
  for (int K = 1; K <= 6; ++K) {
    for (double alpha : {0.0, 30.0, 126.0, 170.0}) {
      const double desde = alpha + 30.0 + (K - 1) * 60.0, hasta = 210.0 + (K - 1) * 60.0;
      EXPECT_FALSE(puente4::DISPARO_EN(K, alpha, (desde - 0.01) * g)) << K << " " << alpha;
      EXPECT_TRUE(puente4::DISPARO_EN(K, alpha, (desde + 0.01) * g)) << K << " " << alpha;
      EXPECT_TRUE(puente4::DISPARO_EN(K, alpha, (hasta - 0.01) * g)) << K << " " << alpha;
      EXPECT_FALSE(puente4::DISPARO_EN(K, alpha, (hasta + 0.01) * g)) << K << " " << alpha;
    }
  }
}

TEST(Puente4, ForzadoDeArranque) {
  bool activo = true;
  variable::T = 0.0005;
  for (int K = 1; K <= 6; ++K) {
    const bool forzada = K == 3 || K == 4;
    EXPECT_EQ(puente4::FORZAR_ARRANQUE(K, false, &activo, false), forzada);
    EXPECT_EQ(puente4::FORZAR_ARRANQUE(K, true, &activo, true), forzada);
    EXPECT_EQ(puente4::FORZAR_ARRANQUE(K, true, nullptr, false), true);
  }
  variable::T = 0.001;  // the first check at 1 ms ends a run's forcing for good
  EXPECT_FALSE(puente4::FORZAR_ARRANQUE(3, false, &activo, false));
  EXPECT_FALSE(activo);
  variable::T = 0.0002;
  EXPECT_FALSE(puente4::FORZAR_ARRANQUE(3, false, &activo, false));
  EXPECT_TRUE(puente4::FORZAR_ARRANQUE(3, false, nullptr, false));  // every sweep's
}

TEST(Puente4, GradosDelPasoPresente) {
  EXPECT_DOUBLE_EQ(puente4::GRADOS_DE(0.0), 0.0);
  EXPECT_NEAR(puente4::GRADOS_DE(0.01), 180.0, 1e-9);
  EXPECT_NEAR(puente4::GRADOS_DE(0.0200001), 0.0018, 1e-6);  // past the window's end
  EXPECT_NEAR(puente4::GRADOS_DE(0.045), 90.0, 1e-9);
}

// The detection stepped up from 126 degrees by 2 (50 mH, 1 A): the commutation completes
// up to 160 (cos(alpha) - k >= -1); at 162 it cannot: beep, mirrored end, failure.
// Stepping down while failed keeps the state; below 120 it ends.
bool completa(double alpha, double l, double i, double v) {
  return std::cos(alpha * PI / 180.0) - ch4_lote::k_conmutacion(l, i, v) >= -1.0;
}
bool detectar(U_4_MODINV::Deteccion& d, double alpha, double l, double i, double v, double t) {
  return U_4_MODINV::DETECTAR(d, alpha, puente4::FIN_DE_CONMUTACION(alpha, l, i, v), completa(alpha, l, i, v), t);
}

TEST(Puente4, DeteccionDeFallaDelInversor) {
  constexpr double L = 0.05, I = 1.0, V = 311.0;
  U_4_MODINV::Deteccion d;
  const size_t beeps0 = gfx::beeps().size();
  const double limite = ch4_lote::alpha_limite(L, I, V);
  ASSERT_GT(limite, 160.0);
  ASSERT_LT(limite, 162.0);
  double t = 0.0;
  for (double alpha = 126.0; alpha <= 160.0; alpha += 2.0) {
    EXPECT_FALSE(detectar(d, alpha, L, I, V, t += 0.02));
    EXPECT_NEAR(d.U, solapamiento(alpha, L, I, V), 1e-9);
    EXPECT_NEAR(d.GAMA, 180.0 - alpha - solapamiento(alpha, L, I, V), 1e-9);
    EXPECT_DOUBLE_EQ(d.BETA, 180.0 - alpha);
  }
  EXPECT_NEAR(d.U, 16.4, 0.05);
  EXPECT_FALSE(d.FALLA);
  EXPECT_EQ(gfx::beeps().size(), beeps0);
  const double a_fin = puente4::FIN_DE_CONMUTACION(162.0, L, I, V);
  EXPECT_TRUE(detectar(d, 162.0, L, I, V, 0.5));
  EXPECT_TRUE(d.FALLA);
  EXPECT_TRUE(d.FALLA_VENTANA);
  EXPECT_DOUBLE_EQ(d.T_FALLA, 0.5);
  ASSERT_EQ(gfx::beeps().size(), beeps0 + 1);
  EXPECT_EQ(gfx::beeps().back().hz, 500);
  EXPECT_EQ(gfx::beeps().back().ms, 100);
  EXPECT_NEAR(d.U, 360.0 - a_fin - 162.0, 1e-9);
  EXPECT_NEAR(d.GAMA, 180.0 - 162.0 - d.U, 1e-9);
  EXPECT_DOUBLE_EQ(d.BETA, 18.0);
  const double gama_falla = d.GAMA;
  // Still failing (164, 180) or back (150 .. 120): one failure, one beep, its values kept.
  for (double alpha : {164.0, 180.0, 150.0, 130.0, 120.0}) {
    EXPECT_FALSE(detectar(d, alpha, L, I, V, 0.6)) << alpha;
    EXPECT_TRUE(d.FALLA) << alpha;
    EXPECT_DOUBLE_EQ(d.GAMA, gama_falla);
  }
  detectar(d, 118.0, L, I, V, 0.7);
  EXPECT_FALSE(d.FALLA);
  EXPECT_EQ(gfx::beeps().size(), beeps0 + 1);
}

// Whatever brings the commutation past its limit is a failure: the first step of a run
// started there, a step down from 180 (still past it), a raise of the inductance at a
// fixed angle. Down from 180 by 2 the failure comes at the first step and once.
TEST(Puente4, FallaSinSubirElDisparo) {
  constexpr double I = 1.0, V = 311.0;
  U_4_MODINV::Deteccion arranque;
  EXPECT_TRUE(detectar(arranque, 180.0, 0.1, I, V, 0.0));
  U_4_MODINV::Deteccion abajo;
  int fallas = 0;
  for (double alpha = 180.0; alpha >= 90.0; alpha -= 2.0) fallas += detectar(abajo, alpha, 0.05, I, V, 0.0) ? 1 : 0;
  EXPECT_EQ(fallas, 1);
  EXPECT_FALSE(abajo.FALLA);  // ended below 120
  // 154 degrees: the limit is 160.3 at 50 mH and 152.0 at 100 mH.
  ASSERT_GT(ch4_lote::alpha_limite(0.05, I, V), 154.0);
  ASSERT_LT(ch4_lote::alpha_limite(0.10, I, V), 154.0);
  U_4_MODINV::Deteccion d;
  double t = 0.0;
  for (double l = 0.05; l < 0.0799; l += 0.01) EXPECT_FALSE(detectar(d, 154.0, l, I, V, t += 0.02)) << l;
  const double l_limite = (std::cos(154.0 * PI / 180.0) + 1.0) * std::sqrt(3.0) * V / (2.0 * ch4_lote::W * I);
  ASSERT_GT(l_limite, 0.08);
  ASSERT_LT(l_limite, 0.09);
  EXPECT_FALSE(detectar(d, 154.0, 0.08, I, V, t += 0.02));
  EXPECT_TRUE(detectar(d, 154.0, 0.09, I, V, t += 0.02));
  EXPECT_TRUE(d.FALLA);
}

// The note is due 2 ms after the failure, counted across the wrap of the 20 ms window: a
// failure 0.5 ms before the window's end shows its note at 1.5 ms of the next sweep.
TEST(Puente4, NotaDeLaFallaTrasElRetroceso) {
  U_4_MODINV::Deteccion d;
  d.FALLA_VENTANA = true;
  const struct {
    double t_falla, t;
    bool debida;
  } casos[] = {{0.005, 0.0069, false}, {0.005, 0.0071, true}, {0.0195, 0.0199, false}, {0.0195, 0.0014, false},
               {0.0195, 0.0016, true}, {0.0199999, 0.0020, true}, {0.0, 0.0021, true}};
  for (const auto& c : casos) {
    d.T_FALLA = c.t_falla;
    EXPECT_EQ(U_4_MODINV::NOTA_DEBIDA(d, c.t, 0.02), c.debida) << c.t_falla << " " << c.t;
  }
  d.FALLA_VENTANA = false;
  EXPECT_FALSE(U_4_MODINV::NOTA_DEBIDA(d, 0.0195, 0.02));
}

}  // namespace
