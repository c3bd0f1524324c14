// matreal - 1-based heap vector (TVECTR) and matrix (TMATR) of doubles, with the
// Gauss-Jordan solver ESCALER that also returns the determinant as mantissa and power of ten.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace matreal {

class TVECTR {
 public:
  // CREATE_INIT(NE): N := NE, elements 1..NE all 0 (entry 0 exists and is never touched).
  explicit TVECTR(int32_t NE);
  virtual ~TVECTR() = default;
  static TVECTR* CREATE_INIT(int32_t NE) { return new TVECTR(NE); }
  virtual void FREE() { delete this; }

  virtual TVECTR& CEROS();
  virtual void UNOS();
  virtual void PRINT(const std::string& titulo);
  virtual void PRINT();

  double E(int32_t K) const { return PV[K]; }
  void PON_E(int32_t K, double X) { PV[K] = X; }
  // Elements KDESDE..N are multiplied by R.
  void PORREAL(double R, int32_t KDESDE);
  // N as 4 bytes little-endian, then elements 1..N as 8-byte little-endian doubles.
  void STORE(std::ostream& S) const;

  int32_t N;
  std::vector<double> PV;
};

class TMATR {
 public:
  TMATR(int32_t FILAS, int32_t COLUMNAS);
  virtual ~TMATR();
  TMATR(const TMATR&) = delete;  // owns its rows: not copyable
  TMATR& operator=(const TMATR&) = delete;
  static TMATR* CREATE_INIT(int32_t FILAS, int32_t COLUMNAS) { return new TMATR(FILAS, COLUMNAS); }
  virtual void FREE() { delete this; }

  virtual double E(int32_t K, int32_t J) const { return PM[K]->PV[J]; }
  virtual void PON_E(int32_t K, int32_t J, double X) { PM[K]->PV[J] = X; }
  virtual void ACUM_E(int32_t K, int32_t J, double X) { PM[K]->PV[J] += X; }
  virtual void CEROS();
  virtual void UNOS();
  virtual void PRINT();

  // Swaps the row objects K1 and K2; no element is copied.
  void INTERCAMBIEFILAS(int32_t K1, int32_t K2);
  // Solves in place: I becomes A^-1 * I. Returns the determinant's mantissa DET
  // (0.001 <= |DET| <= 1000, or 0) with det A = DET * 10^EXP10.
  double ESCALER(TMATR& I, bool& INVERTIBLE, int32_t& EXP10);

  std::vector<TVECTR*> PM;  // rows 1..NF; entry 0 holds no row
  int32_t NF;
  int32_t NC;
};

// For j = COL1..COL2: ELIMINADA[j] += M * ELIMINADOR[j].
void COMBINAR(TVECTR& ELIMINADA, const TVECTR& ELIMINADOR, int32_t COL1, int32_t COL2, double M);

}  // namespace matreal
