// graph - the kit's state and lifecycle: configuration, opening and closing the display,
// colours, line style, viewports, save-under images, time and sound, display pace.
// Shapes are in shapes.cpp, text in text.cpp, keyboard and mouse in input.cpp.
//
// Sections: [state] [window] [settings] [viewport] [images] [time and sound] [display]
#include "gfx/graph.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "gfx/backend.h"
#include "gfx/canvas.h"
#include "gfx/cp437.h"

namespace gfx {

namespace detail {
Canvas canvas;
Rgb rgb_palette[256] = {};  // entries 0..15 are copied from PALETTE below
bool close_asked = false;
}  // namespace detail

using detail::canvas;

// ---------------------------------------------------------------- [state]
namespace {

// Line style 4: a dash of six pixels, then two dots, each after a gap of two.
constexpr uint16_t DASH_DOT_DOT = 0xFC90;

Config g_config;
bool g_open = false;
std::unique_ptr<detail::Backend> g_window;
std::vector<Beep> g_beeps;
double g_sweeps_per_second = 1.0;
bool g_display_held = false;

detail::Backend& backend() { return g_window ? *g_window : detail::headless_backend(); }

// The 16-pixel patterns of the predefined line styles, as the classic kit has them
// (2, the centre line, is not used by the program but costs nothing).
uint16_t style_bits(int style, uint16_t /*user_pattern*/) {
  switch (style) {
    case DOTTEDLN: return 0xCCCC;
    case 2: return 0xFC78;
    case DASHEDLN: return 0xF8F8;
    case USERBITLN: return DASH_DOT_DOT;  // the caller's pattern is ignored
    default: return 0xFFFF;
  }
}

void update_clip() {
  const ViewPortType& v = canvas.viewport;
  canvas.ox = v.x1;
  canvas.oy = v.y1;
  detail::Clip c = canvas.screen;
  if (v.clip) {
    c.x1 = std::max(c.x1, v.x1);
    c.y1 = std::max(c.y1, v.y1);
    c.x2 = std::min(c.x2, v.x2);
    c.y2 = std::min(c.y2, v.y2);
  }
  canvas.clip = c;
}

// The classic kit's graphdefaults: full-screen viewport, white on black, solid lines and
// fills, default text, copy mode, current position at the origin.
void set_defaults() {
  canvas.viewport = ViewPortType{0, 0, canvas.width - 1, canvas.height - 1, true};
  update_clip();
  canvas.color = 15;
  canvas.bkcolor = 0;
  canvas.fillcolor = 15;
  canvas.fillpattern = SOLIDFILL;
  canvas.line = LineSettingsType{};
  canvas.line_bits = 0xFFFF;
  canvas.writemode = COPYPUT;
  canvas.cpx = canvas.cpy = 0;
  canvas.text = TextSettingsType{};
  canvas.result = GROK;
}

// Colours 0..15 are the palette; 16..255 are the extra entries a program may define with
// set_rgb. Anything else wraps into the palette as the classic kit does.
uint8_t clamp_colour(int c) { return static_cast<uint8_t>(c >= 16 && c <= 255 ? c : c & 15); }

void fill_rect_abs(detail::Clip r, uint8_t colour) {
  r.x1 = std::max(r.x1, canvas.screen.x1);
  r.y1 = std::max(r.y1, canvas.screen.y1);
  r.x2 = std::min(r.x2, canvas.screen.x2);
  r.y2 = std::min(r.y2, canvas.screen.y2);
  if (r.x1 > r.x2 || r.y1 > r.y2) return;
  for (int y = r.y1; y <= r.y2; ++y) {
    std::memset(detail::pixel_row(y) + r.x1, colour, static_cast<std::size_t>(r.x2 - r.x1 + 1));
  }
}

}  // namespace

void detail::service_from_drawing() { backend().tick(); }
detail::Backend& detail::active_backend() { return backend(); }

void configure(const Config& config) {
  if (g_open) return;
  g_config = config;
  g_config.width = std::clamp(g_config.width, 16, 16384);
  g_config.height = std::clamp(g_config.height, 16, 16384);
}

const Config& configuration() { return g_config; }

// ---------------------------------------------------------------- [window]
const Rgb PALETTE[16] = {
    {0, 0, 0},       {0, 0, 168},    {0, 168, 0},    {0, 168, 168},
    {168, 0, 0},     {168, 0, 168},  {168, 84, 0},   {168, 168, 168},
    {84, 84, 84},    {132, 132, 252}, {84, 252, 84},  {84, 252, 252},
    {252, 84, 84},   {252, 84, 252}, {252, 252, 84}, {252, 252, 252},
};

namespace {
[[maybe_unused]] const bool palette_copied = [] {
  std::copy(PALETTE, PALETTE + 16, detail::rgb_palette);
  return true;
}();
}  // namespace

void set_rgb(int index, Rgb rgb) {
  if (index >= 16 && index <= 255) detail::rgb_palette[index] = rgb;
}

bool close_requested() { return detail::close_asked; }

void headless::request_close() { detail::close_asked = true; }

std::string cp437_to_utf8(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (char ch : s) {
    const auto b = static_cast<uint8_t>(ch);
    // Control bytes stay themselves (a tab is a tab), the rest as the code page draws them.
    const char32_t cp = b < 32 || b == 127 ? char32_t{b} : detail::CP437_TO_UNICODE[b];
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

void INITGRAPH(int& driver, int& mode, const std::string& title) {
  if (!g_open) {
    canvas.width = g_config.width;
    canvas.height = g_config.height;
    canvas.pixels.assign(static_cast<std::size_t>(canvas.width) * static_cast<std::size_t>(canvas.height), 0);
    canvas.screen = detail::Clip{0, 0, canvas.width - 1, canvas.height - 1};
    if (g_config.backend == Backend::Window) {
      auto window = detail::make_window_backend();
      std::string why;
      if (!window->open(g_config, title, why)) {
        std::fprintf(stderr, "TELVIX: cannot open the graphics window: %s\n", why.c_str());
        std::fflush(stderr);
        std::exit(1);
      }
      g_window = std::move(window);
    }
    g_open = true;
    detail::close_asked = false;
  } else {
    std::fill(canvas.pixels.begin(), canvas.pixels.end(), uint8_t{0});
  }
  set_defaults();
  canvas.dirty = true;
  driver = D4BIT;
  (void)mode;
}

int GRAPHRESULT() {
  const int r = canvas.result;
  canvas.result = GROK;
  return r;
}

void CLOSEGRAPH() {
  if (!g_open) return;
  if (g_window) {
    g_window->close();
    g_window.reset();
  }
  g_open = false;
  // Drawing stops; the last picture stays readable through framebuffer() and save_png.
  canvas.screen = detail::Clip{};
  canvas.clip = detail::Clip{};
  detail::reset_input();
}

bool graph_open() { return g_open; }
int GETMAXX() { return (g_open ? canvas.width : g_config.width) - 1; }
int GETMAXY() { return (g_open ? canvas.height : g_config.height) - 1; }

void GETASPECTRATIO(int& xasp, int& yasp) {
  xasp = 10000;
  yasp = 10000;
}

// ---------------------------------------------------------------- [settings]
void SETCOLOR(int color) { canvas.color = clamp_colour(color); }
int GETCOLOR() { return canvas.color; }
// The background colour is the colour that clearing uses; unlike the classic 16-colour
// driver it does not repaint palette entry 0, so black stays black.
void SETBKCOLOR(int color) { canvas.bkcolor = clamp_colour(color); }
int GETBKCOLOR() { return canvas.bkcolor; }

// Pattern 0 fills with the background colour; every other pattern fills solid.
void SETFILLSTYLE(int pattern, int color) {
  canvas.fillpattern = pattern;
  canvas.fillcolor = clamp_colour(color);
}

void SETLINESTYLE(int style, uint16_t pattern, int thickness) {
  canvas.line.linestyle = style;
  canvas.line.upattern = pattern;
  canvas.line.thickness = std::clamp(thickness, 1, 64);
  canvas.line_bits = style_bits(style, pattern);
}

void GETLINESETTINGS(LineSettingsType& settings) { settings = canvas.line; }

void SETWRITEMODE(int mode) { canvas.writemode = mode == 1 ? 1 : COPYPUT; }

// ---------------------------------------------------------------- [viewport]
// A viewport with crossed corners is refused (the settings stay as they were, as the classic
// kit does); corners off the screen are accepted and the clip rectangle stays on the screen.
void SETVIEWPORT(int x1, int y1, int x2, int y2, bool clip) {
  if (x1 > x2 || y1 > y2) {
    canvas.result = -11;
    return;
  }
  canvas.viewport = ViewPortType{x1, y1, x2, y2, clip};
  update_clip();
  canvas.cpx = canvas.cpy = 0;
}

void GETVIEWSETTINGS(ViewPortType& viewport) { viewport = canvas.viewport; }

void CLEARVIEWPORT() {
  const ViewPortType& v = canvas.viewport;
  fill_rect_abs(detail::Clip{v.x1, v.y1, v.x2, v.y2}, canvas.bkcolor);
  canvas.cpx = canvas.cpy = 0;
  detail::drew();
}

void CLEARDEVICE() {
  fill_rect_abs(canvas.screen, canvas.bkcolor);
  canvas.viewport = ViewPortType{0, 0, canvas.width - 1, canvas.height - 1, true};
  update_clip();
  canvas.cpx = canvas.cpy = 0;
  detail::drew();
}

// ---------------------------------------------------------------- [images]
// An image is a header of two 32-bit numbers (width, height) and one palette index per
// pixel, row by row.
namespace {
struct ImageHeader {
  int32_t width, height;
};
}  // namespace

unsigned IMAGESIZE(int x1, int y1, int x2, int y2) {
  const unsigned w = static_cast<unsigned>(std::abs(x2 - x1)) + 1;
  const unsigned h = static_cast<unsigned>(std::abs(y2 - y1)) + 1;
  return static_cast<unsigned>(sizeof(ImageHeader)) + w * h;
}

// Copies the rectangle (viewport-relative, not clipped to the viewport); pixels off the
// screen read as 0.
void GETIMAGE(int x1, int y1, int x2, int y2, void* bitmap) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const ImageHeader head{x2 - x1 + 1, y2 - y1 + 1};
  auto* out = static_cast<uint8_t*>(bitmap);
  std::memcpy(out, &head, sizeof head);
  out += sizeof head;
  const int ax = x1 + canvas.ox, ay = y1 + canvas.oy;
  for (int r = 0; r < head.height; ++r) {
    uint8_t* dst = out + static_cast<std::size_t>(r) * static_cast<std::size_t>(head.width);
    const int y = ay + r;
    if (y < canvas.screen.y1 || y > canvas.screen.y2) {
      std::memset(dst, 0, static_cast<std::size_t>(head.width));
      continue;
    }
    const uint8_t* src = detail::pixel_row(y);
    for (int c = 0; c < head.width; ++c) {
      const int x = ax + c;
      dst[c] = (x >= canvas.screen.x1 && x <= canvas.screen.x2) ? src[x] : 0;
    }
  }
}

// Puts an image back with its top-left corner at (x, y), clipped to the clip rectangle.
// Modes: 0 copy, 1 xor, 2 or, 3 and, 4 not (copy of the inverted colours).
void PUTIMAGE(int x, int y, const void* bitmap, int mode) {
  const auto* in = static_cast<const uint8_t*>(bitmap);
  ImageHeader head;
  std::memcpy(&head, in, sizeof head);
  in += sizeof head;
  const detail::Clip& clip = canvas.clip;
  const int ax = x + canvas.ox, ay = y + canvas.oy;
  const int c0 = std::max(0, clip.x1 - ax), c1 = std::min(head.width - 1, clip.x2 - ax);
  const int r0 = std::max(0, clip.y1 - ay), r1 = std::min(head.height - 1, clip.y2 - ay);
  for (int r = r0; r <= r1; ++r) {
    const uint8_t* src = in + static_cast<std::size_t>(r) * static_cast<std::size_t>(head.width);
    uint8_t* dst = detail::pixel_row(ay + r) + ax;
    for (int c = c0; c <= c1; ++c) {
      const uint8_t s = src[c];
      switch (mode) {
        case 1: dst[c] = static_cast<uint8_t>(dst[c] ^ s); break;
        case 2: dst[c] = static_cast<uint8_t>(dst[c] | s); break;
        case 3: dst[c] = static_cast<uint8_t>(dst[c] & s); break;
        case 4: dst[c] = static_cast<uint8_t>(~s & 15); break;
        default: dst[c] = s; break;
      }
    }
  }
  detail::drew();
}

// ---------------------------------------------------------------- [time and sound]
void DELAY(int ms) {
  if (ms <= 0) return;
  if (g_open || g_config.backend == Backend::Headless) {
    backend().delay(ms);
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
}

void SOUND(int hz, int ms) {
  g_beeps.push_back(Beep{hz, ms});
  if (ms <= 0) return;
  if (g_open || g_config.backend == Backend::Headless) {
    backend().tone(hz, ms);
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
}

const std::vector<Beep>& beeps() { return g_beeps; }

// ---------------------------------------------------------------- [display]
const std::vector<uint8_t>& framebuffer() { return canvas.pixels; }

void present() {
  if (g_open) backend().present_now();
}

double sweeps_per_second() { return g_sweeps_per_second; }
void set_sweeps_per_second(double value) { g_sweeps_per_second = std::clamp(value, 1.0 / 8.0, 64.0); }
bool paced() { return g_open && backend().paced(); }
void hold_display(bool held) { g_display_held = held; }
bool display_held() { return g_display_held; }

bool detail::take_pacing_key(int scan) {
  if (scan == SCAN_F5) {
    set_sweeps_per_second(g_sweeps_per_second / 2);
  } else if (scan == SCAN_F6) {
    set_sweeps_per_second(g_sweeps_per_second * 2);
  } else {
    return false;
  }
  return true;
}

}  // namespace gfx
