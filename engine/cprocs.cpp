// cprocs - elimination primitives and dot products on the system matrix.
#include "engine/cprocs.h"

#include <cmath>
#include <utility>

#include "mat/xmatdefs.h"

namespace cprocs {

// An empty range (PF1 > PF2) still reads M[PF1][PCOL] and returns PF1. Entries 2, -5, 5 in rows
// 3..5 give row 4.
uint16_t POINTMAXCOL(const TMATSISTEMA& M, uint16_t PF1, uint16_t PF2, uint16_t PCOL) {
  uint16_t best = PF1;
  double max = std::fabs(M[PF1][PCOL]);
  for (uint16_t r = PF1 + 1; r <= PF2; ++r) {
    const double a = std::fabs(M[r][PCOL]);
    if (a > max) {
      max = a;
      best = r;
    }
  }
  return best;
}

void SUMFILAFAC(TVECTFILA& F1, const TVECTFILA& F2, uint16_t COL1, uint16_t COL2, double FAC) {
  for (uint16_t j = COL1; j <= COL2; ++j) F1[j] += FAC * F2[j];
}

void INTERCAFILA(TVECTFILA& F1, TVECTFILA& F2, uint16_t COL1, uint16_t COL2) {
  for (uint16_t j = COL1; j <= COL2; ++j) std::swap(F1[j], F2[j]);
}

void INTERCACOL(TMATSISTEMA& A, uint16_t COL1, uint16_t COL2, uint16_t F1, uint16_t F2) {
  for (uint16_t r = F1; r <= F2; ++r) std::swap(A[r][COL1], A[r][COL2]);
}

// DIVISOR is taken by value, so a caller may pass an entry of F itself without the loop changing
// it midway.
void DIVFILA(TVECTFILA& F, uint16_t COL1, uint16_t COL2, double DIVISOR) {
  for (uint16_t j = COL1; j <= COL2; ++j) F[j] /= DIVISOR;
}

// Divides by A[PIV][PIV] untested, so any row exchange must come first. With pivot 2 and entry 6
// the factor is -3: a 10 above which the pivot row holds 4 becomes -2.
void ELIMINACION1(TMATSISTEMA& A, int32_t PIV, int32_t PF1, int32_t PC1) {
  const double pivote = A[PIV][PIV];
  for (int32_t r = PIV + 1; r <= PF1; ++r) {
    if (!xmatdefs::ESCERO(A[r][PIV])) {
      SUMFILAFAC(A[r], A[PIV], static_cast<uint16_t>(PIV + 1), static_cast<uint16_t>(PC1),
                 -A[r][PIV] / pivote);
    }
  }
}

// Adds to RES without clearing it, so the caller sets the starting value; NE <= 0 leaves it
// unchanged.
void PROESC(double& RES, const double* V1, int32_t V1E1, const double* V2, int32_t V2E1, int32_t NE) {
  for (int32_t j = 0; j < NE; ++j) RES += V1[V1E1 + j] * V2[V2E1 + j];
}

void PROESCINDEX(double& RES, const double* V1, int32_t V1E1, const double* V2, int32_t V2E1,
                 int32_t NE, const uint16_t* INDX) {
  // V2E1 offsets INDX, not V2: with V2E1 = 3 and INDX[3] = 5 the first term reads V2[5].
  for (int32_t j = 0; j < NE; ++j) RES += V1[V1E1 + j] * V2[INDX[V2E1 + j]];
}

}  // namespace cprocs
