// Wrfftf01 - the forward real FFT: mixed-radix passes (4, 2, 3, 5 and any odd radix).
//
// How the passes fit together. The factors of N are applied from the last to the first.
// A pass of radix IP works on L1 groups: for group K it receives IP half-complex spectra
// of length IDO (the spectra of the IP interleaved subsequences of a sequence of length
// L = IP * IDO) and returns the half-complex spectrum of that sequence:
//   Z[q*IDO + i] = sum over j of exp(-2 pi i j q / IP) * T_j[i],
//   T_j[i] = exp(-2 pi i j i / L) * Y_j[i]              (the twiddle factors of EZFFT1).
// Input CC(a, k, j) = cc[a + IDO*(k + L1*j)], output CH(a, j, k) = ch[a + IDO*(j + IP*k)].
// Half-complex order of a spectrum of length M: Re Z0, then Re Zb, Im Zb for
// b = 1 .. (M-1)/2, then Re Z(M/2) when M is even. Bin q*IDO + i of the output lands on
// the pair (2i-1, 2i) of block 2q while 2q < IP; the upper bins are stored as the
// conjugates of their mirrors, on the pair (IDO-2i-1, IDO-2i) of block 2(IP-1-q)+1.
// Odd radices only ever meet an odd IDO (every factor after an odd one is odd), so only
// the radix-2 and radix-4 passes deal with the middle bin of an even IDO.
#include "mat/wrfftf01.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace Wrfftf01 {

namespace {

// Index helpers of one pass: input (IDO, L1, IP), output (IDO, IP, L1), twiddles
// (IDO per block), all column-major.
struct Pass {
  size_t ido, l1, ip;
  const double* cc;
  double* ch;
  const double* wa;

  double CC(size_t a, size_t b, size_t c) const { return cc[a + ido * (b + l1 * c)]; }
  double& CH(size_t a, size_t b, size_t c) const { return ch[a + ido * (b + ip * c)]; }
  double WA(size_t x, size_t i) const { return wa[i + x * ido]; }

  // Input of block j at the pair (i-1, i), multiplied by the conjugate twiddle.
  void twiddled(size_t i, size_t k, size_t j, double& tr, double& ti) const {
    const double wr = WA(j - 1, i - 2), wi = WA(j - 1, i - 1);
    const double yr = CC(i - 1, k, j), yi = CC(i, k, j);
    tr = wr * yr + wi * yi;
    ti = wr * yi - wi * yr;
  }
};

void RADF2(const Pass& p) {
  const size_t ido = p.ido;
  for (size_t k = 0; k < p.l1; ++k) {
    p.CH(0, 0, k) = p.CC(0, k, 0) + p.CC(0, k, 1);
    p.CH(ido - 1, 1, k) = p.CC(0, k, 0) - p.CC(0, k, 1);
  }
  if (ido > 2) {
    for (size_t k = 0; k < p.l1; ++k) {
      for (size_t i = 2; i < ido; i += 2) {
        const size_t ic = ido - i;
        double tr, ti;
        p.twiddled(i, k, 1, tr, ti);
        p.CH(i - 1, 0, k) = p.CC(i - 1, k, 0) + tr;
        p.CH(i, 0, k) = p.CC(i, k, 0) + ti;
        p.CH(ic - 1, 1, k) = p.CC(i - 1, k, 0) - tr;
        p.CH(ic, 1, k) = ti - p.CC(i, k, 0);
      }
    }
  }
  if (ido % 2 == 0) {
    // Middle bin: Y0 - i*Y1.
    for (size_t k = 0; k < p.l1; ++k) {
      p.CH(ido - 1, 0, k) = p.CC(ido - 1, k, 0);
      p.CH(0, 1, k) = -p.CC(ido - 1, k, 1);
    }
  }
}

void RADF3(const Pass& p) {
  constexpr double s3 = 0.8660254037844386;  // sin(2 pi / 3)
  const size_t ido = p.ido;
  for (size_t k = 0; k < p.l1; ++k) {
    const double y0 = p.CC(0, k, 0), y1 = p.CC(0, k, 1), y2 = p.CC(0, k, 2);
    const double s = y1 + y2;
    p.CH(0, 0, k) = y0 + s;
    p.CH(ido - 1, 1, k) = y0 - 0.5 * s;
    p.CH(0, 2, k) = s3 * (y2 - y1);
  }
  if (ido < 3) return;
  for (size_t k = 0; k < p.l1; ++k) {
    for (size_t i = 2; i < ido; i += 2) {
      const size_t ic = ido - i;
      const double t0r = p.CC(i - 1, k, 0), t0i = p.CC(i, k, 0);
      double t1r, t1i, t2r, t2i;
      p.twiddled(i, k, 1, t1r, t1i);
      p.twiddled(i, k, 2, t2r, t2i);
      const double sr = t1r + t2r, si = t1i + t2i;
      const double dr = s3 * (t1r - t2r), di = s3 * (t1i - t2i);
      const double mr = t0r - 0.5 * sr, mi = t0i - 0.5 * si;
      p.CH(i - 1, 0, k) = t0r + sr;
      p.CH(i, 0, k) = t0i + si;
      p.CH(i - 1, 2, k) = mr + di;
      p.CH(i, 2, k) = mi - dr;
      p.CH(ic - 1, 1, k) = mr - di;
      p.CH(ic, 1, k) = -(mi + dr);
    }
  }
}

void RADF4(const Pass& p) {
  constexpr double h = std::numbers::sqrt2 / 2.0;
  const size_t ido = p.ido;
  for (size_t k = 0; k < p.l1; ++k) {
    const double y0 = p.CC(0, k, 0), y1 = p.CC(0, k, 1), y2 = p.CC(0, k, 2), y3 = p.CC(0, k, 3);
    const double s02 = y0 + y2, s13 = y1 + y3;
    p.CH(0, 0, k) = s02 + s13;
    p.CH(ido - 1, 3, k) = s02 - s13;
    p.CH(ido - 1, 1, k) = y0 - y2;
    p.CH(0, 2, k) = y3 - y1;
  }
  if (ido > 2) {
    for (size_t k = 0; k < p.l1; ++k) {
      for (size_t i = 2; i < ido; i += 2) {
        const size_t ic = ido - i;
        const double t0r = p.CC(i - 1, k, 0), t0i = p.CC(i, k, 0);
        double t1r, t1i, t2r, t2i, t3r, t3i;
        p.twiddled(i, k, 1, t1r, t1i);
        p.twiddled(i, k, 2, t2r, t2i);
        p.twiddled(i, k, 3, t3r, t3i);
        const double s02r = t0r + t2r, s02i = t0i + t2i;
        const double d02r = t0r - t2r, d02i = t0i - t2i;
        const double s13r = t1r + t3r, s13i = t1i + t3i;
        const double d13r = t1r - t3r, d13i = t1i - t3i;
        p.CH(i - 1, 0, k) = s02r + s13r;  // bin q = 0
        p.CH(i, 0, k) = s02i + s13i;
        p.CH(i - 1, 2, k) = d02r + d13i;  // q = 1
        p.CH(i, 2, k) = d02i - d13r;
        p.CH(ic - 1, 3, k) = s02r - s13r;  // q = 2, stored conjugated
        p.CH(ic, 3, k) = s13i - s02i;
        p.CH(ic - 1, 1, k) = d02r - d13i;  // q = 3, stored conjugated
        p.CH(ic, 1, k) = -(d02i + d13r);
      }
    }
  }
  if (ido % 2 == 0) {
    // Middle bin: the inputs are real and turn by odd multiples of 45 degrees.
    for (size_t k = 0; k < p.l1; ++k) {
      const double y0 = p.CC(ido - 1, k, 0), y1 = p.CC(ido - 1, k, 1);
      const double y2 = p.CC(ido - 1, k, 2), y3 = p.CC(ido - 1, k, 3);
      const double a = h * (y1 - y3);
      const double b = -h * (y1 + y3);
      p.CH(ido - 1, 0, k) = y0 + a;
      p.CH(0, 1, k) = b - y2;
      p.CH(ido - 1, 2, k) = y0 - a;
      p.CH(0, 3, k) = b + y2;
    }
  }
}

void RADF5(const Pass& p) {
  constexpr double c1 = 0.30901699437494745;   // cos(2 pi / 5)
  constexpr double s1 = 0.9510565162951535;    // sin(2 pi / 5)
  constexpr double c2 = -0.8090169943749475;   // cos(4 pi / 5)
  constexpr double s2 = 0.5877852522924731;    // sin(4 pi / 5)
  const size_t ido = p.ido;
  for (size_t k = 0; k < p.l1; ++k) {
    const double y0 = p.CC(0, k, 0);
    const double sa = p.CC(0, k, 1) + p.CC(0, k, 4), da = p.CC(0, k, 1) - p.CC(0, k, 4);
    const double sb = p.CC(0, k, 2) + p.CC(0, k, 3), db = p.CC(0, k, 2) - p.CC(0, k, 3);
    p.CH(0, 0, k) = y0 + sa + sb;
    p.CH(ido - 1, 1, k) = y0 + c1 * sa + c2 * sb;
    p.CH(0, 2, k) = -(s1 * da + s2 * db);
    p.CH(ido - 1, 3, k) = y0 + c2 * sa + c1 * sb;
    p.CH(0, 4, k) = s1 * db - s2 * da;
  }
  if (ido < 3) return;
  for (size_t k = 0; k < p.l1; ++k) {
    for (size_t i = 2; i < ido; i += 2) {
      const size_t ic = ido - i;
      const double t0r = p.CC(i - 1, k, 0), t0i = p.CC(i, k, 0);
      double t1r, t1i, t2r, t2i, t3r, t3i, t4r, t4i;
      p.twiddled(i, k, 1, t1r, t1i);
      p.twiddled(i, k, 2, t2r, t2i);
      p.twiddled(i, k, 3, t3r, t3i);
      p.twiddled(i, k, 4, t4r, t4i);
      const double sar = t1r + t4r, sai = t1i + t4i, dar = t1r - t4r, dai = t1i - t4i;
      const double sbr = t2r + t3r, sbi = t2i + t3i, dbr = t2r - t3r, dbi = t2i - t3i;
      // U1 = A1 - i*B1, U4 = A1 + i*B1, U2 = A2 - i*B2, U3 = A2 + i*B2.
      const double a1r = t0r + c1 * sar + c2 * sbr, a1i = t0i + c1 * sai + c2 * sbi;
      const double b1r = s1 * dar + s2 * dbr, b1i = s1 * dai + s2 * dbi;
      const double a2r = t0r + c2 * sar + c1 * sbr, a2i = t0i + c2 * sai + c1 * sbi;
      const double b2r = s2 * dar - s1 * dbr, b2i = s2 * dai - s1 * dbi;
      p.CH(i - 1, 0, k) = t0r + sar + sbr;
      p.CH(i, 0, k) = t0i + sai + sbi;
      p.CH(i - 1, 2, k) = a1r + b1i;
      p.CH(i, 2, k) = a1i - b1r;
      p.CH(i - 1, 4, k) = a2r + b2i;
      p.CH(i, 4, k) = a2i - b2r;
      p.CH(ic - 1, 3, k) = a2r - b2i;
      p.CH(ic, 3, k) = -(a2i + b2r);
      p.CH(ic - 1, 1, k) = a1r - b1i;
      p.CH(ic, 1, k) = -(a1i + b1r);
    }
  }
}

// Any odd radix: the IP-point transform over the blocks, folded on its symmetry
// (blocks j and IP - j share cosines and have opposite sines).
void RADFG(const Pass& p) {
  const size_t ido = p.ido, ip = p.ip, h = (ip - 1) / 2;
  std::vector<double> cosv(ip), sinv(ip);
  for (size_t m = 0; m < ip; ++m) {
    const double a = 2.0 * std::numbers::pi * static_cast<double>(m) / static_cast<double>(ip);
    cosv[m] = std::cos(a);
    sinv[m] = std::sin(a);
  }
  // Sums and differences of the block pairs (j, IP - j), j = 1 .. h.
  std::vector<double> sr(h + 1), si(h + 1), dr(h + 1), di(h + 1);

  for (size_t k = 0; k < p.l1; ++k) {
    const double y0 = p.CC(0, k, 0);
    double total = y0;
    for (size_t j = 1; j <= h; ++j) {
      sr[j] = p.CC(0, k, j) + p.CC(0, k, ip - j);
      dr[j] = p.CC(0, k, j) - p.CC(0, k, ip - j);
      total += sr[j];
    }
    p.CH(0, 0, k) = total;
    for (size_t q = 1; q <= h; ++q) {
      double re = y0, im = 0.0;
      for (size_t j = 1; j <= h; ++j) {
        const size_t m = (j * q) % ip;
        re += sr[j] * cosv[m];
        im -= dr[j] * sinv[m];
      }
      p.CH(ido - 1, 2 * q - 1, k) = re;
      p.CH(0, 2 * q, k) = im;
    }
  }
  if (ido < 3) return;
  for (size_t k = 0; k < p.l1; ++k) {
    for (size_t i = 2; i < ido; i += 2) {
      const size_t ic = ido - i;
      const double t0r = p.CC(i - 1, k, 0), t0i = p.CC(i, k, 0);
      double totr = t0r, toti = t0i;
      for (size_t j = 1; j <= h; ++j) {
        double ar, ai, br, bi;
        p.twiddled(i, k, j, ar, ai);
        p.twiddled(i, k, ip - j, br, bi);
        sr[j] = ar + br;
        si[j] = ai + bi;
        dr[j] = ar - br;
        di[j] = ai - bi;
        totr += sr[j];
        toti += si[j];
      }
      p.CH(i - 1, 0, k) = totr;
      p.CH(i, 0, k) = toti;
      for (size_t q = 1; q <= h; ++q) {
        double ar = 0.0, ai = 0.0, br = 0.0, bi = 0.0;
        for (size_t j = 1; j <= h; ++j) {
          const size_t m = (j * q) % ip;
          ar += sr[j] * cosv[m];
          ai += si[j] * cosv[m];
          br += dr[j] * sinv[m];
          bi += di[j] * sinv[m];
        }
        // U_q = (t0 + a) - i*b and U_(IP-q) = (t0 + a) + i*b, the latter conjugated.
        p.CH(i - 1, 2 * q, k) = t0r + ar + bi;
        p.CH(i, 2 * q, k) = t0i + ai - br;
        p.CH(ic - 1, 2 * q - 1, k) = t0r + ar - bi;
        p.CH(ic, 2 * q - 1, k) = -(t0i + ai + br);
      }
    }
  }
}

}  // namespace

void RFFTF1(double* C, double* CH, const double* WA, const wRFFTI01::VITYPE& IFAC) {
  const int32_t n = IFAC[1];
  const int32_t nf = IFAC[2];
  double* src = C;
  double* dst = CH;
  int32_t l2 = n;
  int32_t iw = n - 1;
  for (int32_t k1 = 1; k1 <= nf; ++k1) {
    const int32_t ip = IFAC[nf - k1 + 3];
    const int32_t l1 = l2 / ip;
    const int32_t ido = n / l2;
    iw -= (ip - 1) * ido;
    const Pass pass{static_cast<size_t>(ido), static_cast<size_t>(l1), static_cast<size_t>(ip),
                    src, dst, WA + iw};
    switch (ip) {
      case 4: RADF4(pass); break;
      case 2: RADF2(pass); break;
      case 3: RADF3(pass); break;
      case 5: RADF5(pass); break;
      default: RADFG(pass); break;
    }
    std::swap(src, dst);
    l2 = l1;
  }
  if (src != C) std::copy(src, src + n, C);
}

void FFTF(const double* R, double& AZERO, double* A, double* B) {
  const int32_t n = wRFFTI01::N;
  if (n < 1) return;
  if (n == 1) {
    AZERO = R[1];
    return;
  }
  if (n == 2) {
    AZERO = 0.5 * (R[1] + R[2]);
    A[1] = 0.5 * (R[1] - R[2]);
    return;
  }
  double* c = wRFFTI01::CPTR.data();
  std::copy(R + 1, R + 1 + n, c);
  RFFTF1(c, wRFFTI01::CHPTR.data(), wRFFTI01::WAPTR.data(), wRFFTI01::IFACPTR);
  const double dn = static_cast<double>(n);
  const double cf = 2.0 / dn;
  AZERO = c[0] / dn;
  for (int32_t k = 1; k <= (n + 1) / 2 - 1; ++k) {
    A[k] = cf * c[2 * k - 1];
    B[k] = -cf * c[2 * k];
  }
  if (n % 2 == 0) {
    A[n / 2] = c[n - 1] / dn;
    B[n / 2] = 0.0;
  }
}

}  // namespace Wrfftf01
