// canales - the physical meaning of a traced channel: its name and unit ("uD", "V") and
// the offset and scale that stack it in its frame. A trace drawn at y stands for the
// value (y - desplazamiento) / escala. The simulation names its channels once (the CSV
// header, the cursor's rows and the measurements all read these names).
#pragma once

#include <cstdint>
#include <string>

namespace canales {

struct Nombre {
  std::string nombre;
  std::string unidad;
  double escala = 1.0;
  double desplazamiento = 0.0;
};

// Names channel n; a scale of 0 counts as 1. Naming it again replaces the name.
void nombrar(int32_t n, const std::string& nombre, const std::string& unidad, double escala = 1.0,
             double desplazamiento = 0.0);
// The name of channel n, or null when it has none.
const Nombre* de(int32_t n);
// A traced value of channel n in physical units (the value itself for an unnamed channel).
double en_unidades(int32_t n, double y);
// Every name forgotten (a unit started again names its channels anew).
void olvidar();

}  // namespace canales
