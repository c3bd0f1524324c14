// lib_basi - stamps of the basic circuit elements into the system matrix.
#include "engine/lib_basi.h"

#include <string>

#include "engine/horrores.h"
#include "engine/variable.h"

namespace lib_basi {

using namespace variable;

void check_node(int32_t k, const char* who) {
  if (k < 0 || k > cytipos::QNN) {
    horrores::ERROR(std::string(who) + ", nodo " + std::to_string(k) +
                    " fuera del limite de nodos QNN = " + std::to_string(cytipos::QNN));
  }
}

namespace {

void check_col(int32_t col, const char* who) {
  if (col < 0 || col > cytipos::QNINDEP) {
    horrores::ERROR(std::string(who) + ", columna de fuente " + std::to_string(col) +
                    " fuera del limite de fuentes QNINDEP = " + std::to_string(cytipos::QNINDEP));
  }
}

}  // namespace

int32_t next_switch() {
  ++ND;
  if (ND > cytipos::QNDIODOS) {
    horrores::ERROR("lib_basi, mas de " + std::to_string(cytipos::QNDIODOS) +
                    " interruptores (limite QNDIODOS)");
  }
  return ND;
}

void PON(int32_t K, int32_t J, double VAL) {
  if (K == 0 || J == 0) return;
  while (ARBV[K] != -1) {
    K = ARBV[K];
    if (K == 0) return;
  }
  M[K][J] += VAL;
}

void Y(int32_t K, int32_t J, double y) {
  check_node(K, "lib_basi.y");
  check_node(J, "lib_basi.y");
  PON(K, K, y);
  PON(K, J, -y);
  PON(J, K, -y);
  PON(J, J, y);
}

void R(int32_t K, int32_t J, double r) {
  if (r != 0.0) {
    Y(K, J, 1.0 / r);
  } else {
    VG(0, K, J, 0.0);
  }
}

void L(int32_t K, int32_t J, double l) {
  check_node(K, "lib_basi.l");
  check_node(J, "lib_basi.l");
  ++NVE;
  if (NVE > cytipos::QNX) {
    horrores::ERROR("lib_basi.l, mas de " + std::to_string(cytipos::QNX) +
                    " inductancias (limite QNX de variables de estado)");
  }
  const int32_t P = NN + NVE;
  PON(K, P + NX, -1.0);
  PON(J, P + NX, +1.0);
  if (K != 0) M[P][K] = -1.0;
  if (J != 0) M[P][J] = +1.0;
  M[P][P] = l;
}

void IG(int32_t COL, int32_t K, int32_t J, double ig) {
  check_node(K, "lib_basi.ig");
  check_node(J, "lib_basi.ig");
  check_col(COL, "lib_basi.ig");
  const int32_t c = N + NX + 1 + COL;
  PON(K, c, -ig);
  PON(J, c, +ig);
}

void VG(int32_t COL, int32_t K, int32_t J, double vg) {
  check_node(K, "lib_basi.vg");
  check_node(J, "lib_basi.vg");
  check_col(COL, "lib_basi.vg");
  // Resolve both ends through the merge table (the entries always point at roots of
  // the tree of merged nodes, so this ends).
  int32_t x = K;
  int32_t y = J;
  for (;;) {
    if (ARBV[x] != -1) {
      x = ARBV[x];
    } else if (ARBV[y] != -1) {
      y = ARBV[y];
    } else {
      break;
    }
  }
  if (x == y) horrores::ERROR("lib_basi.vg, bucle de generadores de voltaje");

  // Row r0 becomes the generator's voltage equation; its node's current equation goes
  // to `target` (0: dropped, the node is tied to ground).
  auto pase = [&](int32_t r0, int32_t target) {
    ARBV[r0] = target;
    BORRE(M[r0]);
    if (J != 0) M[r0][J] = +1.0;
    if (K != 0) M[r0][K] = -1.0;
    M[r0][N + NX + 1 + COL] = vg;
  };
  if (x == 0) {
    pase(y, 0);
  } else if (y == 0) {
    pase(x, 0);
  } else {
    for (int32_t c = 1; c <= NM; ++c) M[x][c] += M[y][c];
    pase(y, x);
  }
}

void RVG(int32_t K, int32_t J, double res, double vgen) {
  R(K, J, res);
  IG(0, K, J, vgen / res);
}

void BORRE(cytipos::TVECTFILA& X) {
  for (int32_t c = 1; c <= NM; ++c) X[c] = 0.0;
}

namespace {

// A thyristor as a forward drop vgama in series with r_on or r_off. Check mode: turns on
// when the anode-cathode voltage exceeds vgama with the gate open, off when it falls
// below vgama; exactly vgama (or a value that is not a number) keeps the state.
void thyristor(int32_t A, int32_t K, bool G, double vgama, double r_on, double r_off,
               const char* who) {
  const int32_t k = next_switch();
  check_node(A, who);
  check_node(K, who);
  if (CHEK) {
    COMPUERTA[k] = G;
    MARGEN[k] = V[A] - V[K] - vgama;
    if (V[K] + vgama < V[A] && G) DX[k] = true;
    if (V[K] + vgama > V[A]) DX[k] = false;
  } else {
    const double dr = DX[k] ? r_on : r_off;
    R(A, K, dr);
    IG(0, K, A, vgama / dr);
  }
}

}  // namespace

void TH(int32_t A, int32_t K, bool G) { thyristor(A, K, G, 1.0, 0.1, 10000.0, "lib_basi.th"); }

void THMI(int32_t A, int32_t K, bool G) {
  thyristor(A, K, G, 0.001, 0.00001, 1000000.0, "lib_basi.thmi");
}

}  // namespace lib_basi
