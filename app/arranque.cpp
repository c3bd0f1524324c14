// arranque - program start and the two ways a simulation is started.
#include "app/arranque.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string_view>

#include "app/laminas.h"
#include "engine/simul4.h"
#include "experiments/common/osciloscopio.h"
#include "experiments/common/protocolo.h"
#include "gfx/graph.h"
#include "panel/pathdrvs.h"
#include "panel/ucntrl.h"
#include "scope/memorias.h"
#include "scope/referencia.h"
#include "scope/traxp.h"

namespace arranque {

// Keeps the console descriptors taken, starts the modules, and runs one simulation in a window or
// headless. Both kinds of run reset the protocol state, configure the graphics, fill the shared
// batch record and only then call the simulation's run function. The headless one afterwards turns
// the read-outs into tab-separated UTF-8 lines on the caller's stream, so the caller decides how
// they reach standard output.
void MANTENER_DESCRIPTORES() {
  // The upward order matters: when fd is examined, every lower number is already taken, so open
  // can give back fd itself.
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int nuevo = ::open("/dev/null", O_RDONLY);  // the lowest free number: fd itself
    if (nuevo != fd) _exit(1);  // nothing can be said: the console is not there
  }
}

bool ESCRIBIR_SALIDA(const std::string& texto) {
  // write() bypasses the stream's buffer; text still held there would otherwise come out after
  // this one.
  std::cout.flush();
  std::string_view resto = texto;
  while (!resto.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, resto.data(), resto.size());
    if (n < 0 && errno == EINTR) continue;
    // Zero counts as a failure too, since the loop would make no progress on it.
    if (n <= 0) {
      std::fprintf(stderr, "zarvel: cannot write standard output: %s\n", n < 0 ? std::strerror(errno) : "nothing written");
      return false;
    }
    // A write may be partial: if 60 of 100 bytes go out, the next pass sends the other 40.
    resto.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

void LOG_EN_CARPETA_DE_ESTADO() {
  namespace fs = std::filesystem;
  fs::path base;
  const char* estado = std::getenv("XDG_STATE_HOME");
  const char* casa = std::getenv("HOME");
  if (estado != nullptr && fs::path(estado).is_absolute()) {
    base = estado;
  } else if (casa != nullptr && fs::path(casa).is_absolute()) {
    base = fs::path(casa) / ".local" / "state";
  } else {
    std::fprintf(stderr, "zarvel: warning: no trace log: neither XDG_STATE_HOME nor HOME is an absolute path\n");
    simul4::CAMINO_LOG.clear();
    return;
  }
  const fs::path carpeta = base / "zarvel";
  std::error_code e;
  fs::create_directories(carpeta, e);
  if (e) std::fprintf(stderr, "zarvel: warning: cannot make %s: %s\n", carpeta.c_str(), e.message().c_str());
  // Not made, the open below fails and says so: the log is never put anywhere else.
  simul4::CAMINO_LOG = (carpeta / "telvix.log").string();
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

namespace {

// A headless batch run of the command line's sweeps and settle, with these settings.
protocolo::Lote& PREPARAR_LOTE(const cli::Opciones& o, const std::vector<std::pair<std::string, double>>& sets) {
  gfx::configure({gfx::Backend::Headless, o.ancho, o.alto, false, o.escala});
  protocolo::Lote& lote = protocolo::LOTE();
  lote.activo = true;
  lote.barridos = o.barridos;
  lote.sets = sets;
  lote.estabilizar = o.estabilizar;
  lote.csv_puntos = o.puntos_csv;
  protocolo::OLVIDAR_TEORIA_Y_CANALES();  // what an earlier run in this process registered
  return lote;
}

// --ref: the simulation runs first at the reference's settings, and its last sweep becomes
// the reference of the run that follows.
std::string CORRER_REFERENCIA(const registro::Simulacion& s, const cli::Opciones& o) {
  protocolo::REINICIAR();
  PREPARAR_LOTE(o, o.referencia);
  s.run();
  return osciloscopio::ajustes_del_panel();  // the last complete sweep stays until the next run's
}

}  // namespace

int EJECUTAR_SIN_VENTANA(const registro::Simulacion& s, const cli::Opciones& o, std::ostream& out,
                         const std::function<void(protocolo::Lote&)>& preparar) {
  const std::string ajustes = o.referencia.empty() ? std::string() : CORRER_REFERENCIA(s, o);
  protocolo::REINICIAR();
  if (!o.referencia.empty()) referencia::tomar(ajustes);
  protocolo::Lote& lote = PREPARAR_LOTE(o, o.sets);
  lote.png = o.png;
  lote.csv = o.csv;
  if (o.figura) laminas::PREPARAR_FIGURA(lote);
  if (!o.armonicos.empty()) laminas::GUARDAR_ESPECTROS();
  if (preparar) preparar(lote);
  s.run();
  memorias::GUARDAR_ESPECTROS = false;
  int codigo = 0;
  std::string por_que;
  if (!o.armonicos.empty() && !laminas::ESCRIBIR_ARMONICOS(o.armonicos, por_que)) {
    std::cerr << "zarvel: cannot write " << o.armonicos << ": " << por_que << "\n";
    codigo = 1;
  }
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
  if (o.medidas) osciloscopio::imprimir(out);
  out.flush();
  return codigo;
}

std::string A_UTF8(const std::string& cp437) { return gfx::cp437_to_utf8(cp437); }

std::string LINEA_DE_LECTURA(const protocolo::Lectura& l) {
  return A_UTF8(l.etiqueta) + '\t' + ucntrl::formato(l.valor, 0, l.decimales) + '\t' + A_UTF8(l.unidad);
}

}  // namespace arranque
