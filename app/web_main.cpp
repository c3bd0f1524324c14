// web_main - program entry of the browser build: the page's address instead of the command
// line (web_args.h). A link to a simulation opens it with its settings; leaving it, or a
// link that cannot be used (said on the page), shows the launcher, which stays open.
#include <emscripten.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "app/arranque.h"
#include "app/launcher.h"
#include "app/web_args.h"
#include "experiments/common/protocolo.h"
#include "experiments/common/registro.h"

namespace {

// clang-format off
EM_JS(char*, consulta_de_la_pagina, (), {
  const q = (Module.query !== undefined ? Module.query : location.search) || "";
  const n = lengthBytesUTF8(q) + 1;
  const p = _malloc(n);
  stringToUTF8(q, p, n);
  return p;
});
// clang-format on

std::string consulta() {
  char* p = consulta_de_la_pagina();
  std::string s(p);
  free(p);
  return s;
}

// The sweep log: "sweep N", then every read-out as the headless run prints it.
void registrar_barrido(int n) {
  std::string texto = "sweep " + std::to_string(n) + "\n";
  for (const protocolo::Lectura& l : protocolo::LECTURAS()) texto += arranque::LINEA_DE_LECTURA(l) + "\n";
  std::cout << texto << std::flush;
}

}  // namespace

int main() {
  // F12's pictures go to the browser's downloads; the help names them so. (The page's own
  // file system keeps a copy under that name, so that the numbers count up.)
  setenv("ZARVEL_CAPTURAS", "descargas del navegador", 0);
  web_args::Enlace enlace;
  std::string error;
  if (!web_args::LEER(consulta(), enlace, error)) std::cerr << "zarvel: " << error << "\n";
  if (enlace.registro) protocolo::OBSERVAR_BARRIDOS(registrar_barrido);
  arranque::INICIAR_MODULOS();
  const cli::Opciones& o = enlace.opciones;
  if (o.accion == cli::Accion::Ejecutar) {
    const registro::Simulacion* s = registro::BUSCAR(o.unidad);
    if (s == nullptr) {
      std::cerr << "zarvel: there is no simulation '" << o.unidad << "'; here is the launcher\n";
    } else if (s->run == nullptr) {
      std::cerr << "zarvel: " << s->unidad << " (\"" << s->leyenda << "\") is not built yet in this version\n";
    } else {
      arranque::EJECUTAR_EN_VENTANA(*s, o);
    }
  }
  // The launcher starts its simulations without the link's settings; closing it opens it again.
  const cli::Opciones lanzador;
  for (;;) UZARVEL::EJECUTAR(lanzador);
}
