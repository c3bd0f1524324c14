// graph_test - the kit on its headless backend, checked by the pixels it leaves in the
// framebuffer: line styles, clipping, thickness, arcs, bars, ellipses, viewports, images,
// the keyboard queue, the mouse state, beeps, PNG files and the fatal paths.
#include "gfx/graph.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <utility>
#include <vector>

#include "gfx/backend.h"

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
