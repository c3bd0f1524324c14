// apend - what the two appendix simulations share: a periodic function of one network
// period produced by the source function, traced, recorded in a memory of 128 points,
// and after every sweep its harmonics 1 to 25 relative to the fundamental; the screen
// then holds until the panel's control changes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "scope/memorias.h"

namespace apend {

constexpr double W = 314.1592653589793;  // angular frequency (rad/s)
constexpr double F0 = 50;                // frequency (Hz)
constexpr double PERIODO = 0.02;         // period (s)
constexpr int32_t GRILLAY = 10;          // horizontal grid divisions
constexpr int32_t NPER = 1;              // periods per sweep
constexpr int32_t NPUNTOS = 128;         // points of the waveform memory

// The sweep's waveform, one period (exists while a unit runs).
extern memorias::TMEMORIA* MEM1;
// RMS value of harmonics 0 to 25 of the last complete sweep as a fraction of the
// fundamental's (what the spectrum shows); all 0 for a waveform without fundamental.
extern std::array<double, 26> ARMONICOS;

// Registers the lines "A3/A1", "A5/A1", "A7/A1": each harmonic's amplitude over the
// fundamental's, measured from ARMONICOS, beside `valor(h)` of the formula `formula(h)`.
void TEORIA_ARMONICOS(std::string (*formula)(int32_t h), std::function<double(int32_t h)> valor);

// What one unit brings: its grid, the texts of the function's frame, its source, and its
// hold (the flag its per-step hook reads, whether the panel still asks for the value in
// use, and taking the panel's value).
struct Unidad {
  int32_t grillax;
  const char* titulo;
  const char* xlabel;
  void (*FUNCSR)(double);
  bool* retenido;
  bool (*sin_cambio)();
  void (*tomar_valor)();
  // Registers the Fourier series of the function in use (the one ARMONICOS describes after
  // a sweep): called before the driver and after every spectrum.
  void (*teoria)();
};

// The run procedure: QUITA 5, the hooks, the memory, the panel (built by `panel`), the
// formulas, the driver; the memory is released when a batch run comes back.
// The function is named "f" in the CSV (V, the trace's 0.02 thickness taken out).
void CORRER(const Unidad& u, void (*panel)());

}  // namespace apend
