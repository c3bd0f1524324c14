// Wrfftf01 - the forward real FFT: mean value and cosine and sine coefficients of the
// harmonics of N samples, with the plan of wRFFTI01.
#pragma once

#include "mat/wrffti01.h"

namespace Wrfftf01 {

// Transform of the wRFFTI01::N doubles R[1..N] (R is not changed) with the plan that
// wRFFTI01::INIT prepared for that length. R, A and B are addressed from 1 like the
// engine's vectors (entry 0 is never touched), A and B need N div 2 elements each.
//   N = 1: AZERO = R[1].
//   N = 2: AZERO = (R[1] + R[2]) / 2, A[1] = (R[1] - R[2]) / 2; B is not written.
//   N >= 3: AZERO = mean of R; for k = 1 .. (N+1) div 2 - 1
//     A[k] = (2/N) sum R[j] cos(2 pi k (j-1) / N), B[k] = (2/N) sum R[j] sin(2 pi k (j-1) / N);
//     for even N also A[N/2] = (1/N) sum R[j] (-1)^(j-1) and B[N/2] = 0.
// So R[j] = AZERO + sum over k of A[k] cos(2 pi k (j-1) / N) + B[k] sin(2 pi k (j-1) / N).
void FFTF(const double* R, double& AZERO, double* A, double* B);

// Unscaled forward transform of C[0 .. N-1] (N = IFAC[1]) in place, CH being the second
// work array and WA the twiddle factors of EZFFT1. Result in packed order: C[0] = sum of
// the samples; for each k, C[2k-1] = sum x[j] cos(2 pi k j / N) and
// C[2k] = -sum x[j] sin(2 pi k j / N); for even N, C[N-1] = sum x[j] (-1)^j.
void RFFTF1(double* C, double* CH, const double* WA, const wRFFTI01::VITYPE& IFAC);

}  // namespace Wrfftf01
