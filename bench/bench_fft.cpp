// bench_fft - the forward real FFT against FFTW (both with their plan made once), and the
// cost of one call of the waveform memory's TIC.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <ctime>
#include <random>
#include <vector>

#include "mat/wrfftf01.h"
#include "mat/wrffti01.h"
#include "scope/memorias.h"

namespace {

std::vector<double> senal(int n) {
  std::mt19937 gen(12345);
  std::uniform_real_distribution<double> u(-311.0, 311.0);
  std::vector<double> x(n + 1, 0.0);  // addressed from 1
  for (int j = 1; j <= n; ++j) x[j] = u(gen);
  return x;
}

// Our transform with its output scaling, as a memory's FFT runs it.
struct Nuestra {
  std::vector<double> r, a, b;
  double a0 = 0.0;
  explicit Nuestra(int n) : r(senal(n)), a(n / 2 + 1), b(n / 2 + 1) { wRFFTI01::INIT(n); }
  void correr() {
    Wrfftf01::FFTF(r.data(), a0, a.data(), b.data());
    benchmark::DoNotOptimize(a.data());
    benchmark::DoNotOptimize(b.data());
  }
};

// FFTW's real-to-complex transform with a measured plan, reused.
struct Fftw {
  double* in;
  fftw_complex* out;
  fftw_plan plan;
  explicit Fftw(int n) {
    in = fftw_alloc_real(n);
    out = fftw_alloc_complex(n / 2 + 1);
    plan = fftw_plan_dft_r2c_1d(n, in, out, FFTW_MEASURE);
    const std::vector<double> x = senal(n);
    for (int j = 0; j < n; ++j) in[j] = x[j + 1];
  }
  ~Fftw() {
    fftw_destroy_plan(plan);
    fftw_free(in);
    fftw_free(out);
  }
  void correr() {
    fftw_execute(plan);
    benchmark::DoNotOptimize(out);
  }
};

void BM_FFTF(benchmark::State& state) {
  Nuestra t(static_cast<int>(state.range(0)));
  for (auto _ : state) t.correr();
}

void BM_FFTW(benchmark::State& state) {
  Fftw t(static_cast<int>(state.range(0)));
  for (auto _ : state) t.correr();
}

// Processor time of this thread, in seconds: the machine may be shared, and wall time
// would count the other processes' turns.
double tiempo_cpu() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

// Both transforms timed side by side in every iteration; the counter is our time over
// FFTW's.
void BM_RazonFFTF_FFTW(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Nuestra nuestra(n);
  Fftw fftw(n);
  constexpr int vueltas = 50;
  double t_nuestra = 0.0, t_fftw = 0.0;
  for (auto _ : state) {
    const double t0 = tiempo_cpu();
    for (int k = 0; k < vueltas; ++k) nuestra.correr();
    const double t1 = tiempo_cpu();
    for (int k = 0; k < vueltas; ++k) fftw.correr();
    const double t2 = tiempo_cpu();
    t_nuestra += t1 - t0;
    t_fftw += t2 - t1;
  }
  state.counters["nuestra/fftw"] = t_nuestra / t_fftw;
}

BENCHMARK(BM_FFTF)->RangeMultiplier(2)->Range(128, 2048);
BENCHMARK(BM_FFTW)->RangeMultiplier(2)->Range(128, 2048);
BENCHMARK(BM_RazonFFTF_FFTW)->RangeMultiplier(2)->Range(128, 2048);

// One TIC per accepted step of 5 us into a one-period memory of 1024 samples (a sample
// falls due about every fourth call), rewinding at the end of every window. The points of
// one period are computed beforehand so that only TIC is timed.
void BM_TIC(benchmark::State& state) {
  constexpr int pasos = 4000;  // 20 ms in steps of 5 us
  std::vector<double> ts(pasos), xs(pasos);
  for (int i = 0; i < pasos; ++i) {
    ts[i] = (i + 1) * 5e-6;
    xs[i] = 311.0 * std::sin(314.1592653589793 * ts[i]);
  }
  memorias::TMEMORIA* m = memorias::TMEMORIA::CREATE_INIT(1.953125e-5, 1024, 0, 0);
  int i = 0;
  for (auto _ : state) {
    m->TIC(ts[i], xs[i]);
    if (++i == pasos) {
      i = 0;
      m->RETROCESOBARRIDO(0.02);
    }
  }
  benchmark::DoNotOptimize(m->PV.data());
  m->FREE();
}
BENCHMARK(BM_TIC);

}  // namespace
