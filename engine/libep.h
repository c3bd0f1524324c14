// libep - diodes: a forward voltage in series with a small resistance when on, a large
// resistance when off.
#pragma once

#include <cstdint>

namespace libep {

// Diode, anode K, cathode J: on, the forward voltage vgama in series with rd; off, the
// bare resistance rf. In check mode it is on exactly when the current its on model would
// carry exceeds vgama/rf; the previous state does not count.
void DIODONP(int32_t K, int32_t J, double rd, double rf, double vgama);
// DIODONP(K, J, 0.001, 1000000, 0.7).
void DIODO(int32_t K, int32_t J);

}  // namespace libep
