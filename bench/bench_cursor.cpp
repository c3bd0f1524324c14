// bench_cursor - what the scope's measuring cursor costs on the screen of unit 31 (four
// frames on one time axis), with the live cursor alone (0) and with pins A and B (1):
// after every step the panel's poll checks it against the screen (and repairs what a
// trace drew over it); a move of the mouse redraws it.
#include <benchmark/benchmark.h>

#include "engine/simul4.h"
#include "experiments/ch3/u_zarvel31.h"
#include "experiments/common/protocolo.h"
#include "gfx/graph.h"
#include "panel/ucntrl.h"
#include "scope/cursor.h"
#include "scope/traxp.h"

namespace {

// Unit 31 run headless for two sweeps, the cursor switched on over its third frame.
void preparar(bool pines) {
  static bool corrido = false;
  if (!corrido) {
    corrido = true;
    simul4::reset_engine();
    gfx::configure({gfx::Backend::Headless, 800, 600, false});
    protocolo::LOTE() = protocolo::Lote{};
    protocolo::LOTE().activo = true;
    protocolo::LOTE().barridos = 2;
    U_ZARVEL31::RUN_ZARVEL31();
    ucntrl::USRPESCA = nullptr;
  }
  cursor::reiniciar();
  cursor::conmutar();
  const traxp::CUADRO& m = traxp::CANAL[2];
  const int y = (m.YP1 + m.YP2) / 2;
  const int w = m.XP2 - m.XP1;
  if (pines) {
    for (int x : {m.XP1 + w / 5, m.XP1 + w / 2}) {
      cursor::raton(x, y, true, false);
      cursor::raton(x, y, false, false);
    }
  }
  cursor::raton(m.XP1 + w / 3, y, false, false);
}

// One step's poll with nothing changed: the cursor is compared with the screen.
void paso(benchmark::State& state) {
  preparar(state.range(0) != 0);
  cursor::mostrar();
  for (auto _ : state) cursor::mostrar();
  state.counters["boxes"] = static_cast<double>(cursor::cajas().size());
}

// A step whose trace crosses the cursor's hairline: the pixels drawn over go beneath it.
void paso_que_cruza(benchmark::State& state) {
  preparar(state.range(0) != 0);
  cursor::mostrar();
  const traxp::CUADRO& m = traxp::CANAL[2];
  const int x = cursor::cajas().front().lineas_x.front();
  for (auto _ : state) {
    gfx::SETCOLOR(traxp::AZUL);
    gfx::LINE(x - 3, (m.YP1 + m.YP2) / 2, x + 3, (m.YP1 + m.YP2) / 2);
    cursor::mostrar();
  }
}

// A move of the mouse: the cursor taken off and drawn anew.
void redibujo(benchmark::State& state) {
  preparar(state.range(0) != 0);
  for (auto _ : state) {
    cursor::ocultar();
    cursor::mostrar();
  }
}

BENCHMARK(paso)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(paso_que_cruza)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(redibujo)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
