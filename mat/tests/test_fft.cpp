// Tests of the forward real FFT (wRFFTI01 plan, Wrfftf01 transform) against a plain DFT
// in long double and against FFTW.
#include <fftw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "mat/wrfftf01.h"
#include "mat/wrffti01.h"

namespace {

// Coefficients as FFTF returns them, addressed from 1 (entry 0 unused).
struct Coeficientes {
  double a0 = 0.0;
  std::vector<double> a, b;
};

// Runs FFTF on samples x (0-based here) through a 1-based copy.
Coeficientes transformar(const std::vector<double>& x) {
  const int32_t n = static_cast<int32_t>(x.size());
  // Must come before FFTF, which takes its length, factors, twiddles and work arrays from the
  // plan.
  wRFFTI01::INIT(n);
  std::vector<double> r(n + 1, 0.0);
  std::copy(x.begin(), x.end(), r.begin() + 1);
  const std::vector<double> r_antes = r;
  Coeficientes c;
  // Index n / 2 must be valid, hence the extra entry. The zeros also give a defined value to
  // entries that FFTF does not write.
  c.a.assign(n / 2 + 1, 0.0);
  c.b.assign(n / 2 + 1, 0.0);
  Wrfftf01::FFTF(r.data(), c.a0, c.a.data(), c.b.data());
  EXPECT_EQ(r, r_antes) << "FFTF changed its input, N = " << n;
  return c;
}

// The definition, summed in long double.
Coeficientes dft(const std::vector<double>& x) {
  const size_t n = x.size();
  Coeficientes c;
  c.a.assign(n / 2 + 1, 0.0);
  c.b.assign(n / 2 + 1, 0.0);
  long double s = 0;
  for (double v : x) s += v;
  c.a0 = static_cast<double>(s / n);
  const long double dos_pi = 2 * std::numbers::pi_v<long double>;
  for (size_t k = 1; k <= n / 2; ++k) {
    long double sc = 0, ss = 0;
    for (size_t j = 0; j < n; ++j) {
      // Reducing k * j modulo n keeps the angle below one turn, so large products lose no
      // precision. With n = 8, k = 3 and j = 5, 15 becomes 7, or 7/8 of a turn.
      const long double ang = dos_pi * static_cast<long double>((k * j) % n) / n;
      sc += x[j] * std::cos(ang);
      ss += x[j] * std::sin(ang);
    }
    // For even n the top bin is its own mirror, so it is counted once rather than doubled, and its
    // sine is zero at every sample.
    const bool nyquist = n % 2 == 0 && k == n / 2;
    c.a[k] = static_cast<double>((nyquist ? 1.0L : 2.0L) * sc / n);
    c.b[k] = nyquist ? 0.0 : static_cast<double>(2.0L * ss / n);
  }
  return c;
}

// The fixed seed makes a failure repeatable. Samples lie within -100 and 100, a bound the FFTW
// test uses as its scale.
std::vector<double> aleatoria(size_t n, unsigned semilla) {
  std::mt19937 gen(semilla);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> x(n);
  for (double& v : x) v = 100.0 * u(gen);
  return x;
}

// Compares every coefficient; tolerance relative to the signal's size (its largest sample).
void comparar(const Coeficientes& got, const Coeficientes& want, size_t n, double escala,
              double tol) {
  const double lim = tol * escala;
  EXPECT_NEAR(got.a0, want.a0, lim) << "A0, N = " << n;
  for (size_t k = 1; k <= n / 2; ++k) {
    EXPECT_NEAR(got.a[k], want.a[k], lim) << "A[" << k << "], N = " << n;
    // For n = 2 FFTF returns before writing B, so B[1] is not one of its results.
    if (n != 2) {
      EXPECT_NEAR(got.b[k], want.b[k], lim) << "B[" << k << "], N = " << n;
    }
  }
}

// The run from 1 to 64 includes the special cases 1 and 2 and prime lengths that need the general
// radix. The longer ones add deep factorizations such as 243 = 3^5 and 343 = 7^3.
std::vector<int32_t> longitudes_dft() {
  std::vector<int32_t> ls;
  for (int32_t n = 1; n <= 64; ++n) ls.push_back(n);
  for (int32_t n : {128, 512, 1024, 2048, 1000, 243, 343, 2 * 11 * 13}) ls.push_back(n);
  return ls;
}

class FftContraDft : public ::testing::TestWithParam<int32_t> {};

TEST_P(FftContraDft, CoincideConLaDefinicion) {
  const int32_t n = GetParam();
  const std::vector<double> x = aleatoria(n, 1000u + n);
  // Compares magnitudes, so a large negative sample can set the scale; the outer abs then removes
  // its sign.
  const double escala = std::abs(*std::max_element(
      x.begin(), x.end(), [](double p, double q) { return std::abs(p) < std::abs(q); }));
  comparar(transformar(x), dft(x), n, escala, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(TodasLasLongitudes, FftContraDft, ::testing::ValuesIn(longitudes_dft()),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                           // Test names may not begin as bare text of another kind here: the
                           // prefix and the length together give each case a distinct name, as no
                           // length is listed twice.
                           return "N" + std::to_string(info.param);
                         });

// The same transform after the plan of another length was in between (the plan is
// rebuilt, not patched) and twice in a row on the same plan.
TEST(FftPlan, ReusoYCambioDeLongitud) {
  const std::vector<double> x = aleatoria(360, 7);
  const Coeficientes primero = transformar(x);
  // The address of the twiddle buffer serves as the plan's identity: a reallocation would normally
  // show as a different pointer.
  const double* wa = wRFFTI01::WAPTR.data();
  wRFFTI01::INIT(360);
  EXPECT_EQ(wRFFTI01::WAPTR.data(), wa) << "INIT with the same length must keep the plan";
  const Coeficientes segundo = transformar(x);
  // A length of 49 replaces the shared plan, so the next transform of 360 samples has to build its
  // own again.
  transformar(aleatoria(49, 8));
  EXPECT_EQ(wRFFTI01::N, 49);
  EXPECT_EQ(wRFFTI01::IFACPTR[1], 49);
  EXPECT_EQ(wRFFTI01::CPTR.size(), 49u);
  const Coeficientes tercero = transformar(x);
  // Exact equality is intended: the same plan and input go through the same operations, so even
  // the rounding must agree.
  EXPECT_EQ(primero.a, segundo.a);
  EXPECT_EQ(primero.a, tercero.a);
  EXPECT_EQ(primero.b, tercero.b);
  wRFFTI01::DONE();
  EXPECT_EQ(wRFFTI01::N, 0);
  EXPECT_TRUE(wRFFTI01::WAPTR.empty());
}

struct CasoFactores {
  int32_t n;
  std::vector<int32_t> factores;
};

// RFFTF1 applies the factors from last to first, so the order matters as well as the product. For
// 1000 the passes run 5, 5, 5, 4, 2, and the odd radices see only an odd IDO.
TEST(FftPlan, Factorizaciones) {
  const CasoFactores casos[] = {
      {8, {2, 4}},
      {2048, {2, 4, 4, 4, 4, 4}},
      {6, {2, 3}},
      {1024, {4, 4, 4, 4, 4}},
      {2 * 11 * 13, {2, 11, 13}},
      {1000, {2, 4, 5, 5, 5}},
      {343, {7, 7, 7}},
      {45, {3, 3, 5}},
  };
  for (const CasoFactores& c : casos) {
    wRFFTI01::INIT(c.n);
    // Entry 1 holds the length, entry 2 the number of factors, and the factors start at entry 3.
    const wRFFTI01::VITYPE& f = wRFFTI01::IFACPTR;
    EXPECT_EQ(f[1], c.n);
    // Stops the test on a wrong count, before the loop reads factors that may not exist.
    ASSERT_EQ(f[2], static_cast<int32_t>(c.factores.size())) << "N = " << c.n;
    for (size_t k = 0; k < c.factores.size(); ++k)
      EXPECT_EQ(f[k + 3], c.factores[k]) << "factor " << k + 1 << " of " << c.n;
  }
}

TEST(FftEjemplos, ImpulsoDeOchoMuestras) {
  // With only sample 0 set, every cosine is 1 and every sine 0: the mean is 1/8, the paired bins
  // 2/8 and the top bin 1/8. These are exact in binary, so no tolerance is needed.
  const Coeficientes c = transformar({1, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(c.a0, 0.125);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(c.a[k], 0.25) << "A[" << k << "]";
  EXPECT_EQ(c.a[4], 0.125);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(c.b[k], 0.0) << "B[" << k << "]";
}

TEST(FftEjemplos, CosenoDeOchoMuestras) {
  std::vector<double> x(8);
  for (int j = 0; j < 8; ++j) x[j] = std::cos(2 * std::numbers::pi * j / 8);
  const Coeficientes c = transformar(x);
  EXPECT_NEAR(c.a0, 0.0, 1e-15);
  // The squared cosine sums to 4 over eight samples, and 2/8 of that is 1.
  EXPECT_NEAR(c.a[1], 1.0, 1e-15);
  for (int k = 2; k <= 4; ++k) EXPECT_NEAR(c.a[k], 0.0, 1e-15) << "A[" << k << "]";
  for (int k = 1; k <= 4; ++k) EXPECT_NEAR(c.b[k], 0.0, 1e-15) << "B[" << k << "]";
}

TEST(FftEjemplos, LongitudesUnoYDos) {
  const Coeficientes uno = transformar({3.5});
  EXPECT_EQ(uno.a0, 3.5);
  // The mean is (3 + 1) / 2 = 2 and the alternating part (3 - 1) / 2 = 1.
  const Coeficientes dos = transformar({3.0, 1.0});
  EXPECT_EQ(dos.a0, 2.0);
  EXPECT_EQ(dos.a[1], 1.0);
}

// The lengths of the simulations' memories, against FFTW's real-to-complex transform.
TEST(FftContraFftw, LongitudesDeLasSimulaciones) {
  for (int n : {128, 256, 512, 1024, 2048}) {
    const std::vector<double> x = aleatoria(n, 99u + n);
    std::vector<double> in(x);
    fftw_complex* out = fftw_alloc_complex(n / 2 + 1);
    fftw_plan plan = fftw_plan_dft_r2c_1d(n, in.data(), out, FFTW_ESTIMATE);
    fftw_execute(plan);
    Coeficientes want;
    want.a.assign(n / 2 + 1, 0.0);
    want.b.assign(n / 2 + 1, 0.0);
    want.a0 = out[0][0] / n;
    for (int k = 1; k < n / 2; ++k) {
      want.a[k] = 2.0 * out[k][0] / n;
      // FFTW uses a negative exponent and does not normalize, so its imaginary part is minus the
      // sine sum; hence the sign change and the division by n.
      want.b[k] = -2.0 * out[k][1] / n;
    }
    want.a[n / 2] = out[n / 2][0] / n;
    fftw_destroy_plan(plan);
    fftw_free(out);
    comparar(transformar(x), want, n, 100.0, 1e-13);
  }
}

}  // namespace
