// main - program entry: the launcher, or what the command line asks for.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/arranque.h"
#include "app/cli.h"
#include "app/launcher.h"
#include "experiments/common/registro.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  cli::Opciones o;
  std::string error;
  if (!cli::ANALIZAR(args, o, error)) {
    std::cerr << "zarvel: " << error << "\n";
    return 2;
  }
  switch (o.accion) {
    case cli::Accion::Ayuda:
      std::cout << cli::AYUDA();
      return 0;
    case cli::Accion::Lista:
      for (const auto& s : registro::SIMULACIONES()) {
        std::cout << s.unidad << '\t' << (s.capitulo == 7 ? "A" : std::to_string(s.capitulo)) << '\t'
                  << s.leyenda << (s.run == nullptr ? "\t(not built yet)" : "") << '\n';
      }
      return 0;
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
      arranque::INICIAR_MODULOS();
      if (o.headless) return arranque::EJECUTAR_SIN_VENTANA(*s, o, std::cout);
      return arranque::EJECUTAR_EN_VENTANA(*s, o);
    }
    case cli::Accion::Lanzador:
      break;
  }
  arranque::INICIAR_MODULOS();
  return UZARVEL::EJECUTAR(o);
}
