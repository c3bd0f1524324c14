// bench_cursor - what the scope's measuring cursor adds to every accepted step: the panel
// hides it before the simulation draws and shows it again after its poll. Measured on
// the screen of unit 31 (four frames on one time axis), with the live cursor alone and
// with pins A and B, against the cost of one step of that unit.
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

void oculta_y_muestra(benchmark::State& state) {
  preparar(state.range(0) != 0);
  for (auto _ : state) {
    cursor::ocultar();
    cursor::mostrar();
  }
  state.counters["boxes"] = static_cast<double>(cursor::cajas().size());
}

BENCHMARK(oculta_y_muestra)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
