// notice - the short notice drawn over the window's picture (the new pace after F5/F6, the
// file saved by F12): built-in font at twice its size, yellow on black, top-left corner.
// It goes into the window's ARGB pixels only, so the framebuffer keeps no mark of it.
#include <algorithm>
#include <cstdint>
#include <string>

#include "gfx/backend.h"
#include "gfx/builtin_font.h"

namespace gfx {

void detail::draw_notice(uint32_t* argb, int pitch_pixels, int width, int height, const std::string& text) {
  if (text.empty() || argb == nullptr) return;
  constexpr uint32_t BLACK = 0xFF000000u, YELLOW = 0xFFFCFC54u;
  constexpr int MARGIN = 4;
  // Twice the font's size when it fits the width, else its own size; what still does not
  // fit is cut at the right.
  const int n = static_cast<int>(text.size());
  const int scale = n * BUILTIN_WIDTH * 2 + 2 * MARGIN <= width ? 2 : 1;
  const int cell_w = BUILTIN_WIDTH * scale, cell_h = BUILTIN_HEIGHT * scale;
  const int box_w = std::min(width, n * cell_w + 2 * MARGIN);
  const int box_h = std::min(height, cell_h + 2 * MARGIN);
  for (int y = 0; y < box_h; ++y) std::fill_n(argb + static_cast<std::ptrdiff_t>(y) * pitch_pixels, box_w, BLACK);
  for (int i = 0; i < n; ++i) {
    const int x0 = MARGIN + i * cell_w;
    if (x0 + cell_w > box_w) break;
    const uint8_t* rows = builtin_glyph(static_cast<uint8_t>(text[static_cast<size_t>(i)]));
    for (int r = 0; r < BUILTIN_HEIGHT; ++r) {
      for (int c = 0; c < BUILTIN_WIDTH; ++c) {
        if (!(rows[r] & (0x80 >> c))) continue;
        for (int dy = 0; dy < scale; ++dy) {
          const int y = MARGIN + r * scale + dy;
          if (y >= box_h) continue;
          std::fill_n(argb + static_cast<std::ptrdiff_t>(y) * pitch_pixels + x0 + c * scale, scale, YELLOW);
        }
      }
    }
  }
}

}  // namespace gfx
