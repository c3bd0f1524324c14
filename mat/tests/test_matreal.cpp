// Tests of matreal (vector and matrix classes, the ESCALER solver) and xmatdefs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <vector>

#include "mat/matreal.h"
#include "mat/xmatdefs.h"

using matreal::TMATR;
using matreal::TVECTR;

namespace {

using Dense = std::vector<std::vector<double>>;

// Builds a heap matrix from 0-based rows, shifting both indices by one. The caller must release it
// with FREE. At least one row is required, because the column count is taken from a[0], and no row
// may be longer than that.
TMATR* make(const Dense& a) {
  TMATR* m = TMATR::CREATE_INIT(static_cast<int32_t>(a.size()), static_cast<int32_t>(a[0].size()));
  for (size_t k = 0; k < a.size(); ++k)
    for (size_t j = 0; j < a[k].size(); ++j) m->PON_E(k + 1, j + 1, a[k][j]);
  return m;
}

// Independent oracle: the determinant by cofactor expansion along the first row.
double cofactor_det(const Dense& a) {
  const size_t n = a.size();
  // Ends the recursion. The cost grows factorially, which is acceptable for the matrices of up to
  // four rows used here.
  if (n == 1) return a[0][0];
  double det = 0.0;
  for (size_t c = 0; c < n; ++c) {
    Dense minor;
    for (size_t r = 1; r < n; ++r) {
      std::vector<double> row;
      for (size_t j = 0; j < n; ++j)
        if (j != c) row.push_back(a[r][j]);
      minor.push_back(row);
    }
    // Signs alternate along the first row. For {{0, 2}, {3, 1}} the sum is 0 * 1 - 2 * 3 = -6.
    det += ((c % 2 == 0) ? 1.0 : -1.0) * a[0][c] * cofactor_det(minor);
  }
  return det;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TVECTR
// ---------------------------------------------------------------------------------------

TEST(TVectR, CreatesZerosAndKeepsEntryZeroOutOfEveryOperation) {
  TVECTR* v = TVECTR::CREATE_INIT(4);
  ASSERT_EQ(v->N, 4);
  ASSERT_EQ(v->PV.size(), 5u);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(v->E(k), 0.0);
  // A marker in the unused entry: if a loop started at 0, the last check of this test would no
  // longer find 42.
  v->PV[0] = 42.0;
  v->UNOS();
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(v->E(k), 1.0);
  v->PON_E(2, 3.0);
  v->PON_E(3, 5.0);
  v->PORREAL(10.0, 3);  // from element 3 on
  EXPECT_EQ(v->E(1), 1.0);
  EXPECT_EQ(v->E(2), 3.0);
  EXPECT_EQ(v->E(3), 50.0);
  EXPECT_EQ(v->E(4), 10.0);
  // CEROS returns the vector itself, so the address must match.
  EXPECT_EQ(&v->CEROS(), v);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(v->E(k), 0.0);
  EXPECT_EQ(v->PV[0], 42.0);
  v->FREE();
}

TEST(TVectR, StoreWritesCountAndDoublesLittleEndian) {
  TVECTR v(3);
  v.PON_E(1, 1.0);
  v.PON_E(2, -2.5);
  v.PON_E(3, 1e-300);
  std::ostringstream out;
  v.STORE(out);
  const std::string bytes = out.str();
  // 4 bytes of count plus 3 * 8 bytes of elements.
  ASSERT_EQ(bytes.size(), 28u);
  // The explicit length is needed because the text contains zero bytes, at which a plain C string
  // would end.
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x03\x00\x00\x00", 4));
  // 1.0 is 0x3FF0000000000000: low bytes first.
  EXPECT_EQ(bytes.substr(4, 8), std::string("\x00\x00\x00\x00\x00\x00\xF0\x3F", 8));
  for (int k = 1; k <= 3; ++k) {
    uint64_t bits = 0;
    // Rebuilds the value by shifts, so the check does not depend on the host's byte order. The
    // cast to unsigned char stops a byte such as 0xF0 from being sign-extended over the higher
    // bits.
    for (int b = 0; b < 8; ++b)
      bits |= static_cast<uint64_t>(static_cast<unsigned char>(bytes[4 + 8 * (k - 1) + b])) << (8 * b);
    double back;
    std::memcpy(&back, &bits, sizeof back);
    EXPECT_EQ(back, v.E(k));
  }
}

TEST(TVectR, StoreOfEmptyVectorIsTheCountAlone) {
  TVECTR v(0);
  std::ostringstream out;
  v.STORE(out);
  EXPECT_EQ(out.str(), std::string(4, '\0'));
}

TEST(Combinar, AddsAMultipleOverTheColumnRangeOnly) {
  TVECTR a(5), b(5);
  a.UNOS();
  for (int k = 1; k <= 5; ++k) b.PON_E(k, k);
  // Element 2 becomes 1 - 2 * 2 = -3, while elements 1 and 5 lie outside the range and keep their
  // 1.
  matreal::COMBINAR(a, b, 2, 4, -2.0);
  EXPECT_EQ(a.E(1), 1.0);
  EXPECT_EQ(a.E(2), -3.0);
  EXPECT_EQ(a.E(3), -5.0);
  EXPECT_EQ(a.E(4), -7.0);
  EXPECT_EQ(a.E(5), 1.0);
}

// ---------------------------------------------------------------------------------------
// TMATR
// ---------------------------------------------------------------------------------------

TEST(TMatR, ElementAccessAndRowSwapExchangesRowObjects) {
  TMATR* m = TMATR::CREATE_INIT(3, 2);
  EXPECT_EQ(m->NF, 3);
  EXPECT_EQ(m->NC, 2);
  EXPECT_EQ(m->PM[0], nullptr);
  m->UNOS();
  m->PON_E(1, 2, 7.0);
  m->ACUM_E(1, 2, 0.5);
  EXPECT_EQ(m->E(1, 2), 7.5);
  // Keeps the row addresses, to show that the swap exchanges pointers: element (1, 2) is then
  // found at (3, 2) in the same row object.
  TVECTR* row1 = m->PM[1];
  TVECTR* row3 = m->PM[3];
  m->INTERCAMBIEFILAS(1, 3);
  EXPECT_EQ(m->PM[1], row3);
  EXPECT_EQ(m->PM[3], row1);
  EXPECT_EQ(m->E(3, 2), 7.5);
  m->CEROS();
  EXPECT_EQ(m->E(3, 2), 0.0);
  m->FREE();
}

// ---------------------------------------------------------------------------------------
// TMATR::ESCALER
// ---------------------------------------------------------------------------------------

struct SolveCase {
  // Becomes part of the test name, so it may hold only letters, digits and underscores and must
  // differ between cases.
  const char* name;
  Dense a;
  Dense rhs;
};

class Escaler : public ::testing::TestWithParam<SolveCase> {};

// I becomes A^-1 * I (checked by multiplying back with the original A), and the
// determinant, mantissa times a power of ten, agrees with cofactor expansion.
TEST_P(Escaler, SolvesAndReturnsTheScaledDeterminant) {
  const SolveCase& c = GetParam();
  TMATR* a = make(c.a);
  TMATR* i = make(c.rhs);
  // Both outputs start with values the solver must replace, so a result it failed to set would
  // show up.
  bool invertible = false;
  int32_t exp10 = 99;
  const double det = a->ESCALER(*i, invertible, exp10);
  const double expected = cofactor_det(c.a);
  EXPECT_TRUE(invertible);
  EXPECT_GE(std::fabs(det), 0.001);
  EXPECT_LE(std::fabs(det), 1000.0);
  EXPECT_NEAR(det * std::pow(10.0, exp10), expected, 1e-10 * std::fabs(expected))
      << "mantissa " << det << " exponent " << exp10;
  const size_t n = c.a.size();
  for (size_t r = 0; r < n; ++r) {
    for (size_t k = 0; k < c.rhs[0].size(); ++k) {
      double sum = 0.0;
      // Multiplies by the copy in c.a, since ESCALER has overwritten the matrix it was given.
      for (size_t j = 0; j < n; ++j) sum += c.a[r][j] * i->E(j + 1, k + 1);
      // The added 1.0 keeps the tolerance above zero where the right-hand side is 0.
      EXPECT_NEAR(sum, c.rhs[r][k], 1e-9 * (1.0 + std::fabs(c.rhs[r][k]))) << "row " << r << " col " << k;
    }
  }
  a->FREE();
  i->FREE();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Escaler,
    ::testing::Values(
        SolveCase{"one", {{4.0}}, {{2.0, -8.0, 1.0}}},
        SolveCase{"pivoting_needed", {{0.0, 2.0}, {3.0, 1.0}}, {{1.0, 0.0}, {0.0, 1.0}}},
        SolveCase{"three", {{2.0, -1.0, 0.5}, {4.0, 3.0, -2.0}, {-1.0, 0.25, 6.0}}, {{1.0}, {2.0}, {3.0}}},
        SolveCase{"large_determinant",
                  {{1e5, 3.0, 0.0, 1.0}, {2.0, -2e5, 7.0, 0.0}, {0.0, 1.0, 3e5, 2.0}, {1.0, 0.0, 0.0, 4e4}},
                  {{1.0, 2.0}, {3.0, 4.0}, {5.0, 6.0}, {7.0, 8.0}}},
        SolveCase{"small_determinant",
                  {{1e-3, 2e-4, 0.0}, {0.0, 5e-3, 1e-4}, {3e-4, 0.0, 2e-3}},
                  {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}}},
        SolveCase{"trapezoid_like",  // I - hA of an R-L pair with h = 2.5e-6
                  {{1.0 + 2.5e-6 * 1e4, -2.5e-6 * 5e3}, {-2.5e-6 * 2e3, 1.0 + 2.5e-6 * 8e3}},
                  {{1.0, 0.0, 3.0}, {0.0, 1.0, -1.0}}}),
    [](const ::testing::TestParamInfo<SolveCase>& info) { return std::string(info.param.name); });

struct MantissaCase {
  double value;
  double mantissa;
  int32_t exp10;
};

class EscalerMantissa : public ::testing::TestWithParam<MantissaCase> {};

// With one row the elimination loop does not run and the determinant is the element itself, so
// this isolates the rescaling and the final division.
TEST_P(EscalerMantissa, OneByOneGivesMantissaAndPowerOfTen) {
  const MantissaCase& c = GetParam();
  // These matrices live on the stack and their destructor releases the rows; calling FREE on them
  // would delete objects that did not come from new.
  TMATR a(1, 1), i(1, 1);
  a.PON_E(1, 1, c.value);
  i.PON_E(1, 1, 3.0);
  bool invertible = false;
  int32_t exp10 = 0;
  const double det = a.ESCALER(i, invertible, exp10);
  EXPECT_NEAR(det, c.mantissa, 1e-12 * std::fabs(c.mantissa));
  EXPECT_EQ(exp10, c.exp10);
  EXPECT_TRUE(invertible);
  EXPECT_NEAR(i.E(1, 1), 3.0 / c.value, 1e-12 * std::fabs(3.0 / c.value));  // I divided by the element
}

// Values on both sides of each limit: 1000 and 0.001 stay as they are, while 1000.5 is divided
// once to 100.05. A scaled-down value gives a positive exponent, a scaled-up one a negative
// exponent.
INSTANTIATE_TEST_SUITE_P(Cases, EscalerMantissa,
                         ::testing::Values(MantissaCase{12345.6, 123.456, 2}, MantissaCase{0.00002, 0.002, -2},
                                           MantissaCase{-12345.6, -123.456, 2}, MantissaCase{1000.0, 1000.0, 0},
                                           MantissaCase{1000.5, 100.05, 1}, MantissaCase{0.001, 0.001, 0},
                                           MantissaCase{7.0, 7.0, 0}));

// 2 and -2 have equal magnitude, and the pivot search replaces its candidate only for a strictly
// larger one. Row 2 then gains 1 times row 1, its last element becomes 3 + 1 = 4, and the
// determinant is 2 * 4 = 8.
TEST(EscalerPivot, TiedCandidatesLeaveTheUpperRowInPlace) {
  TMATR a(2, 2), i(2, 2);
  a.PON_E(1, 1, 2.0);
  a.PON_E(1, 2, 1.0);
  a.PON_E(2, 1, -2.0);
  a.PON_E(2, 2, 3.0);
  i.PON_E(1, 1, 1.0);
  i.PON_E(2, 2, 1.0);
  TVECTR* row1 = a.PM[1];
  bool invertible = false;
  int32_t exp10 = 0;
  const double det = a.ESCALER(i, invertible, exp10);
  EXPECT_EQ(a.PM[1], row1);
  EXPECT_DOUBLE_EQ(det, 8.0);
  // Inverse of [[2, 1], [-2, 3]] is [[3, -1], [2, 2]] / 8.
  EXPECT_DOUBLE_EQ(i.E(1, 1), 3.0 / 8);
  EXPECT_DOUBLE_EQ(i.E(1, 2), -1.0 / 8);
  EXPECT_DOUBLE_EQ(i.E(2, 1), 2.0 / 8);
  EXPECT_DOUBLE_EQ(i.E(2, 2), 2.0 / 8);
}

TEST(EscalerPivot, LargerLowerRowIsSwappedUpAndFlipsTheSign) {
  TMATR a(2, 2), i(2, 1);
  a.PON_E(1, 1, 1.0);
  a.PON_E(1, 2, 2.0);
  a.PON_E(2, 1, 3.0);
  a.PON_E(2, 2, 4.0);
  TVECTR* row2 = a.PM[2];
  bool invertible = false;
  int32_t exp10 = 0;
  // The pivot is 3 after the swap, and the other row is left with 2 - 4/3 = 2/3. The product 3 *
  // 2/3 = 2 is negated once for the swap.
  EXPECT_DOUBLE_EQ(a.ESCALER(i, invertible, exp10), -2.0);
  EXPECT_EQ(a.PM[1], row2);
}

TEST(EscalerSingular, ZeroPivotColumnReportsNotInvertibleAndZero) {
  TMATR a(3, 3), i(3, 1);
  // Column 1 is all zeros.
  a.PON_E(1, 2, 1.0);
  a.PON_E(2, 3, 1.0);
  a.PON_E(3, 2, 2.0);
  // Starts at true so that the solver has to clear it.
  bool invertible = true;
  int32_t exp10 = 5;
  const double det = a.ESCALER(i, invertible, exp10);
  EXPECT_EQ(det, 0.0);
  EXPECT_FALSE(invertible);
  EXPECT_TRUE(xmatdefs::ESCERO(det));
}

// Row 2 moves up, and the other row becomes 2 - 0.5 * 4 = 0 exactly. The first pivot passes its
// test, so the singularity is found only when the last pivot enters the determinant.
TEST(EscalerSingular, DependentRowsGiveAZeroLastPivot) {
  TMATR a(2, 2), i(2, 1);
  a.PON_E(1, 1, 1.0);
  a.PON_E(1, 2, 2.0);
  a.PON_E(2, 1, 2.0);
  a.PON_E(2, 2, 4.0);
  bool invertible = true;
  int32_t exp10 = 0;
  EXPECT_EQ(a.ESCALER(i, invertible, exp10), 0.0);
  EXPECT_FALSE(invertible);
}

// The exact determinant is 1e-17, but the first pivot lies below the threshold of 2^-52, about
// 2.2e-16, so the result is exactly zero.
TEST(EscalerSingular, TinyPivotBelowEpsilonIsTreatedAsZero) {
  TMATR a(2, 2), i(2, 1);
  a.PON_E(1, 1, 1e-17);
  a.PON_E(2, 2, 1.0);
  bool invertible = true;
  int32_t exp10 = 0;
  EXPECT_EQ(a.ESCALER(i, invertible, exp10), 0.0);
  EXPECT_FALSE(invertible);
}

TEST(EscalerOverflow, HugeDeterminantDoesNotHang) {
  TMATR a(2, 2), i(2, 1);
  a.PON_E(1, 1, 1e300);
  a.PON_E(2, 2, 1e300);
  bool invertible = false;
  int32_t exp10 = 0;
  const double det = a.ESCALER(i, invertible, exp10);  // 1e300 rescales, then x 1e300 stays finite
  // The true determinant, 1e600, exceeds the range of a double, so 600 is taken from the exponent
  // before raising 10 to it.
  EXPECT_NEAR(det * std::pow(10.0, exp10 - 600), 1.0, 1e-9);
  TMATR b(2, 2), j(2, 1);
  b.PON_E(1, 1, std::numeric_limits<double>::infinity());
  b.PON_E(2, 2, 1.0);
  // Dividing infinity by ten leaves it infinite, so the rescaling must skip it for the call to
  // return at all.
  EXPECT_TRUE(std::isinf(b.ESCALER(j, invertible, exp10)));
}

// ---------------------------------------------------------------------------------------
// xmatdefs
// ---------------------------------------------------------------------------------------

TEST(XMatDefs, EpsilonAndZeroTest) {
  EXPECT_EQ(xmatdefs::CALCEPS(), std::ldexp(1.0, -52));
  EXPECT_EQ(xmatdefs::ASUMACERO, std::numeric_limits<double>::epsilon());
  EXPECT_TRUE(xmatdefs::ESCERO(0.0));
  // The zero test is strict: half the threshold counts as zero, the threshold itself does not, and
  // neither does NaN.
  EXPECT_TRUE(xmatdefs::ESCERO(-xmatdefs::ASUMACERO / 2));
  EXPECT_FALSE(xmatdefs::ESCERO(xmatdefs::ASUMACERO));
  EXPECT_FALSE(xmatdefs::ESCERO(std::nan("")));
  EXPECT_DOUBLE_EQ(xmatdefs::DOSPI, 2.0 * M_PI);
}
