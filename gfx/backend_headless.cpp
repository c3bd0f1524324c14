// backend_headless - the kit with no window: drawing goes to the framebuffer only, the
// program's input comes from the caller (push_key, push_mouse, the poll hook), DELAY and
// SOUND return at once. Used by tests and batch runs; a peer of the window backend.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "gfx/backend.h"
#include "gfx/canvas.h"

namespace gfx {

namespace {

std::shared_ptr<const std::function<void()>> g_hook;
bool g_in_hook = false;
long g_idle_waits = 0;  // READKEY waits since the last key came

// A READKEY that can never be served would hang a test: say so and end instead.
constexpr long IDLE_WAITS_MAX = 10'000'000;

[[noreturn]] void no_key_can_come(const char* why) {
  std::fprintf(stderr, "TELVIX: READKEY on the headless backend: %s\n", why);
  std::fflush(stderr);
  std::exit(1);
}

class Headless final : public detail::Backend {
 public:
  bool open(const Config&, const std::string&, std::string&) override { return true; }
  void close() override {}
  void framebuffer_size(int&, int&) override {}

  // Hooks are not re-entered: a hook that reads the mouse itself polls nothing.
  void poll_input() override {
    if (!g_hook || g_in_hook) return;
    const auto hook = g_hook;  // the hook may replace itself
    g_in_hook = true;
    (*hook)();
    g_in_hook = false;
  }

  void wait_for_input() override {
    if (!g_hook) no_key_can_come("no key is queued and no poll hook is set");
    if (++g_idle_waits > IDLE_WAITS_MAX) no_key_can_come("the poll hook queued no key");
  }

  void tick() override {}
  void present_now() override {
    detail::canvas.dirty = false;
    detail::canvas.damage.clear();
    detail::canvas.damage_all = false;
  }
  void delay(int) override {}
  void tone(int, int) override {}
  void warp_mouse(int, int) override {}
  bool paced() const override { return false; }
};

}  // namespace

detail::Backend& detail::headless_backend() {
  static Headless instance;
  return instance;
}

namespace headless {

void push_key(char c) {
  g_idle_waits = 0;
  detail::push_key_byte(static_cast<uint8_t>(c));
}

void push_extended_key(int scan) {
  g_idle_waits = 0;
  detail::push_extended(static_cast<uint8_t>(scan));
}

void push_mouse(int x, int y, int buttons) { detail::set_mouse_now(x, y, buttons); }

void set_poll_hook(std::function<void()> hook) {
  if (hook) g_hook = std::make_shared<const std::function<void()>>(std::move(hook));
  else g_hook.reset();
  g_idle_waits = 0;
}

}  // namespace headless

}  // namespace gfx
