// protocolo - what every simulation shares around its run procedure: the registry's
// run-procedure type, the driver call that also serves batch (headless) runs and paces
// the window, parameters reachable by name, screen coordinates laid out for 480 lines,
// and the two ways a simulation ends.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace protocolo {

using RunProc = void (*)();

// A batch run: set by the command line before the run procedure is called.
struct Lote {
  bool activo = false;
  int barridos = 1;                                  // complete sweeps to run
  std::vector<std::pair<std::string, double>> sets;  // VAR=VALUE, display units
  std::string png;                                   // screenshot of the last sweep
  std::string csv;                                   // traced points of the last sweep
};
Lote& LOTE();

// Run procedures call this where they would call simul4::PASEO. It applies the batch
// run's --set values to the panel controls, then runs the driver with the sweep
// observer installed: in the window it paces the drawing of each sweep (about
// gfx::sweeps_per_second() sweeps a second); in a batch run it counts sweeps, writes
// the screenshot and the CSV of the last one and makes the driver return after it.
// Interactive runs never return from here (the panel's leave button ends the process).
void PASEO();

// Names a parameter variable so that "--set NAME=VALUE" finds the panel control bound
// to it. Call before PASEO (the run procedure's controls must exist by then).
void PARAMETRO(const char* nombre, double& variable);

// A literal screen coordinate laid out for a screen of 480 lines (GETMAXY = 479), moved
// to the same place of the frames at the present canvas size. At 479 it is the identity.
int32_t PIX(double n);

// End of a simulation: close the graphics window, then exit code 0 (chapters 1, 2, 3, 5
// and the appendices); or exit code 0 directly (chapters 4 and 6).
[[noreturn]] void FIN_CERRANDO();
[[noreturn]] void FIN_DIRECTO();

// One line per value the panel shows: label, value, unit (code page 437 texts).
struct Lectura {
  std::string etiqueta;
  double valor;
  std::string unidad;
  int decimales;
};
std::vector<Lectura> LECTURAS();

}  // namespace protocolo
