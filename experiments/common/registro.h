// registro - the table of the 32 simulations (unit, chapter, launcher button, caption,
// run procedure), used by the launcher, the command line and the tests.
#pragma once

#include <string_view>
#include <vector>

#include "experiments/common/protocolo.h"

namespace registro {

struct Simulacion {
  const char* unidad;    // "U_ZARVEL31"
  int capitulo;          // 1..6; 7 for the appendices
  const char* boton;     // launcher button name, "bt_zarvel31"
  const char* leyenda;   // button caption (UTF-8)
  int izquierda, arriba, ancho;  // button position and width in the launcher
  protocolo::RunProc run;        // null while the simulation is not built
};

// The 32 simulations in launcher order (by chapter, top to bottom).
const std::vector<Simulacion>& SIMULACIONES();
// Case-insensitive lookup by unit name ("U_ZARVEL31" or "zarvel31"); null if none.
const Simulacion* BUSCAR(std::string_view unidad);
// Chapter heading as the launcher shows it (UTF-8).
const char* TITULO_CAPITULO(int capitulo);

}  // namespace registro
