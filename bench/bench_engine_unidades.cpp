// bench_engine_unidades - the engine inside whole units, headless: accepted steps per
// period, engine microseconds per accepted step (the run's time less what PESCA took),
// and the share of the engine's time spent forming equations (stamping, looking up or
// reducing, altering), for U_ZARVEL35 at 80 degrees / 50 mH, U_4_HVDC and U_6_PUL12.
#include <benchmark/benchmark.h>

#include "bench/corrida_medida.h"

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "engine/formaec4.h"
#include "engine/simul4.h"
#include "experiments/common/protocolo.h"
#include "experiments/common/registro.h"
#include "gfx/graph.h"

namespace {

void unidad(benchmark::State& state, const char* nombre, std::vector<std::pair<std::string, double>> sets) {
  const registro::Simulacion* s = corrida_medida::unidad(state, nombre);
  if (s == nullptr) return;
  constexpr int n = 10;  // sweeps (one network period each) per run
  FormaEc4::LIMPIAR_ESTADISTICAS();
  simul4::LIMPIAR_CONTADORES();
  const double total = corrida_medida::correr(state, *s, n, sets);
  const protocolo::Tiempos& t = protocolo::TIEMPOS();
  const double motor = total - t.pesca;
  const double periodos = static_cast<double>(n) * state.iterations();
  const auto& f = FormaEc4::ESTADISTICAS();
  const auto& c = simul4::CONTADORES();
  state.counters["steps_per_period"] = static_cast<double>(t.pasos) / periodos;
  state.counters["trials_per_period"] = static_cast<double>(c.ensayos) / periodos;
  state.counters["engine_us_per_step"] = 1e6 * motor / static_cast<double>(t.pasos);
  state.counters["formations_per_period"] = static_cast<double>(f.formaciones) / periodos;
  state.counters["reductions_per_period"] = static_cast<double>(f.reducciones) / periodos;
  state.counters["forming_pct_of_engine"] = 100.0 * f.segundos / motor;
}

BENCHMARK_CAPTURE(unidad, U_ZARVEL35_80_50mH, "U_ZARVEL35", {{"ALPHA", 80.0}, {"LCARGA", 50.0}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK_CAPTURE(unidad, U_4_HVDC, "U_4_HVDC", {})->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(unidad, U_6_PUL12, "U_6_PUL12", {})->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
