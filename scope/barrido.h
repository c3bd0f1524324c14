// barrido - the last complete sweep: when a sweep's picture is whole (its last point
// drawn, no frame cleared yet), the run loop calls terminado(). The traced points of every
// channel are kept from then until the next sweep ends, for the measurements and the
// cursor, and in the window the screen's image too, for F12 (which then saves that image,
// never a half-drawn sweep).
//
// Sections: [the sweep] [the screen]
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scope/trazado.h"

namespace barrido {

// ---------------------------------------------------------------- [the sweep]
// The picture of a sweep is whole: its points (trazado's sweep on screen) and the bridges'
// valve records (scope/valvulas.h) are kept; with guardar_pantalla, the screen's image too.
void terminado(bool guardar_pantalla);
// Complete sweeps ended since the last olvidar().
uint64_t cuantos();
// The series of channel n in the last complete sweep (empty before the first).
const trazado::Series& serie(int32_t n);
// The time window of channel n's frame in that sweep (x at the left and right edges).
double x1(int32_t n);
double x2(int32_t n);
// Nothing kept, the valve records neither (a new run).
void olvidar();

// ---------------------------------------------------------------- [the screen]
// F12 saves the image of the last complete sweep (while it is the size of the screen),
// else the screen as it is; the path is the file beside its final name.
bool guardar_png(const std::string& camino);

}  // namespace barrido
