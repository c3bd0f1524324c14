// arranque - program start and the two ways a simulation is started.
#include "app/arranque.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string_view>

#include "engine/simul4.h"
#include "experiments/common/protocolo.h"
#include "gfx/graph.h"
#include "panel/pathdrvs.h"
#include "panel/ucntrl.h"
#include "scope/traxp.h"

namespace arranque {

void MANTENER_DESCRIPTORES() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int nuevo = ::open("/dev/null", O_RDONLY);  // the lowest free number: fd itself
    if (nuevo != fd) _exit(1);  // nothing can be said: the console is not there
  }
}

bool ESCRIBIR_SALIDA(const std::string& texto) {
  std::cout.flush();
  std::string_view resto = texto;
  while (!resto.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, resto.data(), resto.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      std::fprintf(stderr, "zarvel: cannot write standard output: %s\n", n < 0 ? std::strerror(errno) : "nothing written");
      return false;
    }
    resto.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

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
  gfx::configure({gfx::Backend::Headless, o.ancho, o.alto, false, o.escala});
  protocolo::Lote& lote = protocolo::LOTE();
  lote.activo = true;
  lote.barridos = o.barridos;
  lote.sets = o.sets;
  lote.png = o.png;
  lote.csv = o.csv;
  lote.estabilizar = o.estabilizar;
  protocolo::OLVIDAR_TEORIA_Y_CANALES();  // what an earlier run in this process registered
  s.run();
  for (const auto& l : protocolo::LECTURAS()) {
    out << LINEA_DE_LECTURA(l);
    if (const protocolo::Teoria* t = o.teoria ? protocolo::TEORIA_DE(l.etiqueta) : nullptr) {
      out << '\t' << protocolo::VALOR_DE_TEORIA(t->valor(), l.decimales);
    }
    out << '\n';
  }
  for (const protocolo::Teoria& t : o.teoria ? protocolo::TEORIAS() : std::vector<protocolo::Teoria>{}) {
    if (!t.medida) continue;
    out << A_UTF8(t.etiqueta) << '\t' << ucntrl::formato(t.medida(), 0, t.decimales) << '\t' << A_UTF8(t.unidad) << '\t'
        << protocolo::VALOR_DE_TEORIA(t.valor(), t.decimales) << '\n';
  }
  if (o.teoria && protocolo::TEORIAS().empty()) out << s.unidad << ": no read-out of this simulation has a closed form\n";
  out.flush();
  return 0;
}

std::string A_UTF8(const std::string& cp437) { return gfx::cp437_to_utf8(cp437); }

std::string LINEA_DE_LECTURA(const protocolo::Lectura& l) {
  return A_UTF8(l.etiqueta) + '\t' + ucntrl::formato(l.valor, 0, l.decimales) + '\t' + A_UTF8(l.unidad);
}

}  // namespace arranque
