// cp437 - code page 437 <-> Unicode, for drawing the program's single-byte texts and for
// turning typed characters into the bytes the program reads. Internal to the kit.
#pragma once

#include <cstdint>

namespace gfx::detail {

// Unicode code point of each byte as code page 437 draws it (0 for byte 0, which draws blank).
// Byte 225 is drawn as Greek beta: the code page's glyph serves both sharp s and beta, and
// this program writes it for the angle beta.
extern const char32_t CP437_TO_UNICODE[256];

// The byte that draws code point cp, or -1 when the code page has none. ASCII 32..126
// maps to itself; the pictographs of bytes 1..31 are not produced from typed text.
int unicode_to_cp437(char32_t cp);

}  // namespace gfx::detail
