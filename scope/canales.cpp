// canales - the names, units and drawing scales of the traced channels.
#include "scope/canales.h"

#include <map>

namespace canales {

namespace {
std::map<int32_t, Nombre> nombres;
}  // namespace

void nombrar(int32_t n, const std::string& nombre, const std::string& unidad, double escala, double desplazamiento) {
  nombres[n] = {nombre, unidad, escala != 0.0 ? escala : 1.0, desplazamiento};
}

const Nombre* de(int32_t n) {
  const auto it = nombres.find(n);
  return it == nombres.end() ? nullptr : &it->second;
}

double en_unidades(int32_t n, double y) {
  const Nombre* c = de(n);
  return c == nullptr ? y : (y - c->desplazamiento) / c->escala;
}

void olvidar() { nombres.clear(); }

}  // namespace canales
