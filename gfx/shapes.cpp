// shapes - lines, rectangles, bars, pixels, circles, arcs and filled ellipses, drawn into
// the framebuffer with the classic kit's rules (both end points of a line drawn, bars
// inclusive of both corners, viewport-relative coordinates, clipping).
//
// Lines are clipped once per call: the range of steps that falls in the clip rectangle is
// computed exactly from the line's own rounding, so a clipped line has the same pixels (and
// the same pattern phase) as the visible part of the unclipped one, and the inner loop
// tests nothing but the pattern bit.
//
// Above scale 1 a line runs over the footprints of its end points; a horizontal or vertical
// one covers its rows' (columns') footprints across, a slanted one is a pen wide (round(scale)
// copies side by side), and its pattern is stretched by the scale; circles, arcs and
// ellipses are rasterized at device resolution; bars and pixels fill their footprints.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "gfx/canvas.h"
#include "gfx/graph.h"

namespace gfx {

using detail::canvas;
using detail::Clip;

namespace {

using i64 = long long;
using i128 = __int128;

// q = floor((a * b + c) / d) and r = (a * b + c) - q * d for d > 0: in 64 bits when the
// product cannot overflow them (every line on and near the canvas), in 128 only for lines
// whose ends lie far outside it.
void floor_muldiv(i64 a, i64 b, i64 c, i64 d, i64& q, i64& r) {
  constexpr i64 small = i64{1} << 30;
  if (a > -small && a < small && b > -small && b < small && c > -small && c < small) {
    const i64 v = a * b + c;
    q = v / d;
    r = v % d;
  } else {
    const i128 v = i128(a) * b + c;
    q = static_cast<i64>(v / d);
    r = static_cast<i64>(v % d);
  }
  if (r < 0) {
    --q;
    r += d;
  }
}
// ceil((a * b + c) / d) for d > 0.
i64 ceil_muldiv(i64 a, i64 b, i64 c, i64 d) {
  i64 q = 0, r = 0;
  floor_muldiv(-a, b, -c, d, q, r);
  return -q;
}

// One line of one pixel width. Step i (0 .. n along the major axis) puts its pixel at
// minor offset m(i) = floor((2·i·dm + n) / 2n), the nearest to the exact line, halves
// rounded away from the start. Patterned lines take bit 15 of the pattern for step 0,
// bit 14 for step 1, and so on, repeating every 16 pixels; above scale 1 each bit covers
// `scale` device pixels (step i shows bit floor(i · den / num)), counted without division.
// Kept out of line: inlined into the set-up, its loop lost its registers to the stack.
// Copies klo..khi (Band; else the one copy 0) put their pixels that many rows (columns)
// further across the major axis at every step.
template <bool XMajor, bool Patterned, bool Xor, bool Band>
[[gnu::noinline]] void line_steps(i64 a1, i64 b1, i64 n, i64 dm, int s_major, int s_minor, i64 ilo, i64 ihi,
                uint8_t colour, uint16_t bits, int klo, int khi) {
  const i64 pnum = canvas.num, pden = canvas.den;
  const i64 two_n = 2 * n;
  i64 q = 0, rem = n;
  if (dm != 0 && ilo != 0) floor_muldiv(2 * ilo, dm, n, two_n, q, rem);
  i64 pq = 0, pr = 0;  // pattern bit index of step i and its remainder: i * den = pq * num + pr
  if (Patterned) {
    pq = ilo * pden / pnum;
    pr = ilo * pden % pnum;
  }
  const i64 major = a1 + s_major * ilo;
  const i64 minor = b1 + s_minor * q;
  const i64 width = canvas.fb_width;
  // The pixel's index in the framebuffer, moved by a step along each axis.
  i64 at = XMajor ? minor * width + major : major * width + minor;
  const i64 step_major = XMajor ? s_major : s_major * width;
  const i64 step_minor = XMajor ? s_minor * width : s_minor;
  const i64 two_dm = 2 * dm;
  const i64 across = XMajor ? width : 1;
  uint8_t* const base = canvas.pixels.data();
  for (i64 i = ilo; i <= ihi; ++i) {
    if (!Patterned || (bits & (0x8000u >> (pq & 15)))) {
      if constexpr (Band) {
        for (int k = klo; k <= khi; ++k) {
          uint8_t& p = base[at + k * across];
          p = Xor ? static_cast<uint8_t>((p ^ colour) & 15) : colour;
        }
      } else {
        uint8_t& p = base[at];
        p = Xor ? static_cast<uint8_t>((p ^ colour) & 15) : colour;
      }
    }
    if (Patterned) {
      pr += pden;
      while (pr >= pnum) {
        pr -= pnum;
        ++pq;
      }
    }
    at += step_major;
    rem += two_dm;  // stays below two_n when dm is 0 (it starts at n)
    if (rem >= two_n) {
      rem -= two_n;
      at += step_minor;
    }
  }
}

// line_steps for one copy or for a band of them.
template <bool XMajor, bool Patterned, bool Xor>
void steps_of(i64 a1, i64 b1, i64 n, i64 dm, int s_major, int s_minor, i64 ilo, i64 ihi, uint8_t colour,
              uint16_t bits, int klo, int khi) {
  if (klo == 0 && khi == 0) {
    line_steps<XMajor, Patterned, Xor, false>(a1, b1, n, dm, s_major, s_minor, ilo, ihi, colour, bits, 0, 0);
  } else {
    line_steps<XMajor, Patterned, Xor, true>(a1, b1, n, dm, s_major, s_minor, ilo, ihi, colour, bits, klo, khi);
  }
}

// line_steps for the kind of line: along x or y, patterned or solid, xor or copy.
void steps_of_kind(bool xmajor, bool patterned, bool xor_mode, i64 a1, i64 b1, i64 n, i64 dm, int s_major,
                   int s_minor, i64 ilo, i64 ihi, uint8_t colour, uint16_t bits, int klo, int khi) {
  const int kind = (xmajor ? 4 : 0) | (patterned ? 2 : 0) | (xor_mode ? 1 : 0);
  switch (kind) {
    case 0: steps_of<false, false, false>(a1, b1, n, dm, s_major, s_minor, ilo, ihi, colour, bits, klo, khi); break;
    case 1: steps_of<false, false, true>(a1, b1, n, dm, s_major, s_minor, ilo, ihi, colour, bits, klo, khi); break;
    case 2: steps_of<false, true, false>(a1, b1, n, dm, s_major, s_minor, ilo, ihi, colour, bits, klo, khi); break;
    case 3: steps_of<false, true, true>(a1, b1, n, dm, s_major, s_minor, ilo, ihi, colour, bits, klo, khi); break;
    case 4: steps_of<true, false, false>(a1, b1, n, dm, s_major, s_minor, ilo, ihi, colour, bits, klo, khi); break;
    case 5: steps_of<true, false, true>(a1, b1, n, dm, s_major, s_minor, ilo, ihi, colour, bits, klo, khi); break;
    case 6: steps_of<true, true, false>(a1, b1, n, dm, s_major, s_minor, ilo, ihi, colour, bits, klo, khi); break;
    default: steps_of<true, true, true>(a1, b1, n, dm, s_major, s_minor, ilo, ihi, colour, bits, klo, khi); break;
  }
}

// Draws (x1, y1)-(x2, y2), absolute coordinates, into the clip rectangle.
void raster_line(i64 x1, i64 y1, i64 x2, i64 y2, uint8_t colour, uint16_t bits, bool xor_mode) {
  const Clip& clip = canvas.clip;
  if (clip.x1 > clip.x2 || clip.y1 > clip.y2) return;
  const bool patterned = bits != 0xFFFF;
  // Solid horizontal and vertical lines in copy mode: the common case of frames and bars.
  if (!patterned && !xor_mode && y1 == y2) {
    if (y1 < clip.y1 || y1 > clip.y2) return;
    const i64 lo = std::max<i64>(std::min(x1, x2), clip.x1), hi = std::min<i64>(std::max(x1, x2), clip.x2);
    if (lo <= hi) {
      std::memset(detail::pixel_row(static_cast<int>(y1)) + lo, colour, static_cast<std::size_t>(hi - lo + 1));
      detail::touch(Clip{static_cast<int>(lo), static_cast<int>(y1), static_cast<int>(hi), static_cast<int>(y1)});
    }
    return;
  }
  const i64 dx = x2 - x1, dy = y2 - y1;
  const i64 adx = std::llabs(dx), ady = std::llabs(dy);
  const bool xmajor = adx >= ady;
  const i64 n = xmajor ? adx : ady, dm = xmajor ? ady : adx;
  const int s_major = (xmajor ? dx : dy) < 0 ? -1 : 1;
  const int s_minor = (xmajor ? dy : dx) < 0 ? -1 : 1;
  const i64 a1 = xmajor ? x1 : y1, b1 = xmajor ? y1 : x1;
  const i64 major_lo = xmajor ? clip.x1 : clip.y1, major_hi = xmajor ? clip.x2 : clip.y2;
  const i64 minor_lo = xmajor ? clip.y1 : clip.x1, minor_hi = xmajor ? clip.y2 : clip.x2;
  // Steps whose major coordinate is inside.
  i64 ilo = std::max<i64>(s_major > 0 ? major_lo - a1 : a1 - major_hi, 0);
  i64 ihi = std::min<i64>(s_major > 0 ? major_hi - a1 : a1 - major_lo, n);
  // Minor offsets that are inside, turned into steps (m(i) never decreases).
  const i64 mlo = s_minor > 0 ? minor_lo - b1 : b1 - minor_hi;
  const i64 mhi = s_minor > 0 ? minor_hi - b1 : b1 - minor_lo;
  if (mhi < 0 || mlo > dm) return;
  if (dm > 0) {
    if (mlo > 0) ilo = std::max<i64>(ilo, ceil_muldiv(2 * mlo - 1, n, 0, 2 * dm));
    if (mhi < dm) ihi = std::min<i64>(ihi, ceil_muldiv(2 * mhi + 1, n, 0, 2 * dm) - 1);
  }
  if (ilo > ihi) return;
  if (canvas.track_damage) {
    const Clip whole{static_cast<int>(std::min(x1, x2)), static_cast<int>(std::min(y1, y2)),
                     static_cast<int>(std::max(x1, x2)), static_cast<int>(std::max(y1, y2))};
    detail::touch(detail::intersect(whole, clip));
  }
  steps_of_kind(xmajor, patterned, xor_mode, a1, b1, n, dm, s_major, s_minor, ilo, ihi, colour, bits, 0, 0);
}

// A thick line at scale 1 whose copies (minor offsets klo..khi across its major axis) all lie
// inside the clip rectangle: one set-up, every copy's pixel at each step. False, with nothing
// drawn, when a copy would be clipped (the copies are then drawn one by one).
bool raster_band(i64 x1, i64 y1, i64 x2, i64 y2, int klo, int khi, uint8_t colour, uint16_t bits, bool xor_mode) {
  const Clip& clip = canvas.clip;
  const bool xmajor = std::llabs(x2 - x1) >= std::llabs(y2 - y1);
  const i64 bx1 = std::min(x1, x2) + (xmajor ? 0 : klo), bx2 = std::max(x1, x2) + (xmajor ? 0 : khi);
  const i64 by1 = std::min(y1, y2) + (xmajor ? klo : 0), by2 = std::max(y1, y2) + (xmajor ? khi : 0);
  if (bx1 < clip.x1 || bx2 > clip.x2 || by1 < clip.y1 || by2 > clip.y2) return false;
  const i64 dx = x2 - x1, dy = y2 - y1;
  const i64 n = xmajor ? std::llabs(dx) : std::llabs(dy), dm = xmajor ? std::llabs(dy) : std::llabs(dx);
  const int s_major = (xmajor ? dx : dy) < 0 ? -1 : 1;
  const int s_minor = (xmajor ? dy : dx) < 0 ? -1 : 1;
  detail::touch(Clip{static_cast<int>(bx1), static_cast<int>(by1), static_cast<int>(bx2), static_cast<int>(by2)});
  steps_of_kind(xmajor, bits != 0xFFFF, xor_mode, xmajor ? x1 : y1, xmajor ? y1 : x1, n, dm, s_major, s_minor, 0, n,
                colour, bits, klo, khi);
  return true;
}

uint8_t fill_colour() { return canvas.fillpattern == 0 ? canvas.bkcolor : canvas.fillcolor; }

// Rows of K device pixels from column x, rows y1..y2: stores of a known size, no call per row.
template <std::size_t K>
void fill_narrow(int x, int y1, int y2, uint8_t colour) {
  uint8_t run[K];
  std::memset(run, colour, K);
  for (int y = y1; y <= y2; ++y) std::memcpy(detail::pixel_row(y) + x, run, K);
}

// Fills the inclusive device rectangle, clipped. A narrow one (a vertical stroke, thick or
// not) is written with stores of its width down its rows.
void fill_device_rect(Clip r, uint8_t colour) {
  r = detail::intersect(r, canvas.clip);
  if (r.x1 > r.x2 || r.y1 > r.y2) return;
  const auto n = static_cast<std::size_t>(r.x2 - r.x1 + 1);
  switch (n) {
    case 1: fill_narrow<1>(r.x1, r.y1, r.y2, colour); break;
    case 2: fill_narrow<2>(r.x1, r.y1, r.y2, colour); break;
    case 3: fill_narrow<3>(r.x1, r.y1, r.y2, colour); break;
    case 4: fill_narrow<4>(r.x1, r.y1, r.y2, colour); break;
    case 5: fill_narrow<5>(r.x1, r.y1, r.y2, colour); break;
    case 6: fill_narrow<6>(r.x1, r.y1, r.y2, colour); break;
    case 7: fill_narrow<7>(r.x1, r.y1, r.y2, colour); break;
    case 8: fill_narrow<8>(r.x1, r.y1, r.y2, colour); break;
    default:
      for (int y = r.y1; y <= r.y2; ++y) std::memset(detail::pixel_row(y) + r.x1, colour, n);
      break;
  }
  detail::touch(r);
}

// A line in the current colour, style, thickness and write mode, viewport-relative. A thick
// line is the one-pixel line repeated side by side across its major axis (thickness 3: one
// pixel on each side), each copy with the same pattern phase.
//
// Above scale 1 the line runs along its major axis over the footprints of its end points,
// from the near edge of the first to the far edge of the last. A horizontal or vertical
// line covers the footprints of its rows (columns) across, whole: logical strokes side by
// side fill their area on the device at any scale. A slanted line is a pen wide (its
// thickness times the scale when thick), its copies side by side.
void styled_line(int x1, int y1, int x2, int y2) {
  const i64 ax1 = i64(x1) + canvas.ox, ay1 = i64(y1) + canvas.oy;
  const i64 ax2 = i64(x2) + canvas.ox, ay2 = i64(y2) + canvas.oy;
  const bool xor_mode = canvas.writemode == 1;
  const int t = std::max(canvas.line.thickness, 1);
  const bool xmajor = std::llabs(ax2 - ax1) >= std::llabs(ay2 - ay1);
  const uint8_t colour = canvas.color;
  const uint16_t bits = canvas.line_bits;
  if (canvas.unit) {
    if (bits == 0xFFFF && !xor_mode && (ax1 == ax2 || ay1 == ay2)) {
      // Solid, across or down: the copies side by side make a rectangle.
      const i64 klo = -(t - 1) / 2, khi = t / 2;
      const auto d = [](i64 v) { return detail::clamp_device(v); };
      fill_device_rect(xmajor ? Clip{d(std::min(ax1, ax2)), d(ay1 + klo), d(std::max(ax1, ax2)), d(ay1 + khi)}
                              : Clip{d(ax1 + klo), d(std::min(ay1, ay2)), d(ax1 + khi), d(std::max(ay1, ay2))},
                       colour);
      return;
    }
    if (t <= 1) {
      raster_line(ax1, ay1, ax2, ay2, colour, bits, xor_mode);
      return;
    }
    if (raster_band(ax1, ay1, ax2, ay2, -(t - 1) / 2, t / 2, colour, bits, xor_mode)) return;
    for (int k = -(t - 1) / 2; k <= t / 2; ++k) {
      if (xmajor) raster_line(ax1, ay1 + k, ax2, ay2 + k, colour, bits, xor_mode);
      else raster_line(ax1 + k, ay1, ax2 + k, ay2, colour, bits, xor_mode);
    }
    return;
  }
  const int klo = -(t - 1) / 2, khi = t / 2;
  const auto dev_major = [&](i64 v) { return i64(xmajor ? detail::dev_x(v) : detail::dev_y(v)); };
  const auto foot_major = [&](i64 v) { return i64(xmajor ? detail::foot_x(v) : detail::foot_y(v)); };
  const auto dev_minor = [&](i64 v) { return i64(xmajor ? detail::dev_y(v) : detail::dev_x(v)); };
  const auto foot_minor = [&](i64 v) { return i64(xmajor ? detail::foot_y(v) : detail::foot_x(v)); };
  const i64 a1 = xmajor ? ax1 : ay1, a2 = xmajor ? ax2 : ay2;
  const i64 b1 = xmajor ? ay1 : ax1, b2 = xmajor ? ay2 : ax2;
  // Along the major axis: from the near edge of the first end's footprint to the far edge
  // of the last's.
  const i64 da1 = a2 >= a1 ? dev_major(a1) : foot_major(a1);
  const i64 da2 = a2 >= a1 ? foot_major(a2) : dev_major(a2);
  // Across: the device offsets of the copies from the line through the blocks' corners.
  const i64 db1 = dev_minor(b1), db2 = dev_minor(b2);
  i64 jlo = 0, jhi = canvas.pen - 1;
  if (b1 == b2 || t > 1) {
    jlo = dev_minor(b1 + klo) - db1;
    jhi = foot_minor(b1 + khi) - db1;
  }
  if (b1 == b2 && bits == 0xFFFF && !xor_mode) {
    const i64 lo = std::min(da1, da2), hi = std::max(da1, da2);
    const Clip r = xmajor ? Clip{detail::clamp_device(lo), detail::clamp_device(db1 + jlo), detail::clamp_device(hi),
                                 detail::clamp_device(db1 + jhi)}
                          : Clip{detail::clamp_device(db1 + jlo), detail::clamp_device(lo), detail::clamp_device(db1 + jhi),
                                 detail::clamp_device(hi)};
    fill_device_rect(r, colour);
    return;
  }
  for (i64 j = jlo; j <= jhi; ++j) {
    if (xmajor) raster_line(da1, db1 + j, da2, db2 + j, colour, bits, xor_mode);
    else raster_line(db1 + j, da1, db2 + j, da2, colour, bits, xor_mode);
  }
}


// Fills the footprint of the inclusive absolute logical rectangle, clipped.
void fill_span_rect(i64 x1, i64 y1, i64 x2, i64 y2, uint8_t colour) {
  if (x1 > x2 || y1 > y2) return;
  if (canvas.unit) {
    const Clip& c = canvas.clip;
    x1 = std::max<i64>(x1, c.x1);
    y1 = std::max<i64>(y1, c.y1);
    x2 = std::min<i64>(x2, c.x2);
    y2 = std::min<i64>(y2, c.y2);
    if (x1 > x2 || y1 > y2) return;
    fill_device_rect(Clip{static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2), static_cast<int>(y2)}, colour);
    return;
  }
  fill_device_rect(detail::footprint(x1, y1, x2, y2), colour);
}

// Device pixel-centre coordinates of the middle of logical pixel (x, y)'s footprint.
double centre_x(i64 x) { return (detail::dev_x(x) + detail::foot_x(x)) / 2.0; }
double centre_y(i64 y) { return (detail::dev_y(y) + detail::foot_y(y)) / 2.0; }

// One device row of pixels x1..x2 (clipped) in colour, or, with a filter, those of them it
// keeps.
template <class Keep>
void device_span(i64 y, i64 x1, i64 x2, uint8_t colour, Keep keep) {
  const Clip& c = canvas.clip;
  if (y < c.y1 || y > c.y2) return;
  x1 = std::max<i64>(x1, c.x1);
  x2 = std::min<i64>(x2, c.x2);
  uint8_t* row = detail::pixel_row(static_cast<int>(y));
  for (i64 x = x1; x <= x2; ++x) {
    if (keep(x)) row[x] = colour;
  }
}

// Device width of a circle's or an arc's ring: a pen, or, for a thick line style, its
// thickness times the scale (3 pixels at scale 1, as a thick line).
int ring_width() {
  const int t = canvas.line.thickness;
  if (t <= 1) return canvas.pen;
  const i64 w = (2 * i64{t} * canvas.num + canvas.den) / (2 * canvas.den);
  return static_cast<int>(std::max<i64>(w, canvas.pen));
}

// A ring at device resolution: the pixels whose centres lie within half its width of the
// circle of radius r (canvas pixels) around (x, y), those that keep(dx, dy) accepts (dy
// downwards).
template <class Keep>
void device_ring(i64 x, i64 y, int r, int width, uint8_t colour, Keep keep) {
  const double cx = centre_x(x), cy = centre_y(y);
  const double radius = r * static_cast<double>(canvas.num) / static_cast<double>(canvas.den);
  const double outer = radius + width / 2.0, inner = radius - width / 2.0;
  const i64 ylo = static_cast<i64>(std::ceil(cy - outer)), yhi = static_cast<i64>(std::floor(cy + outer));
  for (i64 iy = ylo; iy <= yhi; ++iy) {
    const double dy = static_cast<double>(iy) - cy;
    const double wo2 = outer * outer - dy * dy;
    if (wo2 < 0) continue;
    const double wo = std::sqrt(wo2);
    const double wi = inner > 0 && inner * inner > dy * dy ? std::sqrt(inner * inner - dy * dy) : -1.0;
    const auto on = [&](i64 ix) {
      const double dx = static_cast<double>(ix) - cx;
      return (wi < 0 || std::abs(dx) > wi) && keep(dx, dy);
    };
    device_span(iy, static_cast<i64>(std::ceil(cx - wo)), static_cast<i64>(std::floor(cx + wo)), colour, on);
  }
  const i64 reach = static_cast<i64>(std::ceil(outer)) + 1;
  detail::touch(detail::intersect(Clip{static_cast<int>(cx - reach), static_cast<int>(cy - reach),
                                       static_cast<int>(cx + reach), static_cast<int>(cy + reach)},
                                  canvas.clip));
}

// The points of one octant of a circle of radius r (0 <= x <= y), midpoint rule.
template <class Visit>
void circle_octant(int r, Visit visit) {
  int x = 0, y = r, d = 1 - r;
  while (x <= y) {
    visit(x, y);
    if (d < 0) {
      d += 2 * x + 3;
    } else {
      d += 2 * (x - y) + 5;
      --y;
    }
    ++x;
  }
}

void plot_abs(i64 x, i64 y, uint8_t c) {
  const Clip& k = canvas.clip;
  if (x < k.x1 || x > k.x2 || y < k.y1 || y > k.y2) return;
  detail::pixel_row(static_cast<int>(y))[x] = c;
}

// Whether the angle of (dx, dy) (dy downwards) lies from s to e degrees counter-clockwise.
struct ArcSpan {
  bool whole;
  double s, e;
  bool operator()(double dx, double dy) const {
    if (whole) return true;
    constexpr double eps = 1e-6;
    constexpr double deg = 180.0 / 3.14159265358979323846;
    double a = std::atan2(-dy, dx) * deg;
    if (a < 0) a += 360.0;
    return (a >= s - eps && a <= e + eps) || (a + 360.0 >= s - eps && a + 360.0 <= e + eps);
  }
};

ArcSpan arc_span(int start_angle, int end_angle) {
  const bool whole = end_angle - start_angle >= 360;
  double s = std::fmod(static_cast<double>(start_angle), 360.0);
  if (s < 0) s += 360.0;
  double e = std::fmod(static_cast<double>(end_angle), 360.0);
  if (e < 0) e += 360.0;
  if (e < s) e += 360.0;
  return ArcSpan{whole, s, e};
}

// The filled ellipse at device resolution: the pixels whose centres lie in the ellipse
// that covers the footprints of the classic one (semi-axes r + 1/2 canvas pixels), those
// within a pen of its edge in the drawing colour, the rest in the fill colour.
void device_ellipse(i64 x, i64 y, int rx, int ry) {
  const double s = static_cast<double>(canvas.num) / static_cast<double>(canvas.den);
  const double cx = centre_x(x), cy = centre_y(y);
  const double ao = (rx + 0.5) * s, bo = (ry + 0.5) * s;
  const double ai = ao - canvas.pen, bi = bo - canvas.pen;
  const uint8_t outline = canvas.color, fill = fill_colour();
  const auto all = [](i64) { return true; };
  const i64 ylo = static_cast<i64>(std::ceil(cy - bo)), yhi = static_cast<i64>(std::floor(cy + bo));
  for (i64 iy = ylo; iy <= yhi; ++iy) {
    const double dy = static_cast<double>(iy) - cy;
    const double t = 1.0 - (dy / bo) * (dy / bo);
    if (t < 0) continue;
    const double wo = ao * std::sqrt(t);
    const i64 xlo = static_cast<i64>(std::ceil(cx - wo)), xhi = static_cast<i64>(std::floor(cx + wo));
    const double ti = ai > 0 && bi > 0 ? 1.0 - (dy / bi) * (dy / bi) : -1.0;
    if (ti <= 0) {
      device_span(iy, xlo, xhi, outline, all);
      continue;
    }
    const double wi = ai * std::sqrt(ti);
    const i64 ilo = static_cast<i64>(std::floor(cx - wi)) + 1, ihi = static_cast<i64>(std::ceil(cx + wi)) - 1;
    device_span(iy, xlo, ilo - 1, outline, all);
    device_span(iy, ilo, ihi, fill, all);
    device_span(iy, ihi + 1, xhi, outline, all);
  }
  detail::touch(detail::intersect(Clip{static_cast<int>(cx - ao) - 1, static_cast<int>(cy - bo) - 1,
                                       static_cast<int>(cx + ao) + 1, static_cast<int>(cy + bo) + 1},
                                  canvas.clip));
}

}  // namespace

void LINE(int x1, int y1, int x2, int y2) {
  styled_line(x1, y1, x2, y2);
  detail::drew();
}

void MOVETO(int x, int y) {
  canvas.cpx = x;
  canvas.cpy = y;
}

void LINETO(int x, int y) {
  styled_line(canvas.cpx, canvas.cpy, x, y);
  canvas.cpx = x;
  canvas.cpy = y;
  detail::drew();
}

// Four lines in the current style, each starting its pattern afresh at a corner.
void RECTANGLE(int x1, int y1, int x2, int y2) {
  styled_line(x1, y1, x2, y1);
  styled_line(x2, y1, x2, y2);
  styled_line(x2, y2, x1, y2);
  styled_line(x1, y2, x1, y1);
  detail::drew();
}

// Both corners included; corners may come in any order; no outline.
void BAR(int x1, int y1, int x2, int y2) {
  fill_span_rect(i64(std::min(x1, x2)) + canvas.ox, i64(std::min(y1, y2)) + canvas.oy,
                 i64(std::max(x1, x2)) + canvas.ox, i64(std::max(y1, y2)) + canvas.oy, fill_colour());
  detail::drew();
}

// Always copies the colour (the write mode applies to lines only, as in the classic kit).
void PUTPIXEL(int x, int y, int color) {
  const i64 ax = i64(x) + canvas.ox, ay = i64(y) + canvas.oy;
  const auto c = static_cast<uint8_t>(color & 15);
  if (canvas.unit) {
    plot_abs(ax, ay, c);
    detail::touch(detail::intersect(Clip{static_cast<int>(ax), static_cast<int>(ay), static_cast<int>(ax), static_cast<int>(ay)}, canvas.clip));
  } else {
    fill_device_rect(detail::footprint(ax, ay, ax, ay), c);
  }
  detail::drew();
}

// Viewport-relative but not clipped to the viewport; 0 off the screen.
int GETPIXEL(int x, int y) {
  const i64 ax = i64(x) + canvas.ox, ay = i64(y) + canvas.oy;
  if (ax < 0 || ay < 0 || ax >= canvas.width || ay >= canvas.height) return 0;
  const int dx = detail::dev_x(ax), dy = detail::dev_y(ay);
  if (!detail::inside(canvas.screen, dx, dy)) return 0;
  return detail::pixel_row(dy)[dx];
}

// Circles and arcs are solid whatever the line style (the classic kit also ignores the
// pattern for them) and as thick as a line of the current thickness: one pixel, or a ring
// of `thickness` pixels centred on the radius.
void CIRCLE(int x, int y, int r) {
  if (r < 0) return;
  const i64 cx = i64(x) + canvas.ox, cy = i64(y) + canvas.oy;
  const uint8_t c = canvas.color;
  if (!canvas.unit || canvas.line.thickness > 1) {
    device_ring(cx, cy, r, ring_width(), c, [](double, double) { return true; });
    detail::drew();
    return;
  }
  detail::touch(detail::intersect(Clip{static_cast<int>(cx - r), static_cast<int>(cy - r), static_cast<int>(cx + r),
                                       static_cast<int>(cy + r)},
                                  canvas.clip));
  circle_octant(r, [&](int px, int py) {
    plot_abs(cx + px, cy + py, c);
    plot_abs(cx - px, cy + py, c);
    plot_abs(cx + px, cy - py, c);
    plot_abs(cx - px, cy - py, c);
    plot_abs(cx + py, cy + px, c);
    plot_abs(cx - py, cy + px, c);
    plot_abs(cx + py, cy - px, c);
    plot_abs(cx - py, cy - px, c);
  });
  detail::drew();
}

// The circle's points whose angle lies from start to end, counter-clockwise, both ends
// included (angles in degrees from the positive x axis, y up). An end below the start goes
// on through 360 (270 to 0 is the lower right quarter); a span of 360 or more is the whole
// circle; equal ends give the points at that angle only.
void ARC(int x, int y, int start_angle, int end_angle, int r) {
  if (r < 0) return;
  const i64 cx = i64(x) + canvas.ox, cy = i64(y) + canvas.oy;
  const uint8_t c = canvas.color;
  const ArcSpan within = arc_span(start_angle, end_angle);
  if (!canvas.unit || canvas.line.thickness > 1) {
    device_ring(cx, cy, r, ring_width(), c, within);
    detail::drew();
    return;
  }
  detail::touch(detail::intersect(Clip{static_cast<int>(cx - r), static_cast<int>(cy - r), static_cast<int>(cx + r),
                                       static_cast<int>(cy + r)},
                                  canvas.clip));
  auto put = [&](int px, int py) {
    if (within(static_cast<double>(px), static_cast<double>(py))) plot_abs(cx + px, cy + py, c);
  };
  circle_octant(r, [&](int px, int py) {
    put(px, py);
    put(-px, py);
    put(px, -py);
    put(-px, -py);
    put(py, px);
    put(-py, px);
    put(py, -px);
    put(-py, -px);
  });
  detail::drew();
}

// Filled with the fill colour, outlined in the drawing colour. Each row's half width is the
// rounded exact one; the outline of a row reaches inwards to the next row's edge so that
// it stays connected where the ellipse is flat.
void FILLELLIPSE(int x, int y, int rx, int ry) {
  rx = std::abs(rx);
  ry = std::abs(ry);
  const i64 cx = i64(x) + canvas.ox, cy = i64(y) + canvas.oy;
  if (!canvas.unit) {
    device_ellipse(cx, cy, rx, ry);
    detail::drew();
    return;
  }
  detail::touch(detail::intersect(Clip{static_cast<int>(cx - rx), static_cast<int>(cy - ry), static_cast<int>(cx + rx),
                                       static_cast<int>(cy + ry)},
                                  canvas.clip));
  auto half = [&](int dy) -> i64 {
    if (dy > ry) return -1;
    if (ry == 0) return rx;
    const double t = static_cast<double>(dy) / ry;
    return std::llround(rx * std::sqrt(std::max(0.0, 1.0 - t * t)));
  };
  const uint8_t outline = canvas.color, fill = fill_colour();
  for (int dy = 0; dy <= ry; ++dy) {
    const i64 hw = half(dy);
    const i64 inner = std::min<i64>(std::max<i64>(half(dy + 1) + 1, 0), hw);
    for (int sign : {1, -1}) {
      if (dy == 0 && sign < 0) break;
      const i64 yy = cy + sign * dy;
      if (inner > 0) fill_span_rect(cx - inner + 1, yy, cx + inner - 1, yy, fill);
      fill_span_rect(cx + inner, yy, cx + hw, yy, outline);
      fill_span_rect(cx - hw, yy, cx - inner, yy, outline);
    }
  }
  detail::drew();
}

}  // namespace gfx
