// window_lost - the program's answer to a window destroyed by another program.
#include "gfx/window_lost.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace gfx {

namespace {
std::function<void()> g_when_destroyed;
}  // namespace

void on_window_destroyed(std::function<void()> what) { g_when_destroyed = std::move(what); }

void detail::window_destroyed() {
  if (g_when_destroyed) {
    g_when_destroyed();
    return;
  }
  std::fprintf(stderr, "TELVIX: the window was destroyed by another program; the program ends\n");
  std::fflush(stderr);
  std::exit(1);
}

}  // namespace gfx
