// text_test - text of the kit on the headless backend: the code page table, sizes, where
// ink lands relative to the anchor for each justification and direction, the fonts found,
// and the built-in fallback font.
#include "gfx/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gfx/cp437.h"
#include "gfx/graph.h"

namespace {

using Point = std::pair<int, int>;
constexpr int W = 800, H = 600;

class Text : public ::testing::Test {
 protected:
  void SetUp() override {
    gfx::Config config;
    config.backend = gfx::Backend::Headless;
    gfx::configure(config);
    int driver = gfx::D4BIT, mode = gfx::MFULLSCR;
    gfx::INITGRAPH(driver, mode, "TELVIX");
    gfx::SETCOLOR(15);
  }
  void TearDown() override {
    gfx::detail::use_builtin_font(false);
    gfx::CLOSEGRAPH();
  }

  static std::set<Point> ink() {
    std::set<Point> out;
    const auto& fb = gfx::framebuffer();
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        if (fb[static_cast<size_t>(y) * W + x] != 0) out.insert({x, y});
    return out;
  }

  static std::set<Point> drawn(int x, int y, const std::string& s) {
    gfx::CLEARDEVICE();
    gfx::OUTTEXTXY(x, y, s);
    return ink();
  }

  struct Box {
    int x1, y1, x2, y2;
  };
  static Box bounds(const std::set<Point>& pts) {
    Box b{W, H, -1, -1};
    for (const auto& [x, y] : pts) {
      b.x1 = std::min(b.x1, x);
      b.y1 = std::min(b.y1, y);
      b.x2 = std::max(b.x2, x);
      b.y2 = std::max(b.y2, y);
    }
    return b;
  }
};

struct CodePoint {
  unsigned char byte;
  char32_t unicode;
};

TEST(Cp437, BytesMapToWhatTheCodePageDraws) {
  const CodePoint cases[] = {{160, U'á'}, {130, U'é'}, {161, U'í'}, {162, U'ó'}, {163, U'ú'}, {164, U'ñ'},
                             {165, U'Ñ'}, {166, U'ª'}, {167, U'º'}, {179, U'│'}, {224, U'α'}, {225, U'β'},
                             {248, U'°'}, {196, U'─'}, {'A', U'A'}, {1, U'☺'}};
  for (const auto& c : cases) {
    EXPECT_EQ(gfx::detail::CP437_TO_UNICODE[c.byte], c.unicode) << int(c.byte);
  }
}

TEST(Cp437, EveryUpperByteComesBackFromItsCodePoint) {
  for (int b = 0x20; b < 256; ++b) {
    if (b == 0x7F) continue;
    EXPECT_EQ(gfx::detail::unicode_to_cp437(gfx::detail::CP437_TO_UNICODE[b]), b) << b;
  }
  EXPECT_EQ(gfx::detail::unicode_to_cp437(U'ß'), 0xE1);
  EXPECT_EQ(gfx::detail::unicode_to_cp437(U'€'), -1);
}

TEST(TextSizes, NominalHeightsAndEms) {
  EXPECT_EQ(gfx::detail::nominal_height(1), 8);
  EXPECT_EQ(gfx::detail::nominal_height(2), 16);
  EXPECT_EQ(gfx::detail::nominal_height(5), 40);
  EXPECT_EQ(gfx::detail::nominal_height(20), 20);
  EXPECT_EQ(gfx::detail::nominal_height(0), 14);
  EXPECT_EQ(gfx::detail::em_for_height(16), 11);
  EXPECT_EQ(gfx::detail::em_for_height(32), 22);
}

TEST_F(Text, FontsAreTheMetricCompatibleFaces) {
  if (!gfx::detail::font_is_truetype(3)) GTEST_SKIP() << "no TrueType font on this machine";
  EXPECT_EQ(gfx::detail::font_family(0), "Liberation Mono");
  EXPECT_EQ(gfx::detail::font_family(2), "Liberation Serif");
  EXPECT_EQ(gfx::detail::font_family(3), "Liberation Sans");
}

// The panel writes rows 15 pixels apart in font 3 size 2, digits into value fields 10
// pixels high whose top is 2 rows below the text's anchor, and captions 1 pixel below the
// top of buttons 12 pixels high (whose outline is 12 rows below their top).
TEST_F(Text, PanelTextFitsItsRows) {
  gfx::SETTEXTSTYLE(gfx::SANSSERIFFONT, gfx::HORIZDIR, 2);
  EXPECT_LE(gfx::TEXTHEIGHT("H"), 15);
  EXPECT_GE(gfx::TEXTHEIGHT("H"), 12);
  const Box digits = bounds(drawn(100, 100, "-123.4"));
  EXPECT_GE(digits.y1, 102);
  EXPECT_LE(digits.y2, 111);
  EXPECT_LE(gfx::TEXTWIDTH("-123.4"), 48);  // the read-out's field is 51 pixels wide
  const Box caption = bounds(drawn(100, 101, " PAUSA"));
  EXPECT_LE(caption.y2, 111);
  EXPECT_LE(gfx::TEXTWIDTH(" PAUSA"), 57);  // inside the button's 60 pixels
}

TEST_F(Text, WidthsAddUp) {
  for (int font : {gfx::DEFAULTFONT, gfx::SMALLFONT, gfx::SANSSERIFFONT}) {
    gfx::SETTEXTSTYLE(font, gfx::HORIZDIR, 2);
    EXPECT_EQ(gfx::TEXTWIDTH(""), 0);
    EXPECT_EQ(gfx::TEXTWIDTH("ab"), gfx::TEXTWIDTH("a") + gfx::TEXTWIDTH("b"));
    EXPECT_GT(gfx::TEXTWIDTH("M"), 0);
  }
  gfx::SETTEXTSTYLE(gfx::DEFAULTFONT, gfx::HORIZDIR, 2);
  EXPECT_EQ(gfx::TEXTWIDTH("iii"), gfx::TEXTWIDTH("MMM"));  // monospaced
  gfx::SETTEXTSTYLE(gfx::SANSSERIFFONT, gfx::HORIZDIR, 2);
  EXPECT_LT(gfx::TEXTWIDTH("iii"), gfx::TEXTWIDTH("MMM"));
  gfx::SETTEXTSTYLE(gfx::SANSSERIFFONT, gfx::HORIZDIR, 4);
  const int big = gfx::TEXTWIDTH("MMM");
  gfx::SETTEXTSTYLE(gfx::SANSSERIFFONT, gfx::HORIZDIR, 2);
  EXPECT_GT(big, gfx::TEXTWIDTH("MMM"));
}

struct Anchor {
  int horiz, vert;
};

// Ink stays on the side of the anchor that the justification names, and comes near it.
TEST_F(Text, JustificationPlacesInkAroundTheAnchor) {
  const Anchor cases[] = {{gfx::LEFTTEXT, gfx::TOPTEXT},     {gfx::LEFTTEXT, gfx::BOTTOMTEXT},
                          {gfx::RIGHTTEXT, gfx::TOPTEXT},    {gfx::RIGHTTEXT, gfx::BOTTOMTEXT},
                          {gfx::CENTERTEXT, gfx::TOPTEXT}, {gfx::LEFTTEXT, gfx::BASELINETEXT}};
  gfx::SETTEXTSTYLE(gfx::SANSSERIFFONT, gfx::HORIZDIR, 2);
  const int ax = 400, ay = 300;
  for (const auto& c : cases) {
    gfx::SETTEXTJUSTIFY(c.horiz, c.vert);
    const Box b = bounds(drawn(ax, ay, "Hx"));
    const std::string what = std::to_string(c.horiz) + "/" + std::to_string(c.vert);
    if (c.horiz == gfx::LEFTTEXT) {
      EXPECT_GE(b.x1, ax) << what;
      EXPECT_LE(b.x1, ax + 3) << what;
    } else if (c.horiz == gfx::RIGHTTEXT) {
      EXPECT_LE(b.x2, ax) << what;
      EXPECT_GE(b.x2, ax - 3) << what;
    } else {
      EXPECT_LE(std::abs((b.x1 + b.x2) - 2 * ax), 4) << what;
    }
    if (c.vert == gfx::TOPTEXT) {
      EXPECT_GE(b.y1, ay) << what;
      EXPECT_LE(b.y1, ay + 4) << what;
    } else if (c.vert == gfx::BOTTOMTEXT) {
      EXPECT_LE(b.y2, ay) << what;  // "Hx" has no descender: its foot stands above the box's bottom
      EXPECT_GE(b.y2, ay - 4) << what;
    } else {
      EXPECT_EQ(b.y2, ay) << what;  // baseline: the foot of the H on the anchor's row
    }
  }
}

// Text at direction 90 is the horizontal text turned a quarter counter-clockwise about the
// anchor: the pixel at (ax + u, ay + v) goes to (ax + v, ay - u).
TEST_F(Text, UpwardTextIsTheHorizontalTextTurned) {
  const Anchor cases[] = {{gfx::LEFTTEXT, gfx::BOTTOMTEXT}, {gfx::LEFTTEXT, gfx::TOPTEXT}, {gfx::CENTERTEXT, gfx::BASELINETEXT}};
  const int ax = 300, ay = 300;
  for (const auto& c : cases) {
    gfx::SETTEXTJUSTIFY(c.horiz, c.vert);
    gfx::SETTEXTSTYLE(gfx::SANSSERIFFONT, gfx::HORIZDIR, 2);
    const auto flat = drawn(ax, ay, "Tensi\xA2n (V)");
    gfx::SETTEXTSTYLE(gfx::SANSSERIFFONT, gfx::VERTDIR, 2);
    const auto up = drawn(ax, ay, "Tensi\xA2n (V)");
    std::set<Point> turned;
    for (const auto& [x, y] : flat) turned.insert({ax + (y - ay), ay - (x - ax)});
    EXPECT_FALSE(up.empty());
    EXPECT_EQ(up, turned) << c.horiz << "/" << c.vert;
  }
}

// The plotter's Y label: left and bottom at direction 90 rises from the anchor with the
// letters to its left.
TEST_F(Text, YLabelRisesFromItsAnchorOnItsLeft) {
  gfx::SETTEXTSTYLE(gfx::SANSSERIFFONT, gfx::VERTDIR, 2);
  gfx::SETTEXTJUSTIFY(gfx::LEFTTEXT, gfx::BOTTOMTEXT);
  const int ax = 200, ay = 500;
  const Box b = bounds(drawn(ax, ay, "Tensi\xA2n (V)"));
  EXPECT_LE(b.x2, ax);
  EXPECT_GE(b.x1, ax - gfx::TEXTHEIGHT("H"));
  EXPECT_LE(b.y2, ay);
  EXPECT_GE(b.y2, ay - 3);
  EXPECT_NEAR(b.y2 - b.y1 + 1, gfx::TEXTWIDTH("Tensi\xA2n (V)"), 3);
}

TEST_F(Text, CodePageLettersDrawTheirOwnGlyphs) {
  gfx::SETTEXTSTYLE(gfx::SANSSERIFFONT, gfx::HORIZDIR, 2);
  const auto a = drawn(100, 100, "a");
  for (const char* s : {"\xE0", "\xA0", "\xA7", "\xB3", "\xE1"}) {
    const auto g = drawn(100, 100, s);
    EXPECT_FALSE(g.empty()) << int(static_cast<unsigned char>(s[0]));
    EXPECT_NE(g, a) << int(static_cast<unsigned char>(s[0]));
  }
  // The acute accent of a-acute sits above the a's body.
  EXPECT_LT(bounds(drawn(100, 100, "\xA0")).y1, bounds(a).y1);
  // The box-drawing bar runs through the whole line.
  EXPECT_GE(bounds(drawn(100, 100, "\xB3")).y2 - bounds(drawn(100, 100, "\xB3")).y1 + 1, gfx::TEXTHEIGHT("H") - 2);
}

TEST_F(Text, ATabIsWhiteSpaceLikeABlank) {
  // Read-out labels begin with a tab: it must leave a gap, not draw the code page's ring.
  gfx::SETTEXTSTYLE(gfx::SANSSERIFFONT, gfx::HORIZDIR, 2);
  EXPECT_TRUE(drawn(100, 100, "\t").empty());
  EXPECT_EQ(drawn(100, 100, "\tUd"), drawn(100, 100, " Ud"));
}

TEST_F(Text, DesktopTextInUtf8UsesTheRequestedFaceAndColour) {
  const gfx::TextFace regular{gfx::SANSSERIFFONT, 27, false};
  const gfx::TextFace bold{gfx::SANSSERIFFONT, 27, true};
  gfx::set_rgb(40, {0, 120, 215});
  gfx::CLEARDEVICE();
  const int w = gfx::draw_text_utf8(10, 10, "FENÓMENO", regular, 40);
  const auto tinta = ink();
  ASSERT_FALSE(tinta.empty());
  for (const auto& [x, y] : tinta) EXPECT_EQ(gfx::GETPIXEL(x, y), 40);
  EXPECT_EQ(w, gfx::text_width_utf8("FENÓMENO", regular));
  EXPECT_GE(bounds(tinta).y1, 10);
  EXPECT_LE(bounds(tinta).y2, 10 + 27 + 8);
  // Bold is a face of its own: the same letters with thicker strokes.
  gfx::CLEARDEVICE();
  gfx::draw_text_utf8(10, 10, "FENÓMENO", bold, 40);
  EXPECT_GT(ink().size(), tinta.size() * 5 / 4);
}

TEST_F(Text, TextIsClippedToTheViewportAndHasNoBackground) {
  gfx::SETBKCOLOR(0);
  gfx::SETFILLSTYLE(gfx::SOLIDFILL, 2);
  gfx::BAR(0, 0, 799, 599);
  gfx::SETTEXTSTYLE(gfx::SANSSERIFFONT, gfx::HORIZDIR, 2);
  gfx::SETVIEWPORT(100, 100, 104, 199, true);
  gfx::SETCOLOR(14);
  gfx::OUTTEXTXY(0, 0, "WWWW");
  int yellow = 0, green = 0;
  const auto& fb = gfx::framebuffer();
  for (size_t i = 0; i < fb.size(); ++i) {
    const int x = static_cast<int>(i % W), y = static_cast<int>(i / W);
    if (fb[i] == 14) {
      ++yellow;
      EXPECT_TRUE(x >= 100 && x <= 104 && y >= 100 && y <= 199);
    }
    if (fb[i] == 2) ++green;
  }
  EXPECT_GT(yellow, 0);
  EXPECT_EQ(yellow + green, W * H);
}

TEST_F(Text, OutTextMovesTheCurrentPosition) {
  gfx::SETTEXTSTYLE(gfx::SANSSERIFFONT, gfx::HORIZDIR, 2);
  gfx::MOVETO(10, 10);
  gfx::OUTTEXT("ab");
  gfx::OUTTEXT("cd");
  const auto both = ink();
  EXPECT_EQ(both, drawn(10, 10, "abcd"));
}

TEST_F(Text, BuiltInFontDrawsWhenNoTrueTypeFaceIsThere) {
  ::testing::internal::CaptureStderr();
  gfx::detail::use_builtin_font(true);
  gfx::SETTEXTSTYLE(gfx::SANSSERIFFONT, gfx::HORIZDIR, 2);
  const auto alpha = drawn(50, 50, "\xE0");
  const auto a = drawn(50, 50, "a");
  gfx::SETTEXTSTYLE(gfx::DEFAULTFONT, gfx::HORIZDIR, 4);
  drawn(50, 50, "\xA0 \xA7");
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(gfx::detail::font_is_truetype(3));
  EXPECT_EQ(gfx::detail::font_family(3), "built-in");
  EXPECT_FALSE(alpha.empty());
  EXPECT_NE(alpha, a);
  EXPECT_EQ(gfx::TEXTWIDTH("abc"), 3 * gfx::TEXTWIDTH("a"));
}

// The text observer hears every OUTTEXTXY and OUTTEXT with its anchor and bytes, the
// text being on the screen by then; cleared, it hears nothing more.
std::vector<std::pair<Point, std::string>> heard;
int ink_when_heard = 0;

TEST_F(Text, TheTextObserverHearsEveryTextDrawn) {
  heard.clear();
  gfx::headless::set_text_observer([](int x, int y, const std::string& s) {
    heard.push_back({{x, y}, s});
    ink_when_heard = static_cast<int>(ink().size());
  });
  gfx::OUTTEXTXY(40, 50, "\xE0=30\xA7");
  EXPECT_GT(ink_when_heard, 0);
  gfx::MOVETO(100, 120);
  gfx::OUTTEXT("ab");
  gfx::OUTTEXT("c");
  gfx::headless::set_text_observer(nullptr);
  gfx::OUTTEXTXY(10, 10, "not heard");
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[0], std::make_pair(Point{40, 50}, std::string("\xE0=30\xA7")));
  EXPECT_EQ(heard[1], std::make_pair(Point{100, 120}, std::string("ab")));
  // OUTTEXT goes on from where the last one ended.
  EXPECT_EQ(heard[2].first, (Point{100 + gfx::TEXTWIDTH("ab"), 120}));
  EXPECT_EQ(heard[2].second, "c");
}

}  // namespace
