// valvulas - the bridges' valves recorded step by step from the engine's state.
#include "scope/valvulas.h"

#include "engine/cytipos.h"
#include "engine/variable.h"

namespace valvulas {

namespace {

// lib_basi::TH: the forward drop and the two resistances.
constexpr double CAIDA = 1.0, R_CONDUCE = 0.1, R_BLOQUEA = 10000.0;

// Both are indexed by the bridge's `indice`; readers see only `ultimos`, filled by terminado().
std::vector<Registro> presentes, ultimos;

}  // namespace

Paso leer(const Puente& p) {
  Paso paso;
  paso.t = variable::T;
  for (size_t k = 0; k < 6; ++k) {
    const Valvula& x = p[k];
    const double v = variable::V[x.anodo] - variable::V[x.catodo];
    // The range test comes first, so a switch number outside 1..QNDIODOS never indexes DX0 and
    // counts as blocking.
    const bool conduce = x.interruptor > 0 && x.interruptor <= cytipos::QNDIODOS && variable::DX0[x.interruptor];
    paso.v[k] = v;
    paso.conduce[k] = conduce;
    // With v = 1.5 V, a conducting valve gives (1.5 - 1) / 0.1 = 5 A; a blocking one, 0.05 mA.
    paso.i[k] = (v - CAIDA) / (conduce ? R_CONDUCE : R_BLOQUEA);
  }
  return paso;
}

void tomar(size_t indice, const Descripcion& d, const Paso& paso) {
  if (presentes.size() <= indice) presentes.resize(indice + 1);
  Registro& r = presentes[indice];
  r.d = d;
  // An equal t is kept as a further step; only this bridge's steps are dropped, and `ultimos`
  // stays as it was.
  if (!r.pasos.empty() && paso.t < r.pasos.back().t) r.pasos.clear();
  r.pasos.push_back(paso);
}

void medir(size_t indice, const Descripcion& d, const Puente& p) { tomar(indice, d, leer(p)); }

void terminado() {
  ultimos.resize(presentes.size());
  for (size_t k = 0; k < presentes.size(); ++k) {
    ultimos[k].d = presentes[k].d;
    ultimos[k].pasos.swap(presentes[k].pasos);  // the vectors keep their room
    // The swap left the older sweep's steps here. A second call with no tomar() between leaves
    // `ultimos` without steps.
    presentes[k].pasos.clear();
  }
}

const std::vector<Registro>& del_barrido() { return ultimos; }

void olvidar() {
  presentes.clear();
  ultimos.clear();
}

}  // namespace valvulas
