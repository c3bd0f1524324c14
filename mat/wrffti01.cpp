// wRFFTI01 - the plan of the forward real FFT: factorisation and twiddle factors.
#include "mat/wrffti01.h"

#include <cmath>

namespace wRFFTI01 {

int32_t N = 0;
std::vector<double> CPTR;
std::vector<double> CHPTR;
std::vector<double> WAPTR;
VITYPE IFACPTR{};

namespace {

// First trial factors; after them the odd numbers from 7 on.
constexpr std::array<int32_t, 4> NTRYH = {4, 2, 3, 5};
constexpr double DOSPI = 6.283185307179586;

}  // namespace

void DONE() {
  if (N > 0) {
    CPTR = {};
    CHPTR = {};
    WAPTR = {};
    IFACPTR = {};
    N = 0;
  }
}

void INIT(int32_t NINIT) {
  if (NINIT == N) return;
  DONE();
  N = NINIT;
  if (N <= 0) {
    N = 0;
    return;
  }
  CPTR.assign(N, 0.0);
  CHPTR.assign(N, 0.0);
  WAPTR.assign(N, 0.0);
  IFACPTR = {};
  if (N > 1) EZFFT1(WAPTR.data(), IFACPTR);
}

void EZFFT1(double* WA, VITYPE& IFAC) {
  // Factorisation: each trial factor is taken as long as it divides what is left.
  int32_t resto = N;
  int32_t nf = 0;
  int32_t prueba = 0;
  for (size_t j = 0; resto != 1; ++j) {
    prueba = j < NTRYH.size() ? NTRYH[j] : prueba + 2;
    while (resto % prueba == 0) {
      ++nf;
      IFAC[nf + 2] = prueba;
      resto /= prueba;
      if (prueba == 2 && nf != 1) {
        // A factor 2 goes in front of the 4s found before it.
        for (int32_t k = nf; k >= 2; --k) IFAC[k + 2] = IFAC[k + 1];
        IFAC[3] = 2;
      }
    }
  }
  IFAC[1] = N;
  IFAC[2] = nf;

  // Twiddle factors of every factor but the last. For the factor IP with L1 = product of
  // the factors before it and IDO = N / (L1 * IP), block J (1 .. IP - 1) holds IDO doubles
  // starting at position (J - 1) * IDO of this factor's area: the pairs (cos, sin) of
  // J * L1 * m * 2pi / N for m = 1, 2, ... Only one cosine and sine is evaluated per
  // factor; every other pair comes from rotations.
  const double argh = DOSPI / static_cast<double>(N);
  int32_t is = 0;
  int32_t l1 = 1;
  for (int32_t k1 = 1; k1 <= nf - 1; ++k1) {
    const int32_t ip = IFAC[k1 + 2];
    const int32_t l2 = l1 * ip;
    const int32_t ido = N / l2;
    const double arg1 = static_cast<double>(l1) * argh;
    const double dch1 = std::cos(arg1);
    const double dsh1 = std::sin(arg1);
    double ch1 = 1.0;
    double sh1 = 0.0;
    for (int32_t j = 1; j <= ip - 1; ++j) {
      const double girado = dch1 * ch1 - dsh1 * sh1;
      sh1 = dch1 * sh1 + dsh1 * ch1;
      ch1 = girado;
      int32_t i = is;
      WA[i] = ch1;
      WA[i + 1] = sh1;
      for (int32_t ii = 5; ii <= ido; ii += 2) {
        i += 2;
        WA[i] = ch1 * WA[i - 2] - sh1 * WA[i - 1];
        WA[i + 1] = ch1 * WA[i - 1] + sh1 * WA[i - 2];
      }
      is += ido;
    }
    l1 = l2;
  }
}

}  // namespace wRFFTI01
