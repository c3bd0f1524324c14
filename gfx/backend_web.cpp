// backend_web - the kit's window in a web browser (emscripten): the page's canvas covers
// the page and holds the framebuffer at the screen's own resolution (CSS size times
// devicePixelRatio), the picture letterboxed as in the desktop window. A peer of the SDL
// backend; the only file of the program that talks to the page.
//
// One thread, and the program never returns to the browser: every wait yields through
// Asyncify (emscripten_sleep, or a MessageChannel round trip while computing), so the page
// stays responsive; nothing busy-waits. Events from the page's listeners wait in a queue on
// the page and are brought into the kit's queues when the program polls or draws. A frame
// is sent at most once per animation frame and only when something changed: the changed
// rectangles are converted from palette indices to RGBA and put with putImageData. A hidden
// page gets no animation frames (nothing is sent) and slower timers (the pace slows); the
// program goes on.
//
// Also here: the table of the font files shipped with the site (fontconfig's place on the
// desktop), beeps through Web Audio, F11 as the browser's full screen, F12 as a PNG download.
//
// Sections: [page] [fonts] [window] [events] [frames]
#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/backend.h"
#include "gfx/canvas.h"
#include "gfx/cp437.h"
#include "gfx/font_files.h"

// ---------------------------------------------------------------- [page]
// The page's side. Events are kept as [kind, a, b, c] in Module.zarvelEvents until taken.
// Kinds: 1 a character (a: its code point; below 32 a control character), 2 a key without
// a character (a: scan code, b: 1 when it counts as held: not Shift+Tab), 3 release of
// such a key, 4 pointer moved, 5 button pressed, 6 button released (a, b: device pixels;
// c: button bit), 7 page resized, 8 keyboard lost, 9 F12.
// clang-format off
EM_JS(void, web_install, (), {
  if (Module.zarvelEvents) return;
  const events = [];
  Module.zarvelEvents = events;
  Module.zarvelFrameReady = true;
  const canvas = Module.canvas || document.getElementById('screen');
  Module.canvas = canvas;
  const SCAN = {F1: 59, F2: 60, F3: 61, F4: 62, F5: 63, F6: 64, F7: 65, F8: 66, F9: 67, F10: 68,
                ArrowUp: 72, ArrowDown: 80, ArrowLeft: 75, ArrowRight: 77, Home: 71, End: 79,
                PageUp: 73, PageDown: 81, Insert: 82, Delete: 83};
  const CONTROL = {Enter: 13, Backspace: 8, Tab: 9, Escape: 27};
  const audioStart = () => {
    if (!Module.zarvelAudio && (window.AudioContext || window.webkitAudioContext)) {
      try { Module.zarvelAudio = new (window.AudioContext || window.webkitAudioContext)(); } catch (e) {}
    }
    if (Module.zarvelAudio && Module.zarvelAudio.state === 'suspended') Module.zarvelAudio.resume();
  };
  window.addEventListener('keydown', (e) => {
    if (e.target && e.target.tagName === 'BUTTON') return;  // the page's own buttons (the fatal-error page)
    audioStart();
    const k = e.key;
    if (k === 'F11') {  // the browser's full screen, from the key's own handler as browsers require
      e.preventDefault();
      if (e.repeat) return;
      if (document.fullscreenElement) document.exitFullscreen();
      else if (document.documentElement.requestFullscreen) document.documentElement.requestFullscreen().catch(() => {});
      return;
    }
    if (k === 'F12') { e.preventDefault(); if (!e.repeat) events.push([9, 0, 0, 0]); return; }
    if (k === 'Tab' && e.shiftKey) { e.preventDefault(); events.push([2, 15, 0, 0]); return; }
    if (k in SCAN) {
      e.preventDefault();
      if (!e.repeat) events.push([2, SCAN[k], 1, 0]);  // held keys repeat by the kit's clock
      return;
    }
    if (k in CONTROL) { e.preventDefault(); events.push([1, CONTROL[k], 0, 0]); return; }
    if (e.ctrlKey && !e.altKey && k.length === 1 && /[a-z]/i.test(k)) {
      e.preventDefault();
      events.push([1, k.toLowerCase().charCodeAt(0) - 96, 0, 0]);
      return;
    }
    if (k.length >= 1 && !e.ctrlKey && !e.metaKey && [...k].length === 1) {
      e.preventDefault();  // Space and letters are the program's, not the page's
      events.push([1, k.codePointAt(0), 0, 0]);
    }
  });
  window.addEventListener('keyup', (e) => {
    if (e.key in SCAN) { e.preventDefault(); events.push([3, SCAN[e.key], 0, 0]); }
  });
  window.addEventListener('blur', () => events.push([8, 0, 0, 0]));
  const at = (e) => {
    const r = canvas.getBoundingClientRect();
    return [Math.floor((e.clientX - r.left) * canvas.width / Math.max(1, r.width)),
            Math.floor((e.clientY - r.top) * canvas.height / Math.max(1, r.height))];
  };
  const bit = (b) => (b === 0 ? 1 : b === 2 ? 2 : b === 1 ? 4 : 0);
  // Pointer events: a mouse, and a finger on a touch screen as the left button.
  canvas.addEventListener('pointermove', (e) => { const p = at(e); events.push([4, p[0], p[1], 0]); });
  canvas.addEventListener('pointerdown', (e) => {
    audioStart();
    e.preventDefault();
    const p = at(e);
    events.push([5, p[0], p[1], bit(e.button)]);
  });
  // A release anywhere counts, so that no button stays down.
  window.addEventListener('pointerup', (e) => { const p = at(e); events.push([6, p[0], p[1], bit(e.button)]); });
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  window.addEventListener('resize', () => events.push([7, 0, 0, 0]));
  // A change of devicePixelRatio (page zoom, another screen) is a resize too.
  const watchRatio = () => {
    if (!window.matchMedia) return;
    const q = window.matchMedia('(resolution: ' + window.devicePixelRatio + 'dppx)');
    const again = () => { events.push([7, 0, 0, 0]); watchRatio(); };
    if (q.addEventListener) q.addEventListener('change', again, {once: true});
  };
  watchRatio();
});

// The canvas's size in device pixels: the page's CSS size times devicePixelRatio.
EM_JS(void, web_size, (int* w, int* h), {
  const c = Module.canvas;
  const r = window.devicePixelRatio || 1;
  const cw = c.clientWidth || window.innerWidth, ch = c.clientHeight || window.innerHeight;
  HEAP32[w >> 2] = Math.max(1, Math.round(cw * r));
  HEAP32[h >> 2] = Math.max(1, Math.round(ch * r));
});

EM_JS(int, web_take_events, (int32_t* out, int max), {
  const q = Module.zarvelEvents;
  const n = Math.min(q.length, max);
  for (let i = 0; i < n; ++i) {
    const e = q[i];
    for (let j = 0; j < 4; ++j) HEAP32[(out >> 2) + i * 4 + j] = e[j];
  }
  q.splice(0, n);
  return n;
});

EM_JS(void, web_clear_events, (), { if (Module.zarvelEvents) Module.zarvelEvents.length = 0; });

EM_JS(int, web_frame_ready, (), { return Module.zarvelFrameReady ? 1 : 0; });

// Puts the rectangles [x, y, w, h]... of the RGBA picture at pixels into the canvas; the next
// frame may go when the browser has drawn this one.
EM_JS(void, web_put, (const uint8_t* pixels, int width, int height, const int32_t* rects, int n), {
  const c = Module.canvas;
  if (c.width !== width || c.height !== height) { c.width = width; c.height = height; }
  let img = Module.zarvelImage;
  if (!img || img.width !== width || img.height !== height || img.data.buffer !== HEAPU8.buffer || Module.zarvelImageAt !== pixels) {
    img = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4), width, height);
    Module.zarvelImage = img;
    Module.zarvelImageAt = pixels;
    Module.zarvelContext = c.getContext('2d', {alpha: false});
  }
  const ctx = Module.zarvelContext;
  for (let i = 0; i < n; ++i) {
    const b = (rects >> 2) + i * 4;
    ctx.putImageData(img, 0, 0, HEAP32[b], HEAP32[b + 1], HEAP32[b + 2], HEAP32[b + 3]);
  }
  Module.zarvelFrames = (Module.zarvelFrames || 0) + 1;  // read by the benchmark
  Module.zarvelFrameReady = false;
  requestAnimationFrame(() => { Module.zarvelFrameReady = true; });
  if (!Module.zarvelFirstFrame) {
    Module.zarvelFirstFrame = performance.now();
    if (Module.onFirstFrame) Module.onFirstFrame();
  }
});

// One trip through the browser's task queue: its events and timers run, then the program
// goes on at once (a MessageChannel, not a timer: no 4 ms clamp, no throttling when hidden).
EM_ASYNC_JS(void, web_yield, (), {
  await new Promise((resolve) => {
    const ch = Module.zarvelChannel || (Module.zarvelChannel = new MessageChannel());
    ch.port1.onmessage = () => resolve();
    ch.port2.postMessage(0);
  });
});

EM_JS(void, web_notice, (const char* text), {
  if (Module.showNotice) Module.showNotice(UTF8ToString(text));
});

// Offers the file of the in-memory file system as a download under its own name.
EM_JS(void, web_download, (const char* path), {
  const p = UTF8ToString(path);
  const data = FS.readFile(p);
  const url = URL.createObjectURL(new Blob([data], {type: 'image/png'}));
  const a = document.createElement('a');
  a.href = url;
  a.download = p.substring(p.lastIndexOf('/') + 1);
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
});

// A square wave, as a PC speaker sounds, with 2 ms ramps against clicks. Silent until the
// page has been clicked or typed into (browsers hold sound until then).
EM_JS(void, web_tone, (int hz, int ms), {
  const ac = Module.zarvelAudio;
  if (!ac || ac.state !== 'running') return;
  const t0 = ac.currentTime, t1 = t0 + ms / 1000;
  const osc = ac.createOscillator();
  const gain = ac.createGain();
  osc.type = 'square';
  osc.frequency.value = hz;
  gain.gain.setValueAtTime(0, t0);
  gain.gain.linearRampToValueAtTime(0.15, t0 + 0.002);
  gain.gain.setValueAtTime(0.15, Math.max(t0 + 0.002, t1 - 0.002));
  gain.gain.linearRampToValueAtTime(0, t1);
  osc.connect(gain).connect(ac.destination);
  osc.start(t0);
  osc.stop(t1);
});
// clang-format on

namespace gfx {

namespace {

constexpr double YIELD_EVERY_MS = 12;  // computing: the page gets a turn this often

// ---------------------------------------------------------------- [fonts]
// The faces the program asks for and the files the site ships (build-web/site's data file).
struct ShippedFont {
  const char* name;
  const char* path;
  const char* family;
};
constexpr ShippedFont SHIPPED_FONTS[] = {
    {"Courier New", "/fonts/LiberationMono-Regular.ttf", "Liberation Mono"},
    {"Times New Roman", "/fonts/LiberationSerif-Regular.ttf", "Liberation Serif"},
    {"Arial", "/fonts/LiberationSans-Regular.ttf", "Liberation Sans"},
    {"Arial:bold", "/fonts/LiberationSans-Bold.ttf", "Liberation Sans"},
};

// ---------------------------------------------------------------- [window]
class WebWindow final : public detail::Backend {
 public:
  // The page keeps the program's title whatever the window's (one canvas serves all).
  bool open(const Config&, const std::string&, std::string&) override {
    web_install();
    web_clear_events();
    exposed_ = true;
    buttons_ = 0;
    last_yield_ = emscripten_get_now();
    return true;
  }

  void close() override { web_clear_events(); }

  void framebuffer_size(int& width, int& height) override { web_size(&width, &height); }

  void poll_input() override { service(); }

  void wait_for_input() override {
    service();
    sleep(10);
  }

  void tick() override { service(); }

  void present_now() override {
    take_events();
    if (detail::canvas.dirty || exposed_) wanted_ = true;
    if (wanted_ && web_frame_ready() != 0) present();
  }

  void delay(int ms) override {
    const double deadline = emscripten_get_now() + ms;
    for (;;) {
      service();
      const double left = deadline - emscripten_get_now();
      if (left <= 0) return;
      sleep(static_cast<int>(std::min(left, 16.0)) + (left < 1 ? 1 : 0));
    }
  }

  void tone(int hz, int ms) override {
    if (hz > 0 && ms > 0) web_tone(hz, ms);
    delay(ms);
  }

  // A page cannot move the pointer: the kit's state moved, the pointer stays.
  void warp_mouse(int, int) override {}

  bool paced() const override { return true; }

 private:
  void sleep(int ms) {
    emscripten_sleep(static_cast<unsigned>(std::max(ms, 1)));
    last_yield_ = emscripten_get_now();
  }

  // ---------------------------------------------------------------- [events]
  void service() {
    const double now = emscripten_get_now();
    take_events();
    // A held display shows only what present() asked for.
    if ((wanted_ || ((detail::canvas.dirty || exposed_) && !display_held())) && web_frame_ready() != 0) present();
    if (now - last_yield_ >= YIELD_EVERY_MS) {
      web_yield();
      last_yield_ = emscripten_get_now();
      take_events();
    }
  }

  void take_events() {
    int32_t ev[64 * 4];
    for (;;) {
      const int n = web_take_events(ev, 64);
      for (int i = 0; i < n; ++i) handle(ev[i * 4], ev[i * 4 + 1], ev[i * 4 + 2], ev[i * 4 + 3]);
      if (n < 64) break;
    }
    if (resized_) {
      resized_ = false;
      int w = 1, h = 1;
      web_size(&w, &h);
      detail::fit_framebuffer(std::clamp(w, 1, 16384), std::clamp(h, 1, 16384), true);
      exposed_ = true;
    }
  }

  void handle(int kind, int a, int b, int c) {
    switch (kind) {
      case 1: {  // control characters (Enter, Escape, Ctrl+letter) are bytes as they are
        const int byte = a < 32 ? a : detail::unicode_to_cp437(static_cast<char32_t>(a));
        if (byte >= 0) detail::push_key_byte(static_cast<uint8_t>(byte));
        break;
      }
      case 2:
        if (detail::take_pacing_key(a)) {
          char text[64];
          std::snprintf(text, sizeof text, "Ritmo: %g barridos por segundo", sweeps_per_second());
          show_notice(text);
        } else {
          if (b != 0) detail::set_key_held(static_cast<uint8_t>(a), true);
          detail::push_extended(static_cast<uint8_t>(a));
        }
        break;
      case 3: detail::set_key_held(static_cast<uint8_t>(a), false); break;
      case 4: mouse_moved(a, b); break;
      case 5:
      case 6: mouse_button(a, b, c, kind == 5); break;
      case 7: resized_ = true; break;
      case 8: detail::release_held_keys(); break;
      case 9: screenshot(); break;
      default: break;
    }
  }

  // Positions come in device pixels of the canvas and are mapped to canvas pixels; those in
  // the bars beside the picture fall outside the canvas and are ignored.
  void mouse_moved(int x, int y) {
    if (!detail::device_to_logical(x, y, x, y)) return;
    last_x_ = x;
    last_y_ = y;
    detail::queue_mouse(x, y, buttons_);
  }

  // A press in the bars is ignored; a release always counts (at the last position on the
  // canvas), so that no button stays down.
  void mouse_button(int x, int y, int bit, bool down) {
    if (bit == 0) return;
    const bool on = detail::device_to_logical(x, y, x, y);
    if (down) {
      if (!on) return;
      buttons_ |= bit;
    } else {
      if (!(buttons_ & bit)) return;
      buttons_ &= ~bit;
    }
    if (on) {
      last_x_ = x;
      last_y_ = y;
    }
    detail::queue_mouse(last_x_, last_y_, buttons_);
  }

  // F12: the picture as a PNG, offered as a download (kept in the page's memory too, so
  // that the names count up as on the desktop).
  void screenshot() {
    std::string why;
    const std::string name = detail::next_screenshot_name(why);
    if (name.empty() || !save_png(name)) {
      show_notice("No se pudo guardar la pantalla" + (why.empty() ? std::string() : ": " + why));
      return;
    }
    web_download(name.c_str());
    show_notice("Pantalla descargada: " + name.substr(name.find_last_of('/') + 1));
  }

  // ---------------------------------------------------------------- [frames]
  void present() {
    detail::Canvas& c = detail::canvas;
    const std::size_t n = static_cast<std::size_t>(c.fb_width) * static_cast<std::size_t>(c.fb_height);
    if (rgba_.size() != n) {
      rgba_.assign(n, 0xFF000000u);
      c.damage_all = true;
    }
    if (exposed_) c.damage_all = true;
    rects_.clear();
    if (c.damage_all) {
      rects_.insert(rects_.end(), {0, 0, c.fb_width, c.fb_height});
    } else {
      for (const detail::Clip& r : c.damage) rects_.insert(rects_.end(), {r.x1, r.y1, r.x2 - r.x1 + 1, r.y2 - r.y1 + 1});
    }
    if (!rects_.empty()) {
      uint32_t lut[256];
      for (int i = 0; i < 256; ++i) {  // RGBA bytes in memory: R first
        const Rgb& p = detail::rgb_palette[i];
        lut[i] = 0xFF000000u | (uint32_t{p.b} << 16) | (uint32_t{p.g} << 8) | p.r;
      }
      for (std::size_t i = 0; i < rects_.size(); i += 4) {
        const int x0 = rects_[i], y0 = rects_[i + 1], w = rects_[i + 2], h = rects_[i + 3];
        for (int y = y0; y < y0 + h; ++y) {
          const uint8_t* src = detail::pixel_row(y);
          uint32_t* dst = rgba_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(c.fb_width);
          for (int x = x0; x < x0 + w; ++x) dst[x] = lut[src[x]];
        }
      }
      web_put(reinterpret_cast<const uint8_t*>(rgba_.data()), c.fb_width, c.fb_height, rects_.data(),
              static_cast<int>(rects_.size() / 4));
    }
    c.damage.clear();
    c.damage_all = false;
    c.dirty = false;
    exposed_ = false;
    wanted_ = false;
  }

  // Shown by the page over the picture's top-left corner for a while.
  static void show_notice(const std::string& text) { web_notice(cp437_to_utf8(text).c_str()); }

  std::vector<uint32_t> rgba_;
  std::vector<int32_t> rects_;  // x, y, w, h of each
  bool exposed_ = true;
  bool resized_ = false;
  bool wanted_ = false;  // a present was asked for and waits for the next animation frame
  double last_yield_ = 0;
  int buttons_ = 0, last_x_ = 0, last_y_ = 0;
};

}  // namespace

std::unique_ptr<detail::Backend> detail::make_window_backend() { return std::make_unique<WebWindow>(); }

bool detail::find_font_file(const std::string& name, FontFile& out) {
  for (const ShippedFont& f : SHIPPED_FONTS) {
    if (name != f.name) continue;
    struct stat st {};
    if (stat(f.path, &st) != 0) {
      std::fprintf(stderr, "TELVIX: the font file %s is missing from the site\n", f.path);
      return false;
    }
    out.path = f.path;
    out.index = 0;
    out.family = f.family;
    return true;
  }
  return false;
}

}  // namespace gfx
