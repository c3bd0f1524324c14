// builtin_font - the kit's fallback bitmap font for when no TrueType face can be found.
// Internal to the kit.
#pragma once

#include <cstdint>

namespace gfx::detail {

// Cell of the built-in font: glyphs are drawn in BUILTIN_WIDTH x BUILTIN_HEIGHT pixels,
// rows 0-6 above the baseline and row 7 below it.
constexpr int BUILTIN_WIDTH = 6, BUILTIN_HEIGHT = 8, BUILTIN_ASCENT = 7;

// The 8 rows of the glyph of a code page 437 byte (bit 7 = leftmost column).
const uint8_t* builtin_glyph(uint8_t byte);

}  // namespace gfx::detail
