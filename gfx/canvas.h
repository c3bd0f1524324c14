// canvas - the kit's drawing state shared by its drawing files (framebuffer, clip rectangle,
// colours, line and text settings), the mapping from the program's logical canvas to the
// framebuffer's device pixels, and the hooks between drawing and the display. Internal.
//
// The program draws on a logical canvas (GETMAXX + 1 by GETMAXY + 1); the framebuffer has
// the output's own size (the window's, or canvas x scale headless). One scale num/den maps
// logical column x to device column left + floor(x * num / den); the canvas is letterboxed
// by left and top. A logical pixel covers the device pixels of its block up to the next
// one, and at least a pen (round(scale) pixels) across: its footprint. At scale 1 with no
// letterbox ("unit") device and logical pixels are the same, and the drawing code takes
// the exact paths it always had.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx/graph.h"

namespace gfx::detail {

// Inclusive rectangle in framebuffer pixels; empty when x1 > x2 or y1 > y2.
struct Clip {
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1;
};

struct Canvas {
  int width = 0, height = 0;        // logical canvas
  int fb_width = 0, fb_height = 0;  // framebuffer, device pixels
  std::vector<uint8_t> pixels;      // palette indices, row-major, fb_width per row
  int64_t num = 1, den = 1;         // scale, reduced
  int left = 0, top = 0;            // letterbox: device position of the canvas
  int pen = 1;                      // width of a one-pixel stroke: round(scale)
  bool unit = true;                 // scale 1, no letterbox
  // dev_x and dev_y of logical columns 0 .. width and rows 0 .. height (one beyond the
  // canvas, for the end of the last footprint); set with the geometry.
  std::vector<int> col_start, row_start;
  ViewPortType viewport;            // as set (absolute corners)
  int ox = 0, oy = 0;               // viewport origin: added to every drawing coordinate
  Clip clip;                        // device pixels where drawing lands (viewport or screen)
  Clip screen;                      // device pixels of the whole canvas (empty while closed)
  Clip area;                        // the same, kept after CLOSEGRAPH for save_png
  uint8_t color = 15, bkcolor = 0, fillcolor = 15;
  int fillpattern = SOLIDFILL;
  LineSettingsType line;
  uint16_t line_bits = 0xFFFF;  // the 16-pixel pattern the line style stands for
  int writemode = COPYPUT;
  int cpx = 0, cpy = 0;  // current position (viewport-relative)
  TextSettingsType text;
  bool dirty = false;   // drawn since the last present
  unsigned calls = 0;   // drawing calls since the display was last serviced
  int result = GROK;
  // Changed device rectangles since the last present (window backend only).
  bool track_damage = false;
  bool damage_all = false;
  std::vector<Clip> damage;
  bool repaint = false;  // the framebuffer changed size: the program should redraw
};

extern Canvas canvas;

// RGB of every colour index: 0..15 the palette, 16..255 what set_rgb defined (black else).
extern Rgb rgb_palette[256];
// The window was asked to close (its close button, the window manager); INITGRAPH clears it.
extern bool close_asked;

// The display's chance to pump window events and present, now and then, from drawing.
void service_from_drawing();
// The window backend while it is open, else the headless one.
class Backend;
Backend& active_backend();

// Gives the framebuffer a new device size with the canvas fitted into it (scale and
// letterbox); keep: the old picture is carried over, coarsely scaled, and the program is
// asked to repaint.
void fit_framebuffer(int fb_width, int fb_height, bool keep);
// Device pixel (x, y) of the framebuffer as a logical canvas pixel; false off the canvas.
bool device_to_logical(int x, int y, int& lx, int& ly);

// Adds a changed device rectangle (clipped to the framebuffer) for the next present.
void add_damage(Clip r);
inline void touch(const Clip& r) {
  if (canvas.track_damage && r.x1 <= r.x2 && r.y1 <= r.y2) add_damage(r);
}

// Every drawing call ends with this: marks the frame dirty and, every few hundred calls,
// lets the display catch up (a counter, so that a drawing call costs no clock read).
inline void drew() {
  canvas.dirty = true;
  if (++canvas.calls >= 512) {
    canvas.calls = 0;
    service_from_drawing();
  }
}

inline bool inside(const Clip& c, int x, int y) {
  return x >= c.x1 && x <= c.x2 && y >= c.y1 && y <= c.y2;
}

inline Clip intersect(Clip a, const Clip& b) {
  a.x1 = std::max(a.x1, b.x1);
  a.y1 = std::max(a.y1, b.y1);
  a.x2 = std::min(a.x2, b.x2);
  a.y2 = std::min(a.y2, b.y2);
  return a;
}

inline uint8_t* pixel_row(int y) {
  return canvas.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(canvas.fb_width);
}

// ---- logical to device
inline int64_t floor_div64(int64_t a, int64_t b) {  // b > 0
  int64_t q = a / b;
  if (a % b != 0 && a < 0) --q;
  return q;
}
inline int clamp_device(int64_t v) {
  constexpr int64_t lim = int64_t{1} << 30;
  return static_cast<int>(std::clamp(v, -lim, lim));
}
// The mapping computed, for coordinates off the canvas (lines that start far outside it).
inline int dev_x_far(int64_t x) { return clamp_device(canvas.left + floor_div64(std::clamp<int64_t>(x, -(int64_t{1} << 33), int64_t{1} << 33) * canvas.num, canvas.den)); }
inline int dev_y_far(int64_t y) { return clamp_device(canvas.top + floor_div64(std::clamp<int64_t>(y, -(int64_t{1} << 33), int64_t{1} << 33) * canvas.num, canvas.den)); }
// First device column (row) of logical column x (row y), absolute coordinates: read from
// the tables set with the geometry for every column of the canvas and one beyond.
inline int dev_x(int64_t x) {
  return static_cast<uint64_t>(x) < canvas.col_start.size() ? canvas.col_start[static_cast<std::size_t>(x)] : dev_x_far(x);
}
inline int dev_y(int64_t y) {
  return static_cast<uint64_t>(y) < canvas.row_start.size() ? canvas.row_start[static_cast<std::size_t>(y)] : dev_y_far(y);
}
// Last device column (row) of the footprint of logical column x (row y).
inline int foot_x(int64_t x) { return std::max(dev_x(x + 1) - 1, dev_x(x) + canvas.pen - 1); }
inline int foot_y(int64_t y) { return std::max(dev_y(y + 1) - 1, dev_y(y) + canvas.pen - 1); }
// The footprint of the inclusive logical rectangle (absolute, x1 <= x2, y1 <= y2).
inline Clip footprint(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  return Clip{dev_x(x1), dev_y(y1), foot_x(x2), foot_y(y2)};
}

// Writes one absolute device pixel in the current write mode if it lies in the clip rectangle.
inline void plot_clipped(int x, int y, uint8_t c) {
  if (!inside(canvas.clip, x, y)) return;
  uint8_t& p = pixel_row(y)[x];
  p = canvas.writemode == 1 ? static_cast<uint8_t>((p ^ c) & 15) : c;
}

}  // namespace gfx::detail
