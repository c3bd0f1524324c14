// backend_sdl - the kit's window: an SDL2 window covering the screen that shows the
// framebuffer scaled with its aspect kept, feeds the keyboard queue and the mouse state
// from SDL's events, and plays beeps. The only file of the program that includes SDL.
//
// One thread: events are pumped when the program polls the keyboard or the mouse (at most
// once a millisecond) and, from drawing calls, at most every 5 ms; a frame is presented at
// most every 16 ms and only when something was drawn (or the window was exposed).
//
// Sections: [keys] [window] [events] [frames] [time and sound]
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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
constexpr Uint64 PRESENT_EVERY_MS = 16;
constexpr Uint64 NOTICE_MS = 2000;  // how long a notice stays over the picture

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
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      why = SDL_GetError();
      if (SDL_getenv("DISPLAY") == nullptr && SDL_getenv("WAYLAND_DISPLAY") == nullptr) {
        why = "no display (DISPLAY is not set; " + why + ")";
      }
      SDL_Quit();
      return false;
    }
    width_ = config.width;
    height_ = config.height;
    fullscreen_ = config.fullscreen;
    const Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | (fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width_, height_, flags);
    if (window_ == nullptr) return fail(why);
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_ == nullptr) return fail(why);
    SDL_RenderSetLogicalSize(renderer_, width_, height_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width_, height_);
    if (texture_ == nullptr) return fail(why);
    SDL_ShowCursor(SDL_ENABLE);
    SDL_StartTextInput();
    pump();
    return true;
  }

  void close() override {
    if (audio_ != 0) SDL_CloseAudioDevice(audio_);
    audio_ = 0;
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    SDL_Quit();
  }

  void poll_input() override { service(PUMP_EVERY_MS_POLLING); }

  void wait_for_input() override {
    SDL_WaitEventTimeout(nullptr, 4);
    service(0);
  }

  void tick() override { service(PUMP_EVERY_MS_DRAWING); }

  void present_now() override {
    pump();
    if (detail::canvas.dirty || exposed_) present();
  }

  void delay(int ms) override {
    const Uint64 deadline = SDL_GetTicks64() + static_cast<Uint64>(ms);
    for (;;) {
      service(PUMP_EVERY_MS_POLLING);
      const Uint64 now = SDL_GetTicks64();
      if (now >= deadline) return;
      SDL_Delay(static_cast<Uint32>(std::min<Uint64>(deadline - now, 4)));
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
    int wx = 0, wy = 0;
    SDL_RenderLogicalToWindow(renderer_, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, &wx, &wy);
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

  // ---------------------------------------------------------------- [events]
  void service(Uint64 pump_every_ms) {
    const Uint64 now = SDL_GetTicks64();
    if (!notice_.empty() && now >= notice_until_) {  // the picture comes back whole
      notice_.clear();
      exposed_ = true;
    }
    if (now - last_pump_ >= pump_every_ms) {
      last_pump_ = now;
      pump();
    }
    if ((detail::canvas.dirty || exposed_) && now - last_present_ >= PRESENT_EVERY_MS) present();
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
        }
        // A close request is only noted: the simulations end through their own button,
        // the launcher asks close_requested().
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) detail::close_asked = true;
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) detail::release_held_keys();
        break;
      case SDL_QUIT: detail::close_asked = true; break;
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

  bool on_canvas(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  // Positions come in canvas pixels (SDL maps them through the logical size); those in the
  // bars beside the picture fall outside the canvas and are ignored.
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
  void present() {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
      for (int i = 0; i < 256; ++i) {
        const Rgb& c = detail::rgb_palette[i];
        lut_[i] = 0xFF000000u | (Uint32{c.r} << 16) | (Uint32{c.g} << 8) | Uint32{c.b};
      }
      const uint8_t* src = detail::canvas.pixels.data();
      for (int y = 0; y < height_; ++y) {
        auto* dst = reinterpret_cast<Uint32*>(static_cast<uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch);
        const uint8_t* row = src + static_cast<std::ptrdiff_t>(y) * width_;
        for (int x = 0; x < width_; ++x) dst[x] = lut_[row[x]];
      }
      if (!notice_.empty()) {
        detail::draw_notice(static_cast<Uint32*>(pixels), pitch / 4, width_, height_, notice_);
      }
      SDL_UnlockTexture(texture_);
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    detail::canvas.dirty = false;
    exposed_ = false;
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
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_AudioDeviceID audio_ = 0;
  SDL_AudioSpec audio_spec_{};
  bool audio_tried_ = false;
  Uint32 lut_[256] = {};
  int width_ = 0, height_ = 0;
  bool fullscreen_ = true;
  bool exposed_ = true;
  bool first_frame_said_ = false;
  std::string notice_;
  Uint64 notice_until_ = 0;
  Uint64 last_pump_ = 0, last_present_ = 0;
  int buttons_ = 0, last_x_ = 0, last_y_ = 0;
  bool warp_pending_ = false;
  int warp_x_ = 0, warp_y_ = 0;
};

}  // namespace

std::unique_ptr<detail::Backend> detail::make_window_backend() { return std::make_unique<SdlWindow>(); }

}  // namespace gfx
