// main - program entry: the launcher, or what the command line asks for.
#include <iostream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "app/arranque.h"
#include "app/barrido.h"
#include "app/cli.h"
#include "app/launcher.h"
#include "app/memoria.h"
#include "app/senales.h"
#include "experiments/common/registro.h"

namespace {

// Parses the command line, then prints a text, runs one simulation or falls through to the
// launcher. Exit code 2 means the request was refused before any run; 1 means the simulation is
// not built or the output could not be written.
int programa(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  cli::Opciones o;
  std::string error;
  if (!cli::ANALIZAR(args, o, error)) {
    std::cerr << "zarvel: " << error << "\n";
    return 2;
  }
  if (o.menu) arranque::LOG_EN_CARPETA_DE_ESTADO();
  switch (o.accion) {
    case cli::Accion::Ayuda:
      return arranque::ESCRIBIR_SALIDA(cli::AYUDA()) ? 0 : 1;
    case cli::Accion::Lista: {
      std::ostringstream lista;
      for (const auto& s : registro::SIMULACIONES()) {
        // Tab-separated fields: unit, chapter, caption. Chapter 7 prints as "A", so a chapter
        // column of 3 stays "3".
        lista << s.unidad << '\t' << (s.capitulo == 7 ? "A" : std::to_string(s.capitulo)) << '\t' << s.leyenda
              << (s.run == nullptr ? "\t(not built yet)" : "") << '\n';
      }
      return arranque::ESCRIBIR_SALIDA(lista.str()) ? 0 : 1;
    }
    case cli::Accion::Ejecutar: {
      const registro::Simulacion* s = registro::BUSCAR(o.unidad);
      if (s == nullptr) {
        std::cerr << "zarvel: there is no simulation '" << o.unidad << "' (see --list)\n";
        return 2;
      }
      if (s->run == nullptr) {
        std::cerr << "zarvel: " << s->unidad << " (\"" << s->leyenda << "\") is not built yet in this version\n";
        return 1;
      }
      // The output files are checked before the run, not after its work.
      if (!cli::COMPROBAR_SALIDAS(o, error)) {
        std::cerr << "zarvel: " << error << "\n";
        return 2;
      }
      // An empty string means no problem; any other text is the message shown.
      if (const std::string falta = memoria::PROBLEMA(o); !falta.empty()) {
        std::cerr << "zarvel: " << falta << "\n";
        return 2;
      }
      // Comes after all the checks, so a refused request returns without starting the modules.
      arranque::INICIAR_MODULOS();
      if (o.headless) {
        std::ostringstream lecturas;
        // The read-outs gather in memory and go out in one write, even when codigo is not 0.
        const int codigo = o.barrido.variable.empty() ? arranque::EJECUTAR_SIN_VENTANA(*s, o, lecturas)
                                                      : barrido::EJECUTAR(*s, o, lecturas);
        // A failed write takes precedence over the run's own code: a run that gave 0 still exits
        // with 1.
        if (!arranque::ESCRIBIR_SALIDA(lecturas.str())) return 1;
        return codigo;
      }
      return arranque::EJECUTAR_EN_VENTANA(*s, o);
    }
    case cli::Accion::Lanzador:
      break;
  }
  arranque::INICIAR_MODULOS();
  return UZARVEL::EJECUTAR(o);
}

}  // namespace

int main(int argc, char** argv) {
  arranque::MANTENER_DESCRIPTORES();
  senales::INSTALAR();
  try {
    return programa(argc, argv);
  } catch (const std::bad_alloc&) {
    // Only running out of memory is handled here; other exceptions pass through.
    return senales::SIN_MEMORIA();
  }
}
