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

// The detection stepped up from 126 degrees by 2 (50 mH, 1 A): the overlap grows up to
// 160; at 162 it falls (the commutation cannot complete): beep, mirrored end, failure.
// Stepping down while failed keeps the state; below 120 it ends; stepping down never
// enters it.
TEST(Puente4, DeteccionDeFallaDelInversor) {
  constexpr double L = 0.05, I = 1.0, V = 311.0;
  U_4_MODINV::Deteccion d;
  const size_t beeps0 = gfx::beeps().size();
  const double limite = ch4_lote::alpha_limite(L, I, V);
  ASSERT_GT(limite, 160.0);
  ASSERT_LT(limite, 162.0);
  double t = 0.0;
  for (double alpha = 126.0; alpha <= 160.0; alpha += 2.0) {
    EXPECT_FALSE(U_4_MODINV::DETECTAR(d, alpha, puente4::FIN_DE_CONMUTACION(alpha, L, I, V), t += 0.02));
    EXPECT_NEAR(d.U, solapamiento(alpha, L, I, V), 1e-9);
    EXPECT_NEAR(d.GAMA, 180.0 - alpha - solapamiento(alpha, L, I, V), 1e-9);
    EXPECT_DOUBLE_EQ(d.BETA, 180.0 - alpha);
  }
  EXPECT_NEAR(d.U, 16.4, 0.05);
  EXPECT_FALSE(d.FALLA);
  EXPECT_EQ(gfx::beeps().size(), beeps0);
  const double a_fin = puente4::FIN_DE_CONMUTACION(162.0, L, I, V);
  EXPECT_TRUE(U_4_MODINV::DETECTAR(d, 162.0, a_fin, 0.5));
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
  for (double alpha : {150.0, 130.0, 120.0}) {
    U_4_MODINV::DETECTAR(d, alpha, puente4::FIN_DE_CONMUTACION(alpha, L, I, V), 0.6);
    EXPECT_TRUE(d.FALLA) << alpha;
    EXPECT_DOUBLE_EQ(d.GAMA, gama_falla);
  }
  U_4_MODINV::DETECTAR(d, 118.0, puente4::FIN_DE_CONMUTACION(118.0, L, I, V), 0.7);
  EXPECT_FALSE(d.FALLA);
  // Down from 180 in steps of 2: never a failure.
  U_4_MODINV::Deteccion abajo;
  for (double alpha = 180.0; alpha >= 90.0; alpha -= 2.0)
    EXPECT_FALSE(U_4_MODINV::DETECTAR(abajo, alpha, puente4::FIN_DE_CONMUTACION(alpha, L, I, V), 0.0)) << alpha;
  EXPECT_EQ(gfx::beeps().size(), beeps0 + 1);
}

// The first step cannot report a failure, whatever the angle (ALPHA_VIEJO starts at 300).
TEST(Puente4, PrimerPasoSinFalla) {
  U_4_MODINV::Deteccion d;
  EXPECT_FALSE(U_4_MODINV::DETECTAR(d, 180.0, puente4::FIN_DE_CONMUTACION(180.0, 0.1, 1, 311), 0.0));
  EXPECT_FALSE(d.FALLA);
}

}  // namespace
