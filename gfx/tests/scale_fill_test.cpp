// scale_fill_test - areas filled stroke by stroke stay filled on a framebuffer of any
// scale: the device pixels of every canvas pixel a stroke covers are all drawn, whether the
// scale puts one or two device pixels under a canvas column (1.2, 1.28, 1.333) or not
// (1.6, 2). And circles and arcs as thick as the lines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gfx/graph.h"
#include "gfx/tests/scaled_canvas.h"

namespace {

using kit_test::device_px;

// The device pixels of canvas column (row) v at the headless scale s, given in
// thousandths: floor(v * s) up to, not including, floor((v + 1) * s).
struct Block {
  long long first, end;
};
Block block(long long v, long long thousandths) { return {v * thousandths / 1000, (v + 1) * thousandths / 1000}; }

// Device pixels of the canvas rectangle [x1, x2] x [y1, y2] (inclusive) not in colour c.
long long holes(int x1, int y1, int x2, int y2, long long thousandths, int c) {
  long long n = 0;
  for (long long y = block(y1, thousandths).first; y < block(y2, thousandths).end; ++y)
    for (long long x = block(x1, thousandths).first; x < block(x2, thousandths).end; ++x)
      if (device_px(static_cast<int>(x), static_cast<int>(y)) != c) ++n;
  return n;
}

const double SCALES[] = {1.0, 1.2, 1.28, 1.333, 1.6, 2.0};

// The plotter's fills: at every step a stroke from the trace's value down to its baseline
// and, from there, a segment on to the next step's value, 2000 steps over 720 columns (as
// a sweep of 20 ms at 10 us across a frame), in a viewport as the plotter draws. The value
// follows a half sine, so strokes of every length meet. Every device pixel under every
// canvas pixel between the baseline and the value at that column must be drawn.
TEST(ScaleFill, VerticalStrokesPerStepFillTheirAreaAtEveryScale) {
  for (const double s : SCALES) {
    kit_test::open_scaled(s);
    const long long k = std::llround(s * 1000);
    constexpr int left = 48, top = 100, right = 767, bottom = 400, base = 280;
    gfx::SETVIEWPORT(left, top, right, bottom, true);
    gfx::SETCOLOR(1);
    std::vector<std::pair<int, int>> span(right - left + 1, {base - top, base - top});  // per column
    int px = 0, py = base - top;
    for (int i = 0; i < 2000; ++i) {
      const int x = i * (right - left) / 1999;
      const int y = static_cast<int>(std::lround(40 + 100 * std::fabs(std::sin(i * 0.0047))));
      gfx::LINE(px, py, x, y);
      gfx::LINE(x, y, x, base - top);
      span[x].first = std::min(span[x].first, y);
      span[x].second = std::max(span[x].second, y);
      px = x;
      py = base - top;
    }
    long long missing = 0;
    for (int x = 0; x <= right - left; ++x)
      missing += holes(left + x, top + span[x].first, left + x, top + span[x].second, k, 1);
    EXPECT_EQ(missing, 0) << "scale " << s;
  }
}

// The same with strokes across: a box filled row by row (as the cursor's box is), and the
// thyristor lanes' kind of block, a run of vertical strokes of one height.
TEST(ScaleFill, RowsAndBlocksOfStrokesFillTheirRectangleAtEveryScale) {
  for (const double s : SCALES) {
    kit_test::open_scaled(s);
    const long long k = std::llround(s * 1000);
    gfx::SETCOLOR(14);
    for (int y = 101; y <= 163; ++y) gfx::LINE(203, y, 371, y);
    EXPECT_EQ(holes(203, 101, 371, 163, k, 14), 0) << "rows, scale " << s;
    gfx::SETCOLOR(12);
    for (int x = 411; x <= 590; ++x) gfx::LINE(x, 311, x, 333);
    EXPECT_EQ(holes(411, 311, 590, 333, k, 12), 0) << "columns, scale " << s;
    // A thick stroke (3 canvas pixels) is solid across, at its device width.
    gfx::SETLINESTYLE(gfx::SOLIDLN, 0, gfx::THICKWIDTH);
    gfx::SETCOLOR(10);
    gfx::LINE(100, 500, 700, 500);
    gfx::LINE(50, 420, 50, 580);
    gfx::SETLINESTYLE(gfx::SOLIDLN, 0, 1);
    EXPECT_EQ(holes(100, 499, 700, 501, k, 10), 0) << "thick across, scale " << s;
    EXPECT_EQ(holes(49, 420, 51, 580, k, 10), 0) << "thick down, scale " << s;
  }
}

// A slanted line stays a pen wide: at 1.333 (pen 1) a line at 45 degrees has one device
// pixel per device column between its ends' footprints.
TEST(ScaleFill, SlantedLinesKeepOnePenWidth) {
  kit_test::open_scaled(1.333);
  gfx::SETCOLOR(15);
  gfx::LINE(100, 100, 300, 300);
  const Block a = block(100, 1333), b = block(300, 1333);
  for (long long x = a.first; x < b.end; ++x) {
    int n = 0;
    for (long long y = a.first; y < b.end; ++y) n += device_px(static_cast<int>(x), static_cast<int>(y)) == 15;
    EXPECT_EQ(n, 1) << "device column " << x;
  }
}

// Circles and arcs honour the line thickness as lines do: at thickness 3 every device
// pixel whose centre lies within 1.5 of the radius (times the scale) is drawn, and nothing
// beyond 2; at thickness 1 the ring stays one pen wide.
TEST(ScaleFill, ThickCirclesAndArcsAreThreePixelsWide) {
  struct Case {
    double scale;
    int thickness;
    bool arc;  // the upper half (0 to 180 degrees), else the whole circle
  };
  const Case cases[] = {{1.0, 3, true}, {1.0, 3, false}, {2.0, 3, true}, {1.333, 3, false}, {1.6, 1, false}};
  for (const Case& c : cases) {
    kit_test::open_scaled(c.scale);
    const long long k = std::llround(c.scale * 1000);
    const double s = k / 1000.0;
    gfx::SETCOLOR(9);
    gfx::SETLINESTYLE(gfx::SOLIDLN, 0, c.thickness);
    constexpr int cx = 300, cy = 300, r = 60;
    if (c.arc) gfx::ARC(cx, cy, 0, 180, r);
    else gfx::CIRCLE(cx, cy, r);
    gfx::SETLINESTYLE(gfx::SOLIDLN, 0, 1);
    // The centre's device position: the middle of its footprint.
    const Block bx = block(cx, k);
    const double pen = std::max(1.0, std::round(s));
    const double dcx = (bx.first + std::max<double>(bx.end - 1, bx.first + pen - 1)) / 2.0;
    const double half = c.thickness == 1 ? pen / 2.0 : std::round(c.thickness * s) / 2.0;
    const double radius = r * s;
    long long missing = 0, stray = 0, drawn = 0;
    for (long long y = static_cast<long long>(dcx - radius - 8); y <= dcx + radius + 8; ++y)
      for (long long x = static_cast<long long>(dcx - radius - 8); x <= dcx + radius + 8; ++x) {
        const double d = std::hypot(x - dcx, y - dcx);
        const bool upper = y < dcx - 0.5;  // clear of the arc's ends on the axis
        const bool on = device_px(static_cast<int>(x), static_cast<int>(y)) == 9;
        drawn += on;
        if (d <= radius + half - 0.01 && d >= radius - half + 0.01 && (!c.arc || upper)) missing += !on;
        if (d > radius + half + 0.01 || d < radius - half - 0.01 || (c.arc && y > dcx + 0.5)) stray += on;
      }
    EXPECT_EQ(missing, 0) << "scale " << c.scale << " thickness " << c.thickness << (c.arc ? " arc" : " circle");
    EXPECT_EQ(stray, 0) << "scale " << c.scale << " thickness " << c.thickness << (c.arc ? " arc" : " circle");
    // The ring's area is its width times its length (2 pi r, or pi r for the half).
    const double area = 2 * half * (c.arc ? 3.14159265 : 2 * 3.14159265) * radius;
    EXPECT_NEAR(drawn, area, 0.08 * area) << "scale " << c.scale << " thickness " << c.thickness;
  }
}

}  // namespace
