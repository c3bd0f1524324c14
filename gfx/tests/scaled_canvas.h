// scaled_canvas - for the kit's tests: the headless canvas (800 x 600) reopened with a
// framebuffer `scale` times as large, and one of its device pixels.
#pragma once

#include <cstddef>

#include "gfx/graph.h"

namespace kit_test {

inline void open_scaled(double scale) {
  gfx::CLOSEGRAPH();
  gfx::Config config;
  config.backend = gfx::Backend::Headless;
  config.scale = scale;
  gfx::configure(config);
  int driver = gfx::D4BIT, mode = gfx::MFULLSCR;
  gfx::INITGRAPH(driver, mode, "TELVIX");
}

inline int device_px(int x, int y) {
  int w = 0, h = 0;
  gfx::framebuffer_size(w, h);
  return gfx::framebuffer()[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
}

}  // namespace kit_test
