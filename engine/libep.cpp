// libep - the diode models.
#include "engine/libep.h"

#include "engine/lib_basi.h"
#include "engine/variable.h"

namespace libep {

using namespace variable;

void DIODONP(int32_t K, int32_t J, double rd, double rf, double vgama) {
  const int32_t k = lib_basi::next_switch();
  lib_basi::check_node(K, "libep.diodonp");
  lib_basi::check_node(J, "libep.diodonp");
  if (CHEK) {
    COMPUERTA[k] = true;
    // Crosses zero where DX flips, so simul4 can interpolate the switching instant from it.
    MARGEN[k] = (V[K] - V[J] - vgama) / rd - vgama / rf;
    DX[k] = vgama / rf < (V[K] - V[J] - vgama) / rd;  // false when not a number
  } else if (DX[k]) {
    // RVG takes its positive node second, so the nodes are swapped to make anode K positive.
    lib_basi::RVG(J, K, rd, vgama);
  } else {
    lib_basi::R(K, J, rf);
  }
}

// Turns on above 0.7 / 1000000 = 0.7 microamperes, just over 0.7 V.
void DIODO(int32_t K, int32_t J) { DIODONP(K, J, 0.001, 1000000.0, 0.7); }

}  // namespace libep
