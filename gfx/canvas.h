// canvas - the kit's drawing state shared by its drawing files (framebuffer, clip rectangle,
// colours, line and text settings) and the hooks between drawing and the display. Internal.
#pragma once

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
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // palette indices, row-major
  ViewPortType viewport;        // as set (absolute corners)
  int ox = 0, oy = 0;           // viewport origin: added to every drawing coordinate
  Clip clip;                    // where drawing lands: viewport (clip on) or screen, on screen
  Clip screen;                  // the whole framebuffer (empty before INITGRAPH)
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

inline uint8_t* pixel_row(int y) {
  return canvas.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(canvas.width);
}

// Writes one absolute pixel in the current write mode if it lies in the clip rectangle.
inline void plot_clipped(int x, int y, uint8_t c) {
  if (!inside(canvas.clip, x, y)) return;
  uint8_t& p = pixel_row(y)[x];
  p = canvas.writemode == 1 ? static_cast<uint8_t>((p ^ c) & 15) : c;
}

}  // namespace gfx::detail
