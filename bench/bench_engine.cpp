// Benchmarks of the circuit simulation engine on the six-pulse thyristor bridge with
// constant load current (no drawing): time per accepted step, per formation, and
// simulated network periods per second of wall time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

#include "engine/filusr.h"
#include "engine/formaec4.h"
#include "engine/simul4.h"
#include "engine/tests/six_pulse_bridge.h"
#include "engine/variable.h"

namespace {

long g_steps = 0;       // PESCA calls: accepted steps (and forced acceptances)
long g_formations = 0;  // CIRT1 calls: formations (the counting pass included)

void cirt1_counted() {
  ++g_formations;
  six_pulse_bridge::cirt1();
}
void pesca_counted() { ++g_steps; }

// Whole runs of PASEO over `periods` network periods, from a fresh engine each time.
void BM_BridgeRun(benchmark::State& state) {
  const double alpha = static_cast<double>(state.range(0));
  const int periods = 5;
  long steps = 0, formations = 0;
  double seconds = 0.0, cpu_seconds = 0.0;
  for (auto _ : state) {
    simul4::reset_engine();
    six_pulse_bridge::t_end = periods * six_pulse_bridge::PERIODO;
    six_pulse_bridge::install(alpha);
    filusr::CIRT1 = cirt1_counted;
    filusr::PESCA = pesca_counted;
    g_steps = 0;
    g_formations = 0;
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t cpu_start = std::clock();
    simul4::PASEO();
    cpu_seconds += static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    steps += g_steps;
    formations += g_formations;
  }
  state.counters["steps_per_period"] = static_cast<double>(steps) / state.iterations() / periods;
  state.counters["formations_per_period"] = static_cast<double>(formations) / state.iterations() / periods;
  state.counters["us_per_step"] = 1e6 * seconds / static_cast<double>(steps);
  state.counters["periods_per_s"] = state.iterations() * periods / seconds;  // wall time
  // The same on the process's CPU time, which a machine shared with other work disturbs less.
  state.counters["us_per_step_cpu"] = 1e6 * cpu_seconds / static_cast<double>(steps);
  state.counters["periods_per_cpu_s"] = state.iterations() * periods / cpu_seconds;
}
BENCHMARK(BM_BridgeRun)->Arg(0)->Arg(30)->Arg(90)->Unit(benchmark::kMillisecond);

// Sets the bridge up as PASEO does and forms once, so that the equations are in place.
void prepare_bridge(double alpha) {
  simul4::reset_engine();
  six_pulse_bridge::install(alpha);
  six_pulse_bridge::inicio();
  variable::T = 0.004;  // two thyristors conducting
  FormaEc4::DIMENCIONE();
  variable::DTMAX = variable::DTMAX0;
  variable::DX[1] = true;
  variable::DX[2] = true;
  FormaEc4::OBTENERECUACIONES(variable::DTMAX);
}

// One formation (the Time column): stamping the circuit, reduction and trapezoidal alteration.
void BM_BridgeFormation(benchmark::State& state) {
  prepare_bridge(30.0);
  for (auto _ : state) {
    FormaEc4::OBTENERECUACIONES(variable::DTMAX);
    benchmark::DoNotOptimize(variable::M[1][variable::NM]);
  }
}
BENCHMARK(BM_BridgeFormation);

// One integration step with its check pass (the Time column) (what every accepted step costs besides PESCA).
void BM_BridgeStep(benchmark::State& state) {
  prepare_bridge(30.0);
  for (auto _ : state) {
    simul4::RUNC(variable::DTMAX);
    benchmark::DoNotOptimize(variable::V[7]);
  }
}
BENCHMARK(BM_BridgeStep);

}  // namespace
