// bench_sweeps - headless sweeps per second of whole simulations, with all their drawing,
// and the share of a sweep spent in the engine, in the experiment's drawing and recording
// (plotter, memories, spectra, annotations) and in the panel's poll.
#include <benchmark/benchmark.h>

#include "bench/corrida_medida.h"

namespace {

void barridos(benchmark::State& state, const char* unidad) {
  const registro::Simulacion* s = corrida_medida::unidad(state, unidad);
  if (s == nullptr) return;
  constexpr int n = 10;  // sweeps per run: set-up and the first sweep are part of a run
  const double total = corrida_medida::correr(state, *s, n);
  const protocolo::Tiempos& t = protocolo::TIEMPOS();
  state.counters["sweeps_per_s"] = benchmark::Counter(static_cast<double>(n) * state.iterations() / total);
  state.counters["engine_pct"] = 100.0 * (total - t.pesca) / total;
  state.counters["drawing_pct"] = 100.0 * t.experimento / total;
  state.counters["poll_pct"] = 100.0 * (t.pesca - t.experimento) / total;
  state.counters["steps_per_sweep"] = static_cast<double>(t.pasos) / (static_cast<double>(n) * state.iterations());
}

BENCHMARK_CAPTURE(barridos, U_ZARVEL11, "U_ZARVEL11")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(barridos, U_2_DIODOS, "U_2_DIODOS")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(barridos, U_ZARVEL31, "U_ZARVEL31")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(barridos, U_ZARVEL37, "U_ZARVEL37")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(barridos, U_6_P12_I, "U_6_P12_I")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(barridos, U_6_P12_V, "U_6_P12_V")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(barridos, U_6_PUL12, "U_6_PUL12")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(barridos, U_6_PUL12_C, "U_6_PUL12_C")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(barridos, U_6_FASE12, "U_6_FASE12")->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
