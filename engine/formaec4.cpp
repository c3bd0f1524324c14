// FormaEc4 - formation and reduction of the circuit equations.
//
// Sections: [counting and stamping passes] [reduction: ESCALER] [trapezoidal alteration]
// [cache of topologies]
#include "engine/formaec4.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/cprocs.h"
#include "engine/filusr.h"
#include "engine/horrores.h"
#include "engine/lib_basi.h"
#include "engine/variable.h"
#include "mat/matreal.h"
#include "mat/xmatdefs.h"

namespace FormaEc4 {

using namespace variable;
using cytipos::TMATSISTEMA;

namespace {

void call(filusr::EXTPROC proc) {
  if (proc != nullptr) proc();
}

void check_limit(int32_t value, int32_t limit, const char* what, const char* name) {
  if (value > limit) {
    horrores::ERROR(std::string("FormaEc4.dimencione, ") + what + " = " + std::to_string(value) +
                    " excede el limite " + name + " = " + std::to_string(limit));
  }
}

// NN and NINDEP come from the experiment's INICIO; both passes of the counting stamp
// with them, so they are checked before anything is stamped.
void check_inputs() {
  check_limit(NN, cytipos::QNN, "NN (nodos)", "QNN");
  check_limit(NINDEP, cytipos::QNINDEP, "NINDEP (fuentes)", "QNINDEP");
  if (NN < 0 || NINDEP < 0) {
    horrores::ERROR("FormaEc4.dimencione, NN y NINDEP no pueden ser negativos");
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// [counting and stamping passes]
// ---------------------------------------------------------------------------------------

void DIMENCIONE() {
  LIMPIAR_CACHE();  // a new circuit: nothing formed before applies
  for (int32_t k = 1; k <= cytipos::QNX; ++k) INDX[k] = static_cast<uint16_t>(k);
  V[0] = 0.0;
  check_inputs();
  // Provisional sizes that fit any circuit within the limits.
  NM = cytipos::QNM;
  NX = 1;
  N = cytipos::QN;
  COMPILE();  // counts inductors and switches; what it stamps is cleared by the next LIMPIE
  call(filusr::INICIO);
  check_inputs();
  NX = NVE;
  NDIODOS = ND;
  N = NN + NX;
  NM = N + NX + NINDEP + 1;
  check_limit(N, cytipos::QN, "N (incognitas NN + NX)", "QN");
  check_limit(NM, cytipos::QNM, "NM (columnas N + NX + NINDEP + 1)", "QNM");
}

void COMPILE() {
  CHEK = false;
  NVE = 0;
  ND = 0;
  LIMPIE();
  call(filusr::CIRT1);
  NVECIRT1 = NVE;
  call(filusr::CIRT2);
}

void CHEQUEO() {
  CHEK = true;
  ND = 0;
  NVE = NVECIRT1;
  call(filusr::CIRT2);
}

void LIMPIE() {
  for (int32_t r = 1; r <= N; ++r) {
    for (int32_t c = 1; c <= NM; ++c) M[r][c] = 0.0;
  }
  for (int32_t k = 0; k <= N; ++k) ARBV[k] = -1;
  for (int32_t k = 1; k <= NX; ++k) {
    X[k] = X0[k];
    INDX[k] = static_cast<uint16_t>(k);
  }
  X0 = X;
}

void BORRE(cytipos::TVECTFILA& X) { lib_basi::BORRE(X); }

// ---------------------------------------------------------------------------------------
// [reduction: ESCALER]
// ---------------------------------------------------------------------------------------

void ESCALER(TMATSISTEMA& A) {
  const int32_t PF1 = NN + NX;
  const int32_t PC1 = NN + 2 * NX + NINDEP + 1;
  int32_t PIV = 1;
  REDUNDANCIA = 0;

  // Brings a usable pivot to A[PIV][PIV]; false when none is left. A derivative column
  // without pivot belongs to a state that depends on the others: it is moved behind the
  // states not yet processed and counted in REDUNDANCIA.
  auto prueba_pivote = [&]() -> bool {
    for (;;) {
      if (PF1 - REDUNDANCIA < PIV) return false;
      const int32_t pm = cprocs::POINTMAXCOL(A, static_cast<uint16_t>(PIV),
                                             static_cast<uint16_t>(PF1), static_cast<uint16_t>(PIV));
      if (pm != PIV) {
        cprocs::INTERCAFILA(A[PIV], A[pm], static_cast<uint16_t>(PIV), static_cast<uint16_t>(PC1));
      }
      if (!(std::fabs(A[PIV][PIV]) < 1e-20)) return true;
      if (PIV <= NN) horrores::ERROR("FromaEc4.PruebaPivote, CIRCUITO INCONEXO");
      ++REDUNDANCIA;
      if (PF1 - REDUNDANCIA < PIV) return false;
      const int32_t q = NX - REDUNDANCIA + 1;
      cprocs::INTERCACOL(A, static_cast<uint16_t>(PIV), static_cast<uint16_t>(NN + q), 1,
                         static_cast<uint16_t>(PF1));
      cprocs::INTERCACOL(A, static_cast<uint16_t>(PIV + NX), static_cast<uint16_t>(NN + NX + q), 1,
                         static_cast<uint16_t>(PF1));
      std::swap(INDX[PIV - NN], INDX[q]);
    }
  };

  // The rows left without pivot state algebraic relations among the states and inputs;
  // each is replaced by its time derivative (which only involves state derivatives).
  auto elimine_redundantes = [&]() {
    const int32_t pfr = NN + NX - REDUNDANCIA + 1;
    // The elimination leaves stale entries below the diagonal; the forward pass is about
    // to visit these derivative columns again, so they are cleared.
    for (int32_t k = NN + 2; k <= pfr - 1; ++k) {
      for (int32_t j = NN + 1; j <= k - 1; ++j) A[k][j] = 0.0;
    }
    for (int32_t k = pfr; k <= PF1; ++k) {
      for (int32_t j = N + 1; j <= N + NX; ++j) {
        A[k][j - NX] = A[k][j];
        A[k][j] = 0.0;
      }
      A[k][N + NX + 1] = 0.0;  // the derivative of a constant
      for (int32_t c = N + NX + 2; c <= PC1; ++c) {
        if (!xmatdefs::ESCERO(A[k][c])) {
          horrores::ERROR("FormaEc4.escaler, ES NECESARIO DERIVAR UNA ENTRADA");
        }
      }
    }
    REDUNDANCIA = 0;
    PIV = NN + 1;
  };

  auto adelante = [&]() {
    while (prueba_pivote()) {
      cprocs::ELIMINACION1(A, PIV, PF1, PC1);
      ++PIV;
    }
  };

  adelante();
  if (REDUNDANCIA > 0) {
    elimine_redundantes();
    adelante();
  }
  if (REDUNDANCIA > 0) horrores::ERROR("FromaEc4.escaler, NO PUEDO RESOLVER LA REDUNDANCIA");

  // Back substitution, on the input columns only.
  for (PIV = PF1; PIV >= 2; --PIV) {
    if (std::fabs(A[PIV][PIV]) > 1e-20) {
      cprocs::DIVFILA(A[PIV], static_cast<uint16_t>(PF1 + 1), static_cast<uint16_t>(PC1), A[PIV][PIV]);
    } else {
      horrores::ERROR("FormaEc4.escaler, PIVOTE NULO en estapa ESCA2 !IMPOSILBE!");
    }
    for (int32_t k = 1; k <= PIV - 1; ++k) {
      if (std::fabs(A[k][PIV]) > 1e-20) {
        cprocs::SUMFILAFAC(A[k], A[PIV], static_cast<uint16_t>(PF1 + 1), static_cast<uint16_t>(PC1),
                           -A[k][PIV]);
      }
    }
  }
  if (PF1 >= 1) {
    cprocs::DIVFILA(A[1], static_cast<uint16_t>(PF1 + 1), static_cast<uint16_t>(PC1), A[1][1]);
  }
}

// ---------------------------------------------------------------------------------------
// [trapezoidal alteration]
// ---------------------------------------------------------------------------------------

void ALTERACIONDEMATRICES(TMATSISTEMA& A, double DELTAT) { ALTERACION_THETA(A, DELTAT, 0.5); }

// (I - THETA*DELTAT*A) x1 = (I + (1 - THETA)*DELTAT*A) x0 + DELTAT*B*u: solved once for the
// matrices, and written back as the rates of an explicit step of DELTAT.
void ALTERACION_THETA(TMATSISTEMA& A, double DELTAT, double THETA) {
  const int32_t s = NX - REDUNDANCIA;
  const double h_nuevo = DELTAT * THETA;
  const double h_viejo = DELTAT * (1.0 - THETA);
  if (s <= 0) return;
  const int32_t ncb = NM - REDUNDANCIA - NX - NN;  // s + 1 + NINDEP

  matreal::TMATR* ma = matreal::TMATR::CREATE_INIT(s, s);
  matreal::TMATR* mb = matreal::TMATR::CREATE_INIT(s, ncb);
  for (int32_t k = 1; k <= s; ++k) {
    for (int32_t j = 1; j <= s; ++j) {
      const double a = A[NN + k][N + j];
      ma->PON_E(k, j, -h_nuevo * a);
      mb->PON_E(k, j, h_viejo * a);
    }
    ma->ACUM_E(k, k, 1.0);
    mb->ACUM_E(k, k, 1.0);
    for (int32_t j = s + 1; j <= ncb; ++j) mb->PON_E(k, j, A[NN + k][N + NX + (j - s)]);
  }

  bool invertible = false;
  int32_t exponente = 0;
  const double res = ma->ESCALER(*mb, invertible, exponente);
  if (xmatdefs::ESCERO(res)) {
    mb->FREE();
    ma->FREE();
    horrores::ERROR("FormaEc4.AlteracionDeMatrices, no puedo escarlerizar cod7");
  }

  for (int32_t k = 1; k <= s; ++k) {
    mb->ACUM_E(k, k, -1.0);
    for (int32_t j = 1; j <= s; ++j) A[NN + k][N + j] = mb->E(k, j) / DELTAT;
    for (int32_t j = s + 1; j <= ncb; ++j) A[NN + k][N + NX + (j - s)] = mb->E(k, j);
  }
  mb->FREE();
  ma->FREE();
}

// ---------------------------------------------------------------------------------------
// [cache of topologies]
// ---------------------------------------------------------------------------------------

namespace {

struct Topologia {
  uint64_t llaves = 0;           // the switch states, one bit per switch
  double paso = 0.0;             // the step the state rows were altered for
  std::vector<double> estampada;  // M as stamped, rows 1..N, columns 1..NM
  std::vector<double> reducida;   // M reduced and altered for the trapezoidal rule
  std::vector<double> amortiguada;  // MBE, the same for backward Euler
  std::vector<double> etapa_tr, etapa_bdf;  // MTG and MBD, the stages of TR-BDF2
  cytipos::TVECTESTREALIDX indx{};
  uint16_t redundancia = 0;
};

std::vector<Topologia> cache;
size_t mas_vieja = 0;  // the entry replaced next when the cache is full
Estadisticas estadisticas;

uint64_t llaves_actuales() {
  uint64_t b = 0;
  for (int32_t k = 1; k <= ND && k <= 64; ++k) {
    if (DX[k]) b |= uint64_t{1} << (k - 1);
  }
  return b;
}

void copiar_a(const TMATSISTEMA& A, std::vector<double>& v) {
  v.resize(static_cast<size_t>(N) * static_cast<size_t>(NM));
  for (int32_t r = 1; r <= N; ++r) std::memcpy(&v[(r - 1) * NM], &A[r][1], NM * sizeof(double));
}

void copiar_de(const std::vector<double>& v, TMATSISTEMA& A) {
  for (int32_t r = 1; r <= N; ++r) std::memcpy(&A[r][1], &v[(r - 1) * NM], NM * sizeof(double));
}

bool igual_a(const TMATSISTEMA& A, const std::vector<double>& v) {
  if (v.size() != static_cast<size_t>(N) * static_cast<size_t>(NM)) return false;
  for (int32_t r = 1; r <= N; ++r) {
    if (std::memcmp(&A[r][1], &v[(r - 1) * NM], NM * sizeof(double)) != 0) return false;
  }
  return true;
}

// Reduces the stamped M into M (trapezoidal), MBE (backward Euler) and the two stages of
// TR-BDF2 (MTG, MBD).
void reducir(double paso) {
  ESCALER(M);
  MBE = M;
  MTG = M;
  MBD = M;
  ALTERACION_THETA(M, paso, 0.5);
  ALTERACION_THETA(MBE, paso, 1.0);
  ALTERACION_THETA(MTG, GAMMA_TRBDF2 * paso, 0.5);
  ALTERACION_THETA(MBD, D_TRBDF2 * paso, 1.0);
}

void formar(double paso) {
  COMPILE();
  // More switches than a key holds: no cache.
  if (ND > 64) {
    ++estadisticas.reducciones;
    reducir(paso);
    return;
  }
  const uint64_t llaves = llaves_actuales();
  for (const Topologia& t : cache) {
    if (t.llaves != llaves || t.paso != paso) continue;
    if (!igual_a(M, t.estampada)) {
      LIMPIAR_CACHE();  // a parameter entering the matrices has changed
      break;
    }
    copiar_de(t.reducida, M);
    copiar_de(t.amortiguada, MBE);
    copiar_de(t.etapa_tr, MTG);
    copiar_de(t.etapa_bdf, MBD);
    INDX = t.indx;
    REDUNDANCIA = t.redundancia;
    return;
  }
  Topologia nueva;
  nueva.llaves = llaves;
  nueva.paso = paso;
  copiar_a(M, nueva.estampada);
  ++estadisticas.reducciones;
  reducir(paso);
  copiar_a(M, nueva.reducida);
  copiar_a(MBE, nueva.amortiguada);
  copiar_a(MTG, nueva.etapa_tr);
  copiar_a(MBD, nueva.etapa_bdf);
  nueva.indx = INDX;
  nueva.redundancia = REDUNDANCIA;
  if (cache.size() < static_cast<size_t>(MAX_TOPOLOGIAS)) {
    cache.push_back(std::move(nueva));
  } else {
    cache[mas_vieja] = std::move(nueva);
    mas_vieja = (mas_vieja + 1) % cache.size();
  }
}

}  // namespace

void OBTENERECUACIONES(double PASODETIEMPO) {
  const auto inicio = std::chrono::steady_clock::now();
  ++estadisticas.formaciones;
  formar(PASODETIEMPO);
  estadisticas.segundos += std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
}

void LIMPIAR_CACHE() {
  cache.clear();
  mas_vieja = 0;
}

int TOPOLOGIAS_EN_CACHE() { return static_cast<int>(cache.size()); }

const Estadisticas& ESTADISTICAS() { return estadisticas; }
void LIMPIAR_ESTADISTICAS() { estadisticas = Estadisticas{}; }

}  // namespace FormaEc4
