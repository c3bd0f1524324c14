// matreal - 1-based heap vector and matrix of doubles and the Gauss-Jordan solver ESCALER.
#include "mat/matreal.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "mat/xmatdefs.h"

namespace matreal {

// ---------------------------------------------------------------------------------------
// TVECTR
// ---------------------------------------------------------------------------------------

TVECTR::TVECTR(int32_t NE) : N(NE), PV(static_cast<size_t>(NE < 0 ? 0 : NE) + 1, 0.0) {}

TVECTR& TVECTR::CEROS() {
  for (int32_t k = 1; k <= N; ++k) PV[k] = 0.0;
  return *this;
}

void TVECTR::UNOS() {
  for (int32_t k = 1; k <= N; ++k) PV[k] = 1.0;
}

void TVECTR::PORREAL(double R, int32_t KDESDE) {
  for (int32_t k = KDESDE; k <= N; ++k) PV[k] *= R;
}

void TVECTR::STORE(std::ostream& S) const {
  // Little-endian bytes whatever the host order: the layout is part of the file format.
  auto put = [&S](uint64_t bits, int bytes) {
    // The buffer holds the widest item written, 8 bytes; the count uses only the first 4 of them.
    char buf[8];
    for (int b = 0; b < bytes; ++b) buf[b] = static_cast<char>((bits >> (8 * b)) & 0xFF);
    S.write(buf, bytes);
  };
  put(static_cast<uint32_t>(N), 4);
  for (int32_t k = 1; k <= N; ++k) {
    uint64_t bits;
    // Copying the bytes gives the double's bit pattern; a numeric cast would turn 1.5 into 1.
    std::memcpy(&bits, &PV[k], sizeof bits);
    put(bits, 8);
  }
}

void TVECTR::PRINT(const std::string& titulo) {
  std::printf(" TVectR.print.inicio\n%s\n", titulo.c_str());
  for (int32_t k = 1; k <= N; ++k) std::printf("%12.4f\n", PV[k]);
  std::printf(" TVectR.print.fin\n");
}

void TVECTR::PRINT() {
  for (int32_t k = 1; k <= N; ++k) std::printf("%12.3f", PV[k]);
  std::printf("\n");
}

// ---------------------------------------------------------------------------------------
// TMATR
// ---------------------------------------------------------------------------------------

TMATR::TMATR(int32_t FILAS, int32_t COLUMNAS)
    : PM(static_cast<size_t>(FILAS < 0 ? 0 : FILAS) + 1, nullptr), NF(FILAS), NC(COLUMNAS) {
  for (int32_t k = 1; k <= NF; ++k) PM[k] = TVECTR::CREATE_INIT(COLUMNAS);
}

TMATR::~TMATR() {
  for (int32_t k = 1; k <= NF; ++k) {
    // FREE deletes the row, so a row placed in PM must come from the heap and belong to one matrix
    // only.
    if (PM[k] != nullptr) PM[k]->FREE();
  }
}

void TMATR::CEROS() {
  for (int32_t k = 1; k <= NF; ++k) PM[k]->CEROS();
}

void TMATR::UNOS() {
  for (int32_t k = 1; k <= NF; ++k) PM[k]->UNOS();
}

void TMATR::PRINT() {
  std::printf(" TVectR.print.inicio\n filas %d columnas: %d\n", NF, NC);
  for (int32_t k = 1; k <= NF; ++k) {
    for (int32_t j = 1; j <= NC; ++j) std::printf("%12.3f", PM[k]->PV[j]);
    std::printf("\n");
  }
  std::printf(" TVectR.print.fin\n");
}

void TMATR::INTERCAMBIEFILAS(int32_t K1, int32_t K2) { std::swap(PM[K1], PM[K2]); }

// An empty range (COL1 > COL2) changes nothing. The indices are not checked, so both rows must
// reach COL2.
void COMBINAR(TVECTR& ELIMINADA, const TVECTR& ELIMINADOR, int32_t COL1, int32_t COL2, double M) {
  double* a = ELIMINADA.PV.data();
  const double* b = ELIMINADOR.PV.data();
  for (int32_t j = COL1; j <= COL2; ++j) a[j] += M * b[j];
}

// Reduces this matrix to upper triangular form while applying the same swaps and combinations to
// I, then divides by the pivots and substitutes backwards. The determinant is the product of the
// pivots, negated at each swap. The matrix is overwritten; the caller must supply NC >= NF and at
// least NF rows in I.
double TMATR::ESCALER(TMATR& I, bool& INVERTIBLE, int32_t& EXP10) {
  EXP10 = 0;
  int32_t divisiones = 0;
  int32_t multiplicaciones = 0;
  INVERTIBLE = true;
  double DET = 1.0;
  if (NF < 1) return DET;  // the empty matrix: nothing to solve, determinant 1

  // Keeps the running determinant between 0.001 and 1000 in magnitude, counting the
  // powers of ten taken out. A non-finite value is left alone (it cannot be rescaled).
  auto mantener_escala_det = [&]() {
    if (!std::isfinite(DET)) return;
    if (std::fabs(DET) > 1000.0) {
      // 12345.6 becomes 1234.56 and then 123.456, two divisions; exactly 1000 does not get here.
      while (std::fabs(DET) >= 1000.0) {
        DET /= 10.0;
        ++divisiones;
      }
    } else if (std::fabs(DET) < 0.001) {
      // A zero would stay in this loop for good, so both calls come after a zero test. 0.00002
      // goes to 0.0002 and then 0.002, two multiplications.
      while (std::fabs(DET) <= 0.001) {
        DET *= 10.0;
        ++multiplicaciones;
      }
    }
  };
  auto a = [this](int32_t k, int32_t j) -> double& { return PM[k]->PV[j]; };

  int32_t K = 1;
  while (INVERTIBLE && K < NF) {
    // Partial pivoting: the first row with the largest magnitude in column K.
    int32_t P = K;
    double MS = std::fabs(a(K, K));
    for (int32_t r = K + 1; r <= NF; ++r) {
      const double m = std::fabs(a(r, K));
      if (m > MS) {
        MS = m;
        P = r;
      }
    }
    if (P != K) {
      INTERCAMBIEFILAS(K, P);
      // Each right-hand side must move with its equation, or the solution would belong to another
      // system.
      I.INTERCAMBIEFILAS(K, P);
      DET = -DET;
    }
    // The negated comparison makes a NaN pivot count as singular too. The threshold is absolute,
    // so it does not adapt to the scale of the matrix.
    if (!(MS > xmatdefs::ASUMACERO)) {
      DET = 0.0;
      INVERTIBLE = false;
    } else {
      const double m = a(K, K);
      DET *= m;
      if (DET == 0.0) {
        INVERTIBLE = false;
      } else {
        mantener_escala_det();
        for (int32_t J = K + 1; J <= NF; ++J) {
          const double c = -a(J, K) / m;
          // Starting at K + 1 leaves old values below the pivot; no later step reads them.
          COMBINAR(*PM[J], *PM[K], K + 1, NC, c);
          COMBINAR(*I.PM[J], *I.PM[K], 1, I.NC, c);
        }
      }
    }
    ++K;
  }
  // The loop stops before the last row, so its pivot enters the product here.
  DET *= a(NF, NF);
  if (DET == 0.0) INVERTIBLE = false;  // a zero last pivot is as singular as any other

  if (INVERTIBLE) {
    mantener_escala_det();
    if (xmatdefs::ESCERO(DET)) {
      INVERTIBLE = false;
    } else {
      for (int32_t k = 1; k <= NF; ++k) {
        const double r = 1.0 / a(k, k);
        I.PM[k]->PORREAL(r, 1);
        // These quotients are the multipliers of the back substitution. The diagonal keeps its old
        // value because nothing reads it again.
        for (int32_t j = k + 1; j <= NC; ++j) a(k, j) *= r;
      }
      for (int32_t k = NF; k >= 2; --k) {
        for (int32_t j = k - 1; j >= 1; --j) COMBINAR(*I.PM[j], *I.PM[k], 1, I.NC, -a(j, k));
      }
    }
  }
  EXP10 = divisiones - multiplicaciones;
  return DET;
}

}  // namespace matreal
