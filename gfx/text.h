// text - fonts, glyph cache and text placement of the kit. Internal: the program calls
// OUTTEXTXY, TEXTWIDTH and friends of graph.h.
#pragma once

#include <string>

namespace gfx::detail {

// Nominal height in pixels of a text size: 1..5 give 8 pixels per unit, larger sizes are
// the height itself, 0 (and anything below) the default of 14.
int nominal_height(int size);

// The em (FreeType pixel size) used for a nominal height: 11/16 of it, rounded. Size 2 (16
// pixels) thus gives 11-pixel type (Arial capitals 8 pixels tall) on lines of 13 pixels:
// the panel's rows 15 pixels apart, its value fields, its unit fields 13 pixels wide
// ("mH") and its captions in buttons 12 pixels high all hold their text.
int em_for_height(int height);

// Draws s (code page 437 bytes) with the current text settings, colour and clipping,
// anchored at the viewport-relative point (x, y). Returns the text's width.
int draw_text(int x, int y, const std::string& s);
int text_width(const std::string& s);
int text_height();

// Test hook: true makes every font the built-in bitmap font, as when no TrueType face can
// be found. Drops the glyph cache.
void use_builtin_font(bool on);
// True when font (0..3) is drawn with a TrueType face.
bool font_is_truetype(int font);
// The family of the face that font is drawn with ("Liberation Sans"), or "built-in".
std::string font_family(int font);

}  // namespace gfx::detail
