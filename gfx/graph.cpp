// graph - the kit's state and lifecycle: configuration, opening and closing the display,
// colours, line style, viewports, save-under images, time and sound, display pace.
// Shapes are in shapes.cpp, text in text.cpp, keyboard and mouse in input.cpp.
//
// Sections: [state] [window] [settings] [viewport] [images] [time and sound] [display]
#include "gfx/graph.h"

#include <algorithm>
#include <chrono>
#include <cmath>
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

// The clip rectangles of the last few viewports, for the geometry they were computed in:
// the plotter goes back and forth between a frame's viewport and the screen's.
struct ClipMemo {
  ViewPortType viewport;
  detail::Clip clip;
};
constexpr std::size_t CLIP_MEMOS = 8;
ClipMemo g_clip_memo[CLIP_MEMOS];
std::size_t g_clip_memos = 0, g_clip_memo_next = 0;

// The viewport set before the present one, with its clip: the plotter's way back is a swap.
ClipMemo g_previous;
bool g_previous_known = false;

void forget_clips() {
  g_clip_memos = g_clip_memo_next = 0;
  g_previous_known = false;
}

bool same_viewport(const ViewPortType& a, const ViewPortType& b) {
  return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2 && a.clip == b.clip;
}

// The clip rectangle in device pixels: the footprint of the viewport (clip on) or of the
// screen, within the canvas's device pixels.
detail::Clip clip_of(const ViewPortType& v) {
  int x1 = 0, y1 = 0, x2 = canvas.width - 1, y2 = canvas.height - 1;
  if (v.clip) {
    x1 = std::max(x1, v.x1);
    y1 = std::max(y1, v.y1);
    x2 = std::min(x2, v.x2);
    y2 = std::min(y2, v.y2);
  }
  if (x1 > x2 || y1 > y2 || canvas.screen.x1 > canvas.screen.x2) return detail::Clip{};
  if (canvas.unit) return detail::intersect(detail::Clip{x1, y1, x2, y2}, canvas.screen);
  return detail::intersect(detail::footprint(x1, y1, x2, y2), canvas.screen);
}

void update_clip() {
  const ViewPortType& v = canvas.viewport;
  canvas.ox = v.x1;
  canvas.oy = v.y1;
  for (std::size_t i = 0; i < g_clip_memos; ++i) {
    if (same_viewport(g_clip_memo[i].viewport, v)) {
      canvas.clip = g_clip_memo[i].clip;
      return;
    }
  }
  canvas.clip = clip_of(v);
  g_clip_memo[g_clip_memo_next] = ClipMemo{v, canvas.clip};
  g_clip_memo_next = (g_clip_memo_next + 1) % CLIP_MEMOS;
  g_clip_memos = std::max(g_clip_memos, g_clip_memo_next == 0 ? CLIP_MEMOS : g_clip_memo_next);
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

// Fills the footprint of the inclusive logical rectangle r (absolute), within the screen.
void fill_rect_abs(detail::Clip r, uint8_t colour) {
  if (r.x1 > r.x2 || r.y1 > r.y2) return;
  const detail::Clip d = detail::intersect(detail::footprint(r.x1, r.y1, r.x2, r.y2), canvas.screen);
  if (d.x1 > d.x2 || d.y1 > d.y2) return;
  for (int y = d.y1; y <= d.y2; ++y) {
    std::memset(detail::pixel_row(y) + d.x1, colour, static_cast<std::size_t>(d.x2 - d.x1 + 1));
  }
  detail::touch(d);
}

int64_t gcd64(int64_t a, int64_t b) {
  while (b != 0) {
    const int64_t t = a % b;
    a = b;
    b = t;
  }
  return a;
}

// Scale num/den, letterbox and pen for a framebuffer of fw x fh device pixels.
struct Geometry {
  int64_t num = 1, den = 1;
  int left = 0, top = 0;
};

Geometry fit(int fw, int fh, int w, int h) {
  Geometry g;
  // The smaller of fw / w and fh / h, as a fraction.
  if (int64_t{fw} * h <= int64_t{fh} * w) {
    g.num = fw;
    g.den = w;
  } else {
    g.num = fh;
    g.den = h;
  }
  const int64_t d = gcd64(g.num, g.den);
  g.num /= d;
  g.den /= d;
  g.left = static_cast<int>((fw - int64_t{w} * g.num / g.den) / 2);
  g.top = static_cast<int>((fh - int64_t{h} * g.num / g.den) / 2);
  return g;
}

// The headless framebuffer: the canvas times scale (in thousandths), no letterbox.
Geometry scaled(double scale) {
  Geometry g;
  g.num = std::clamp<int64_t>(std::llround(scale * 1000.0), 250, 16000);
  g.den = 1000;
  const int64_t d = gcd64(g.num, g.den);
  g.num /= d;
  g.den /= d;
  return g;
}

// Sets the framebuffer's geometry; keep carries the old picture over (nearest pixel of the
// same canvas point), else the framebuffer starts black.
void set_geometry(int fw, int fh, const Geometry& g, bool keep) {
  const detail::Canvas old_geometry = [] {
    detail::Canvas c;
    c.fb_width = canvas.fb_width;
    c.fb_height = canvas.fb_height;
    c.screen = canvas.screen;
    return c;
  }();
  std::vector<uint8_t> old_pixels;
  if (keep) old_pixels.swap(canvas.pixels);
  canvas.fb_width = fw;
  canvas.fb_height = fh;
  canvas.num = g.num;
  canvas.den = g.den;
  canvas.left = g.left;
  canvas.top = g.top;
  canvas.pen = static_cast<int>(std::max<int64_t>(1, (2 * g.num + g.den) / (2 * g.den)));
  canvas.unit = g.num == g.den && g.left == 0 && g.top == 0;
  canvas.col_start.clear();
  canvas.row_start.clear();
  std::vector<int> cols(static_cast<std::size_t>(canvas.width) + 1), rows(static_cast<std::size_t>(canvas.height) + 1);
  for (std::size_t x = 0; x < cols.size(); ++x) cols[x] = detail::dev_x_far(static_cast<int64_t>(x));
  for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = detail::dev_y_far(static_cast<int64_t>(y));
  canvas.col_start = std::move(cols);
  canvas.row_start = std::move(rows);
  canvas.pixels.assign(static_cast<std::size_t>(fw) * static_cast<std::size_t>(fh), 0);
  const int cw = static_cast<int>(int64_t{canvas.width} * g.num / g.den);
  const int ch = static_cast<int>(int64_t{canvas.height} * g.num / g.den);
  canvas.screen = detail::intersect(detail::Clip{g.left, g.top, g.left + cw - 1, g.top + ch - 1},
                                    detail::Clip{0, 0, fw - 1, fh - 1});
  canvas.area = canvas.screen;
  forget_clips();
  const detail::Clip& from = old_geometry.screen;
  const detail::Clip& to = canvas.screen;
  if (keep && !old_pixels.empty() && from.x1 <= from.x2 && from.y1 <= from.y2 && to.x1 <= to.x2 && to.y1 <= to.y2) {
    const int64_t fw_old = from.x2 - from.x1 + 1, fh_old = from.y2 - from.y1 + 1;
    const int64_t tw = to.x2 - to.x1 + 1, th = to.y2 - to.y1 + 1;
    std::vector<int> cols(static_cast<std::size_t>(tw));
    for (int64_t c = 0; c < tw; ++c) cols[static_cast<std::size_t>(c)] = from.x1 + static_cast<int>(c * fw_old / tw);
    for (int64_t r = 0; r < th; ++r) {
      const int64_t sy = from.y1 + r * fh_old / th;
      const uint8_t* src = old_pixels.data() + sy * old_geometry.fb_width;
      uint8_t* dst = detail::pixel_row(static_cast<int>(to.y1 + r)) + to.x1;
      for (int64_t c = 0; c < tw; ++c) dst[c] = src[cols[static_cast<std::size_t>(c)]];
    }
  }
  update_clip();
  canvas.damage.clear();
  canvas.damage_all = true;
  canvas.dirty = true;
}

}  // namespace

void detail::service_from_drawing() { backend().tick(); }

void detail::fit_framebuffer(int fb_width, int fb_height, bool keep) {
  fb_width = std::clamp(fb_width, 1, 16384);
  fb_height = std::clamp(fb_height, 1, 16384);
  if (fb_width == canvas.fb_width && fb_height == canvas.fb_height && !canvas.pixels.empty()) return;
  set_geometry(fb_width, fb_height, fit(fb_width, fb_height, canvas.width, canvas.height), keep);
  if (keep) canvas.repaint = true;
}

// The logical column whose block holds device column x: the largest lx with dev_x(lx) <= x.
bool detail::device_to_logical(int x, int y, int& lx, int& ly) {
  const int64_t rx = int64_t{x} - canvas.left, ry = int64_t{y} - canvas.top;
  if (rx < 0 || ry < 0) return false;
  lx = static_cast<int>(((rx + 1) * canvas.den + canvas.num - 1) / canvas.num - 1);
  ly = static_cast<int>(((ry + 1) * canvas.den + canvas.num - 1) / canvas.num - 1);
  return lx >= 0 && ly >= 0 && lx < canvas.width && ly < canvas.height;
}

// A few rectangles are kept: a new one joins one that it overlaps or nearly touches (the
// short segments of a trace grow one rectangle), else the pair whose union wastes least.
void detail::add_damage(Clip r) {
  r = intersect(r, Clip{0, 0, canvas.fb_width - 1, canvas.fb_height - 1});
  if (r.x1 > r.x2 || r.y1 > r.y2 || canvas.damage_all) return;
  constexpr std::size_t MAX_RECTS = 24;
  constexpr int64_t NEAR = 4096;  // device pixels a join may add beyond the two areas
  auto area = [](const Clip& c) { return int64_t{c.x2 - c.x1 + 1} * (c.y2 - c.y1 + 1); };
  auto join = [](const Clip& a, const Clip& b) {
    return Clip{std::min(a.x1, b.x1), std::min(a.y1, b.y1), std::max(a.x2, b.x2), std::max(a.y2, b.y2)};
  };
  auto& list = canvas.damage;
  std::size_t best = list.size();
  int64_t best_waste = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const int64_t waste = area(join(list[i], r)) - area(list[i]) - area(r);
    if (best == list.size() || waste < best_waste) {
      best = i;
      best_waste = waste;
    }
  }
  if (best < list.size() && (best_waste <= NEAR || list.size() >= MAX_RECTS)) {
    list[best] = join(list[best], r);
  } else {
    list.push_back(r);
  }
}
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
    canvas.track_damage = false;
    canvas.repaint = false;
    if (g_config.backend == Backend::Window) {
      auto window = detail::make_window_backend();
      std::string why;
      if (!window->open(g_config, title, why)) {
        std::fprintf(stderr, "TELVIX: cannot open the graphics window: %s\n", why.c_str());
        std::fflush(stderr);
        std::exit(1);
      }
      int fw = canvas.width, fh = canvas.height;
      window->framebuffer_size(fw, fh);
      fw = std::clamp(fw, 1, 16384);
      fh = std::clamp(fh, 1, 16384);
      set_geometry(fw, fh, fit(fw, fh, canvas.width, canvas.height), false);
      canvas.track_damage = true;
      g_window = std::move(window);
    } else {
      const Geometry g = scaled(g_config.scale);
      set_geometry(static_cast<int>(int64_t{canvas.width} * g.num / g.den),
                   static_cast<int>(int64_t{canvas.height} * g.num / g.den), g, false);
    }
    g_open = true;
    detail::close_asked = false;
  } else {
    std::fill(canvas.pixels.begin(), canvas.pixels.end(), uint8_t{0});
    canvas.damage_all = true;
  }
  set_defaults();
  canvas.dirty = true;
  driver = D4BIT;
  (void)mode;
}

bool take_repaint() {
  const bool r = canvas.repaint;
  canvas.repaint = false;
  return r;
}

void framebuffer_size(int& width, int& height) {
  width = canvas.fb_width;
  height = canvas.fb_height;
}

double display_scale() { return static_cast<double>(canvas.num) / static_cast<double>(canvas.den); }

void headless::resize_window(int width, int height) {
  if (g_open) detail::fit_framebuffer(width, height, true);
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
  forget_clips();
  canvas.track_damage = false;
  canvas.repaint = false;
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
  const ViewPortType& v = canvas.viewport;
  // The plotter sets a viewport around every segment it draws: an unchanged one costs nothing.
  const ViewPortType asked{x1, y1, x2, y2, clip};
  if (!same_viewport(v, asked)) {
    const ClipMemo present{canvas.viewport, canvas.clip};
    if (g_previous_known && same_viewport(g_previous.viewport, asked)) {
      canvas.viewport = asked;
      canvas.clip = g_previous.clip;
      canvas.ox = x1;
      canvas.oy = y1;
    } else {
      canvas.viewport = asked;
      update_clip();
    }
    g_previous = present;
    g_previous_known = true;
  }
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
  fill_rect_abs(detail::Clip{0, 0, canvas.width - 1, canvas.height - 1}, canvas.bkcolor);
  canvas.viewport = ViewPortType{0, 0, canvas.width - 1, canvas.height - 1, true};
  update_clip();
  canvas.cpx = canvas.cpy = 0;
  detail::drew();
}

// ---------------------------------------------------------------- [images]
// An image is a header (its size in canvas pixels, its size in device pixels and the scale
// it was taken at) and one palette index per device pixel, row by row.
namespace {
struct ImageHeader {
  int32_t width, height;        // canvas pixels
  int32_t dwidth, dheight;      // device pixels
  int32_t num, den;             // scale when taken
};

// The device rectangle of the viewport-relative logical rectangle, corners in any order.
detail::Clip image_rect(int x1, int y1, int x2, int y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  return detail::footprint(int64_t{x1} + canvas.ox, int64_t{y1} + canvas.oy, int64_t{x2} + canvas.ox,
                           int64_t{y2} + canvas.oy);
}

// Puts one device pixel in the mode of PUTIMAGE.
inline void put_mode(uint8_t& dst, uint8_t s, int mode) {
  switch (mode) {
    case 1: dst = static_cast<uint8_t>(dst ^ s); break;
    case 2: dst = static_cast<uint8_t>(dst | s); break;
    case 3: dst = static_cast<uint8_t>(dst & s); break;
    case 4: dst = static_cast<uint8_t>(~s & 15); break;
    default: dst = s; break;
  }
}
}  // namespace

unsigned IMAGESIZE(int x1, int y1, int x2, int y2) {
  const detail::Clip r = image_rect(x1, y1, x2, y2);
  const unsigned w = static_cast<unsigned>(r.x2 - r.x1 + 1);
  const unsigned h = static_cast<unsigned>(r.y2 - r.y1 + 1);
  return static_cast<unsigned>(sizeof(ImageHeader)) + w * h;
}

namespace {
// The header GETIMAGE writes for the rectangle, and its device rectangle.
ImageHeader image_header(int x1, int y1, int x2, int y2, detail::Clip& r) {
  r = image_rect(x1, y1, x2, y2);
  return {std::abs(x2 - x1) + 1, std::abs(y2 - y1) + 1, r.x2 - r.x1 + 1, r.y2 - r.y1 + 1,
          static_cast<int32_t>(canvas.num), static_cast<int32_t>(canvas.den)};
}

// Calls row(r_, src, first, last) for each device row r_ of the rectangle: the image's
// columns [first, last) lie on the screen, and src points at the screen's pixel under
// column `first` (null when the row has none on the screen; the rest reads as 0).
template <class Row>
void each_image_row(const detail::Clip& r, const ImageHeader& head, Row row) {
  const detail::Clip& screen = canvas.screen;
  const int first = std::clamp(screen.x1 - r.x1, 0, head.dwidth);
  const int last = std::clamp(screen.x2 - r.x1 + 1, first, head.dwidth);
  for (int r_ = 0; r_ < head.dheight; ++r_) {
    const int y = r.y1 + r_;
    const bool on = y >= screen.y1 && y <= screen.y2;
    // The pointer is formed at the first column on the screen, never before the row.
    row(r_, on && first < last ? detail::pixel_row(y) + (r.x1 + first) : nullptr, first, last);
  }
}
}  // namespace

// Copies the rectangle (viewport-relative, not clipped to the viewport); pixels off the
// screen read as 0.
void GETIMAGE(int x1, int y1, int x2, int y2, void* bitmap) {
  detail::Clip r;
  const ImageHeader head = image_header(x1, y1, x2, y2, r);
  auto* out = static_cast<uint8_t*>(bitmap);
  std::memcpy(out, &head, sizeof head);
  out += sizeof head;
  each_image_row(r, head, [&](int r_, const uint8_t* src, int first, int last) {
    uint8_t* dst = out + static_cast<std::size_t>(r_) * static_cast<std::size_t>(head.dwidth);
    std::memset(dst, 0, static_cast<std::size_t>(head.dwidth));
    if (src != nullptr) std::copy(src, src + (last - first), dst + first);
  });
}

bool SAMEIMAGE(int x1, int y1, int x2, int y2, const void* bitmap) {
  detail::Clip r;
  const ImageHeader head = image_header(x1, y1, x2, y2, r);
  const auto* in = static_cast<const uint8_t*>(bitmap);
  if (std::memcmp(in, &head, sizeof head) != 0) return false;
  in += sizeof head;
  bool same = true;
  each_image_row(r, head, [&](int r_, const uint8_t* src, int first, int last) {
    if (!same) return;
    const uint8_t* img = in + static_cast<std::size_t>(r_) * static_cast<std::size_t>(head.dwidth);
    const auto zero = [](uint8_t v) { return v == 0; };
    same = std::all_of(img, img + first, zero) && std::all_of(img + last, img + head.dwidth, zero) &&
           (src == nullptr ? std::all_of(img + first, img + last, zero) : std::equal(src, src + (last - first), img + first));
  });
  return same;
}

// Puts an image back with its top-left corner at (x, y), clipped to the clip rectangle.
// Modes: 0 copy, 1 xor, 2 or, 3 and, 4 not (copy of the inverted colours). An image taken
// at another scale (before the window changed size) is scaled to its canvas size here.
void PUTIMAGE(int x, int y, const void* bitmap, int mode) {
  const auto* in = static_cast<const uint8_t*>(bitmap);
  ImageHeader head;
  std::memcpy(&head, in, sizeof head);
  in += sizeof head;
  if (head.width <= 0 || head.height <= 0 || head.dwidth <= 0 || head.dheight <= 0) return;
  const detail::Clip& clip = canvas.clip;
  const int64_t ax = int64_t{x} + canvas.ox, ay = int64_t{y} + canvas.oy;
  detail::Clip to;
  if (head.num == canvas.num && head.den == canvas.den) {
    to = detail::Clip{detail::dev_x(ax), detail::dev_y(ay), 0, 0};
    to.x2 = to.x1 + head.dwidth - 1;
    to.y2 = to.y1 + head.dheight - 1;
  } else {
    to = detail::footprint(ax, ay, ax + head.width - 1, ay + head.height - 1);
  }
  const int64_t tw = to.x2 - to.x1 + 1, th = to.y2 - to.y1 + 1;
  const detail::Clip d = detail::intersect(to, clip);
  if (d.x1 > d.x2 || d.y1 > d.y2) return;
  const auto n = static_cast<std::size_t>(d.x2 - d.x1 + 1);
  if (tw == head.dwidth && th == head.dheight) {
    // Taken at this scale: whole rows, copied or combined a row at a time.
    for (int yy = d.y1; yy <= d.y2; ++yy) {
      const uint8_t* src = in + static_cast<std::size_t>(yy - to.y1) * static_cast<std::size_t>(head.dwidth) + (d.x1 - to.x1);
      uint8_t* dst = detail::pixel_row(yy) + d.x1;
      switch (mode) {
        case 0: std::memcpy(dst, src, n); break;
        case 1: for (std::size_t i = 0; i < n; ++i) dst[i] = static_cast<uint8_t>(dst[i] ^ src[i]); break;
        case 2: for (std::size_t i = 0; i < n; ++i) dst[i] = static_cast<uint8_t>(dst[i] | src[i]); break;
        case 3: for (std::size_t i = 0; i < n; ++i) dst[i] = static_cast<uint8_t>(dst[i] & src[i]); break;
        case 4: for (std::size_t i = 0; i < n; ++i) dst[i] = static_cast<uint8_t>(~src[i] & 15); break;
        default: std::memcpy(dst, src, n); break;
      }
    }
  } else {
    // Taken at another scale: the nearest source column of every device column, once.
    std::vector<int64_t> cols(n);
    for (std::size_t i = 0; i < n; ++i) cols[i] = (static_cast<int64_t>(i) + d.x1 - to.x1) * head.dwidth / tw;
    for (int yy = d.y1; yy <= d.y2; ++yy) {
      const int64_t sr = (yy - to.y1) * head.dheight / th;
      const uint8_t* src = in + sr * head.dwidth;
      uint8_t* dst = detail::pixel_row(yy) + d.x1;
      for (std::size_t i = 0; i < n; ++i) put_mode(dst[i], src[cols[i]], mode);
    }
  }
  detail::touch(d);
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
