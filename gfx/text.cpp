// text - text of the kit: fonts 0, 2 and 3 are Courier New, Times New Roman and Arial as
// font_files.h resolves them (Liberation Mono, Serif and Sans with fonts-liberation2; in
// the browser the same files, shipped with the site), drawn by FreeType as one-bit glyphs
// in the current colour with no background; code page 437 bytes; horizontal text or text
// that reads upwards; the classic justifications. Glyphs are rendered once per font and
// size and kept as runs of pixels. Without any TrueType face the built-in bitmap font
// draws the text instead.
//
// Above scale 1 the text is laid out in canvas pixels as at scale 1 (same widths, same
// anchors, each glyph at the device position of its scale-1 pen position), and every
// glyph is rendered by FreeType at scale x the size.
//
// Sections: [sizes] [faces] [glyph cache] [placement] [public]
#include "gfx/text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "gfx/builtin_font.h"
#include "gfx/canvas.h"
#include "gfx/cp437.h"
#include "gfx/font_files.h"

namespace gfx::detail {

// ---------------------------------------------------------------- [sizes]
int nominal_height(int size) {
  if (size <= 0) return 14;
  if (size <= 5) return 8 * size;
  return size;
}

int em_for_height(int height) { return std::max(1, (height * 11 + 8) / 16); }

namespace {

// The built-in font's scale for a nominal height: 1 up to 17 pixels, 2 up to 29 ...
int builtin_scale(int height) { return std::max(1, (height + 4) / 12); }

// Glyphs are kept as horizontal runs of ink. Rows count from the baseline (the row just
// under the letters: -1 is the bottom row of an "H"); columns from the pen position.
struct Run {
  int16_t row, col, len;
};

struct Glyph {
  std::vector<Run> runs;
  int advance = 0;
  bool loaded = false;
};

struct SizeCache {
  int slot = 0;
  int em = 0;          // FreeType pixel size, or the scale of the built-in font
  bool builtin = false;
  int ascent = 0, descent = 0;  // rows above and below the baseline of a line of text
  std::array<Glyph, 256> glyphs;
};

// ---------------------------------------------------------------- [faces]
enum Slot { MONO = 0, SERIF = 1, SANS = 2 };
constexpr const char* REQUESTED[3] = {"Courier New", "Times New Roman", "Arial"};
// Families drawn with the same widths as the requested one.
constexpr const char* COMPATIBLE[3][2] = {
    {"Liberation Mono", "Cousine"}, {"Liberation Serif", "Tinos"}, {"Liberation Sans", "Arimo"}};

// Font 0 is the monospaced face; 1 (triplex) and 2 the serif one; 3 and above the sans one.
int slot_of(int font) {
  if (font <= 0) return MONO;
  if (font <= 2) return SERIF;
  return SANS;
}

// Glyphs are rendered by FreeType for one-bit output (its hinting for that target keeps
// the stems of small type whole, which cutting anti-aliased grey at half ink does not).
// A face that still hands back grey levels is cut at half ink.
constexpr int INK_THRESHOLD = 128;

class Fonts {
 public:
  ~Fonts() {
    sizes_.clear();
    for (auto& f : faces_) {
      if (f.face != nullptr) FT_Done_Face(f.face);
    }
    for (auto& f : bold_faces_) {
      if (f.face != nullptr) FT_Done_Face(f.face);
    }
    if (library_ != nullptr) FT_Done_FreeType(library_);
  }

  SizeCache& size_for(int font, int size) { return size_scaled(font, size, 1.0); }

  // The glyphs of a font and size for drawing at scale (FreeType's em, or the built-in
  // font's magnification, times scale).
  SizeCache& size_scaled(int font, int size, double scale) {
    const int slot = slot_of(font);
    const int height = nominal_height(size);
    const bool builtin = builtin_only_ || face(slot) == nullptr;
    const int em1 = builtin ? builtin_scale(height) : em_for_height(height);
    const int em = scale == 1.0 ? em1 : std::max(1, static_cast<int>(std::lround(em1 * scale)));
    const int key = (slot * 2 + (builtin ? 1 : 0)) * 65536 + em;
    if (key == last_key_ && last_ != nullptr) return *last_;
    auto& entry = sizes_[key];
    if (!entry) entry = make_size(slot, em, builtin);
    last_key_ = key;
    last_ = entry.get();
    return *last_;
  }

  const Glyph& glyph(SizeCache& sc, uint8_t byte) {
    Glyph& g = sc.glyphs[byte];
    if (!g.loaded) {
      if (sc.builtin) load_builtin(sc, byte, g);
      else load_truetype(sc, byte, g);
      g.loaded = true;
    }
    return g;
  }

  void set_builtin_only(bool on) {
    builtin_only_ = on;
    sizes_.clear();
    unicode_glyphs_.clear();
    last_ = nullptr;
    last_key_ = -1;
  }

  bool truetype(int font) { return !builtin_only_ && face(slot_of(font)) != nullptr; }

  std::string family(int font) { return truetype(font) ? faces_[slot_of(font)].family : "built-in"; }

 private:
  struct Face {
    FT_Face face = nullptr;
    std::string family;
    bool tried = false;
  };

  FT_Face face(int slot) {
    Face& f = faces_[slot];
    if (!f.tried) {
      f.tried = true;
      open_face(slot, f, REQUESTED[slot]);
      if (f.face == nullptr) say_builtin_once();
    }
    return f.face;
  }

 public:
  // The face of a slot in bold or regular; the regular one when no bold face is found.
  FT_Face styled_face(int slot, bool bold) {
    FT_Face regular = face(slot);
    if (!bold || regular == nullptr || builtin_only_) return builtin_only_ ? nullptr : regular;
    Face& f = bold_faces_[slot];
    if (!f.tried) {
      f.tried = true;
      open_face(slot, f, std::string(REQUESTED[slot]) + ":bold");
    }
    return f.face != nullptr ? f.face : regular;
  }

  // A glyph of any code point in a face at an em of px pixels, cached.
  const Glyph& unicode_glyph(FT_Face f, int px, char32_t cp) {
    const auto key = std::make_tuple(static_cast<const void*>(f), px, cp);
    auto it = unicode_glyphs_.find(key);
    if (it != unicode_glyphs_.end()) return it->second;
    Glyph& g = unicode_glyphs_[key];
    FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(px));
    render_into(f, FT_Get_Char_Index(f, cp), cp == U' ', g);
    g.loaded = true;
    return g;
  }

  static int ascent_of(FT_Face f, int px) {
    FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(px));
    return static_cast<int>((f->size->metrics.ascender + 63) >> 6);
  }

 private:

  void say_builtin_once() {
    if (said_builtin_) return;
    said_builtin_ = true;
    std::fprintf(stderr, "TELVIX: no TrueType font found; text is drawn with the built-in bitmap font\n");
  }

  void open_face(int slot, Face& f, const std::string& name) {
    if (!library_tried_) {
      library_tried_ = true;
      if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
    }
    if (library_ == nullptr) return;
    FontFile file;
    if (!find_font_file(name, file)) return;
    FT_Face face = nullptr;
    if (FT_New_Face(library_, file.path.c_str(), file.index, &face) == 0) {
      if (FT_IS_SCALABLE(face)) {
        f.face = face;
        f.family = file.family;
      } else {
        FT_Done_Face(face);
      }
    }
    if (f.face != nullptr) {
      const bool same = f.family == REQUESTED[slot] || f.family == COMPATIBLE[slot][0] || f.family == COMPATIBLE[slot][1];
      if (!same) {
        std::fprintf(stderr,
                     "TELVIX: no font with the widths of \"%s\" (fonts-liberation2 has one); using \"%s\"\n",
                     REQUESTED[slot], f.family.c_str());
      }
    }
  }

  // ---------------------------------------------------------------- [glyph cache]
  std::unique_ptr<SizeCache> make_size(int slot, int em, bool builtin) {
    auto sc = std::make_unique<SizeCache>();
    sc->slot = slot;
    sc->em = em;
    sc->builtin = builtin;
    if (builtin) {
      sc->ascent = BUILTIN_ASCENT * em;
      sc->descent = (BUILTIN_HEIGHT - BUILTIN_ASCENT) * em;
    } else {
      FT_Face f = faces_[slot].face;
      FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(em));
      sc->ascent = static_cast<int>((f->size->metrics.ascender + 63) >> 6);
      sc->descent = static_cast<int>((-f->size->metrics.descender + 63) >> 6);
    }
    return sc;
  }

  static void load_builtin(const SizeCache& sc, uint8_t byte, Glyph& g) {
    const int s = sc.em;
    g.advance = BUILTIN_WIDTH * s;
    const uint8_t* rows = builtin_glyph(byte);
    for (int r = 0; r < BUILTIN_HEIGHT; ++r) {
      int c = 0;
      while (c < 8) {
        if (!(rows[r] & (0x80 >> c))) {
          ++c;
          continue;
        }
        int e = c;
        while (e < 8 && (rows[r] & (0x80 >> e))) ++e;
        for (int k = 0; k < s; ++k) {
          g.runs.push_back(Run{static_cast<int16_t>((r - BUILTIN_ASCENT) * s + k), static_cast<int16_t>(c * s),
                               static_cast<int16_t>((e - c) * s)});
        }
        c = e;
      }
    }
  }

  void load_truetype(const SizeCache& sc, uint8_t byte, Glyph& g) {
    FT_Face f = faces_[sc.slot].face;
    FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(sc.em));
    // A tab (which the panel's texts contain) is white space, not the code page's ring glyph.
    const char32_t cp = byte == 0 || byte == 9 ? U' ' : CP437_TO_UNICODE[byte];
    render_into(f, FT_Get_Char_Index(f, cp), byte == 0 || byte == 9, g);
  }

  // Renders glyph index of face f (its size already set) as runs; a blank keeps only its advance.
  static void render_into(FT_Face f, FT_UInt index, bool blank, Glyph& g) {
    if (FT_Load_Glyph(f, index, FT_LOAD_TARGET_MONO) != 0) return;
    g.advance = static_cast<int>((f->glyph->advance.x + 32) >> 6);
    if (blank || FT_Render_Glyph(f->glyph, FT_RENDER_MODE_MONO) != 0) return;
    const FT_Bitmap& bm = f->glyph->bitmap;
    const int left = f->glyph->bitmap_left, top = f->glyph->bitmap_top;
    auto ink = [&](unsigned r, unsigned c) -> bool {
      const unsigned char* row = bm.buffer + static_cast<long>(r) * bm.pitch;
      if (bm.pixel_mode == FT_PIXEL_MODE_MONO) return (row[c >> 3] & (0x80 >> (c & 7))) != 0;
      return row[c] >= INK_THRESHOLD;
    };
    for (unsigned r = 0; r < bm.rows; ++r) {
      unsigned c = 0;
      while (c < bm.width) {
        if (!ink(r, c)) {
          ++c;
          continue;
        }
        unsigned e = c;
        while (e < bm.width && ink(r, e)) ++e;
        g.runs.push_back(Run{static_cast<int16_t>(static_cast<int>(r) - top), static_cast<int16_t>(left + static_cast<int>(c)),
                             static_cast<int16_t>(e - c)});
        c = e;
      }
    }
  }

  FT_Library library_ = nullptr;
  bool library_tried_ = false;
  bool builtin_only_ = false;
  bool said_builtin_ = false;
  Face faces_[3];
  Face bold_faces_[3];
  std::map<int, std::unique_ptr<SizeCache>> sizes_;
  std::map<std::tuple<const void*, int, char32_t>, Glyph> unicode_glyphs_;
  SizeCache* last_ = nullptr;
  int last_key_ = -1;
};

Fonts& fonts() {
  static Fonts instance;
  return instance;
}

SizeCache& current_size() { return fonts().size_for(canvas.text.font, canvas.text.charsize); }

double device_scale() { return static_cast<double>(canvas.num) / static_cast<double>(canvas.den); }

// Bounding box of the ink drawn by one text call, for the display's damage.
struct InkBox {
  int x1 = 1 << 30, y1 = 1 << 30, x2 = -(1 << 30), y2 = -(1 << 30);
  void add(int ax1, int ay1, int ax2, int ay2) {
    x1 = std::min(x1, ax1);
    y1 = std::min(y1, ay1);
    x2 = std::max(x2, ax2);
    y2 = std::max(y2, ay2);
  }
  void report() const {
    if (canvas.track_damage) touch(intersect(Clip{x1, y1, x2, y2}, canvas.clip));
  }
};

int width_in(SizeCache& sc, const std::string& s) {
  int w = 0;
  for (char ch : s) w += fonts().glyph(sc, static_cast<uint8_t>(ch)).advance;
  return w;
}

// ---------------------------------------------------------------- [placement]
void hrun(int x, int y, int len, uint8_t colour) {
  const Clip& c = canvas.clip;
  if (y < c.y1 || y > c.y2) return;
  const int x1 = std::max(x, c.x1), x2 = std::min(x + len - 1, c.x2);
  if (x1 <= x2) std::memset(pixel_row(y) + x1, colour, static_cast<std::size_t>(x2 - x1 + 1));
}

void vrun(int x, int y1, int y2, uint8_t colour) {
  const Clip& c = canvas.clip;
  if (x < c.x1 || x > c.x2) return;
  y1 = std::max(y1, c.y1);
  y2 = std::min(y2, c.y2);
  for (int y = y1; y <= y2; ++y) pixel_row(y)[x] = colour;
}

}  // namespace

// ---------------------------------------------------------------- [public]
// The text's box is its advance width by ascent + descent rows. In the text's own frame
// (u along the writing, v across it, downwards for horizontal text) the anchor is:
//   u: left edge (LEFTTEXT), middle (CENTERTEXT), last column (RIGHTTEXT);
//   v: top row (TOPTEXT, 0), bottom row (BOTTOMTEXT, 1), or the last row of the letters
//      that stand on the baseline, such as the foot of an "H" (BASELINETEXT, 2). There is
//      no vertical centring: 1 means bottom in the numbering the program uses.
// Text at direction 90 is the horizontal text turned a quarter counter-clockwise: it reads
// upwards, u runs up the screen and v to the right, so a left-bottom anchor has the text
// rise from it with the letters to its left.
int draw_text(int x, int y, const std::string& s) {
  SizeCache& sc = current_size();
  // Glyph shapes at the device's resolution; at scale 1 the same cache.
  SizeCache& dc = canvas.unit ? sc : fonts().size_scaled(canvas.text.font, canvas.text.charsize, device_scale());
  const int w = width_in(sc, s);
  const int h = sc.ascent + sc.descent;
  const TextSettingsType& t = canvas.text;
  int u = 0;
  if (t.horiz == CENTERTEXT) u = -(w / 2);
  else if (t.horiz == RIGHTTEXT) u = 1 - w;
  int vtop = 0;
  if (t.vert == BOTTOMTEXT) vtop = 1 - h;
  else if (t.vert == BASELINETEXT) vtop = 1 - sc.ascent;
  const int baseline = vtop + sc.ascent;
  const bool upwards = t.direction == VERTDIR || t.direction == 1;
  const int ax = x + canvas.ox, ay = y + canvas.oy;
  const uint8_t colour = canvas.color;
  InkBox box;
  for (char ch : s) {
    const auto byte = static_cast<uint8_t>(ch);
    const int advance = fonts().glyph(sc, byte).advance;
    const Glyph& g = &dc == &sc ? fonts().glyph(sc, byte) : fonts().glyph(dc, byte);
    if (upwards) {
      // The glyph's origin: device column of the baseline, device row of the bottom of
      // canvas row ay - u; u runs up the screen.
      const int gx = dev_x(int64_t{ax} + baseline), gy = dev_y(int64_t{ay} - u + 1) - 1;
      for (const Run& r : g.runs) {
        vrun(gx + r.row, gy - r.col - r.len + 1, gy - r.col, colour);
        box.add(gx + r.row, gy - r.col - r.len + 1, gx + r.row, gy - r.col);
      }
    } else {
      const int gx = dev_x(int64_t{ax} + u), gy = dev_y(int64_t{ay} + baseline);
      for (const Run& r : g.runs) {
        hrun(gx + r.col, gy + r.row, r.len, colour);
        box.add(gx + r.col, gy + r.row, gx + r.col + r.len - 1, gy + r.row);
      }
    }
    u += advance;
  }
  box.report();
  return w;
}

int text_width(const std::string& s) { return width_in(current_size(), s); }

int text_height() {
  const SizeCache& sc = current_size();
  return sc.ascent + sc.descent;
}

void use_builtin_font(bool on) { fonts().set_builtin_only(on); }
bool font_is_truetype(int font) { return fonts().truetype(font); }
std::string font_family(int font) { return fonts().family(font); }

}  // namespace gfx::detail

namespace gfx {

using detail::canvas;

void SETTEXTSTYLE(int font, int direction, int size) {
  canvas.text.font = font;
  canvas.text.direction = direction;
  canvas.text.charsize = size;
}

void SETTEXTJUSTIFY(int horiz, int vert) {
  canvas.text.horiz = horiz;
  canvas.text.vert = vert;
}

void GETTEXTSETTINGS(TextSettingsType& settings) { settings = canvas.text; }

namespace {
headless::TextObserver text_observer = nullptr;
}  // namespace

void headless::set_text_observer(TextObserver observer) { text_observer = observer; }

void OUTTEXTXY(int x, int y, const std::string& s) {
  detail::draw_text(x, y, s);
  detail::drew();
  if (text_observer) text_observer(x, y, s);
}

// Draws at the current position; horizontal left-justified text moves it past the text.
void OUTTEXT(const std::string& s) {
  const int x = canvas.cpx, y = canvas.cpy;
  const int w = detail::draw_text(x, y, s);
  if (text_observer) text_observer(x, y, s);
  const bool upwards = canvas.text.direction == VERTDIR || canvas.text.direction == 1;
  if (!upwards && canvas.text.horiz == LEFTTEXT) canvas.cpx += w;
  detail::drew();
}

int TEXTWIDTH(const std::string& s) { return detail::text_width(s); }

namespace {

// Code points of UTF-8 text; a malformed byte stands for itself as Latin-1.
std::vector<char32_t> code_points(const std::string& s) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    char32_t cp = extra == 0 ? b : (b & (0x3F >> extra));
    bool ok = b < 0x80 || (b >= 0xC0 && i + extra < s.size());
    for (int k = 1; ok && k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      ok = (c & 0xC0) == 0x80;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (!ok) {
      out.push_back(b);
      ++i;
    } else {
      out.push_back(cp);
      i += static_cast<size_t>(extra) + 1;
    }
  }
  return out;
}

// Without a TrueType face the text is drawn with the kit's own font, through code page 437.
std::string as_cp437(const std::vector<char32_t>& cps) {
  std::string out;
  for (char32_t cp : cps) {
    const int b = detail::unicode_to_cp437(cp);
    out += static_cast<char>(b >= 0 ? b : '?');
  }
  return out;
}

int utf8_text(int x, int y, const std::string& utf8, const TextFace& face, int color, bool draw) {
  const auto cps = code_points(utf8);
  const int slot = detail::slot_of(face.font);
  FT_Face f = detail::fonts().styled_face(slot, face.bold);
  if (f == nullptr) {
    const TextSettingsType saved = canvas.text;
    const int saved_colour = canvas.color;
    canvas.text = TextSettingsType{face.font, HORIZDIR, face.px * 4 / 3, LEFTTEXT, TOPTEXT};
    int w = 0;
    if (draw) {
      SETCOLOR(color);
      w = detail::draw_text(x, y, as_cp437(cps));
    } else {
      w = detail::text_width(as_cp437(cps));
    }
    canvas.text = saved;
    canvas.color = static_cast<uint8_t>(saved_colour);
    return w;
  }
  const int baseline = y + canvas.oy + detail::Fonts::ascent_of(f, face.px);
  // Above scale 1 the glyphs come at scale x the size, each at the device position of its
  // pen position at scale 1.
  const int dpx = canvas.unit ? face.px : std::max(1, static_cast<int>(std::lround(face.px * detail::device_scale())));
  int u = x + canvas.ox;
  const int x0 = u;
  const auto colour = static_cast<uint8_t>(color >= 16 && color <= 255 ? color : color & 15);
  detail::InkBox box;
  for (char32_t cp : cps) {
    const detail::Glyph& g = detail::fonts().unicode_glyph(f, face.px, cp);
    if (draw) {
      const detail::Glyph& dg = dpx == face.px ? g : detail::fonts().unicode_glyph(f, dpx, cp);
      const int gx = detail::dev_x(u), gy = detail::dev_y(baseline);
      for (const detail::Run& r : dg.runs) {
        detail::hrun(gx + r.col, gy + r.row, r.len, colour);
        box.add(gx + r.col, gy + r.row, gx + r.col + r.len - 1, gy + r.row);
      }
    }
    u += g.advance;
  }
  if (draw) box.report();
  return u - x0;
}

}  // namespace

int draw_text_utf8(int x, int y, const std::string& utf8, const TextFace& face, int color) {
  const int w = utf8_text(x, y, utf8, face, color, true);
  detail::drew();
  return w;
}

int text_width_utf8(const std::string& utf8, const TextFace& face) {
  return utf8_text(0, 0, utf8, face, 0, false);
}
int TEXTHEIGHT(const std::string&) { return detail::text_height(); }

}  // namespace gfx
