// Tests of the 1-2-5 axis scaler.
#include <gtest/gtest.h>

#include <cmath>

#include "mat/autoesca.h"

namespace {

// Checks the axis scaler in two ways: fixed ranges with known ends, step and count, and a sweep of
// ranges where only the general properties are tested. Each fixed case goes through ESCALA125N,
// which overwrites its arguments, so the inputs are copied first and the results compared with the
// want_ values. A last test covers the logarithm, power and rounding helpers on their own.
struct CasoEscala {
  double x1, x2;
  int32_t n;
  int32_t modo;
  double want_x1, want_x2, want_dx;
  int32_t want_n;
};

TEST(Escala125n, Casos) {
  const CasoEscala casos[] = {
      // Covering mode.
      {0, 10, 8, 1, 0, 10, 2, 5},
      {0.13, 0.97, 8, 1, 0, 1.0, 0.2, 5},
      {-3, 7, 8, 1, -4, 8, 2, 6},
      {10, 0, 8, 1, 0, 10, 2, 5},              // reversed ends
      {3, 3, 8, 1, 3.0, 3.35, 0.05, 7},        // empty range widened to 3 .. 3.3
      {0, 0, 8, 1, 0, 1.2e-10, 2e-11, 6},      // empty range at 0 widened to 1e-10
      {-96.2, 0, 8, 1, -100, 0, 20, 5},
      {0, 311.0 * 311.0 / 2, 8, 1, 0, 50000, 10000, 5},
      // Inside mode.
      {0.13, 0.97, 8, 0, 0.2, 0.9, 0.1, 7},
      {0, 10, 8, 2, 0, 10, 1, 10},
  };
  for (const CasoEscala& c : casos) {
    double x1 = c.x1, x2 = c.x2, dx = 0;
    int32_t n = c.n;
    autoesca::ESCALA125N(x1, x2, dx, n, c.modo);
    SCOPED_TRACE(::testing::Message() << "range " << c.x1 << " .. " << c.x2 << ", N " << c.n
                                      << ", mode " << c.modo);
    // The tolerance follows the step, so the case with step 2e-11 is tested as strictly as the one
    // with step 10000.
    const double tol = 1e-12 * std::fabs(c.want_dx);
    EXPECT_NEAR(dx, c.want_dx, tol);
    EXPECT_NEAR(x1, c.want_x1, tol);
    EXPECT_NEAR(x2, c.want_x2, tol);
    EXPECT_EQ(n, c.want_n);
    EXPECT_NEAR(x2, x1 + n * dx, tol);
  }
}

TEST(Escala125n, LaEscalaCubreOQuedaDentro) {
  // Over many ranges: covering axes contain the data, inside axes lie within it, and the
  // step is always 1, 2 or 5 times a power of ten.
  for (double lo = -7.3; lo < 5; lo += 1.37) {
    // The start scales with the width, so the sweep has ranges on both sides of zero and, at lo
    // near -0.45, ranges that straddle it.
    for (double ancho : {0.0123, 0.9, 4.4, 77.0, 1234.5}) {
      for (int32_t modo : {1, 0}) {
        double x1 = lo * ancho, x2 = x1 + ancho, dx = 0;
        int32_t n = 8;
        autoesca::ESCALA125N(x1, x2, dx, n, modo);
        // The call has replaced x1 and x2, so the data range is computed again.
        const double d1 = lo * ancho, d2 = d1 + ancho, eps = 1e-9 * ancho;
        if (modo == 1) {
          EXPECT_LE(x1, d1 + eps);
          EXPECT_GE(x2, d2 - eps);
        } else {
          EXPECT_GE(x1, d1 - eps);
          EXPECT_LE(x2, d2 + eps);
        }
        // Divides out the power of ten: 0.2 / 0.1 gives 2. The 1e-9 keeps a logarithm just below
        // an integer from dropping a decade, which would give 10 instead of 1.
        const double mant = dx / std::pow(10.0, std::floor(std::log10(dx) + 1e-9));
        EXPECT_TRUE(std::fabs(mant - 1) < 1e-9 || std::fabs(mant - 2) < 1e-9 ||
                    std::fabs(mant - 5) < 1e-9)
            << "step " << dx;
      }
    }
  }
}

TEST(Escala125n, Auxiliares) {
  EXPECT_NEAR(autoesca::LOG(1000.0), 3.0, 1e-15);
  EXPECT_NEAR(autoesca::EXP10(-2.0), 0.01, 1e-17);
  EXPECT_EQ(autoesca::INTINF(-2.5), -3);
  EXPECT_EQ(autoesca::INTINF(2.0), 2);
  EXPECT_EQ(autoesca::INTSUP(-2.5), -2);
  EXPECT_EQ(autoesca::INTSUP(2.000001), 3);
  EXPECT_EQ(autoesca::INTSUP(NAN), 0);
  EXPECT_EQ(autoesca::INTINF(1e300), INT64_MAX);
}

}  // namespace
