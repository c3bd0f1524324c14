// test_apend - the appendices: the harmonics that the spectrum shows, relative to the
// fundamental, against the Fourier series of each function written here from its shape.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <functional>

#include "experiments/apend/apend.h"
#include "experiments/apend/u_apend01.h"
#include "experiments/apend/u_apend02.h"
#include "experiments/tests/test_ch3_lote.h"

namespace {

constexpr double PI = 3.141592653589793;

// RMS value of harmonics 0..25 of f (one period over theta in [0, 2 pi)), by the midpoint
// rule on a fine grid, each as a fraction of the fundamental's.
std::array<double, 26> serie_de_fourier(const std::function<double(double)>& f) {
  constexpr int n = 1 << 16;
  std::array<double, 26> a{}, b{}, rel{};
  for (int i = 0; i < n; ++i) {
    const double th = 2 * PI * (i + 0.5) / n;
    const double v = f(th);
    for (int k = 0; k <= 25; ++k) {
      a[k] += v * std::cos(k * th);
      b[k] += v * std::sin(k * th);
    }
  }
  std::array<double, 26> rms{};
  rms[0] = std::fabs(a[0] / n);
  for (int k = 1; k <= 25; ++k) rms[k] = std::hypot(a[k], b[k]) * 2 / n / std::sqrt(2.0);
  for (int k = 0; k <= 25; ++k) rel[k] = rms[k] / rms[1];
  return rel;
}

// The same for the N samples f(2 pi k / N) that a memory of N points over one period holds.
std::array<double, 26> serie_muestreada(const std::function<double(double)>& f, int n) {
  std::array<double, 26> a{}, b{}, rel{};
  for (int i = 0; i < n; ++i) {
    const double th = 2 * PI * i / n;
    const double v = f(th);
    for (int k = 0; k <= 25; ++k) {
      a[k] += v * std::cos(k * th);
      b[k] += v * std::sin(k * th);
    }
  }
  std::array<double, 26> rms{};
  rms[0] = std::fabs(a[0] / n);
  for (int k = 1; k <= 25; ++k) rms[k] = std::hypot(a[k], b[k]);
  for (int k = 0; k <= 25; ++k) rel[k] = rms[k] / rms[1];
  return rel;
}

double grados(double th) { return th * 180.0 / PI; }

// The four functions of the selector, from their shapes.
double seno(double th) { return std::sin(th); }
// Blocks of 120 degrees, +1 from 30 to 150 and -1 from 210 to 330.
double signo_de_bloque(double th) {
  const double g = grados(th);
  if (g >= 30 && g < 150) return 1.0;
  if (g >= 210 && g < 330) return -1.0;
  return 0.0;
}
double seno_recortado(double th) { return signo_de_bloque(th) == 0.0 ? 0.0 : std::sin(th); }
// A bridge's phase current with the commutation ripple: within a block, the cosine of the
// distance to the nearer of the two peaks, 30 degrees from each end.
double corriente_de_fase(double th) {
  const double s = signo_de_bloque(th);
  if (s == 0.0) return 0.0;
  const double g = s > 0 ? grados(th) : grados(th) - 180.0;
  const double d = std::min(std::fabs(g - 60.0), std::fabs(g - 120.0));
  return s * std::cos(d * PI / 180.0);
}

// The oracles and the unit agree harmonic by harmonic within `tolerancia` (fractions of
// the fundamental); every value finite.
void comparar(const std::array<double, 26>& esperado, double tolerancia, const char* que) {
  for (int k = 0; k <= 25; ++k) {
    ASSERT_TRUE(std::isfinite(apend::ARMONICOS[k])) << "harmonic " << k;
    EXPECT_NEAR(apend::ARMONICOS[k], esperado[k], tolerancia) << que << ", harmonic " << k;
  }
}

// The memory holds 128 samples of the period: the spectrum is the Fourier series of those
// samples (the whole chain, source, engine, memory and FFT, reproduces it to 1e-3), and
// it stays within 2 % of the fundamental of the continuous series (each edge falls within
// half a sample, 1.4 degrees, and harmonics above 64 fold back).
void comparar_con_la_serie(const std::function<double(double)>& f) {
  comparar(serie_muestreada(f, apend::NPUNTOS), 1e-3, "128-sample series");
  comparar(serie_de_fourier(f), 0.02, "continuous series");
}

// The tallest bar of the spectrum frame in red (the odd harmonics) stands for the
// fundamental, 100 % on a scale of 120 %.
void el_fundamental_se_dibuja() {
  const traxp::CUADRO& c = traxp::CANAL[1];
  const auto& fb = gfx::framebuffer();
  int mas_alta = 0;
  for (int x = c.XP1 + 1; x < c.XP2; ++x) {
    int n = 0;
    for (int y = c.YP1 + 1; y < c.YP2; ++y) n += fb[static_cast<size_t>(y) * ch3_lote::ANCHO + x] == traxp::ROJO;
    mas_alta = std::max(mas_alta, n);
  }
  EXPECT_NEAR(mas_alta, (c.YP2 - c.YP1) * 100.0 / 120.0, 3.0);
}

class Funciones01 : public testing::TestWithParam<int> {};

TEST_P(Funciones01, ArmonicosSegunSuSerieDeFourier) {
  const int f = GetParam();
  ch3_lote::correr(U_APEND01::RUN_APEND01, 2, {{"NUMERODEFUNCION", double(f)}});
  EXPECT_EQ(U_APEND01::NFUNCION, f);
  const std::function<double(double)> funciones[] = {seno, signo_de_bloque, seno_recortado, corriente_de_fase};
  comparar_con_la_serie(funciones[f]);
  el_fundamental_se_dibuja();
}
INSTANTIATE_TEST_SUITE_P(Selector, Funciones01, testing::Values(0, 1, 2, 3));

// The alternating pulse of half-width ta: -1 around the start of the period, +1 around
// its middle.
double pulso(double th, double ta) {
  const double t = th / (2 * PI) * 0.02;
  if (t < ta) return -1;
  if (t < 0.01 - ta) return 0;
  if (t < 0.01 + ta) return 1;
  if (t < 0.02 - ta) return 0;
  return -1;
}

class Pulso02 : public testing::TestWithParam<double> {};

// From the narrowest pulse (36 degrees) to the square wave: the odd harmonics of the
// pulse are |sin(n w ta)| / (n |sin(w ta)|) of the fundamental, the even ones vanish.
TEST_P(Pulso02, ArmonicosSegunSuSerieDeFourier) {
  const double ms = GetParam();
  ch3_lote::correr(U_APEND02::RUN_APEND02, 2, {{"T", ms}});
  const double ta = ms * 0.001;
  EXPECT_DOUBLE_EQ(U_APEND02::TACTUAL, ta);
  comparar_con_la_serie([ta](double th) { return pulso(th, ta); });
  const double wt = 2 * PI * 50 * ta;
  for (int n = 1; n <= 7; n += 2) {
    EXPECT_NEAR(apend::ARMONICOS[n], std::fabs(std::sin(n * wt)) / (n * std::fabs(std::sin(wt))), 0.02)
        << "harmonic " << n;
  }
  el_fundamental_se_dibuja();
}
INSTANTIATE_TEST_SUITE_P(Anchos, Pulso02, testing::Values(1.0, 2.5, 3.3, 5.0));

}  // namespace
