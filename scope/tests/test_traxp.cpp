// Tests of the oscilloscope plotter, drawn on the headless canvas and checked by pixels.
#include "scope/traxp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <streambuf>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/horrores.h"
#include "gfx/graph.h"

namespace {

using namespace traxp;

struct Box {
  int x1 = std::numeric_limits<int>::max();
  int y1 = std::numeric_limits<int>::max();
  int x2 = std::numeric_limits<int>::min();
  int y2 = std::numeric_limits<int>::min();
  int count = 0;
  bool empty() const { return count == 0; }
};

// Opens a fresh headless canvas with the plotter's state at its start-up values.
class TraxpTest : public ::testing::Test {
 protected:
  void open(int w, int h) {
    TERMINEGR();
    gfx::configure(gfx::Config{gfx::Backend::Headless, w, h});
    width_ = w;
    height_ = h;
    ACTIVO = 0;
    GRIDX = 10;
    GRIDY = 8;
    QUITA = 12;
    COLORAUXILIAR = AZUL;
    COLORDEFFONDO = GRISCLARO;
    COLORDEFTRAZO = AZUL;
    T = 0.0;
    TINICIAL = 0.0;
    TFINAL = 100.0;
    INICIECANALES();
    INICIEGR();
    ASSERT_TRUE(ESTADO);
  }
  void TearDown() override { TERMINEGR(); }

  int px(int x, int y) const {
    return gfx::framebuffer()[static_cast<size_t>(y) * width_ + static_cast<size_t>(x)];
  }
  // Bounding box of the pixels of colour c within the rectangle (clipped to the canvas).
  Box ink(int color, int x1, int y1, int x2, int y2) const {
    Box b;
    for (int y = std::max(0, y1); y <= std::min(height_ - 1, y2); ++y) {
      for (int x = std::max(0, x1); x <= std::min(width_ - 1, x2); ++x) {
        if (px(x, y) != color) continue;
        b.x1 = std::min(b.x1, x);
        b.y1 = std::min(b.y1, y);
        b.x2 = std::max(b.x2, x);
        b.y2 = std::max(b.y2, y);
        ++b.count;
      }
    }
    return b;
  }
  Box ink_all(int color) const { return ink(color, 0, 0, width_ - 1, height_ - 1); }

  // Frame 0 of SUBPLOT(1, 1), with one unit per pixel in both directions: user x = column
  // and user y = rows above the bottom edge, both relative to the frame.
  const CUADRO& unit_frame() {
    SUBPLOT(1, 1);
    CUADRO& c = CANAL[0];
    c.X1 = 0.0;
    c.X2 = c.XP2 - c.XP1;
    c.Y1 = 0.0;
    c.Y2 = c.YP2 - c.YP1;
    return c;
  }

  int width_ = 0;
  int height_ = 0;
};

// ------------------------------------------------------------------ frame geometry
struct Frame {
  int x1, y1, x2, y2;
};
struct LayoutCase {
  int width, height, quita, kx, ky;
  std::vector<Frame> frames;  // in channel order
};

void PrintTo(const LayoutCase& lc, std::ostream* os) {
  *os << "SUBPLOT(" << lc.kx << ", " << lc.ky << ") QUITA " << lc.quita << " on " << lc.width << "x"
      << lc.height;
}

class LayoutTest : public TraxpTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutTest, FramesAndBordersLieWhereTheLayoutPutsThem) {
  const LayoutCase& lc = GetParam();
  open(lc.width, lc.height);
  QUITA = lc.quita;
  COLORAUXILIAR = ROJO;
  SUBPLOT(lc.kx, lc.ky);
  for (size_t n = 0; n < lc.frames.size(); ++n) {
    SCOPED_TRACE("channel " + std::to_string(n));
    const Frame& f = lc.frames[n];
    const CUADRO& c = CANAL[n];
    EXPECT_EQ(c.XP1, f.x1);
    EXPECT_EQ(c.YP1, f.y1);
    EXPECT_EQ(c.XP2, f.x2);
    EXPECT_EQ(c.YP2, f.y2);
    // The border, every pixel of it, in the auxiliary colour; nothing of it just outside
    // or just inside.
    for (int x = f.x1; x <= f.x2; ++x) {
      ASSERT_EQ(px(x, f.y1), ROJO) << "top edge at x " << x;
      ASSERT_EQ(px(x, f.y2), ROJO) << "bottom edge at x " << x;
      ASSERT_NE(px(x, f.y1 - 1), ROJO) << "above the top edge at x " << x;
      if (f.y2 + 1 < lc.height) {
        ASSERT_NE(px(x, f.y2 + 1), ROJO) << "below the bottom edge at x " << x;
      }
    }
    for (int y = f.y1; y <= f.y2; ++y) {
      ASSERT_EQ(px(f.x1, y), ROJO) << "left edge at y " << y;
      ASSERT_EQ(px(f.x2, y), ROJO) << "right edge at y " << y;
      ASSERT_NE(px(f.x1 - 1, y), ROJO) << "left of the left edge at y " << y;
      if (f.x2 + 1 < lc.width) {
        ASSERT_NE(px(f.x2 + 1, y), ROJO) << "right of the right edge at y " << y;
      }
    }
    Box inside = ink(ROJO, f.x1 + 1, f.y1 + 1, f.x2 - 1, f.y2 - 1);
    EXPECT_TRUE(inside.empty());
    EXPECT_EQ(px(f.x1 + 1, f.y1 + 1), GRISCLARO);
    // New frames get the time window over GRIDX divisions and 0..GRIDY upwards.
    EXPECT_DOUBLE_EQ(c.X1, TINICIAL);
    EXPECT_DOUBLE_EQ(c.X2, TFINAL);
    EXPECT_DOUBLE_EQ(c.Y1, 0.0);
    EXPECT_DOUBLE_EQ(c.Y2, GRIDY);
    EXPECT_EQ(c.COLOR, COLORDEFTRAZO);
    EXPECT_FALSE(c.INICIALIZADO);
  }
  // The last frame laid out is the current channel.
  EXPECT_EQ(ACTIVO, static_cast<int32_t>(lc.frames.size()) - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, LayoutTest,
    ::testing::Values(
        LayoutCase{1440, 1080, 5, 1, 3, {{20, 20, 1079, 349}, {20, 379, 1079, 708}, {20, 738, 1079, 1067}}},
        LayoutCase{1440, 1080, 5, 2, 2,
                   {{20, 20, 539, 529}, {20, 559, 539, 1068}, {559, 20, 1078, 529}, {559, 559, 1078, 1068}}},
        LayoutCase{1024, 768, 12, 1, 1, {{48, 48, 767, 743}}}));

TEST_F(TraxpTest, BorrecanalWithColourZeroGoesBackToTheFramesBackground) {
  // The simulations clear their frames with colour 0 at every sweep and draw some traces
  // in black: colour 0 means the background the frame was laid out with, so those traces
  // stay visible from the second sweep on.
  open(800, 600);
  SUBPLOT(1, 2);
  const CUADRO& c = CANAL[1];
  BORRECANAL(1, AMARILLO);
  BORRECANAL(1, NEGRO);
  const int inside = gfx::GETPIXEL(c.XP1 + 5, c.YP1 + 5);
  EXPECT_EQ(inside, c.FONDO);
  EXPECT_EQ(inside, GRISCLARO);
  DEFINACOLOR(1, NEGRO);
  TRAXP_T = 0.5 * (c.X1 + c.X2);
  TRAZO(1, 0.5 * (c.Y1 + c.Y2));
  EXPECT_EQ(gfx::GETPIXEL((c.XP1 + c.XP2) / 2, (c.YP1 + c.YP2) / 2), NEGRO);
}

TEST_F(TraxpTest, BorrecanalFillsTheFrameEdgesIncludedAndNothingElse) {
  open(800, 600);
  SUBPLOT(1, 2);
  BORRECANAL(1, AMARILLO);
  EXPECT_EQ(ACTIVO, 1);
  const CUADRO& c = CANAL[1];
  Box b = ink_all(AMARILLO);
  EXPECT_EQ(b.x1, c.XP1);
  EXPECT_EQ(b.y1, c.YP1);
  EXPECT_EQ(b.x2, c.XP2);
  EXPECT_EQ(b.y2, c.YP2);
  EXPECT_EQ(b.count, (c.XP2 - c.XP1 + 1) * (c.YP2 - c.YP1 + 1));
}

// ------------------------------------------------------------------ window
TEST_F(TraxpTest, IniciegrClearsToTheBackgroundAndSetsTheDrawingState) {
  TERMINEGR();
  gfx::configure(gfx::Config{gfx::Backend::Headless, 320, 200});
  width_ = 320;
  height_ = 200;
  COLORDEFFONDO = BLANCO;
  COLORDEFTRAZO = VERDE;
  INICIEGR();
  EXPECT_TRUE(ESTADO);
  EXPECT_TRUE(gfx::graph_open());
  EXPECT_EQ(ink_all(BLANCO).count, 320 * 200);
  EXPECT_EQ(gfx::GETCOLOR(), VERDE);
  EXPECT_EQ(gfx::GETBKCOLOR(), BLANCO);
  gfx::TextSettingsType ts;
  gfx::GETTEXTSETTINGS(ts);
  EXPECT_EQ(ts.font, gfx::SANSSERIFFONT);
  EXPECT_EQ(ts.direction, gfx::HORIZDIR);
  EXPECT_EQ(ts.charsize, 2);
  EXPECT_GT(ERF, 0.0);
}

TEST_F(TraxpTest, SecondIniciegrKeepsTheOpenWindowAndItsPicture) {
  open(320, 200);
  gfx::PUTPIXEL(10, 10, ROJO);
  INICIEGR();
  EXPECT_TRUE(gfx::graph_open());
  EXPECT_EQ(px(10, 10), ROJO) << "the second call must not clear the screen";
}

TEST_F(TraxpTest, TerminegrClosesOnceAndIsHarmlessWithoutWindow) {
  open(320, 200);
  TERMINEGR();
  EXPECT_FALSE(ESTADO);
  EXPECT_FALSE(gfx::graph_open());
  TERMINEGR();
  EXPECT_FALSE(ESTADO);
  EXPECT_FALSE(gfx::graph_open());
  // The window can be opened again afterwards.
  INICIEGR();
  EXPECT_TRUE(ESTADO);
  EXPECT_TRUE(gfx::graph_open());
}

TEST(TraxpNames, SecondNamesShareTheStorage) {
  TRAXP_T = 0.0123;
  TRAXP_TINICIAL = 0.001;
  TRAXP_TFINAL = 0.005;
  TRAXP_GRIDX = 24;
  TRAXP_GRIDY = 6;
  EXPECT_EQ(&TRAXP_T, &T);
  EXPECT_EQ(T, 0.0123);
  EXPECT_EQ(TINICIAL, 0.001);
  EXPECT_EQ(TFINAL, 0.005);
  EXPECT_EQ(GRIDX, 24);
  EXPECT_EQ(GRIDY, 6);
  GRIDX = 10;
  GRIDY = 8;
  TINICIAL = 0.0;
  TFINAL = 100.0;
}

// Reports, on standard error, whether the window was still open at the moment the
// first character of the console message was written.
class ProbeBuf : public std::streambuf {
 protected:
  int overflow(int c) override {
    if (!reported_) {
      reported_ = true;
      std::fprintf(stderr, "window open at message: %d\n", gfx::graph_open() ? 1 : 0);
    }
    return c == traits_type::eof() ? 0 : c;
  }

 private:
  bool reported_ = false;
};

void report_window_at_exit() {
  std::fprintf(stderr, "window open at exit: %d\n", gfx::graph_open() ? 1 : 0);
}

TEST(TraxpDeathTest, WindowIsClosedWhenTheProcessEnds) {
  EXPECT_EXIT(
      {
        // Registered before the plotter's hook, so it runs after it.
        std::atexit(report_window_at_exit);
        gfx::configure(gfx::Config{gfx::Backend::Headless, 320, 200});
        INICIEGR();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "window open at exit: 0");
}

TEST(TraxpDeathTest, FatalErrorClosesTheWindowBeforeItsMessage) {
  EXPECT_EXIT(
      {
        gfx::configure(gfx::Config{gfx::Backend::Headless, 320, 200});
        INICIEGR();
        static ProbeBuf probe;
        std::cout.rdbuf(&probe);
        std::cin.setstate(std::ios::eofbit);  // no wait for Enter
        horrores::ERROR("prueba");
      },
      ::testing::ExitedWithCode(1), "window open at message: 0");
}

TEST(TraxpDeathTest, WindowThatCannotOpenEndsWithExitCode1) {
  EXPECT_EXIT(
      {
        // No display of any kind: the window backend cannot open.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("SDL_VIDEODRIVER");
        gfx::configure(gfx::Config{gfx::Backend::Window, 320, 200, false});
        INICIEGR();
        std::exit(0);
      },
      ::testing::ExitedWithCode(1), "");
}

// ------------------------------------------------------------------ grids
TEST_F(TraxpTest, GridLinesAreThinStyle4LinesAndLeaveTheLineSettingsAsFound) {
  open(800, 600);
  GRIDX = 10;
  GRIDY = 8;
  const CUADRO& c = unit_frame();
  gfx::SETLINESTYLE(gfx::DASHEDLN, 0x1234, 3);
  gfx::SETCOLOR(VERDE);
  GRID();
  gfx::LineSettingsType ls;
  gfx::GETLINESETTINGS(ls);
  EXPECT_EQ(ls.linestyle, gfx::DASHEDLN);
  EXPECT_EQ(ls.upattern, 0x1234);
  EXPECT_EQ(ls.thickness, 3);
  EXPECT_EQ(gfx::GETCOLOR(), AZUL) << "the grid leaves the auxiliary colour as drawing colour";

  const double dx = (c.XP2 - c.XP1) / 10.0;
  const double dy = (c.YP2 - c.YP1) / 8.0;
  std::vector<int> rows;
  std::vector<int> cols;
  for (int k = 1; k < 8; ++k) rows.push_back(c.YP1 + static_cast<int>(k * dy));
  for (int k = 1; k < 10; ++k) cols.push_back(c.XP1 + static_cast<int>(k * dx));

  // Each grid line is the kit's line of style 4, pattern 2222 hex, one pixel thick, run
  // from the frame's top or left edge: reference lines drawn that way outside the frame
  // (same start, hence same pattern phase) show the same pixels.
  gfx::SETLINESTYLE(gfx::USERBITLN, 0x2222, 1);
  gfx::SETCOLOR(AZUL);
  const int ref_row = c.YP2 + 10;
  const int ref_col = c.XP2 + 10;
  gfx::LINE(c.XP1, ref_row, c.XP2, ref_row);
  gfx::LINE(ref_col, c.YP1, ref_col, c.YP2);
  for (int x = c.XP1 + 1; x < cols[0]; ++x) {
    ASSERT_EQ(px(x, rows[0]), px(x, ref_row)) << "horizontal grid line at x " << x;
  }
  for (int y = c.YP1 + 1; y < rows[0]; ++y) {
    ASSERT_EQ(px(cols[0], y), px(ref_col, y)) << "vertical grid line at y " << y;
  }
  // Both kinds of line are broken, in the auxiliary colour; between them no ink.
  for (int y : rows) {
    Box b = ink(AZUL, c.XP1 + 1, y, c.XP2 - 1, y);
    EXPECT_GT(b.count, (c.XP2 - c.XP1) / 8) << "row " << y;
    EXPECT_LT(b.count, c.XP2 - c.XP1 - 1) << "row " << y << " is solid";
    // Next to a horizontal line only the vertical lines leave ink.
    EXPECT_LE(ink(AZUL, c.XP1 + 1, y + 1, c.XP2 - 1, y + 1).count, 9) << "row " << y + 1;
  }
  for (int x : cols) {
    Box b = ink(AZUL, x, c.YP1 + 1, x, c.YP2 - 1);
    EXPECT_GT(b.count, (c.YP2 - c.YP1) / 8) << "column " << x;
    EXPECT_LT(b.count, c.YP2 - c.YP1 - 1) << "column " << x << " is solid";
    // Next to a vertical line only the horizontal lines leave ink.
    EXPECT_LE(ink(AZUL, x + 1, c.YP1 + 1, x + 1, c.YP2 - 1).count, 7) << "column " << x + 1;
  }
  EXPECT_EQ(ink(AZUL, c.XP1 + 1, rows[0] + 1, cols[0] - 1, rows[1] - 1).count, 0)
      << "ink inside a grid cell";
}

TEST_F(TraxpTest, GridUsesTheDivisionCountsOfTheMomentAndGridhorizontalOnlyRows) {
  open(800, 600);
  const CUADRO& c = unit_frame();
  GRIDY = 4;
  GRIDHORIZONTAL();
  GRIDY = 8;
  // Three horizontal lines, no vertical ones: ink in exactly three rows.
  int rows_with_ink = 0;
  for (int y = c.YP1 + 1; y < c.YP2; ++y) {
    if (!ink(AZUL, c.XP1 + 1, y, c.XP2 - 1, y).empty()) ++rows_with_ink;
  }
  EXPECT_EQ(rows_with_ink, 3);
  const double dy = (c.YP2 - c.YP1) / 4.0;
  EXPECT_FALSE(ink(AZUL, c.XP1 + 1, c.YP1 + static_cast<int>(2 * dy), c.XP2 - 1,
                   c.YP1 + static_cast<int>(2 * dy))
                   .empty());
}

// ------------------------------------------------------------------ zero marks
struct ZeroCase {
  int height;
  int ky;
};

void PrintTo(const ZeroCase& z, std::ostream* os) {
  *os << "SUBPLOT(1, " << z.ky << ") on height " << z.height;
}

class ZeroOnMiddleLine : public TraxpTest, public ::testing::WithParamInterface<ZeroCase> {};

TEST_P(ZeroOnMiddleLine, MarksAreCentredOnTheMiddleGridLine) {
  open(GetParam().height * 4 / 3, GetParam().height);
  QUITA = 5;
  GRIDX = 12;
  GRIDY = 10;
  SUBPLOT(1, GetParam().ky);
  const int last = GetParam().ky - 1;
  DEFINAY(last, -750.0, 150.0);
  const CUADRO& c = CANAL[last];
  EXPECT_DOUBLE_EQ(c.Y1, -750.0);
  EXPECT_DOUBLE_EQ(c.Y2, 750.0);
  GRIDHORIZONTAL();
  gfx::SETCOLOR(ROJO);
  LINEA0();

  // The grid rows, found by their ink; the middle one of nine.
  std::vector<int> grid_rows;
  for (int y = c.YP1 + 1; y < c.YP2; ++y) {
    if (ink(AZUL, c.XP1 + 1, y, c.XP2 - 1, y).count > (c.XP2 - c.XP1) / 8) grid_rows.push_back(y);
  }
  ASSERT_EQ(grid_rows.size(), 9u);
  const int middle = grid_rows[4];
  // 49 strokes of five pixels, centred on that row.
  Box marks = ink_all(ROJO);
  EXPECT_EQ(marks.count, 49 * 5);
  EXPECT_EQ(marks.y1, middle - 2);
  EXPECT_EQ(marks.y2, middle + 2);
  EXPECT_GT(marks.x1, c.XP1);
  EXPECT_LT(marks.x2, c.XP2);
}

INSTANTIATE_TEST_SUITE_P(Screens, ZeroOnMiddleLine,
                         ::testing::Values(ZeroCase{600, 3}, ZeroCase{768, 4}, ZeroCase{1080, 3},
                                           ZeroCase{1024, 2}, ZeroCase{900, 1}));

struct EdgeCase {
  const char* name;
  double y0;         // DEFINAY with one unit per division, GRIDY 8
  bool drawn;
  bool at_top;       // drawn around the top edge (else the bottom one)
};

void PrintTo(const EdgeCase& e, std::ostream* os) { *os << e.name; }

class ZeroAtEdges : public TraxpTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(ZeroAtEdges, MarksOnAnEdgeAreDrawnBeyondItNot) {
  const EdgeCase& e = GetParam();
  open(800, 600);
  SUBPLOT(1, 1);
  DEFINAY(0, e.y0, 1.0);
  const CUADRO& c = CANAL[0];
  gfx::SETCOLOR(ROJO);  // the marks take the drawing colour of the moment
  LINEA0();
  Box marks = ink_all(ROJO);
  if (!e.drawn) {
    EXPECT_TRUE(marks.empty()) << e.name;
    return;
  }
  const int edge = e.at_top ? c.YP1 : c.YP2;
  EXPECT_EQ(marks.count, 49 * 5) << e.name;
  EXPECT_EQ(marks.y1, edge - 2) << e.name;
  EXPECT_EQ(marks.y2, edge + 2) << e.name;
}

INSTANTIATE_TEST_SUITE_P(
    Levels, ZeroAtEdges,
    ::testing::Values(EdgeCase{"zero on the top edge", -8.0, true, true},
                      EdgeCase{"zero on the bottom edge", 0.0, true, false},
                      EdgeCase{"zero above the top edge", -9.0, false, false},
                      EdgeCase{"zero below the bottom edge", 0.5, false, false}),
    [](const ::testing::TestParamInfo<EdgeCase>& info) {
      std::string s = info.param.name;
      for (char& ch : s) {
        if (ch == ' ') ch = '_';
      }
      return s;
    });

// ------------------------------------------------------------------ traces
TEST_F(TraxpTest, TraceJoinsItsPointsInTheChannelColour) {
  open(800, 600);
  const CUADRO& c = unit_frame();
  DEFINACOLOR(0, ROJO);
  TRAZOXY(0, 100.0, 100.0);
  EXPECT_EQ(ACTIVO, 0);
  // The first point of a trace is a dot.
  EXPECT_EQ(ink_all(ROJO).count, 1);
  const int bottom = c.YP2 - c.YP1;
  EXPECT_EQ(px(c.XP1 + 100, c.YP1 + bottom - 100), ROJO);
  TRAZOXY(0, 300.0, 100.0);
  Box b = ink_all(ROJO);
  EXPECT_EQ(b.count, 201);
  EXPECT_EQ(b.x1, c.XP1 + 100);
  EXPECT_EQ(b.x2, c.XP1 + 300);
  // The plotter's time is the X of TRAZO; the second names reach it too.
  TRAXP_T = 400.0;
  TRAZO(0, 100.0);
  EXPECT_EQ(ink_all(ROJO).x2, c.XP1 + 400);
  // A lifted pen starts anew without a joining line.
  DESLIGUE(0);
  TRAZOXY(0, 100.0, 200.0);
  EXPECT_EQ(ink(ROJO, c.XP1, c.YP1 + bottom - 199, c.XP2, c.YP1 + bottom - 101).count, 0);
  EXPECT_EQ(px(c.XP1 + 100, c.YP1 + bottom - 200), ROJO);
}

struct ClipCase {
  const char* name;
  double x, y;  // the far point, drawn from the middle of the frame
  // Where the trace must stop: -1 left/top edge, 1 right/bottom edge, 0 the column or row
  // it started from, 2 not checked.
  int edge_x, edge_y;
};

void PrintTo(const ClipCase& k, std::ostream* os) { *os << k.name; }

class ClippedTrace : public TraxpTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(ClippedTrace, PointOutsideIsDrawnTowardTheEdgeAndClippedThere) {
  const ClipCase& k = GetParam();
  open(800, 600);
  const CUADRO& c = unit_frame();
  DEFINACOLOR(0, ROJO);
  const int w = c.XP2 - c.XP1;
  const int h = c.YP2 - c.YP1;
  TRAZOXY(0, w / 2, h / 2);
  TRAZOXY(0, k.x, k.y);
  Box b = ink_all(ROJO);
  // Nothing outside the frame, and the trace reaches the edge it heads for.
  EXPECT_GE(b.x1, c.XP1) << k.name;
  EXPECT_LE(b.x2, c.XP2) << k.name;
  EXPECT_GE(b.y1, c.YP1) << k.name;
  EXPECT_LE(b.y2, c.YP2) << k.name;
  if (k.edge_x < 0) {
    EXPECT_EQ(b.x1, c.XP1) << k.name;
  }
  if (k.edge_x == 1) {
    EXPECT_EQ(b.x2, c.XP2) << k.name;
  }
  if (k.edge_y < 0) {
    EXPECT_EQ(b.y1, c.YP1) << k.name;
  }
  if (k.edge_y == 1) {
    EXPECT_EQ(b.y2, c.YP2) << k.name;
  }
  if (k.edge_x == 0) {
    EXPECT_EQ(b.x1, c.XP1 + w / 2) << k.name;
    EXPECT_EQ(b.x2, c.XP1 + w / 2) << k.name;
  }
  if (k.edge_y == 0) {
    EXPECT_EQ(b.y1, c.YP2 - h / 2) << k.name;
    EXPECT_EQ(b.y2, c.YP2 - h / 2) << k.name;
  }
  // The next point inside joins from the clamped position: the pen stays usable.
  TRAZOXY(0, w / 2, h / 2);
  EXPECT_EQ(px(c.XP1 + w / 2, c.YP2 - h / 2), ROJO) << k.name;
}

constexpr double huge = 1e300;
constexpr double inf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Points, ClippedTrace,
    ::testing::Values(ClipCase{"above", 275.0, 2000.0, 0, -1},  // 275, 263: the middle of the 800x600 frame
                      ClipCase{"below", 275.0, -2000.0, 0, 1},
                      ClipCase{"far_above", 275.0, huge, 0, -1},
                      ClipCase{"far_right", huge, 263.0, 1, 0},
                      ClipCase{"far_left", -huge, 263.0, -1, 0},
                      ClipCase{"infinitely_below", 275.0, -inf, 0, 1},
                      ClipCase{"up_and_right", 1e9, 1e9, 2, -1}),
    [](const ::testing::TestParamInfo<ClipCase>& info) { return std::string(info.param.name); });

TEST_F(TraxpTest, ClippedTraceFollowsItsDirectionToTheEdge) {
  open(800, 600);
  const CUADRO& c = unit_frame();
  DEFINACOLOR(0, ROJO);
  // From (100, 100) toward (100 + 2000, 100 + 1000): slope 1/2, leaves through the right
  // edge at a height of 100 + (w - 100) / 2 above the bottom.
  const int w = c.XP2 - c.XP1;
  TRAZOXY(0, 100.0, 100.0);
  TRAZOXY(0, 2100.0, 1100.0);
  const int row = c.YP2 - (100 + (w - 100) / 2);
  Box at_edge = ink(ROJO, c.XP2, c.YP1, c.XP2, c.YP2);
  ASSERT_FALSE(at_edge.empty());
  EXPECT_NEAR(at_edge.y1, row, 1);
}

TEST_F(TraxpTest, PointWithoutPositionIsSkipped) {
  open(800, 600);
  const CUADRO& c = unit_frame();
  DEFINACOLOR(0, ROJO);
  TRAZOXY(0, 100.0, 100.0);
  const int before = ink_all(ROJO).count;
  TRAZOXY(0, std::nan(""), 50.0);
  TRAZOXY(0, 150.0, std::nan(""));
  EXPECT_EQ(ink_all(ROJO).count, before);
  // The pen stayed at the last real point.
  TRAZOXY(0, 200.0, 100.0);
  Box b = ink_all(ROJO);
  EXPECT_EQ(b.x1, c.XP1 + 100);
  EXPECT_EQ(b.x2, c.XP1 + 200);
  EXPECT_EQ(b.y1, b.y2);
}

TEST_F(TraxpTest, PuntoxIsTheLastColumnPuntoyTheRowTheSegmentStartedFrom) {
  open(800, 600);
  const CUADRO& c = unit_frame();
  const int h = c.YP2 - c.YP1;
  TRAZOXY(0, 50.7, 300.0);
  TRAZOXY(0, 120.2, 80.0);
  EXPECT_EQ(PUNTOX(), 120);
  EXPECT_EQ(PUNTOY(), h - 300);
  EXPECT_EQ(XPUNTO, 120);
  EXPECT_EQ(YPUNTO, h - 300);
  // Both are frame-relative: the drawn pixels sit there on the screen.
  EXPECT_EQ(px(c.XP1 + PUNTOX(), c.YP1 + h - 80), AZUL);
  EXPECT_EQ(px(c.XP1 + 50, c.YP1 + PUNTOY()), AZUL);
}

TEST_F(TraxpTest, TraceRestoresTheViewportItFound) {
  open(800, 600);
  unit_frame();
  gfx::SETVIEWPORT(10, 20, 300, 400, false);
  TRAZOXY(0, 10.0, 10.0);
  gfx::ViewPortType vp;
  gfx::GETVIEWSETTINGS(vp);
  EXPECT_EQ(vp.x1, 10);
  EXPECT_EQ(vp.y1, 20);
  EXPECT_EQ(vp.x2, 300);
  EXPECT_EQ(vp.y2, 400);
  EXPECT_FALSE(vp.clip);
}

// ------------------------------------------------------------------ superposed channels
TEST_F(TraxpTest, SuperposedChannelCopiedBeforeAnyPointStartsWithItsPenUp) {
  open(800, 600);
  const CUADRO& c = unit_frame();
  SUPERPONGA(3, 0);
  DEFINACOLOR(3, ROJO);
  EXPECT_EQ(CANAL[0].COLOR, AZUL) << "the copy has its own colour";
  TRAZOXY(3, 200.0, 150.0);
  EXPECT_EQ(ink_all(ROJO).count, 1);
  EXPECT_EQ(px(c.XP1 + 200, c.YP2 - 150), ROJO);
}

TEST_F(TraxpTest, SuperposedChannelCopiedMidTraceJoinsFromThePenPosition) {
  open(800, 600);
  const CUADRO& c = unit_frame();
  TRAZOXY(0, 100.0, 100.0);
  TRAZOXY(0, 200.0, 100.0);
  SUPERPONGA(3, 0);
  DEFINACOLOR(3, ROJO);
  TRAZOXY(3, 200.0, 300.0);
  // A red line rises from the blue trace's last point.
  Box red = ink_all(ROJO);
  EXPECT_EQ(red.x1, c.XP1 + 200);
  EXPECT_EQ(red.x2, c.XP1 + 200);
  EXPECT_EQ(red.y1, c.YP2 - 300);
  EXPECT_EQ(red.y2, c.YP2 - 100);
  // Its own scale afterwards: the copy's Y window changes, the original's does not.
  DEFINAY(3, -100.0, 50.0);
  EXPECT_DOUBLE_EQ(CANAL[3].Y1, -100.0);
  EXPECT_DOUBLE_EQ(CANAL[0].Y1, 0.0);
  EXPECT_EQ(ACTIVO, 3);
}

TEST_F(TraxpTest, DefinacolorLeavesTheCurrentChannel) {
  open(320, 200);
  ACTIVECANAL(5);
  DEFINACOLOR(2, ROJO);
  EXPECT_EQ(ACTIVO, 5);
  EXPECT_EQ(CANAL[2].COLOR, ROJO);
}

TEST_F(TraxpTest, IniciecanalesLiftsEveryPenAndClearsHolds) {
  open(320, 200);
  for (CUADRO& c : CANAL) {
    c.INICIALIZADO = true;
    c.HOLDSTATUS = true;
  }
  EXPECT_TRUE(CHANELHOLDSTATUS(NCANALESMAX));
  INICIECANALES();
  for (int32_t k = 0; k <= NCANALESMAX; ++k) {
    EXPECT_FALSE(CANAL[k].INICIALIZADO) << k;
    EXPECT_FALSE(CHANELHOLDSTATUS(k)) << k;
  }
}

// ------------------------------------------------------------------ observers
struct Seen {
  std::vector<std::tuple<int32_t, double, double, int>> points;  // with the pixel then
  std::vector<std::pair<int32_t, int>> cleared;                  // with a pixel inside then
  int probe_x = 0, probe_y = 0;
};
Seen seen;

TEST_F(TraxpTest, ObserversSeePointsAndClearsBeforeTheyAreDrawn) {
  open(800, 600);
  const CUADRO& c = unit_frame();
  seen = Seen{};
  seen.probe_x = c.XP1 + 10;
  seen.probe_y = c.YP2 - 20;
  OBSERVADOR_TRAZO = [](int32_t n, double x, double y) {
    seen.points.emplace_back(n, x, y, gfx::framebuffer()[seen.probe_y * 800 + seen.probe_x]);
  };
  OBSERVADOR_BORRADO = [](int32_t k) {
    seen.cleared.emplace_back(k, gfx::framebuffer()[seen.probe_y * 800 + seen.probe_x]);
  };
  DEFINACOLOR(0, ROJO);
  TRAXP_T = 10.0;
  TRAZO(0, 20.0);
  TRAXP_T = 30.0;
  TRAZO(0, 40.0);
  TRAZOXY(0, 35.0, 45.0);  // bars and other direct points are not traces of the sweep
  BORRECANAL(0, AMARILLO);
  OBSERVADOR_TRAZO = nullptr;
  OBSERVADOR_BORRADO = nullptr;
  TRAZOXY(0, 50.0, 60.0);
  ASSERT_EQ(seen.points.size(), 2u);
  EXPECT_EQ(seen.points[0], std::make_tuple(0, 10.0, 20.0, static_cast<int>(GRISCLARO)));
  EXPECT_EQ(seen.points[1], std::make_tuple(0, 30.0, 40.0, static_cast<int>(ROJO)));
  ASSERT_EQ(seen.cleared.size(), 1u);
  EXPECT_EQ(seen.cleared[0], std::make_pair(0, static_cast<int>(ROJO)));
}

// ------------------------------------------------------------------ texts
TEST_F(TraxpTest, TitleStandsAboveTheFrameFromItsLeftEdge) {
  open(800, 600);
  SUBPLOT(1, 2);
  ACTIVECANAL(1);
  const CUADRO& c = CANAL[1];
  gfx::SETTEXTSTYLE(gfx::DEFAULTFONT, gfx::HORIZDIR, 1);
  gfx::SETTEXTJUSTIFY(gfx::CENTERTEXT, gfx::TOPTEXT);
  gfx::SETCOLOR(ROJO);
  TITULO("Hola mundo");
  Box t = ink_all(ROJO);
  ASSERT_FALSE(t.empty());
  EXPECT_LE(t.y2, c.YP1 - 2);
  EXPECT_GE(t.y1, c.YP1 - 2 - 20) << "about 16 pixels of type";
  EXPECT_GE(t.y2 - t.y1, 7);  // capitals of size-2 type
  EXPECT_GE(t.x1, c.XP1 + 2);
  EXPECT_LE(t.x1, c.XP1 + 5);
  EXPECT_GT(t.x2, t.x1 + 40);
  gfx::TextSettingsType ts;
  gfx::GETTEXTSETTINGS(ts);
  EXPECT_EQ(ts.font, gfx::SANSSERIFFONT) << "the title's style stays in force";
  EXPECT_EQ(ts.charsize, 2);
  EXPECT_EQ(ts.horiz, gfx::CENTERTEXT) << "justification restored";
  EXPECT_EQ(ts.vert, gfx::TOPTEXT);
}

TEST_F(TraxpTest, XlabelHangsBelowTheFrame) {
  open(800, 600);
  SUBPLOT(1, 2);
  ACTIVECANAL(0);
  const CUADRO& c = CANAL[0];
  gfx::SETCOLOR(ROJO);
  XLABEL("Hola");
  Box t = ink_all(ROJO);
  ASSERT_FALSE(t.empty());
  EXPECT_GE(t.y1, c.YP2 + 2);
  EXPECT_LE(t.y1, c.YP2 + 8);
  EXPECT_GE(t.x1, c.XP1 + 2);
  EXPECT_LE(t.x1, c.XP1 + 5);
  gfx::TextSettingsType ts;
  gfx::GETTEXTSETTINGS(ts);
  EXPECT_EQ(ts.horiz, gfx::LEFTTEXT);
  EXPECT_EQ(ts.vert, gfx::TOPTEXT);
}

TEST_F(TraxpTest, YlabelRisesAlongTheOutsideOfTheLeftEdge) {
  open(800, 600);
  SUBPLOT(1, 1);
  const CUADRO& c = CANAL[0];
  gfx::SETTEXTJUSTIFY(gfx::RIGHTTEXT, gfx::BASELINETEXT);
  gfx::SETCOLOR(ROJO);
  YLABEL("Tension de salida");
  Box t = ink_all(ROJO);
  ASSERT_FALSE(t.empty());
  EXPECT_LE(t.x2, c.XP1 - 2) << "left of the frame";
  EXPECT_GE(t.x1, c.XP1 - 2 - 24);
  EXPECT_LE(t.y2, c.YP2 - 2) << "starting at the bottom corner";
  EXPECT_GE(t.y2, c.YP2 - 8);
  EXPECT_GT(t.y2 - t.y1, 4 * (t.x2 - t.x1)) << "reads upwards";
  gfx::TextSettingsType ts;
  gfx::GETTEXTSETTINGS(ts);
  EXPECT_EQ(ts.direction, gfx::HORIZDIR) << "style restored";
  EXPECT_EQ(ts.horiz, gfx::RIGHTTEXT) << "justification restored";
  EXPECT_EQ(ts.vert, gfx::BASELINETEXT);
}

TEST_F(TraxpTest, TextsAreCutTo255Characters) {
  open(2400, 600);
  SUBPLOT(1, 1);
  gfx::SETTEXTSTYLE(gfx::DEFAULTFONT, gfx::HORIZDIR, 1);
  gfx::SETCOLOR(ROJO);
  // 255 dots and then 'M's: the 'M's are cut away. The canvas is wide enough to show the
  // whole uncut text.
  const std::string dots(255, '.');
  ASSERT_LT(CANAL[0].XP1 + 2 + gfx::TEXTWIDTH(dots + "MMMM"), width_);
  XLABEL(dots);
  const std::vector<uint8_t> only_dots = gfx::framebuffer();
  gfx::SETFILLSTYLE(gfx::SOLIDFILL, GRISCLARO);
  gfx::BAR(0, 0, width_ - 1, height_ - 1);
  SUBPLOT(1, 1);
  gfx::SETCOLOR(ROJO);
  XLABEL(dots + "MMMM");
  EXPECT_TRUE(gfx::framebuffer() == only_dots);
  EXPECT_GE(ink_all(ROJO).count, 255) << "every dot drawn";
}

}  // namespace
