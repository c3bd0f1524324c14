// graph_test - the kit on its headless backend, checked by the pixels it leaves in the
// framebuffer: line styles, clipping, thickness, arcs, bars, ellipses, viewports, images,
// the keyboard queue, the mouse state, beeps, PNG files and the fatal paths.
#include "gfx/graph.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <utility>
#include <vector>

#include "gfx/backend.h"
#include "gfx/canvas.h"
#include "gfx/tests/scaled_canvas.h"

namespace {

using Point = std::pair<int, int>;
constexpr int W = 800, H = 600;

class Kit : public ::testing::Test {
 protected:
  void SetUp() override {
    gfx::Config config;
    config.backend = gfx::Backend::Headless;
    gfx::configure(config);
    int driver = gfx::D4BIT, mode = gfx::MFULLSCR;
    gfx::INITGRAPH(driver, mode, "TELVIX");
    ASSERT_EQ(gfx::GRAPHRESULT(), gfx::GROK);
  }
  void TearDown() override { gfx::CLOSEGRAPH(); }

  static int px(int x, int y) { return gfx::framebuffer()[static_cast<size_t>(y) * W + x]; }

  // Every pixel that is not black, in screen coordinates.
  static std::set<Point> ink() {
    std::set<Point> out;
    const auto& fb = gfx::framebuffer();
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        if (fb[static_cast<size_t>(y) * W + x] != 0) out.insert({x, y});
    return out;
  }

  static void clear() {
    gfx::SETBKCOLOR(0);
    gfx::CLEARDEVICE();
  }
};

TEST_F(Kit, StartsAsTheClassicKitDoes) {
  EXPECT_EQ(gfx::GETMAXX(), 799);
  EXPECT_EQ(gfx::GETMAXY(), 599);
  EXPECT_EQ(gfx::framebuffer().size(), static_cast<size_t>(W * H));
  EXPECT_TRUE(ink().empty());
  gfx::ViewPortType v;
  gfx::GETVIEWSETTINGS(v);
  EXPECT_EQ(v.x2, 799);
  EXPECT_EQ(v.y2, 599);
  EXPECT_FALSE(gfx::paced());
}

TEST_F(Kit, PaletteLightBlueIsTheProgramsOwn) {
  EXPECT_EQ(gfx::PALETTE[9].r, 132);
  EXPECT_EQ(gfx::PALETTE[9].g, 132);
  EXPECT_EQ(gfx::PALETTE[9].b, 252);
  EXPECT_EQ(gfx::PALETTE[6].g, 84);  // brown, not dark yellow
}

// ---- lines

TEST_F(Kit, LineDrawsBothEndPoints) {
  gfx::SETCOLOR(14);
  gfx::LINE(30, 40, 10, 45);
  EXPECT_EQ(px(30, 40), 14);
  EXPECT_EQ(px(10, 45), 14);
  EXPECT_EQ(ink().size(), 21u);  // one pixel per column
}

TEST_F(Kit, StyleFourIsDashDotDotWhateverThePattern) {
  // Line style 4 draws dash-dot-dot: a dash of six pixels, then two single dots after gaps
  // of two, repeating every 16 pixels from the first end point; the caller's pattern
  // (0x2222 for the plotter's grid) does not change it.
  const char* expected_run = "1111110010010000";
  for (uint16_t pattern : {uint16_t{0x2222}, uint16_t{0x0000}, uint16_t{0xFFFF}}) {
    gfx::CLEARDEVICE();
    gfx::SETCOLOR(1);
    gfx::SETLINESTYLE(gfx::USERBITLN, pattern, 1);
    gfx::LINE(100, 50, 163, 50);
    gfx::LINE(300, 80, 300, 20);  // upwards: the pattern runs from the first end point
    for (int i = 0; i < 64; ++i) {
      const int expected = expected_run[i % 16] == '1' ? 1 : 0;
      EXPECT_EQ(px(100 + i, 50), expected) << "pattern " << pattern << " horizontal pixel " << i;
      if (i <= 60) {
        EXPECT_EQ(px(300, 80 - i), expected) << "pattern " << pattern << " vertical pixel " << i;
      }
    }
  }
}

struct StyleCase {
  int style;
  uint16_t bits;
};

TEST_F(Kit, PredefinedStylesFollowTheirPatterns) {
  const StyleCase cases[] = {{gfx::SOLIDLN, 0xFFFF}, {gfx::DOTTEDLN, 0xCCCC}, {gfx::DASHEDLN, 0xF8F8}};
  int y = 10;
  for (const auto& c : cases) {
    gfx::SETCOLOR(15);
    gfx::SETLINESTYLE(c.style, 0x1234, 1);  // the pattern argument counts only for style 4
    gfx::LINE(0, y, 31, y);
    for (int i = 0; i < 32; ++i) {
      const int expected = (c.bits & (0x8000 >> (i % 16))) ? 15 : 0;
      EXPECT_EQ(px(i, y), expected) << "style " << c.style << " pixel " << i;
    }
    y += 10;
  }
  gfx::LineSettingsType s;
  gfx::GETLINESETTINGS(s);
  EXPECT_EQ(s.linestyle, gfx::DASHEDLN);
  EXPECT_EQ(s.upattern, 0x1234);
}

TEST_F(Kit, ThickLineIsThreePixelsAcrossItsMajorAxis) {
  gfx::SETCOLOR(4);
  gfx::SETLINESTYLE(gfx::SOLIDLN, 0, gfx::THICKWIDTH);
  gfx::LINE(10, 50, 30, 50);
  gfx::LINE(100, 10, 102, 40);  // steep: widened sideways
  for (int x = 10; x <= 30; ++x) {
    EXPECT_EQ(px(x, 48), 0);
    EXPECT_EQ(px(x, 49), 4);
    EXPECT_EQ(px(x, 50), 4);
    EXPECT_EQ(px(x, 51), 4);
    EXPECT_EQ(px(x, 52), 0);
  }
  EXPECT_EQ(px(9, 50), 0);
  EXPECT_EQ(px(31, 50), 0);
  EXPECT_EQ(px(99, 10), 4);
  EXPECT_EQ(px(100, 10), 4);
  EXPECT_EQ(px(101, 10), 4);
  EXPECT_EQ(px(98, 10), 0);
  EXPECT_EQ(px(102, 10), 0);
  EXPECT_EQ(ink().size(), 21u * 3 + 31u * 3);
}

struct ClipCase {
  int x1, y1, x2, y2;
  int style;
};

// A clipped line keeps exactly the pixels (and pattern phase) of the unclipped line that
// fall inside the viewport. The unclipped line is drawn with clipping off as the oracle.
TEST_F(Kit, ClippedLineIsTheVisiblePartOfTheWholeLine) {
  const ClipCase cases[] = {
      {-50, -20, 150, 80, gfx::SOLIDLN},   {150, 80, -50, -20, gfx::SOLIDLN},  {-30, 200, 40, -100, gfx::DASHEDLN},
      {10, -300, 13, 400, gfx::USERBITLN}, {-1000, 25, 1000, 26, gfx::DOTTEDLN}, {40, 20, 40, 20, gfx::SOLIDLN},
      {-7, -3, 97, 51, gfx::USERBITLN},
  };
  const int vx1 = 200, vy1 = 150, vx2 = 299, vy2 = 199;
  for (const auto& c : cases) {
    clear();
    gfx::SETCOLOR(15);
    gfx::SETLINESTYLE(c.style, 0x2727, 1);
    gfx::SETVIEWPORT(vx1, vy1, vx2, vy2, false);
    gfx::LINE(c.x1, c.y1, c.x2, c.y2);
    std::set<Point> expected;
    for (const auto& p : ink())
      if (p.first >= vx1 && p.first <= vx2 && p.second >= vy1 && p.second <= vy2) expected.insert(p);
    clear();
    gfx::SETVIEWPORT(vx1, vy1, vx2, vy2, true);
    gfx::LINE(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(ink(), expected) << "line " << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
    gfx::SETVIEWPORT(0, 0, W - 1, H - 1, true);
  }
}

TEST_F(Kit, LineFarOffTheScreenDrawsOnlyWhatIsOnIt) {
  gfx::SETCOLOR(2);
  gfx::LINE(-2000000000, 300, 2000000000, 300);
  EXPECT_EQ(ink().size(), static_cast<size_t>(W));
  EXPECT_EQ(px(0, 300), 2);
  EXPECT_EQ(px(799, 300), 2);
}

TEST_F(Kit, LineToMovesTheCurrentPosition) {
  gfx::SETCOLOR(3);
  gfx::MOVETO(10, 10);
  gfx::LINETO(20, 10);
  gfx::LINETO(20, 20);
  EXPECT_EQ(px(10, 10), 3);
  EXPECT_EQ(px(20, 10), 3);
  EXPECT_EQ(px(20, 20), 3);
  EXPECT_EQ(ink().size(), 21u);
}

TEST_F(Kit, XorModeTakesALineAwayAgain) {
  gfx::SETCOLOR(9);
  gfx::BAR(0, 0, 0, 0);  // something under the line
  gfx::SETWRITEMODE(1);
  gfx::LINE(0, 0, 50, 7);
  gfx::LINE(0, 0, 50, 7);
  gfx::SETWRITEMODE(gfx::COPYPUT);
  EXPECT_EQ(px(0, 0), 15);  // the default fill colour, restored
  EXPECT_EQ(ink().size(), 1u);
}

// ---- rectangles, bars, pixels

TEST_F(Kit, BarFillsBothCornersInclusive) {
  gfx::SETFILLSTYLE(gfx::SOLIDFILL, 12);
  gfx::BAR(20, 15, 10, 10);  // corners in any order
  EXPECT_EQ(px(10, 10), 12);
  EXPECT_EQ(px(20, 15), 12);
  EXPECT_EQ(px(9, 10), 0);
  EXPECT_EQ(px(21, 15), 0);
  EXPECT_EQ(px(10, 16), 0);
  EXPECT_EQ(px(10, 9), 0);
  EXPECT_EQ(ink().size(), 11u * 6u);
}

TEST_F(Kit, RectangleIsItsFourEdges) {
  gfx::SETCOLOR(5);
  gfx::RECTANGLE(10, 20, 15, 23);
  for (int x = 10; x <= 15; ++x) {
    EXPECT_EQ(px(x, 20), 5);
    EXPECT_EQ(px(x, 23), 5);
  }
  EXPECT_EQ(px(12, 21), 0);
  EXPECT_EQ(ink().size(), 6u * 2 + 2u * 2);
}

TEST_F(Kit, PutAndGetPixelAreViewportRelative) {
  gfx::SETVIEWPORT(100, 50, 199, 99, true);
  gfx::PUTPIXEL(5, 6, 13);
  gfx::PUTPIXEL(100, 6, 13);  // outside the viewport: clipped
  EXPECT_EQ(px(105, 56), 13);
  EXPECT_EQ(gfx::GETPIXEL(5, 6), 13);
  EXPECT_EQ(gfx::GETPIXEL(-105, 0), 0);  // off the screen
  EXPECT_EQ(ink().size(), 1u);
}

TEST_F(Kit, ClearViewportFillsOnlyTheViewportWithTheBackground) {
  gfx::SETBKCOLOR(7);
  gfx::SETVIEWPORT(10, 20, 29, 24, true);
  gfx::CLEARVIEWPORT();
  EXPECT_EQ(ink().size(), 20u * 5u);
  EXPECT_EQ(px(10, 20), 7);
  EXPECT_EQ(px(29, 24), 7);
  EXPECT_EQ(px(30, 24), 0);
  EXPECT_EQ(gfx::GETBKCOLOR(), 7);
  gfx::CLEARDEVICE();
  EXPECT_EQ(px(0, 0), 7);
  EXPECT_EQ(px(799, 599), 7);
}

TEST_F(Kit, CrossedViewportIsRefused) {
  gfx::SETVIEWPORT(10, 10, 20, 20, true);
  gfx::SETVIEWPORT(30, 10, 20, 20, true);
  EXPECT_NE(gfx::GRAPHRESULT(), gfx::GROK);
  gfx::ViewPortType v;
  gfx::GETVIEWSETTINGS(v);
  EXPECT_EQ(v.x1, 10);
  EXPECT_EQ(v.x2, 20);
}

// ---- circles, arcs, ellipses

struct ArcCase {
  int start, end;
  Point first, last;  // offsets (x right, y down) of the points at the two angles
  int sx, sy;         // signs of the quadrant that holds the arc
};

// The quarter arcs of radius 4 that round a button's corners: both end points on the axes
// are drawn and nothing strays out of the quarter.
TEST_F(Kit, QuarterArcsOfRadiusFourEndOnTheAxes) {
  const ArcCase cases[] = {
      {0, 90, {4, 0}, {0, -4}, 1, -1},
      {90, 180, {0, -4}, {-4, 0}, -1, -1},
      {180, 270, {-4, 0}, {0, 4}, -1, 1},
      {270, 0, {0, 4}, {4, 0}, 1, 1},
  };
  const int cx = 50, cy = 50;
  std::set<Point> all;
  for (const auto& c : cases) {
    clear();
    gfx::SETCOLOR(15);
    gfx::ARC(cx, cy, c.start, c.end, 4);
    const auto dots = ink();
    EXPECT_TRUE(dots.count({cx + c.first.first, cy + c.first.second})) << c.start << ".." << c.end;
    EXPECT_TRUE(dots.count({cx + c.last.first, cy + c.last.second})) << c.start << ".." << c.end;
    EXPECT_EQ(dots.size(), 7u) << c.start << ".." << c.end;
    for (const auto& p : dots) {
      EXPECT_GE((p.first - cx) * c.sx, 0);
      EXPECT_GE((p.second - cy) * c.sy, 0);
      all.insert(p);
    }
  }
  clear();
  gfx::CIRCLE(cx, cy, 4);
  EXPECT_EQ(ink(), all);  // the four quarters make the circle
}

TEST_F(Kit, CircleHasItsFourExtremes) {
  gfx::SETCOLOR(15);
  gfx::CIRCLE(100, 100, 10);
  EXPECT_EQ(px(110, 100), 15);
  EXPECT_EQ(px(90, 100), 15);
  EXPECT_EQ(px(100, 90), 15);
  EXPECT_EQ(px(100, 110), 15);
  EXPECT_EQ(px(100, 100), 0);
}

TEST_F(Kit, FilledEllipseIsOutlinedAndFilledSymmetrically) {
  gfx::SETCOLOR(15);
  gfx::SETFILLSTYLE(gfx::SOLIDFILL, 4);
  gfx::FILLELLIPSE(100, 100, 20, 8);
  EXPECT_EQ(px(100, 100), 4);
  EXPECT_EQ(px(120, 100), 15);
  EXPECT_EQ(px(80, 100), 15);
  EXPECT_EQ(px(100, 92), 15);
  EXPECT_EQ(px(100, 108), 15);
  EXPECT_EQ(px(121, 100), 0);
  EXPECT_EQ(px(100, 109), 0);
  for (int dy = -8; dy <= 8; ++dy)
    for (int dx = -20; dx <= 20; ++dx) EXPECT_EQ(px(100 + dx, 100 + dy), px(100 - dx, 100 - dy)) << dx << "," << dy;
  // The outline closes the fill: no fill pixel touches the background across a row or column.
  for (int y = 90; y <= 110; ++y)
    for (int x = 78; x <= 122; ++x)
      if (px(x, y) == 4) {
        EXPECT_NE(px(x + 1, y), 0);
        EXPECT_NE(px(x - 1, y), 0);
        EXPECT_NE(px(x, y + 1), 0);
        EXPECT_NE(px(x, y - 1), 0);
      }
}

// ---- images

TEST_F(Kit, GetImageAndPutImageRestoreARegionByteForByte) {
  for (int i = 0; i < 200; ++i) {
    gfx::SETCOLOR(i % 16);
    gfx::LINE((i * 37) % W, (i * 11) % H, (i * 53) % W, (i * 29) % H);
  }
  const auto before = gfx::framebuffer();
  gfx::SETVIEWPORT(40, 30, 500, 400, true);
  const int x1 = 9, y1 = 50, x2 = 409, y2 = 370;  // the credits window's size
  std::vector<unsigned char> saved(gfx::IMAGESIZE(x1, y1, x2, y2));
  gfx::GETIMAGE(x1, y1, x2, y2, saved.data());
  gfx::SETFILLSTYLE(gfx::SOLIDFILL, 7);
  gfx::BAR(x1, y1, x2, y2);
  gfx::SETCOLOR(0);
  gfx::OUTTEXTXY(x1 + 25, y1 + 15, "nota");
  EXPECT_NE(gfx::framebuffer(), before);
  gfx::PUTIMAGE(x1, y1, saved.data(), gfx::COPYPUT);
  EXPECT_EQ(gfx::framebuffer(), before);
}

TEST_F(Kit, ImageSizeCountsEveryPixelOfTheRectangle) {
  const unsigned a = gfx::IMAGESIZE(0, 0, 9, 4), b = gfx::IMAGESIZE(0, 0, 19, 4);
  EXPECT_EQ(b - a, 50u);
  EXPECT_EQ(gfx::IMAGESIZE(9, 4, 0, 0), a);
}

TEST_F(Kit, PutImageIsClippedToTheViewport) {
  gfx::SETFILLSTYLE(gfx::SOLIDFILL, 10);
  gfx::BAR(0, 0, 9, 9);
  std::vector<unsigned char> img(gfx::IMAGESIZE(0, 0, 9, 9));
  gfx::GETIMAGE(0, 0, 9, 9, img.data());
  clear();
  gfx::SETVIEWPORT(100, 100, 104, 104, true);
  gfx::PUTIMAGE(-2, -2, img.data(), gfx::COPYPUT);
  EXPECT_EQ(ink().size(), 25u);
  EXPECT_EQ(px(100, 100), 10);
}

// Every mode of PUTIMAGE, pixel by pixel over a background of every colour: 1 xor, 2 or,
// 3 and, 4 the inverted colours, 0 a copy.
TEST_F(Kit, PutImageCombinesEachPixelInItsMode) {
  auto image_colour = [](int x, int y) { return (x * 3 + y * 5) % 16; };
  auto ground_colour = [](int x, int y) { return (x + 7 * y) % 16; };
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 20; ++x) gfx::PUTPIXEL(x, y, image_colour(x, y));
  std::vector<unsigned char> img(gfx::IMAGESIZE(0, 0, 19, 11));
  gfx::GETIMAGE(0, 0, 19, 11, img.data());
  const struct {
    int mode;
    int (*combine)(int dst, int src);
  } modes[] = {
      {0, [](int, int s) { return s; }},
      {1, [](int d, int s) { return d ^ s; }},
      {2, [](int d, int s) { return d | s; }},
      {3, [](int d, int s) { return d & s; }},
      {4, [](int, int s) { return ~s & 15; }},
  };
  for (const auto& m : modes) {
    clear();
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 20; ++x) gfx::PUTPIXEL(300 + x, 200 + y, ground_colour(x, y));
    gfx::PUTIMAGE(300, 200, img.data(), m.mode);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 20; ++x)
        ASSERT_EQ(px(300 + x, 200 + y), m.combine(ground_colour(x, y), image_colour(x, y)))
            << "mode " << m.mode << " at " << x << "," << y;
    EXPECT_EQ(px(299, 200), 0) << "mode " << m.mode;  // nothing beside the image
    EXPECT_EQ(px(320, 211), 0) << "mode " << m.mode;
  }
}

// ---- keyboard

TEST_F(Kit, KeyboardQueueDropsTheOldestKeyWhenFull) {
  for (int i = 0; i < 33; ++i) gfx::headless::push_key(static_cast<char>('0' + i));
  std::string got;
  while (gfx::KEYPRESSED()) got += gfx::READKEY();
  ASSERT_EQ(got.size(), 32u);
  EXPECT_EQ(got.front(), '1');  // '0' was dropped
  EXPECT_EQ(got.back(), static_cast<char>('0' + 32));
}

TEST_F(Kit, ExtendedKeyArrivesAsZeroThenScanCode) {
  gfx::headless::push_extended_key(72);
  gfx::headless::push_key('a');
  ASSERT_TRUE(gfx::KEYPRESSED());
  EXPECT_EQ(gfx::READKEY(), 0);
  EXPECT_EQ(gfx::READKEY(), 72);
  EXPECT_EQ(gfx::READKEY(), 'a');
  EXPECT_FALSE(gfx::KEYPRESSED());
}

TEST_F(Kit, OverflowDropsAWholeExtendedKey) {
  gfx::headless::push_extended_key(80);  // two characters: 0, 80
  for (int i = 0; i < 31; ++i) gfx::headless::push_key('x');
  EXPECT_EQ(gfx::READKEY(), 'x');  // the arrow went, not just its 0
  int left = 1;
  while (gfx::KEYPRESSED()) {
    EXPECT_EQ(gfx::READKEY(), 'x');
    ++left;
  }
  EXPECT_EQ(left, 31);
}

TEST_F(Kit, ReadKeyWaitsThroughThePollHook) {
  int polls = 0;
  gfx::headless::set_poll_hook([&] {
    if (++polls == 5) gfx::headless::push_key('q');
  });
  EXPECT_EQ(gfx::READKEY(), 'q');
  EXPECT_EQ(polls, 5);
}

TEST_F(Kit, PollHookIsNotReentered) {
  int calls = 0;
  gfx::headless::set_poll_hook([&] {
    ++calls;
    gfx::GETMOUSEX();  // a hook that reads the mouse itself
  });
  gfx::KEYPRESSED();
  EXPECT_EQ(calls, 1);
}

TEST_F(Kit, CloseGraphForgetsInputAndHook) {
  bool called = false;
  gfx::headless::set_poll_hook([&] { called = true; });
  gfx::headless::push_key('k');
  gfx::headless::push_mouse(3, 4, 1);
  gfx::CLOSEGRAPH();
  int d = gfx::D4BIT, m = gfx::MFULLSCR;
  gfx::INITGRAPH(d, m, "TELVIX");
  EXPECT_FALSE(gfx::KEYPRESSED());
  EXPECT_FALSE(gfx::POLLMOUSEEVENT());
  EXPECT_FALSE(called);
}

using KitDeathTest = Kit;

TEST_F(KitDeathTest, ReadKeyThatNoKeyCanServeEndsTheProcess) {
  EXPECT_EXIT(gfx::READKEY(), ::testing::ExitedWithCode(1), "READKEY");
}

// ---- mouse

TEST_F(Kit, MouseReadsZeroUntilTheFirstEvent) {
  EXPECT_FALSE(gfx::POLLMOUSEEVENT());
  gfx::SETMOUSEXY(610, 447);  // moving the pointer is no event
  EXPECT_FALSE(gfx::POLLMOUSEEVENT());
  EXPECT_EQ(gfx::GETMOUSEX(), 610);
  gfx::headless::push_mouse(120, 130, gfx::MOUSELEFTBUTTON | gfx::MOUSERIGHTBUTTON);
  EXPECT_TRUE(gfx::POLLMOUSEEVENT());
  EXPECT_TRUE(gfx::POLLMOUSEEVENT());  // looking takes nothing
  EXPECT_EQ(gfx::GETMOUSEX(), 120);
  EXPECT_EQ(gfx::GETMOUSEY(), 130);
  EXPECT_EQ(gfx::GETMOUSEBUTTONS(), 3);
}

TEST_F(Kit, HeadlessMouseStateChangesAtOnce) {
  gfx::headless::push_mouse(5, 5, gfx::MOUSELEFTBUTTON);
  gfx::headless::push_mouse(5, 5, 0);
  EXPECT_EQ(gfx::GETMOUSEBUTTONS(), 0);  // a click between two looks is not seen
}

// The window's events: a press and release pumped together are seen one poll apart, the
// press where it happened; movements after it come with the next change of the buttons.
TEST_F(Kit, WindowClickPumpedAtOnceIsSeenDownThenUp) {
  gfx::detail::queue_mouse(10, 20, 0);
  gfx::detail::queue_mouse(11, 21, gfx::MOUSELEFTBUTTON);
  gfx::detail::queue_mouse(30, 31, gfx::MOUSELEFTBUTTON);  // dragged before the release
  gfx::detail::queue_mouse(32, 33, 0);
  gfx::detail::queue_mouse(40, 50, 0);
  ASSERT_TRUE(gfx::POLLMOUSEEVENT());
  EXPECT_EQ(gfx::GETMOUSEX(), 11);
  EXPECT_EQ(gfx::GETMOUSEY(), 21);
  EXPECT_EQ(gfx::GETMOUSEBUTTONS(), 1);
  ASSERT_TRUE(gfx::POLLMOUSEEVENT());
  EXPECT_EQ(gfx::GETMOUSEX(), 32);
  EXPECT_EQ(gfx::GETMOUSEBUTTONS(), 0);
  ASSERT_TRUE(gfx::POLLMOUSEEVENT());
  EXPECT_EQ(gfx::GETMOUSEX(), 40);
  EXPECT_EQ(gfx::GETMOUSEY(), 50);
  EXPECT_EQ(gfx::GETMOUSEBUTTONS(), 0);
}

// ---- time, sound, pace

TEST_F(Kit, BeepsAreRecorded) {
  const size_t n = gfx::beeps().size();
  gfx::SOUND(200, 90);
  gfx::SOUND(1000, 40);
  ASSERT_EQ(gfx::beeps().size(), n + 2);
  EXPECT_EQ(gfx::beeps()[n].hz, 200);
  EXPECT_EQ(gfx::beeps()[n].ms, 90);
  EXPECT_EQ(gfx::beeps()[n + 1].hz, 1000);
  gfx::DELAY(300);
}

TEST_F(Kit, PacingKeysHalveAndDoubleWithinLimits) {
  gfx::set_sweeps_per_second(1.0);
  EXPECT_TRUE(gfx::detail::take_pacing_key(gfx::detail::SCAN_F5));
  EXPECT_DOUBLE_EQ(gfx::sweeps_per_second(), 0.5);
  for (int i = 0; i < 10; ++i) gfx::detail::take_pacing_key(gfx::detail::SCAN_F5);
  EXPECT_DOUBLE_EQ(gfx::sweeps_per_second(), 0.125);
  for (int i = 0; i < 20; ++i) gfx::detail::take_pacing_key(gfx::detail::SCAN_F6);
  EXPECT_DOUBLE_EQ(gfx::sweeps_per_second(), 64.0);
  EXPECT_FALSE(gfx::detail::take_pacing_key(72));
  gfx::set_sweeps_per_second(1.0);
}

// ---- PNG

TEST_F(Kit, PngHoldsThePaletteColours) {
  gfx::SETBKCOLOR(9);
  gfx::CLEARDEVICE();
  gfx::PUTPIXEL(799, 599, 6);
  const std::string path = (std::filesystem::temp_directory_path() / "gfx_test_frame.png").string();
  ASSERT_TRUE(gfx::save_png(path));
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0) << image.message;
  image.format = PNG_FORMAT_RGB;
  ASSERT_EQ(image.width, static_cast<unsigned>(W));
  ASSERT_EQ(image.height, static_cast<unsigned>(H));
  std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0) << image.message;
  EXPECT_EQ(rgb[0], 132);
  EXPECT_EQ(rgb[1], 132);
  EXPECT_EQ(rgb[2], 252);
  const size_t last = (static_cast<size_t>(W) * H - 1) * 3;
  EXPECT_EQ(rgb[last], 168);
  EXPECT_EQ(rgb[last + 1], 84);
  EXPECT_EQ(rgb[last + 2], 0);
  std::filesystem::remove(path);
}

TEST_F(Kit, PngToAMissingFolderFails) {
  EXPECT_FALSE(gfx::save_png("/nonexistent-folder/frame.png"));
}

// ---- the window backend without a display

// Opens the window backend with no display anywhere: INITGRAPH must end the process.
void open_window_without_display() {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
  setenv("XDG_RUNTIME_DIR", "/nonexistent-runtime-dir", 1);
  gfx::Config config;
  config.backend = gfx::Backend::Window;
  gfx::configure(config);
  int driver = gfx::D4BIT, mode = gfx::MFULLSCR;
  gfx::INITGRAPH(driver, mode, "TELVIX");
  std::exit(0);
}

TEST(WindowDeathTest, InitGraphWithoutADisplayEndsWithCodeOne) {
  EXPECT_EXIT(open_window_without_display(), ::testing::ExitedWithCode(1), "TELVIX: cannot open the graphics window");
}

}  // namespace

// ---- drawing at the output's resolution

namespace {

using kit_test::device_px;
using kit_test::open_scaled;

// Lengths of the runs of colour c and of other colours along device row y from x1 to x2,
// starting with a run of c.
std::vector<int> runs_along_row(int y, int x1, int x2, int c) {
  std::vector<int> out;
  bool on = true;
  int n = 0;
  for (int x = x1; x <= x2; ++x) {
    if ((device_px(x, y) == c) == on) {
      ++n;
    } else {
      out.push_back(n);
      on = !on;
      n = 1;
    }
  }
  out.push_back(n);
  return out;
}

}  // namespace

TEST_F(Kit, AtScaleTwoGridLinesAreTwoPixelsWideAndTheirPatternTwiceAsLong) {
  open_scaled(2.0);
  int w = 0, h = 0;
  gfx::framebuffer_size(w, h);
  ASSERT_EQ(w, 1600);
  ASSERT_EQ(h, 1200);
  EXPECT_EQ(gfx::GETMAXX(), 799);
  gfx::SETCOLOR(9);
  gfx::SETLINESTYLE(gfx::USERBITLN, 0x2222, 1);  // as the plotter's grid draws
  gfx::LINE(10, 50, 329, 50);
  gfx::LINE(100, 60, 100, 379);
  // Across the lines: exactly the two device rows (columns) of canvas row 50 (column 100).
  for (int x = 20; x < 660; ++x) {
    if (device_px(x, 100) != 9) continue;
    EXPECT_EQ(device_px(x, 101), 9) << x;
    EXPECT_EQ(device_px(x, 99), 0) << x;
    EXPECT_EQ(device_px(x, 102), 0) << x;
  }
  for (int y = 120; y < 760; ++y) {
    if (device_px(200, y) != 9) continue;
    EXPECT_EQ(device_px(201, y), 9) << y;
    EXPECT_EQ(device_px(199, y), 0) << y;
    EXPECT_EQ(device_px(202, y), 0) << y;
  }
  // Along the line: the dash-dot-dot pattern with every bit two pixels long.
  constexpr uint16_t pattern = 0xFC90;
  std::vector<int> expected;
  bool on = true;
  int n = 0;
  for (int rep = 0; rep < 20; ++rep) {
    for (int bit = 15; bit >= 0; --bit) {
      const bool b = (pattern >> bit) & 1;
      if (b == on) {
        n += 2;
      } else {
        expected.push_back(n);
        on = b;
        n = 2;
      }
    }
  }
  expected.push_back(n);
  EXPECT_EQ(runs_along_row(100, 20, 659, 9), expected);
}

// A stroke of one canvas pixel covers the device pixels of its canvas row (column) whole:
// floor((k + 1) * scale) - floor(k * scale) of them, at least a pen, round(scale).
TEST_F(Kit, StrokesOfOneCanvasPixelCoverTheirRowOrColumnAtAnyScale) {
  // Widths of the runs of white along a device column (or row) of n pixels.
  auto white_runs = [](int n, auto at) {
    std::vector<int> out;
    int run = 0;
    for (int i = 0; i <= n; ++i) {
      if (i < n && at(i) == 15) {
        ++run;
      } else if (run > 0) {
        out.push_back(run);
        run = 0;
      }
    }
    return out;
  };
  for (const auto& [scale, pen] :
       {std::pair{1.8, 2}, std::pair{1.2, 1}, std::pair{1.333, 1}, std::pair{2.5, 3}, std::pair{3.0, 3}}) {
    const long long num = std::llround(scale * 1000);  // the headless scale, in thousandths
    auto widths = [&](int first, int limit) {
      std::vector<int> out;
      for (long long k = first; k < limit; k += 4) {
        const int block = static_cast<int>((k + 1) * num / 1000 - k * num / 1000);
        out.push_back(std::max(block, pen));
      }
      return out;
    };
    open_scaled(scale);
    int w = 0, h = 0;
    gfx::framebuffer_size(w, h);
    gfx::SETCOLOR(15);
    for (int k = 3; k < 600; k += 4) gfx::LINE(0, k, 799, k);  // 150 lines, 3 pixels apart
    for (int x : {0, 333, 799}) {
      const int dx = static_cast<int>(x * num / 1000);
      const std::vector<int> runs = white_runs(h, [&](int y) { return device_px(dx, y); });
      EXPECT_EQ(runs, widths(3, 600)) << "column " << dx << ", scale " << scale;
    }
    gfx::CLEARDEVICE();
    for (int k = 3; k < 800; k += 4) gfx::LINE(k, 0, k, 599);  // 200 lines
    for (int y : {0, 300, 599}) {
      const int dy = static_cast<int>(y * num / 1000);
      const std::vector<int> runs = white_runs(w, [&](int x) { return device_px(x, dy); });
      EXPECT_EQ(runs, widths(3, 800)) << "row " << dy << ", scale " << scale;
    }
  }
}

TEST_F(Kit, AtScaleTwoTextIsRenderedAtTwiceItsSizeNotBlownUp) {
  const std::string s = "Tensi\xA2n 30\xA7 Ud = 445 V";
  auto draw = [&] {
    gfx::SETCOLOR(15);
    gfx::SETTEXTSTYLE(gfx::SANSSERIFFONT, gfx::HORIZDIR, 2);
    gfx::OUTTEXTXY(20, 20, s);
  };
  draw();
  const int width1 = gfx::TEXTWIDTH(s);
  const std::set<Point> ink1 = ink();
  ASSERT_FALSE(ink1.empty());
  open_scaled(2.0);
  draw();
  EXPECT_EQ(gfx::TEXTWIDTH(s), width1);  // the layout stays in canvas pixels
  std::set<Point> ink2, blown_up;
  for (int y = 0; y < 1200; ++y)
    for (int x = 0; x < 1600; ++x)
      if (device_px(x, y) != 0) ink2.insert({x, y});
  for (const auto& [x, y] : ink1)
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) blown_up.insert({2 * x + i, 2 * y + j});
  EXPECT_NE(ink2, blown_up);
  // A blow-up fills whole 2x2 blocks; glyphs rendered at 2x have edges inside the blocks.
  std::set<Point> blocks, mixed;
  for (const auto& [x, y] : ink2) blocks.insert({x / 2, y / 2});
  for (const auto& [bx, by] : blocks) {
    int n = 0;
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) n += ink2.count({2 * bx + i, 2 * by + j}) ? 1 : 0;
    if (n < 4) mixed.insert({bx, by});
  }
  EXPECT_GT(mixed.size() * 5, blocks.size()) << mixed.size() << " of " << blocks.size() << " blocks";
  // And the text stands where the scale-1 text stood, twice as far from the corner.
  int x1 = 1 << 30, y1 = 1 << 30, x2 = -1, y2 = -1, u1 = 1 << 30, v1 = 1 << 30, u2 = -1, v2 = -1;
  for (const auto& [x, y] : ink1) x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
  for (const auto& [x, y] : ink2) u1 = std::min(u1, x), v1 = std::min(v1, y), u2 = std::max(u2, x), v2 = std::max(v2, y);
  EXPECT_NEAR(u1, 2 * x1, 3);
  EXPECT_NEAR(v1, 2 * y1, 3);
  EXPECT_NEAR(u2, 2 * x2 + 1, 4);
  EXPECT_NEAR(v2, 2 * y2 + 1, 4);
}

// A resized window: the framebuffer takes the new size with the canvas letterboxed in it,
// the picture is carried over, the program is asked once to repaint, and every device
// pixel of the canvas maps back to the canvas pixel whose block holds it.
TEST_F(Kit, AResizedWindowKeepsThePictureAsksForARepaintAndMapsTheMouseBack) {
  gfx::SETFILLSTYLE(gfx::SOLIDFILL, 12);
  gfx::BAR(100, 100, 300, 200);
  gfx::headless::resize_window(1920, 1080);  // scale 1080 / 600 = 9 / 5, bars of 240 columns
  int w = 0, h = 0;
  gfx::framebuffer_size(w, h);
  EXPECT_EQ(w, 1920);
  EXPECT_EQ(h, 1080);
  EXPECT_DOUBLE_EQ(gfx::display_scale(), 1.8);
  EXPECT_EQ(gfx::GETMAXX(), 799);
  EXPECT_TRUE(gfx::take_repaint());
  EXPECT_FALSE(gfx::take_repaint());
  EXPECT_EQ(gfx::GETPIXEL(200, 150), 12);
  EXPECT_EQ(device_px(240 + 360, 270), 12);  // canvas (200, 150)
  EXPECT_EQ(device_px(239, 540), 0);         // the letterbox
  auto dev = [](int x) { return 240 + x * 9 / 5; };
  for (int x = 0; x < 1920; ++x) {
    int lx = -1, ly = -1;
    const bool on = gfx::detail::device_to_logical(x, 539, lx, ly);
    ASSERT_EQ(on, x >= 240 && x < 240 + 1440) << x;
    if (!on) continue;
    EXPECT_TRUE(dev(lx) <= x && x < dev(lx + 1)) << x << " -> " << lx;
    EXPECT_EQ(ly, 299);  // device row 539 lies in the block of canvas row 299 (538..539)
  }
}

// An image taken before the window changed size is put back scaled to its canvas size: each
// device pixel takes the image's pixel nearest in proportion (here a 20 x 10 image of four
// colour bands, put at scale 9/5 over 36 x 18 device pixels).
TEST_F(Kit, AnImageOfAnotherScaleIsScaledToItsCanvasSize) {
  for (int x = 0; x < 20; ++x) {
    gfx::SETCOLOR(1 + x / 5);
    gfx::LINE(x, 0, x, 9);
  }
  std::vector<unsigned char> img(gfx::IMAGESIZE(0, 0, 19, 9));
  gfx::GETIMAGE(0, 0, 19, 9, img.data());
  gfx::headless::resize_window(1920, 1080);  // scale 9 / 5, the canvas from device column 240
  gfx::SETBKCOLOR(0);
  gfx::CLEARDEVICE();
  gfx::PUTIMAGE(100, 100, img.data(), gfx::COPYPUT);
  const int left = 240 + 100 * 9 / 5, top = 100 * 9 / 5;
  for (int dy = -1; dy <= 18; ++dy)
    for (int dx = -1; dx <= 36; ++dx) {
      const bool in = dx >= 0 && dx < 36 && dy >= 0 && dy < 18;
      const int want = in ? 1 + (dx * 20 / 36) / 5 : 0;  // source column dx * 20 / 36
      ASSERT_EQ(device_px(left + dx, top + dy), want) << dx << "," << dy;
    }
}
