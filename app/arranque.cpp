// arranque - program start and the two ways a simulation is started.
#include "app/arranque.h"

#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "engine/simul4.h"
#include "experiments/common/protocolo.h"
#include "gfx/graph.h"
#include "panel/pathdrvs.h"
#include "scope/traxp.h"

namespace arranque {

void INICIAR_MODULOS() {
  simul4::ALINICIO();
  traxp::INICIECANALES();
  pathdrvs::INIT();
}

int EJECUTAR_EN_VENTANA(const registro::Simulacion& s, const cli::Opciones& o) {
  protocolo::REINICIAR();
  gfx::configure({gfx::Backend::Window, o.ancho, o.alto, true});
  protocolo::LOTE().sets = o.sets;
  s.run();  // returns when the user leaves
  traxp::TERMINEGR();
  return 0;
}

int EJECUTAR_SIN_VENTANA(const registro::Simulacion& s, const cli::Opciones& o, std::ostream& out) {
  protocolo::REINICIAR();
  gfx::configure({gfx::Backend::Headless, o.ancho, o.alto, false});
  protocolo::Lote& lote = protocolo::LOTE();
  lote.activo = true;
  lote.barridos = o.barridos;
  lote.sets = o.sets;
  lote.png = o.png;
  lote.csv = o.csv;
  s.run();
  for (const auto& l : protocolo::LECTURAS()) {
    std::ostringstream valor;
    valor << std::fixed << std::setprecision(std::max(0, l.decimales)) << l.valor;
    out << A_UTF8(l.etiqueta) << '\t' << valor.str() << '\t' << A_UTF8(l.unidad) << '\n';
  }
  out.flush();
  return 0;
}

std::string A_UTF8(const std::string& cp437) { return gfx::cp437_to_utf8(cp437); }

}  // namespace arranque
