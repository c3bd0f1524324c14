// test_ch3_puente3 - the shared bridge module: firing rule, valve currents by node plan,
// label rules, mean-value corrections and the arc-cosine command.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/simul4.h"
#include "engine/variable.h"
#include "experiments/ch3/puente3.h"
#include "experiments/ch3/u_zarvel36.h"

namespace {

using puente3::Conmutacion;

// ---------------------------------------------------------------- firing
// Is the angle (degrees, any turn) inside [desde, hasta] taken modulo 360?
bool dentro(double angulo, double desde, double hasta) {
  const double a = std::fmod(angulo - desde + 720.0, 360.0);
  return a <= std::fmod(hasta - desde + 720.0, 360.0);
}

class Puente3Compuerta : public testing::TestWithParam<double> {};

// Thyristor K's gate is on from ALPHA + 30 + (K - 1)*60 to 210 + (K - 1)*60 degrees of
// phase R. Checked over two periods, a quarter degree apart, away from the two edges.
TEST_P(Puente3Compuerta, AbreEnAlphaMas30YCierraEn210) {
  const double alpha = GetParam();
  for (int32_t K = 1; K <= 6; ++K) {
    const double desde = alpha + 30.0 + (K - 1) * 60.0, hasta = 210.0 + (K - 1) * 60.0;
    int encendidos = 0;
    for (double g = 0.125; g < 720.0; g += 0.25) {
      if (std::fabs(std::remainder(g - desde, 360.0)) < 0.01 ||
          std::fabs(std::remainder(g - hasta, 360.0)) < 0.01)
        continue;
      const bool esperado = dentro(g, desde, hasta);
      encendidos += esperado;
      ASSERT_EQ(puente3::COMPUERTA(K, alpha, g / 18000.0), esperado)
          << "K = " << K << ", alpha = " << alpha << ", angle = " << g;
    }
    EXPECT_NEAR(encendidos * 0.25, 2.0 * (180.0 - alpha), 0.5) << "K = " << K;
  }
}

INSTANTIATE_TEST_SUITE_P(Alphas, Puente3Compuerta, testing::Values(0.0, 30.0, 90.0, 150.0, 170.0));

TEST(Puente3Compuerta, EnLosBordesDeLaVentana) {
  // ALPHA = 0: T1 opens exactly at its natural commutation point, 30 degrees.
  EXPECT_FALSE(puente3::COMPUERTA(1, 0.0, 29.9 / 18000.0));
  EXPECT_TRUE(puente3::COMPUERTA(1, 0.0, 30.1 / 18000.0));
  // ALPHA = 170: T1 opens at 200 and closes at 210 degrees.
  EXPECT_FALSE(puente3::COMPUERTA(1, 170.0, 199.9 / 18000.0));
  EXPECT_TRUE(puente3::COMPUERTA(1, 170.0, 200.1 / 18000.0));
  EXPECT_TRUE(puente3::COMPUERTA(1, 170.0, 209.9 / 18000.0));
  EXPECT_FALSE(puente3::COMPUERTA(1, 170.0, 210.1 / 18000.0));
}

// The gate is decided by the sine and cosine of the valve's phase: sin >= -cos(ALPHA) and
// cos >= 0. The answer must be that of the two functions at every instant, also a hair
// from either edge of the window (where a decision read from the angle alone could err),
// at every angle of the table (both ends included) and far into a run.
TEST(Puente3Compuerta, LaMismaQueElSenoYElCosenoJuntoALosBordes) {
  const double w = puente3::W, sexrad = puente3::SEXRAD;
  const double alphas[] = {0.0, 1e-9, 0.2, 30.0, 78.6, 90.0, 150.0, 179.8, 180.0};
  const double vueltas[] = {0.0, 1.0, 7.0, 1000.0, 15000.0};  // periods before the instant
  const double cerca[] = {0.0, 1e-15, 1e-12, 1e-9, 3e-8, 1e-7, 9.9e-7, 1e-6, 1.01e-6, 1e-5, 1e-3};
  for (const double alpha : alphas) {
    const double vref = -std::cos(alpha * sexrad);
    const double bordes[] = {std::asin(vref), 3.141592653589793 / 2.0};
    for (int32_t K = 1; K <= 6; ++K) {
      const double fase = puente3::DESFASE_S + (K - 1) * 3.141592653589793 / 3.0;
      for (const double n : vueltas) {
        for (const double borde : bordes) {
          for (const double d : cerca) {
            for (const double signo : {-1.0, 1.0}) {
              const double T = (borde + signo * d + fase + 2.0 * 3.141592653589793 * n) / w;
              const double theta = w * T - puente3::DESFASE_S - (K - 1) * 3.141592653589793 / 3.0;
              const bool esperado = std::sin(theta) >= vref && std::cos(theta) >= 0.0;
              ASSERT_EQ(puente3::COMPUERTA(K, alpha, T), esperado)
                  << "K = " << K << ", alpha = " << alpha << ", T = " << T << ", theta = " << theta;
            }
          }
        }
      }
      // And a whole period a thousandth of a degree apart.
      for (double g = 0.0; g < 360.0; g += 0.001) {
        const double T = (g * sexrad + fase) / w;
        const double theta = w * T - puente3::DESFASE_S - (K - 1) * 3.141592653589793 / 3.0;
        ASSERT_EQ(puente3::COMPUERTA(K, alpha, T), std::sin(theta) >= vref && std::cos(theta) >= 0.0)
            << "K = " << K << ", alpha = " << alpha << ", angle = " << g;
      }
    }
  }
}

// ---------------------------------------------------------------- measured quantities
// Node voltages chosen so that every shunt carries a different current.
class Puente3Plan : public testing::Test {
 protected:
  void SetUp() override {
    simul4::reset_engine();
    for (int32_t k = 0; k <= 24; ++k) variable::V[k] = 0.0;
  }
};

TEST_F(Puente3Plan, CorrientesDelPuenteSensado) {
  using variable::V;
  // Phases 1, 2, 3; upper shunts to 4, 5, 6; lower shunts to 8, 9, 10.
  V[1] = 100.0, V[2] = 200.0, V[3] = 300.0;
  V[4] = 100.0 - 0.001, V[5] = 200.0 - 0.003, V[6] = 300.0 - 0.005;  // iT1, iT3, iT5
  V[8] = 100.0 + 0.004, V[9] = 200.0 + 0.006, V[10] = 300.0 + 0.002;  // iT4, iT6, iT2
  const auto i = puente3::CORRIENTES(puente3::PLAN_SENSADO, 0.001);
  const double esperadas[6] = {1.0, 2.0, 3.0, 4.0, 5.0, 6.0};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(i[k], esperadas[k], 1e-6) << "iT" << k + 1;
  EXPECT_NEAR(puente3::CORRIENTE_FASE_R(puente3::PLAN_SENSADO, 0.001), 1.0 - 4.0, 1e-6);
}

TEST_F(Puente3Plan, CorrienteDeFaseConUnSoloSensor) {
  using variable::V;
  V[4] = 50.0, V[8] = 50.0 - 0.007;  // phase R feeds T1 and T4 through one shunt
  EXPECT_NEAR(puente3::CORRIENTE_FASE_R(puente3::PLAN_CARGA_LER_SENSADO_R, 0.001), 7.0, 1e-6);
}

TEST_F(Puente3Plan, TensionesDeLinea) {
  using variable::V;
  V[4] = 10.0, V[5] = 3.0, V[6] = -4.0;
  const auto u = puente3::TENSIONES_DE_LINEA(puente3::PLAN_CARGA_LER);
  const double esperadas[6] = {7.0, 7.0, -14.0, -7.0, -7.0, 14.0};  // RS ST TR SR TS RT
  for (int k = 0; k < 6; ++k) EXPECT_DOUBLE_EQ(u[k], esperadas[k]) << k;
}

TEST(Puente3Bloque, SoloEncendidoOApagado) {
  EXPECT_EQ(puente3::BLOQUE_ENCENDIDO(8.0), 0.0);
  EXPECT_EQ(puente3::BLOQUE_ENCENDIDO(8.01), 10.0);
  EXPECT_EQ(puente3::BLOQUE_ENCENDIDO(10.0), 10.0);
  EXPECT_EQ(puente3::BLOQUE_ENCENDIDO(-10.0), 0.0);
}

// ---------------------------------------------------------------- labels
TEST(Puente3Etiquetas, JuegoSegunAlphaEnLaCargaResistiva) {
  struct Caso {
    double alpha;
    Conmutacion juego;
  };
  const Caso casos[] = {{0.0, Conmutacion::FLECHAS},   {60.0, Conmutacion::FLECHAS},
                        {60.99, Conmutacion::FLECHAS}, {61.0, Conmutacion::PARES},
                        {120.99, Conmutacion::PARES},  {121.0, Conmutacion::NINGUNA},
                        {170.0, Conmutacion::NINGUNA}};
  for (const auto& c : casos)
    EXPECT_EQ(puente3::CONMUTACION_RESISTIVA(c.alpha), c.juego) << "alpha = " << c.alpha;
  EXPECT_STREQ(puente3::TEXTO_DE_CONMUTACION(Conmutacion::FLECHAS, 0), "5->1");
  EXPECT_STREQ(puente3::TEXTO_DE_CONMUTACION(Conmutacion::FLECHAS, 5), "4->6");
  EXPECT_STREQ(puente3::TEXTO_DE_CONMUTACION(Conmutacion::PARES, 0), "1 y 6");
  EXPECT_STREQ(puente3::TEXTO_DE_CONMUTACION(Conmutacion::PARES, 3), "3 y 4");
}

TEST(Puente3Etiquetas, LimitesDe345Y340) {
  EXPECT_EQ(puente3::LIMITE_DE_ETIQUETA(Conmutacion::FLECHAS), 345.0);
  EXPECT_EQ(puente3::LIMITE_DE_ETIQUETA(Conmutacion::PARES), 340.0);
  struct Caso {
    int32_t indice;  // label tied to 20, 80, 140, 200, 260, 320 + ALPHA
    double alpha, limite;
    double angulo;  // -1: not drawn
  };
  const Caso casos[] = {
      {3, 144.0, 345.0, 344.0},  // "2->4" just below its limit
      {3, 145.0, 345.0, -1.0},   // at the limit: not drawn
      {3, 160.0, 345.0, -1.0},   // exactly 360: not drawn
      {3, 161.0, 345.0, 1.0},    // past 360: drawn at the start of the period
      {3, 139.0, 340.0, 339.0},  // "3 y 4" just below its limit
      {3, 140.0, 340.0, -1.0},
      {3, 142.0, 340.0, -1.0},   // between 340 and 345: the pair label is not drawn
      {5, 24.0, 345.0, 344.0},   // "4->6"
      {5, 30.0, 345.0, -1.0},
      {5, 50.0, 345.0, 10.0},
      {4, 90.0, 340.0, -1.0},    // "4 y 5" at 350
      {4, 110.0, 340.0, 10.0},
      {2, 170.0, 345.0, 310.0},  // the first three never reach the limit
      {0, 0.0, 345.0, 20.0},
  };
  for (const auto& c : casos) {
    const auto a = puente3::ANGULO_DE_ETIQUETA(c.indice, c.alpha, c.limite);
    if (c.angulo < 0.0) {
      EXPECT_FALSE(a.has_value()) << "label " << c.indice << " at alpha " << c.alpha;
    } else {
      ASSERT_TRUE(a.has_value()) << "label " << c.indice << " at alpha " << c.alpha;
      EXPECT_NEAR(*a, c.angulo, 1e-9) << "label " << c.indice << " at alpha " << c.alpha;
    }
  }
}

// ---------------------------------------------------------------- mean-value corrections
TEST(Puente3Correccion, MediaEntreMenos2Y2SeMuestraComoCero) {
  EXPECT_EQ(puente3::CERO_CERCA_DE_CERO(445.0, -2.0), -2.0);
  EXPECT_EQ(puente3::CERO_CERCA_DE_CERO(445.0, -1.99), 0.0);
  EXPECT_EQ(puente3::CERO_CERCA_DE_CERO(445.0, 1.99), 0.0);
  EXPECT_EQ(puente3::CERO_CERCA_DE_CERO(445.0, 2.0), 2.0);
  EXPECT_EQ(puente3::CERO_CERCA_DE_CERO(0.0, 257.2), 257.2);
}

// ---------------------------------------------------------------- arc-cosine command
TEST(Zarvel36ArcoCoseno, AlphaEsArcoCosenoDeUref) {
  EXPECT_EQ(U_ZARVEL36::ALPHA_DE_UREF(0.0), 90.0);
  for (double u : {-0.99, -0.87, -0.5, -0.03, 0.03, 0.5, 0.87, 0.99})
    EXPECT_NEAR(U_ZARVEL36::ALPHA_DE_UREF(u), std::acos(u) * 180.0 / M_PI, 1e-9) << "u = " << u;
  EXPECT_NEAR(U_ZARVEL36::ALPHA_DE_UREF(0.99), 8.109, 0.001);
  EXPECT_NEAR(U_ZARVEL36::ALPHA_DE_UREF(-0.99), 171.891, 0.001);
}

}  // namespace
