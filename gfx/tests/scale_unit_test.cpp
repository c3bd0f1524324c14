// scale_unit_test - a whole simulation's picture at the scales of common projectors' window
// sizes: U_4_RECTI's output voltage is filled with strokes, one per step, from the trace
// down to zero; at 1.2, 1.28, 1.333, 1.6 and 2 its fill colour must cover the same share of
// the output voltage's frame as at scale 1 (within 1 %), not a comb of it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/simul4.h"
#include "engine/variable.h"
#include "experiments/ch4/u_4_recti.h"
#include "experiments/common/protocolo.h"
#include "gfx/graph.h"
#include "scope/traxp.h"

namespace {

// Stops the run near the end of its first sweep, before the frames are cleared for the next.
int vueltas = 0;
double t_anterior = 0.0;
bool casi_al_final_del_primer_barrido() {
  if (variable::T < t_anterior) ++vueltas;
  t_anterior = variable::T;
  return vueltas == 0 && variable::T > 0.0195;
}

// Share of the device pixels inside the output voltage's frame (channel 0, borders left
// out) that hold colour c, after one run of U_4_RECTI drawn at `scale`.
double share_in_frame(double scale, int c) {
  vueltas = 0;
  t_anterior = 0.0;
  traxp::TERMINEGR();  // the scale is set while the canvas is closed
  simul4::reset_engine();
  simul4::set_stop_predicate(casi_al_final_del_primer_barrido);
  gfx::Config config;
  config.backend = gfx::Backend::Headless;
  config.scale = scale;
  gfx::configure(config);
  protocolo::LOTE() = protocolo::Lote{};
  protocolo::LOTE().activo = true;
  protocolo::LOTE().barridos = 2;
  U_4_RECTI::RUN_4_RECTI();
  simul4::set_stop_predicate(nullptr);
  const traxp::CUADRO& f = traxp::CANAL[0];
  int w = 0, h = 0;
  gfx::framebuffer_size(w, h);
  const long long k = std::llround(scale * 1000);  // the headless scale, in thousandths
  const auto first = [&](long long v) { return v * k / 1000; };
  long long n = 0, all = 0;
  for (long long y = first(f.YP1 + 1); y < first(f.YP2); ++y)
    for (long long x = first(f.XP1 + 1); x < first(f.XP2); ++x) {
      ++all;
      n += gfx::framebuffer()[static_cast<size_t>(y * w + x)] == c;
    }
  return static_cast<double>(n) / static_cast<double>(all);
}

constexpr int FILL = 1;  // the output voltage's colour

class ReciShare : public testing::TestWithParam<double> {};

TEST_P(ReciShare, FillCoversTheShareItHasAtScaleOne) {
  // The first run of a process draws its uD a little differently from the runs after it
  // (about 0.6 % of the fill, at every scale: state the unit keeps from run to run), so a
  // run goes first and the two compared are alike in that.
  share_in_frame(1.0, FILL);
  const double share = share_in_frame(GetParam(), FILL);
  const double reference = share_in_frame(1.0, FILL);
  ASSERT_GT(reference, 0.05);  // the fill is there to compare
  EXPECT_NEAR(share / reference, 1.0, 0.01) << "scale " << GetParam() << ": " << share << " against " << reference;
  std::printf("scale %g: share %.4f, at scale 1 %.4f\n", GetParam(), share, reference);
}

INSTANTIATE_TEST_SUITE_P(Scales, ReciShare, testing::Values(1.2, 1.28, 1.333, 1.6, 2.0),
                         [](const testing::TestParamInfo<double>& i) {
                           return "x" + std::to_string(static_cast<int>(std::lround(i.param * 1000)));
                         });

}  // namespace
