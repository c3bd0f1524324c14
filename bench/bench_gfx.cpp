// bench_gfx - costs of the kit's busiest calls on the headless backend: a plotter step
// (viewport, colour, one short line, viewport back), pixels, bars, patterned grid lines,
// a panel text and the keyboard poll; and the plotter's TRAZO itself, short segments as a
// simulation draws them at every step.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "gfx/graph.h"
#include "scope/traxp.h"

namespace {

void open_headless() {
  if (gfx::graph_open()) return;
  gfx::Config config;
  config.backend = gfx::Backend::Headless;
  gfx::configure(config);
  int driver = gfx::D4BIT, mode = gfx::MFULLSCR;
  gfx::INITGRAPH(driver, mode, "TELVIX");
}

void BM_PlotterStep(benchmark::State& state) {
  open_headless();
  int x = 0;
  for (auto _ : state) {
    gfx::ViewPortType saved;
    gfx::GETVIEWSETTINGS(saved);
    gfx::SETVIEWPORT(48, 48, 767, 743, true);
    gfx::SETCOLOR(x & 15);
    gfx::LINE(x % 700, 100 + (x % 7), x % 700 + 1, 104);
    gfx::SETVIEWPORT(saved.x1, saved.y1, saved.x2, saved.y2, saved.clip);
    ++x;
  }
}
BENCHMARK(BM_PlotterStep);

// One point of a trace: a segment a pixel or two long, as at every accepted step.
void BM_Trazo(benchmark::State& state) {
  open_headless();
  traxp::TRAXP_TINICIAL = 0;
  traxp::TRAXP_TFINAL = 0.02;
  traxp::GRIDX = 12;
  traxp::GRIDY = 8;
  traxp::SUBPLOT(1, 3);
  traxp::DEFINAY(0, -400, 100);
  double t = 0;
  for (auto _ : state) {
    traxp::TRAXP_T = t;
    traxp::TRAZO(0, 311 * std::sin(314.159 * t));
    t += 5e-6;
    if (t >= 0.02) {
      t = 0;
      traxp::DESLIGUE(0);
    }
  }
}
BENCHMARK(BM_Trazo);

void BM_PutPixel(benchmark::State& state) {
  open_headless();
  int x = 0;
  for (auto _ : state) {
    gfx::PUTPIXEL(x % 800, (x / 800) % 600, 14);
    ++x;
  }
}
BENCHMARK(BM_PutPixel);

void BM_Bar16x10(benchmark::State& state) {
  open_headless();
  for (auto _ : state) gfx::BAR(690, 77, 749, 86);
}
BENCHMARK(BM_Bar16x10);

void BM_GridLine(benchmark::State& state) {
  open_headless();
  gfx::SETLINESTYLE(gfx::USERBITLN, 0x2222, 1);
  for (auto _ : state) gfx::LINE(48, 300, 767, 300);
  gfx::SETLINESTYLE(gfx::SOLIDLN, 0, 1);
}
BENCHMARK(BM_GridLine);

void BM_PanelValueText(benchmark::State& state) {
  open_headless();
  gfx::SETTEXTSTYLE(gfx::SANSSERIFFONT, gfx::HORIZDIR, 2);
  for (auto _ : state) gfx::OUTTEXTXY(693, 75, "  30.0");
}
BENCHMARK(BM_PanelValueText);

void BM_KeyPoll(benchmark::State& state) {
  open_headless();
  for (auto _ : state) benchmark::DoNotOptimize(gfx::KEYPRESSED());
}
BENCHMARK(BM_KeyPoll);

}  // namespace

// Save-under images of 200 x 100 canvas pixels (a note, the cursor's box, an animation's
// frame): taken and put back at the same place, as the notes and the cursor do.
void BM_GetPutImage200x100(benchmark::State& state) {
  open_headless();
  std::vector<unsigned char> image(gfx::IMAGESIZE(100, 100, 299, 199));
  for (auto _ : state) {
    gfx::GETIMAGE(100, 100, 299, 199, image.data());
    gfx::PUTIMAGE(100, 100, image.data(), gfx::COPYPUT);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2 * static_cast<int64_t>(image.size()));
}
BENCHMARK(BM_GetPutImage200x100);
