// cprocs - row and column primitives of the Gauss elimination on the system matrix, and
// the dot products with which the driver evaluates the reduced equations.
#pragma once

#include <cstdint>

#include "engine/cytipos.h"

namespace cprocs {

using cytipos::TMATSISTEMA;
using cytipos::TVECTFILA;

// The row r in PF1..PF2 with the largest |M[r][PCOL]|; on ties the first (lowest) row.
uint16_t POINTMAXCOL(const TMATSISTEMA& M, uint16_t PF1, uint16_t PF2, uint16_t PCOL);
// F1[j] += FAC*F2[j] for j = COL1..COL2.
void SUMFILAFAC(TVECTFILA& F1, const TVECTFILA& F2, uint16_t COL1, uint16_t COL2, double FAC);
// Swaps F1[j] and F2[j] for j = COL1..COL2.
void INTERCAFILA(TVECTFILA& F1, TVECTFILA& F2, uint16_t COL1, uint16_t COL2);
// Swaps A[r][COL1] and A[r][COL2] for r = F1..F2.
void INTERCACOL(TMATSISTEMA& A, uint16_t COL1, uint16_t COL2, uint16_t F1, uint16_t F2);
// F[j] /= DIVISOR for j = COL1..COL2.
void DIVFILA(TVECTFILA& F, uint16_t COL1, uint16_t COL2, double DIVISOR);
// Eliminates column PIV from the rows PIV+1..PF1 whose entry there is not zero, over the
// columns PIV+1..PC1; column PIV of those rows itself is left as it was.
void ELIMINACION1(TMATSISTEMA& A, int32_t PIV, int32_t PF1, int32_t PC1);
// RES += sum over j = 0..NE-1 of V1[V1E1+j]*V2[V2E1+j] (arrays indexed from 1 through
// pointers to their entry 0).
void PROESC(double& RES, const double* V1, int32_t V1E1, const double* V2, int32_t V2E1, int32_t NE);
// The same with V2[INDX[V2E1+j]].
void PROESCINDEX(double& RES, const double* V1, int32_t V1E1, const double* V2, int32_t V2E1,
                 int32_t NE, const uint16_t* INDX);

}  // namespace cprocs
