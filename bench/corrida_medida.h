// corrida_medida - what the whole-unit benchmarks share: a headless batch run of a unit for
// N sweeps per iteration, with the protocol's time accounting on, timed as a whole.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "engine/simul4.h"
#include "experiments/common/protocolo.h"
#include "experiments/common/registro.h"
#include "gfx/graph.h"

namespace corrida_medida {

// The unit by name, the kit set up headless at 800x600; null (the benchmark told why) when
// the unit is not built.
inline const registro::Simulacion* unidad(benchmark::State& state, const char* nombre) {
  const registro::Simulacion* s = registro::BUSCAR(nombre);
  if (s == nullptr || s->run == nullptr) {
    state.SkipWithError("simulation not built");
    return nullptr;
  }
  gfx::configure({gfx::Backend::Headless, 800, 600, false});
  return s;
}

// Runs the unit for `barridos` sweeps from a fresh engine at every iteration of `state`,
// with these settings; returns the wall time of all the runs in seconds. The protocol's
// TIEMPOS() hold what the runs' PESCA and drawing took.
inline double correr(benchmark::State& state, const registro::Simulacion& s, int barridos,
                     const std::vector<std::pair<std::string, double>>& sets = {}) {
  double total = 0.0;
  protocolo::TIEMPOS() = {};
  for (auto _ : state) {
    simul4::reset_engine();
    protocolo::Lote& lote = protocolo::LOTE();
    lote = protocolo::Lote{};
    lote.activo = true;
    lote.barridos = barridos;
    lote.sets = sets;
    lote.medir = true;
    const auto t0 = std::chrono::steady_clock::now();
    s.run();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  return total;
}

}  // namespace corrida_medida
