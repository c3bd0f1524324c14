// backend_sdl - the kit's window: an SDL2 window covering the screen whose own pixels the
// framebuffer holds (the canvas drawn at the window's resolution and letterboxed), feeds
// the keyboard queue and the mouse state from SDL's events, and plays beeps. The only file
// of the program that includes SDL.
//
// One thread: events are pumped when the program polls the keyboard or the mouse (at most
// once a millisecond) and, from drawing calls, at most every 5 ms. A frame is presented at
// most once per refresh of the display and only when something was drawn (or the window
// was exposed), and only the changed rectangles are converted and sent: to the window
// surface, which X11 updates by shared-memory puts of those rectangles. Nothing is scaled
// when presenting. A change of the window's size resizes the framebuffer (the kit asks the
// program to repaint).
//
// Sections: [keys] [lost display] [window] [events] [frames] [time and sound]
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "gfx/window_lost.h"

#if defined(__unix__)
#include <fcntl.h>
#include <unistd.h>
#endif

#include "gfx/backend.h"
#include "gfx/canvas.h"
#include "gfx/cp437.h"

namespace gfx {

namespace {

constexpr Uint64 PUMP_EVERY_MS_POLLING = 1;
constexpr Uint64 PUMP_EVERY_MS_DRAWING = 5;
constexpr Uint64 PRESENT_EVERY_MS_UNKNOWN = 16;  // a display that does not tell its rate
constexpr Uint64 NOTICE_MS = 2000;  // how long a notice stays over the picture
constexpr Uint64 POLL_BURST_MAX = 16;  // polls served by one reading of the clock, at most

// The sound library is said to be missing once per process, not once per window.
bool g_no_sound_said = false;

// Runs f with standard error sent to nowhere: the sound libraries print their own lines
// when there is no sound device, and the program says it once in its own words.
template <typename F>
auto quietly(F f) {
#if defined(__unix__)
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
  if (null >= 0) close(null);
  auto result = f();
  std::fflush(stderr);
  if (saved >= 0) {
    dup2(saved, STDERR_FILENO);
    close(saved);
  }
  return result;
#else
  return f();
#endif
}

// ---------------------------------------------------------------- [keys]
// Scan code of a key that has no character, or 0. The keypad's keys are the cursor keys
// while Num Lock is off (with it on they type digits, which arrive as text).
int scan_code_of(SDL_Keycode key, Uint16 mod) {
  if (key >= SDLK_F1 && key <= SDLK_F10) return detail::SCAN_F1 + static_cast<int>(key - SDLK_F1);
  if (!(mod & KMOD_NUM)) {
    switch (key) {
      case SDLK_KP_8: return detail::SCAN_UP;
      case SDLK_KP_2: return detail::SCAN_DOWN;
      case SDLK_KP_4: return detail::SCAN_LEFT;
      case SDLK_KP_6: return detail::SCAN_RIGHT;
      case SDLK_KP_7: return detail::SCAN_HOME;
      case SDLK_KP_1: return detail::SCAN_END;
      case SDLK_KP_9: return detail::SCAN_PGUP;
      case SDLK_KP_3: return detail::SCAN_PGDN;
      case SDLK_KP_0: return detail::SCAN_INS;
      case SDLK_KP_PERIOD: return detail::SCAN_DEL;
      default: break;
    }
  }
  switch (key) {
    case SDLK_UP: return detail::SCAN_UP;
    case SDLK_DOWN: return detail::SCAN_DOWN;
    case SDLK_LEFT: return detail::SCAN_LEFT;
    case SDLK_RIGHT: return detail::SCAN_RIGHT;
    case SDLK_HOME: return detail::SCAN_HOME;
    case SDLK_END: return detail::SCAN_END;
    case SDLK_PAGEUP: return detail::SCAN_PGUP;
    case SDLK_PAGEDOWN: return detail::SCAN_PGDN;
    case SDLK_INSERT: return detail::SCAN_INS;
    case SDLK_DELETE: return detail::SCAN_DEL;
    default: return 0;
  }
}

// Character of a key that SDL reports as a key press but not as text, or -1.
int control_character_of(SDL_Keycode key, Uint16 mod) {
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return 13;
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    case SDLK_ESCAPE: return 27;
    default: break;
  }
  if ((mod & KMOD_CTRL) && !(mod & KMOD_ALT) && key >= SDLK_a && key <= SDLK_z) return 1 + static_cast<int>(key - SDLK_a);
  return -1;
}

// Code points of a UTF-8 text (malformed bytes are skipped).
std::vector<char32_t> decode_utf8(const char* s) {
  std::vector<char32_t> out;
  const auto* p = reinterpret_cast<const unsigned char*>(s);
  while (*p != 0) {
    const unsigned char c = *p;
    int extra = 0;
    char32_t cp = 0;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      extra = 3;
    } else {
      ++p;
      continue;
    }
    ++p;
    bool ok = true;
    for (int i = 0; i < extra; ++i, ++p) {
      if ((*p & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (*p & 0x3F);
    }
    if (ok) out.push_back(cp);
  }
  return out;
}

int button_bit(Uint8 sdl_button) {
  switch (sdl_button) {
    case SDL_BUTTON_LEFT: return MOUSELEFTBUTTON;
    case SDL_BUTTON_RIGHT: return MOUSERIGHTBUTTON;
    case SDL_BUTTON_MIDDLE: return MOUSEMIDDLEBUTTON;
    default: return 0;
  }
}

// ---------------------------------------------------------------- [lost display]
// When the X server goes away, Xlib calls its I/O error handler, and the default one ends
// the process with exit(): the exit handlers then close the window through the dead
// connection, and Xlib never comes back from there (one core busy for good). This handler
// says it in one line and ends the process at once, without that teardown.
int display_lost(void* /*display*/) {
  static constexpr char line[] = "TELVIX: the connection to the display was lost; the program ends\n";
  const ssize_t written = ::write(STDERR_FILENO, line, sizeof line - 1);
  static_cast<void>(written);
  _exit(1);
}

// A request that the server refused (Xlib's error event; its layout is Xlib's own).
struct XErrorEventView {
  int type;
  void* display;
  unsigned long resourceid;
  unsigned long serial;
  unsigned char error_code;
  unsigned char request_code;
  unsigned char minor_code;
};

// The X window of the kit's window while it is open (0 elsewhere), whether another client
// destroyed it (its DestroyNotify came: the server refuses every request on it as a bad
// window or drawable from then on, and its unmapping came before, so that SDL no longer
// waits for one when it closes the window), and the last such window, whose refusals are
// expected and said no more.
unsigned long g_own_xwindow = 0, g_gone_xwindow = 0;
bool g_own_window_destroyed = false, g_closing_gone_window = false;
int g_refusals_said = 0;
constexpr unsigned char X_BAD_WINDOW = 3, X_BAD_DRAWABLE = 9;
constexpr int REFUSALS_SAID_AT_MOST = 20;

// Xlib's default handler of a refused request ends the process. Such a refusal is mostly
// a race with the window manager (an event sent to a window that has just gone, when a
// simulation's window closes and the launcher's opens), after which the program works on:
// it is noted in one line on standard error (the first few of them), and the program goes
// on. A refusal of a request on the kit's own window is not noted: another client
// destroyed it, and its DestroyNotify (see handle) tells the program.
int request_refused(void* /*display*/, XErrorEventView* e) {
  const bool bad_window = e->error_code == X_BAD_WINDOW || e->error_code == X_BAD_DRAWABLE;
  // On the kit's own window: another client destroyed it, and its DestroyNotify follows.
  if (bad_window && g_own_xwindow != 0 && e->resourceid == g_own_xwindow) return 0;
  if (bad_window && g_gone_xwindow != 0 && e->resourceid == g_gone_xwindow) return 0;
  if (g_closing_gone_window) return 0;  // SDL frees what went with that window
  if (++g_refusals_said > REFUSALS_SAID_AT_MOST) return 0;
  char line[160];
  const int n = std::snprintf(line, sizeof line, "TELVIX: the display refused a request (error %u, request %u, resource 0x%lx); ignored%s\n",
                              e->error_code, e->request_code, e->resourceid,
                              g_refusals_said == REFUSALS_SAID_AT_MOST ? " (further refusals are not shown)" : "");
  if (n > 0) {
    const ssize_t written = ::write(STDERR_FILENO, line, std::min<size_t>(static_cast<size_t>(n), sizeof line - 1));
    static_cast<void>(written);
  }
  return 0;
}

// Set before SDL starts its video: SDL keeps the handler it finds and puts it back while it
// closes the display, when the last requests are flushed (a refusal there, with Xlib's own
// handler in place, ended the program after a window closed). Xlib is the one SDL loads; it
// stays loaded for the handlers' sake. Nothing happens where there is no Xlib.
void handle_x11_errors() {
  static void* const xlib = dlopen("libX11.so.6", RTLD_LAZY);
  if (xlib == nullptr) return;
  using IOHandler = int (*)(void*);
  using SetIOHandler = IOHandler (*)(IOHandler);
  if (auto set = reinterpret_cast<SetIOHandler>(dlsym(xlib, "XSetIOErrorHandler")); set != nullptr) set(display_lost);
  using Handler = int (*)(void*, XErrorEventView*);
  using SetHandler = Handler (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(xlib, "XSetErrorHandler")); set != nullptr) set(request_refused);
}

// Puts an UnmapNotify of `window` at the head of Xlib's event queue (Xlib is the one SDL
// loaded; nothing happens where there is none).
void put_back_unmap_notify(Display* display, unsigned long window) {
  static void* const xlib = dlopen("libX11.so.6", RTLD_LAZY);
  if (xlib == nullptr || display == nullptr) return;
  using PutBack = int (*)(Display*, XEvent*);
  auto put_back = reinterpret_cast<PutBack>(dlsym(xlib, "XPutBackEvent"));
  if (put_back == nullptr) return;
  XEvent e{};
  e.xunmap.type = UnmapNotify;
  e.xunmap.display = display;
  e.xunmap.event = window;
  e.xunmap.window = window;
  put_back(display, &e);
}

// ---------------------------------------------------------------- [window]
class SdlWindow final : public detail::Backend {
 public:
  bool open(const Config& config, const std::string& title, std::string& why) override {
    // Without this SDL quietly falls back to an offscreen driver when there is no display.
    if (SDL_getenv("SDL_VIDEODRIVER") == nullptr) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // Ctrl+C and kill keep their ordinary meaning: SDL would turn them into a close request,
    // which a simulation ignores.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The window surface is the system's own (X11: shared-memory images), not a texture of
    // a renderer: without a GPU that renderer is a software OpenGL costing a core.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    handle_x11_errors();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      why = SDL_GetError();
      if (SDL_getenv("DISPLAY") == nullptr && SDL_getenv("WAYLAND_DISPLAY") == nullptr) {
        why = "no display (DISPLAY is not set; " + why + ")";
      }
      SDL_Quit();
      return false;
    }
    fullscreen_ = config.fullscreen;
    int w = config.width, h = config.height;
    if (!fullscreen_) window_size(config.width, config.height, w, h);
    const Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | (fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (window_ == nullptr) return fail(why);
    if (SDL_GetWindowSurface(window_) == nullptr) return fail(why);
    g_own_window_destroyed = false;
    g_own_xwindow = 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window_, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
      g_own_xwindow = info.info.x11.window;
      xdisplay_ = info.info.x11.display;
    }
    SDL_DisplayMode mode;
    present_every_ms_ = PRESENT_EVERY_MS_UNKNOWN;
    if (SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window_)), &mode) == 0 && mode.refresh_rate > 0) {
      present_every_ms_ = static_cast<Uint64>(std::max(1, 1000 / mode.refresh_rate));
    }
    // The X events too, for the one that says another client destroyed the window.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_ShowCursor(SDL_ENABLE);
    SDL_StartTextInput();
    pump();
    resized_ = false;  // the kit sizes the framebuffer from framebuffer_size() now
    return true;
  }

  void framebuffer_size(int& width, int& height) override {
    SDL_Surface* surface = window_ != nullptr ? SDL_GetWindowSurface(window_) : nullptr;
    if (surface != nullptr) {
      width = surface->w;
      height = surface->h;
    }
  }

  void close() override {
    if (audio_ != 0) SDL_CloseAudioDevice(audio_);
    audio_ = 0;
    // A window destroyed by another client: its refusals from here on are expected, and
    // SDL, which hides a window before destroying it and then waits for its UnmapNotify
    // (it cannot tell that a window that is gone is not mapped), finds one at once.
    g_closing_gone_window = g_own_window_destroyed && window_ != nullptr;
    if (g_closing_gone_window) {
      g_gone_xwindow = g_own_xwindow;
      put_back_unmap_notify(xdisplay_, g_own_xwindow);
    }
    g_own_xwindow = 0;
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_Quit();
    g_closing_gone_window = false;
  }

  // The panel asks for the keys and the mouse several times per step, tens of thousands of
  // times a second: while polls come faster than the clock's millisecond, one in `burst_`
  // (doubling up to POLL_BURST_MAX) reads the clock and serves the window; a poll that
  // finds the clock moved on serves the next one again.
  void poll_input() override {
    if (polls_to_skip_ > 0) {
      --polls_to_skip_;
      return;
    }
    const Uint64 before = serviced_at_;
    service(PUMP_EVERY_MS_POLLING);
    burst_ = serviced_at_ == before ? std::min<Uint64>(2 * burst_, POLL_BURST_MAX) : 1;
    polls_to_skip_ = burst_ - 1;
  }

  void wait_for_input() override {
    SDL_WaitEventTimeout(nullptr, 4);
    service(0);
  }

  void tick() override { service(PUMP_EVERY_MS_DRAWING); }

  void present_now() override {
    pump();
    follow_size();
    if (window_gone()) return;
    if (detail::canvas.dirty || exposed_) present();
  }

  void delay(int ms) override {
    const Uint64 deadline = SDL_GetTicks64() + static_cast<Uint64>(ms);
    for (;;) {
      service(PUMP_EVERY_MS_POLLING);
      const Uint64 now = SDL_GetTicks64();
      if (now >= deadline) return;
      // Sleeps until an event comes (it is served at once) or the time is up.
      SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<Uint64>(deadline - now, present_every_ms_)));
    }
  }

  void tone(int hz, int ms) override {
    if (hz > 0 && open_audio()) queue_tone(hz, ms);
    delay(ms);
  }

  // The pointer moves on the screen; the motion event that the move itself causes is not
  // taken for the user's.
  void warp_mouse(int x, int y) override {
    if (window_ == nullptr) return;
    const int wx = (detail::dev_x(x) + detail::dev_x(int64_t{x} + 1)) / 2;
    const int wy = (detail::dev_y(y) + detail::dev_y(int64_t{y} + 1)) / 2;
    SDL_WarpMouseInWindow(window_, wx, wy);
    warp_pending_ = true;
    warp_x_ = x;
    warp_y_ = y;
  }

  bool paced() const override { return true; }

 private:
  bool fail(std::string& why) {
    why = SDL_GetError();
    close();
    return false;
  }

  // A window that is not full screen starts at the canvas's size times the largest step of
  // a quarter that keeps it within 90 % of the screen (at least 1): a 1262 x 605 form is
  // 1262 x 605 on a 1280 x 1024 screen and 3155 x 1512 on a 3840 x 2160 one.
  static void window_size(int cw, int ch, int& w, int& h) {
    w = cw;
    h = ch;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    const double fit = std::min(0.9 * usable.w / cw, 0.9 * usable.h / ch);
    const double k = std::max(1.0, std::floor(fit * 4.0) / 4.0);
    w = static_cast<int>(std::lround(cw * k));
    h = static_cast<int>(std::lround(ch * k));
  }

  // After a change of the window's size the framebuffer takes the surface's new size.
  void follow_size() {
    if (!resized_ || window_ == nullptr) return;
    resized_ = false;
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return;
    detail::fit_framebuffer(surface->w, surface->h, true);
    exposed_ = true;
  }

  // ---------------------------------------------------------------- [events]
  void service(Uint64 pump_every_ms) {
    const Uint64 now = SDL_GetTicks64();
    serviced_at_ = now;
    if (!notice_.empty() && now >= notice_until_) {  // the picture comes back whole
      notice_.clear();
      exposed_ = true;
    }
    if (now - last_pump_ >= pump_every_ms) {
      last_pump_ = now;
      pump();
      follow_size();
    }
    if (window_gone()) return;
    if (display_held()) {
      // What the window showed last (a note over the held picture) is shown again where
      // the system lost it; the framebuffer itself goes out when the hold ends.
      if (uncovered_) {
        uncovered_ = false;
        SDL_UpdateWindowSurface(window_);
      }
      return;
    }
    if ((detail::canvas.dirty || exposed_) && now - last_present_ >= present_every_ms_) present();
  }

  // Whether another client destroyed the window; the first time, the program is told
  // (detail::window_destroyed) and the refusals of the requests still under way are
  // flushed out of the connection first. Nothing is presented from then on.
  bool window_gone() {
    if (!g_own_window_destroyed) return false;
    if (!destroyed_told_) {
      destroyed_told_ = true;
      g_gone_xwindow = g_own_xwindow;
      detail::window_destroyed();
    }
    return true;
  }

  void pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) handle(e);
  }

  void handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_KEYDOWN: key_down(e.key.keysym.sym, e.key.keysym.mod, e.key.repeat != 0); break;
      case SDL_KEYUP: {
        const int scan = scan_code_of(e.key.keysym.sym, e.key.keysym.mod);
        if (scan != 0) detail::set_key_held(static_cast<uint8_t>(scan), false);
        break;
      }
      case SDL_TEXTINPUT:
        for (char32_t cp : decode_utf8(e.text.text)) {
          const int b = detail::unicode_to_cp437(cp);
          if (b >= 0) detail::push_key_byte(static_cast<uint8_t>(b));
        }
        break;
      case SDL_MOUSEMOTION: mouse_moved(e.motion.x, e.motion.y); break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: mouse_button(e.button.x, e.button.y, button_bit(e.button.button), e.type == SDL_MOUSEBUTTONDOWN); break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED) {
          exposed_ = true;
          uncovered_ = e.window.event != SDL_WINDOWEVENT_SIZE_CHANGED;
        }
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) resized_ = true;
        // A close request is only noted: the simulations end through their own button,
        // the launcher asks close_requested().
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) detail::close_asked = true;
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) detail::release_held_keys();
        break;
      case SDL_QUIT: detail::close_asked = true; break;
      case SDL_SYSWMEVENT:
        if (e.syswm.msg != nullptr && e.syswm.msg->subsystem == SDL_SYSWM_X11 &&
            e.syswm.msg->msg.x11.event.type == DestroyNotify && g_own_xwindow != 0 &&
            e.syswm.msg->msg.x11.event.xdestroywindow.window == g_own_xwindow) {
          g_own_window_destroyed = true;
        }
        break;
      default: break;
    }
  }

  void key_down(SDL_Keycode key, Uint16 mod, bool repeat) {
    // Keys without a character are not repeated by the system's clock (see key_held).
    if (repeat && scan_code_of(key, mod) != 0) return;
    if (repeat && (key == SDLK_F11 || key == SDLK_F12)) return;
    if (key == SDLK_F11) {
      fullscreen_ = !fullscreen_;
      SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
      exposed_ = true;
      return;
    }
    if (key == SDLK_F12) {
      show_notice(detail::take_screenshot());
      return;
    }
    if (key == SDLK_TAB && (mod & KMOD_SHIFT)) {  // Shift+Tab has no character: 0, 15
      detail::push_extended(detail::SCAN_SHIFT_TAB);
      return;
    }
    const int scan = scan_code_of(key, mod);
    if (scan != 0) {
      if (detail::take_pacing_key(scan)) {
        char text[64];
        std::snprintf(text, sizeof text, "Ritmo: %g barridos por segundo", sweeps_per_second());
        show_notice(text);
      } else {
        detail::set_key_held(static_cast<uint8_t>(scan), true);
        detail::push_extended(static_cast<uint8_t>(scan));
      }
      return;
    }
    const int c = control_character_of(key, mod);
    if (c >= 0) detail::push_key_byte(static_cast<uint8_t>(c));
  }

  // Positions come in window pixels and are mapped to canvas pixels; those in the bars
  // beside the picture fall outside the canvas and are ignored.
  static bool on_canvas(int& x, int& y) { return detail::device_to_logical(x, y, x, y); }

  void mouse_moved(int x, int y) {
    if (!on_canvas(x, y)) return;
    if (warp_pending_) {
      warp_pending_ = false;
      if (std::abs(x - warp_x_) <= 1 && std::abs(y - warp_y_) <= 1 && buttons_ == 0) return;
    }
    last_x_ = x;
    last_y_ = y;
    detail::queue_mouse(x, y, buttons_);
  }

  // A press in the bars is ignored; a release always counts (at the last position on the
  // canvas), so that no button stays down.
  void mouse_button(int x, int y, int bit, bool down) {
    if (bit == 0) return;
    if (down) {
      if (!on_canvas(x, y)) return;
      buttons_ |= bit;
      last_x_ = x;
      last_y_ = y;
    } else {
      if (!(buttons_ & bit)) return;
      buttons_ &= ~bit;
      if (on_canvas(x, y)) {
        last_x_ = x;
        last_y_ = y;
      }
    }
    warp_pending_ = false;
    detail::queue_mouse(last_x_, last_y_, buttons_);
  }

  // ---------------------------------------------------------------- [frames]
  // Converts the changed rectangles (all of it after an expose or a change of size) into
  // the window surface and sends those rectangles.
  void present() {
    detail::Canvas& c = detail::canvas;
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return;
    if (surface->w != c.fb_width || surface->h != c.fb_height) {
      detail::fit_framebuffer(surface->w, surface->h, true);  // a change not yet reported
    }
    // While a notice shows, the whole picture goes out with it over the top-left corner.
    if (exposed_ || !notice_.empty()) c.damage_all = true;
    rects_.clear();
    if (c.damage_all) {
      rects_.push_back(SDL_Rect{0, 0, c.fb_width, c.fb_height});
    } else {
      for (const detail::Clip& r : c.damage) rects_.push_back(SDL_Rect{r.x1, r.y1, r.x2 - r.x1 + 1, r.y2 - r.y1 + 1});
    }
    if (!rects_.empty()) {
      const int bpp = surface->format->BytesPerPixel;
      for (int i = 0; i < 256; ++i) {
        const Rgb& p = detail::rgb_palette[i];
        lut_[i] = SDL_MapRGB(surface->format, p.r, p.g, p.b);
      }
      if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
      for (const SDL_Rect& r : rects_) {
        for (int y = r.y; y < r.y + r.h; ++y) {
          auto* dst = static_cast<uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
          const uint8_t* src = detail::pixel_row(y);
          if (bpp == 4) {
            auto* d32 = reinterpret_cast<Uint32*>(dst);
            for (int x = r.x; x < r.x + r.w; ++x) d32[x] = lut_[src[x]];
          } else {
            for (int x = r.x; x < r.x + r.w; ++x) std::memcpy(dst + static_cast<std::ptrdiff_t>(x) * bpp, &lut_[src[x]], static_cast<std::size_t>(bpp));
          }
        }
      }
      if (!notice_.empty() && bpp == 4) {  // at the canvas's top-left corner, inside the letterbox
        const int pitch = surface->pitch / 4;
        detail::draw_notice(static_cast<Uint32*>(surface->pixels) + static_cast<std::ptrdiff_t>(c.top) * pitch + c.left,
                            pitch, c.fb_width - c.left, c.fb_height - c.top, notice_);
      }
      if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
      SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
    }
    c.damage.clear();
    c.damage_all = false;
    c.dirty = false;
    exposed_ = false;
    uncovered_ = false;
    last_present_ = SDL_GetTicks64();
    if (!first_frame_said_) {
      first_frame_said_ = true;
      const char* ask = SDL_getenv(detail::FIRST_FRAME_VARIABLE);
      if (ask != nullptr && std::strcmp(ask, "1") == 0) {
        std::fprintf(stderr, "%s\n", detail::FIRST_FRAME_LINE);
        std::fflush(stderr);
      }
    }
  }

  void show_notice(const std::string& text) {
    notice_ = text;
    notice_until_ = SDL_GetTicks64() + NOTICE_MS;
    exposed_ = true;
  }

  // ---------------------------------------------------------------- [time and sound]
  // Audio is started separately from video at the first beep, so that a machine without
  // a sound device still gets its window; then beeps are silent (said once).
  bool open_audio() {
    if (audio_tried_) return audio_ != 0;
    audio_tried_ = true;
    if (quietly([] { return SDL_InitSubSystem(SDL_INIT_AUDIO); }) != 0) {
      no_sound();
      return false;
    }
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    audio_ = quietly([&] { return SDL_OpenAudioDevice(nullptr, 0, &want, &audio_spec_, 0); });
    if (audio_ == 0) {
      no_sound();
      return false;
    }
    SDL_PauseAudioDevice(audio_, 0);
    return true;
  }

  static void no_sound() {
    if (g_no_sound_said) return;
    g_no_sound_said = true;
    std::fprintf(stderr, "TELVIX: no sound (%s); beeps are silent\n", SDL_GetError());
  }

  // A square wave, as a PC speaker sounds, with 2 ms ramps against clicks.
  void queue_tone(int hz, int ms) {
    const int rate = audio_spec_.freq;
    const int n = static_cast<int>(static_cast<long>(rate) * ms / 1000);
    std::vector<Sint16> wave(static_cast<std::size_t>(std::max(n, 0)));
    const int ramp = std::max(1, rate / 500);
    const double half_period = static_cast<double>(rate) / (2.0 * hz);
    for (int i = 0; i < n; ++i) {
      const double level = std::min({1.0, static_cast<double>(i) / ramp, static_cast<double>(n - 1 - i) / ramp});
      const bool high = static_cast<long>(i / half_period) % 2 == 0;
      wave[static_cast<std::size_t>(i)] = static_cast<Sint16>((high ? 6000.0 : -6000.0) * level);
    }
    SDL_ClearQueuedAudio(audio_);
    SDL_QueueAudio(audio_, wave.data(), static_cast<Uint32>(wave.size() * sizeof(Sint16)));
  }

  SDL_Window* window_ = nullptr;
  Display* xdisplay_ = nullptr;
  std::vector<SDL_Rect> rects_;
  SDL_AudioDeviceID audio_ = 0;
  SDL_AudioSpec audio_spec_{};
  bool audio_tried_ = false;
  Uint32 lut_[256] = {};
  bool fullscreen_ = true;
  bool exposed_ = true;
  bool uncovered_ = false;  // exposed (not resized) since the surface was last sent
  bool resized_ = false;
  Uint64 present_every_ms_ = PRESENT_EVERY_MS_UNKNOWN;
  bool first_frame_said_ = false;
  bool destroyed_told_ = false;
  std::string notice_;
  Uint64 notice_until_ = 0;
  Uint64 last_pump_ = 0, last_present_ = 0;
  Uint64 serviced_at_ = 0, burst_ = 1, polls_to_skip_ = 0;  // see poll_input
  int buttons_ = 0, last_x_ = 0, last_y_ = 0;
  bool warp_pending_ = false;
  int warp_x_ = 0, warp_y_ = 0;
};

}  // namespace

std::unique_ptr<detail::Backend> detail::make_window_backend() { return std::make_unique<SdlWindow>(); }

}  // namespace gfx
