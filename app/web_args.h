// web_args - the page's address as the program's command line, for the browser build:
// index.html?run=U_ZARVEL31&ALPHA=60&L_CONMU=30&log=1 is --run U_ZARVEL31 --set ALPHA=60
// --set L_CONMU=30, checked by the same parser; log=1 asks for the sweep log.
#pragma once

#include <string>
#include <vector>

#include "app/cli.h"

namespace web_args {

struct Enlace {
  cli::Opciones opciones;  // Accion::Ejecutar with the unit and its sets, or the launcher
  bool registro = false;   // log=1: after every sweep, "sweep N" and the read-outs
};

// The query of the address (with or without its '?'): run=NAME, log=0|1, any other
// NAME=VALUE a control's setting. False with a one-line message when it cannot be used
// (enlace then opens the launcher).
bool LEER(const std::string& consulta, Enlace& enlace, std::string& error);

// The command-line arguments the query stands for (log left out), in the query's order.
std::vector<std::string> ARGUMENTOS(const std::string& consulta);

// A query component decoded: %XX bytes and '+' as a blank; a malformed % stays as it is.
std::string DECODIFICAR(const std::string& s);

}  // namespace web_args
