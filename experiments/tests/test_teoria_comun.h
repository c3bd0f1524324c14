// test_teoria_comun - for the tests of the formulas beside the read-outs: one headless run
// through the program's own path with --theory, the fields of a read-out's output line,
// and the header line of a CSV.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/arranque.h"
#include "app/cli.h"
#include "engine/simul4.h"
#include "experiments/common/protocolo.h"
#include "experiments/common/registro.h"

namespace teoria_comun {

using Sets = std::vector<std::pair<std::string, double>>;

// One headless run of BARRIDOS sweeps with --theory (and --csv when given): its standard
// output.
inline std::string correr_con_teoria(const char* unidad, protocolo::RunProc run, int barridos, Sets sets,
                                     const std::string& csv = "") {
  simul4::reset_engine();
  cli::Opciones o;
  o.unidad = unidad;
  o.headless = true;
  o.barridos = barridos;
  o.sets = std::move(sets);
  o.teoria = true;
  o.csv = csv;
  const registro::Simulacion s{unidad, 3, "", "", 0, 0, 0, run};
  std::ostringstream out;
  arranque::EJECUTAR_SIN_VENTANA(s, o, out);
  return out.str();
}

// The same over two sweeps.
inline std::string correr_con_teoria(const char* unidad, protocolo::RunProc run, Sets sets, const std::string& csv = "") {
  return correr_con_teoria(unidad, run, 2, std::move(sets), csv);
}

// The tab-separated fields of the output line of a label (code page 437).
inline std::vector<std::string> campos(const std::string& salida, const std::string& etiqueta) {
  std::istringstream in(salida);
  for (std::string linea; std::getline(in, linea);) {
    std::vector<std::string> f(1);
    for (char ch : linea) {
      if (ch == '\t') {
        f.emplace_back();
      } else {
        f.back() += ch;
      }
    }
    if (f[0] == arranque::A_UTF8(etiqueta)) return f;
  }
  ADD_FAILURE() << "no line for " << etiqueta << " in\n" << salida;
  return {};
}

// The first line of a file (a CSV's header).
inline std::string cabecera(const std::string& camino) {
  std::ifstream in(camino);
  std::string linea;
  std::getline(in, linea);
  return linea;
}

}  // namespace teoria_comun
