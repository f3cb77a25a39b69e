/*
 * Checks the byte-raster toolkit in raster.h. It covers index helpers (mod, clamp, rect union and
 * clipping), shape stamps that paint a value into a row-major byte buffer and return the box they
 * touched, flood fill, majority smoothing, component labelling and two resamplers. Most tests
 * compare against a brute-force answer worked out in the test itself, such as the pixel-centre
 * test for disks or directResample for RGBA. Wrapping runs through most of them. With wrap on,
 * column x and x plus any multiple of the width are the same pixel, and returned boxes may reach
 * past either side until clipRect widens them to the full width.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "core/procgen/noise.h"
#include "core/raster/raster.h"
#include "core/byte-grid.h"

namespace tolva {
namespace {

using test::Grid;

TEST(Mod, BringsIntoRange) {
  // mod always lands in [0, n), unlike the C++ remainder, which keeps the sign of the left
  // operand.
  EXPECT_EQ(mod(-1, 5), 4);
  EXPECT_EQ(mod(5, 5), 0);
  EXPECT_EQ(mod(-7, 3), 2);
  // Negating int min would overflow. It is 2 below a multiple of 7, so the result is 5.
  EXPECT_EQ(mod(std::numeric_limits<int>::min(), 7), 5);
  EXPECT_EQ(mod(-0.5, 3.0), 2.5);
  EXPECT_EQ(mod(7.25, 3.0), 1.25);
  EXPECT_EQ(mod(-1.0, 4), 3.0);  // a double column and an int width
  // -1e-20 + 100.0 rounds to 100.0, so a plain add-n step would give n; mod must return 0 instead.
  EXPECT_EQ(mod(-1e-20, 100.0), 0.0);  // never n itself
}

TEST(Clamp, Bounds) {
  EXPECT_EQ(clamp(-3, 0, 10), 0);
  EXPECT_EQ(clamp(13, 0, 10), 10);
  EXPECT_EQ(clamp(4.5, 0.0, 10.0), 4.5);
  // clamp is usable in constant expressions.
  static_assert(clamp(7, 0, 5) == 5);
}

TEST(UnionRect, JoinsOrPassesThrough) {
  const Rect a{1, 2, 5, 6}, b{3, -1, 4, 9};
  // nullopt acts as the empty box, so either side may be missing.
  EXPECT_EQ(unionRect(std::nullopt, std::nullopt), std::nullopt);
  EXPECT_EQ(unionRect(a, std::nullopt), a);
  EXPECT_EQ(unionRect(std::nullopt, b), b);
  EXPECT_EQ(unionRect(a, b), (Rect{1, -1, 5, 9}));
}

TEST(ClipRect, ClipsAndWidensWrappedRanges) {
  struct Case {
    MaybeRect in, out;
  };
  // Edges are widened outward to whole pixels: 1.2..5.1 becomes 1..6 and 2.7..6.3 becomes 2..7. A
  // range past either side of the width becomes the full width, rows are clamped, and an empty or
  // inverted result is nullopt.
  const Case cases[] = {
      {std::nullopt, std::nullopt},
      {Rect{1.2, 2.7, 5.1, 6.3}, Rect{1, 2, 6, 7}},
      {Rect{-3, 1, 4, 2}, Rect{0, 1, 100, 2}},    // off the left edge: wrapped, full width
      {Rect{90, 1, 104, 2}, Rect{0, 1, 100, 2}},  // off the right edge likewise
      {Rect{5, -4, 8, 70}, Rect{5, 0, 8, 50}},
      {Rect{5, 3, 5, 9}, std::nullopt},  // empty
      {Rect{5, 60, 8, 70}, std::nullopt},  // below the raster
      {Rect{5, 9, 8, 3}, std::nullopt},  // inverted
  };
  for (const auto& c : cases) EXPECT_EQ(clipRect(c.in, 100, 50), c.out);
}

TEST(StampDisk, RadiusZeroPaintsOnlyTheCentredPixel) {
  Grid g(10, 10);
  // A pixel is painted when its centre (x + 0.5, y + 0.5) lies inside the disk; the centre (5.5,
  // 5.5) sits exactly on pixel (5, 5).
  EXPECT_EQ(stampDisk(g.data(), 10, 10, 5.5, 5.5, 0, 7), (Rect{5, 5, 6, 6}));
  EXPECT_EQ(g.count(7), 1);
  EXPECT_EQ(g.at(5, 5), 7);

  Grid corner(10, 10);
  stampDisk(corner.data(), 10, 10, 5, 5, 0, 7);  // nearest centres are 0.707 away
  EXPECT_EQ(corner.count(7), 0);
}

// Each row's run is found from the row before's; every pixel must still be the one the centre
// test gives, for disks large and small, off every edge, on flat and wrapping rasters, and with a
// filter that keeps some values.
TEST(StampDisk, PaintsExactlyThePixelsWhoseCentresAreInside) {
  constexpr int W = 37, H = 23;
  Mulberry32 rng(11);
  ByteFilter keepThrees;
  keepThrees.allow.fill(true);
  keepThrees.allow[3] = false;
  for (int k = 0; k < 400; ++k) {
    // Centres range well off every edge, in x from -25 to 65 and in y from -8 to 32. Every seventh
    // disk gets a radius up to 60, and the rest stay under 14.
    const double cx = -25 + 90 * rng(), cy = -8 + 40 * rng(), r = k % 7 == 0 ? 60 * rng() : 14 * rng();
    const bool wrap = k % 2 == 1, filtered = k % 5 == 0;
    Grid g(W, H);
    // Every fourth pixel holds 3, so the filter always has something to protect.
    for (int i = 0; i < W * H; i += 4) g.data()[i] = 3;
    stampDisk(g.data(), W, H, cx, cy, r, 7, wrap, filtered ? &keepThrees : nullptr);
    // The stamp treats a radius below 0.5 as 0.5, so the reference does too. That is why radius 0
    // still takes a centred pixel but none around a corner point.
    const double rr = std::max(r, 0.5);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        bool inside = false;
        // Seven copies, shifted up to 111 px either way, reach every disk drawn here on a width of
        // 37.
        for (int copy = wrap ? -3 : 0; copy <= (wrap ? 3 : 0); ++copy) {
          const double dx = x + 0.5 + copy * W - cx, dy = y + 0.5 - cy;
          inside = inside || dx * dx + dy * dy <= rr * rr;
        }
        const bool kept = filtered && (y * W + x) % 4 == 0;
        // Painted pixels become 7 unless they held a protected 3; the rest keep their starting 3
        // or 0.
        const int want = inside && !kept ? 7 : (y * W + x) % 4 == 0 ? 3 : 0;
        ASSERT_EQ(g.at(x, y), want) << "disk " << k << " at " << x << "," << y;
      }
  }
}

TEST(StampDiamond, RadiusZeroPaintsOnlyTheCentredPixel) {
  Grid g(10, 10);
  stampDiamond(g.data(), 10, 10, 3.5, 4.5, 0, 7);
  EXPECT_EQ(g.count(7), 1);
  // The same half-pixel floor applies: a centre on (3.5, 4.5) takes pixel (3, 4), while a corner
  // point takes nothing.
  EXPECT_EQ(g.at(3, 4), 7);

  Grid corner(10, 10);
  stampDiamond(corner.data(), 10, 10, 3, 4, 0, 7);
  EXPECT_EQ(corner.count(7), 0);
}

TEST(StampDiamond, IsADiamond) {
  Grid g(9, 9);
  stampDiamond(g.data(), 9, 9, 4.5, 4.5, 2, 1);
  // A pixel is in when |dx| + |dy| <= 2 for its centre, giving rows of 1, 3, 5, 3 and 1 pixels.
  const std::vector<int> rows[] = {{}, {}, {4}, {3, 4, 5}, {2, 3, 4, 5, 6}, {3, 4, 5}, {4}, {}, {}};
  for (int y = 0; y < 9; ++y) EXPECT_EQ(g.columns(y, 1), rows[y]) << "row " << y;
}

TEST(StampDisk, WrapsAcrossTheSeamOnlyWhenAsked) {
  Grid wrapped(100, 20), flat(100, 20);
  // On row 10 the centres within 5 of x = 2 are columns -3..6. Wrapping puts -3..-1 on 97..99, and
  // the box keeps x0 = -3 until it is clipped.
  const Rect wbox = stampDisk(wrapped.data(), 100, 20, 2, 10.5, 5, 1, true);
  const Rect fbox = stampDisk(flat.data(), 100, 20, 2, 10.5, 5, 1, false);
  EXPECT_EQ(wrapped.columns(10, 1), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 97, 98, 99}));
  EXPECT_EQ(flat.columns(10, 1), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(wbox.x0, -3);
  // Without wrap the returned box is already clamped at 0.
  EXPECT_EQ(fbox.x0, 0);
  EXPECT_EQ(clipRect(wbox, 100, 20), (Rect{0, 5, 100, 16}));
  EXPECT_EQ(clipRect(fbox, 100, 20), (Rect{0, 5, 7, 16}));
}

// On a wrapping raster a shape moved by whole widths paints the same pixels, however far it moved
// and however large it is, and the scan stays bounded by the raster rather than the shape.
TEST(WrappedStamps, DependOnlyOnTheColumnModuloTheWidth) {
  constexpr int W = 40, H = 12;
  using Stamp = std::function<void(uint8_t*, double)>;  // draws with x shifted by the given amount
  const std::pair<const char*, Stamp> shapes[] = {
      {"disk", [](uint8_t* b, double dx) { stampDisk(b, W, H, 3.3 + dx, 6, 4.2, 1, true); }},
      {"wide disk", [](uint8_t* b, double dx) { stampDisk(b, W, H, 3.3 + dx, 6, 1e7, 1, true); }},
      {"diamond", [](uint8_t* b, double dx) { stampDiamond(b, W, H, 38.5 + dx, 5, 5, 1, true); }},
      {"wide diamond", [](uint8_t* b, double dx) { stampDiamond(b, W, H, 38.5 + dx, 5, 1e7, 1, true); }},
      {"ellipse", [](uint8_t* b, double dx) { stampEllipse(b, W, H, -3 + dx, 2, 9 + dx, 9, 1, true); }},
      {"wide ellipse", [](uint8_t* b, double dx) { stampEllipse(b, W, H, -1e6 + dx, 2, 1e6 + dx, 9, 1, true); }},
      {"segment", [](uint8_t* b, double dx) { stampSegment(b, W, H, 35 + dx, 1, 47 + dx, 9, 1.5, 1, true); }},
      {"long segment", [](uint8_t* b, double dx) { stampSegment(b, W, H, dx, 3, 1e6 + dx, 4, 1, 1, true); }},
      {"rect", [](uint8_t* b, double dx) { stampRect(b, W, H, -1e6 + dx, 3, 1e6 + dx, 5, 1, true); }},
  };
  for (const auto& [name, stamp] : shapes) {
    Grid at(W, H);
    stamp(at.data(), 0);
    EXPECT_GT(at.count(1), 0) << name;
    // Shifts of 3, -1000 and 100000 widths must all give identical bytes.
    for (const double moved : {3.0 * W, -1000.0 * W, 1e5 * W}) {
      Grid there(W, H);
      stamp(there.data(), moved);
      EXPECT_EQ(there.px, at.px) << name << " moved by " << moved;
    }
  }
  Grid wide(W, H);
  stampDisk(wide.data(), W, H, 5, 6, 1e7, 1, true);
  // A radius of 1e7 covers the raster, and each pixel is painted once.
  EXPECT_EQ(wide.count(1), W * H);
}

TEST(StampDisk, FilterProtectsVetoedValues) {
  Grid g(10, 10);
  g.at(4, 4) = 3;
  ByteFilter onlyOcean;
  // Only pixels whose current value is allowed are painted; 3 is not allowed here, so (4, 4) keeps
  // it.
  onlyOcean.allow[0] = true;
  stampDisk(g.data(), 10, 10, 4.5, 4.5, 2, 1, false, &onlyOcean);
  EXPECT_EQ(g.at(4, 4), 3);
  EXPECT_EQ(g.at(5, 4), 1);
  EXPECT_EQ(g.count(1), 12);  // 13 centres within radius 2, one protected
}

TEST(StampSegment, PaintsACapsule) {
  Grid g(16, 10);
  // With radius 0.5, the centres from x = 2.5 to 13.5 within the capsule are columns 2..12, giving
  // 11 pixels and a box of 2..13.
  const Rect box = stampSegment(g.data(), 16, 10, 2.5, 5.5, 12.5, 5.5, 0.5, 1);
  EXPECT_EQ(box, (Rect{2, 5, 13, 6}));
  EXPECT_EQ(g.count(1), 11);
  EXPECT_EQ(g.columns(5, 1).front(), 2);
  EXPECT_EQ(g.columns(5, 1).back(), 12);

  // A diagonal capsule includes its round ends: a radius-2 disk at each end point.
  Grid d(16, 16), ends(16, 16);
  stampSegment(d.data(), 16, 16, 3.5, 3.5, 11.5, 9.5, 2, 1);
  stampDisk(ends.data(), 16, 16, 3.5, 3.5, 2, 1);
  stampDisk(ends.data(), 16, 16, 11.5, 9.5, 2, 1);
  for (size_t i = 0; i < ends.px.size(); ++i) {
    if (ends.px[i]) {
      EXPECT_EQ(d.px[i], 1) << i;
    }
  }
  EXPECT_GT(d.count(1), ends.count(1));
}

TEST(StampSegment, DegenerateSegmentIsADisk) {
  Grid s(12, 12), disk(12, 12);
  // With both ends equal, the capsule must give exactly the disk bytes.
  stampSegment(s.data(), 12, 12, 6.2, 5.7, 6.2, 5.7, 3, 1);
  stampDisk(disk.data(), 12, 12, 6.2, 5.7, 3, 1);
  EXPECT_EQ(s.px, disk.px);
}

TEST(StampPolyline, DisksSegmentsAndNothing) {
  Grid g(20, 20), ref(20, 20);
  // No points means no box and no paint.
  EXPECT_EQ(stampPolyline(g.data(), 20, 20, {}, 2, 1), std::nullopt);

  const Point one[] = {{5.5, 5.5}};
  // A single point stamps a disk and returns the same box.
  EXPECT_EQ(stampPolyline(g.data(), 20, 20, one, 2, 1), stampDisk(ref.data(), 20, 20, 5.5, 5.5, 2, 1));
  EXPECT_EQ(g.px, ref.px);

  const Point path[] = {{2, 2}, {10, 3}, {12, 15}};
  const MaybeRect box = stampPolyline(g.data(), 20, 20, path, 1.5, 2);
  // Each segment gets its own capsule, and the boxes are joined.
  const MaybeRect expected = unionRect(stampSegment(ref.data(), 20, 20, 2, 2, 10, 3, 1.5, 2),
                                       stampSegment(ref.data(), 20, 20, 10, 3, 12, 15, 1.5, 2));
  EXPECT_EQ(box, expected);
  EXPECT_EQ(g.px, ref.px);
}

TEST(StampEllipse, FillsTheInscribedEllipse) {
  Grid g(12, 8);
  // The corners may come in either order; the ellipse is inscribed in the box 0..10 by 0..6, with
  // centre (5, 3) and semi-axes 5 and 3.
  const Rect box = stampEllipse(g.data(), 12, 8, 10, 6, 0, 0, 1);  // corners in either order
  EXPECT_EQ(box, (Rect{0, 0, 10, 6}));
  EXPECT_EQ(g.at(0, 2), 1);  // ((0.5 - 5) / 5)^2 + ((2.5 - 3) / 3)^2 <= 1
  EXPECT_EQ(g.at(0, 0), 0);  // a corner lies outside
  EXPECT_EQ(g.at(5, 0), 1);
  EXPECT_EQ(g.at(10, 3), 0);  // outside the box
  // The ellipse is symmetric top to bottom, so row y and row 5 - y hold the same number of pixels.
  for (int y = 0; y < 6; ++y) EXPECT_EQ(g.columns(y, 1).size(), g.columns(5 - y, 1).size()) << y;
}

TEST(StampRect, TakesEveryTouchedPixel) {
  Grid g(30, 12);
  // Every pixel the rectangle touches is taken: x 10.2..20.2 spans columns 10..20 (11) and y 5..8
  // spans rows 5..7 (3), while the box rounds x1 up to 21.
  const Rect box = stampRect(g.data(), 30, 12, 10.2, 5, 20.2, 8, 1);
  EXPECT_EQ(box, (Rect{10, 5, 21, 8}));
  EXPECT_EQ(g.count(1), 11 * 3);
  for (int y : {5, 6, 7}) {
    EXPECT_EQ(g.columns(y, 1).front(), 10);
    EXPECT_EQ(g.columns(y, 1).back(), 20);
  }
}

TEST(StampRect, UnclampedBoxWrapsOrSkips) {
  Grid wrapped(10, 3), flat(10, 3);
  // The returned box is not clamped: wrapping paints -2 and -1 onto columns 8 and 9, while the
  // flat raster clips them but returns the same box.
  const Rect box = stampRect(wrapped.data(), 10, 3, -2, 0, 2, 1, 1, true);
  EXPECT_EQ(box, (Rect{-2, 0, 2, 1}));
  EXPECT_EQ(wrapped.columns(0, 1), (std::vector<int>{0, 1, 8, 9}));
  EXPECT_EQ(stampRect(flat.data(), 10, 3, -2, 0, 2, 1, 1, false), box);
  EXPECT_EQ(flat.columns(0, 1), (std::vector<int>{0, 1}));
}

TEST(Stamps, NonFiniteInputPaintsNothing) {
  Grid g(10, 10);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A NaN or infinite coordinate returns without painting, even with wrap on.
  stampDisk(g.data(), 10, 10, nan, 5, 2, 1, true);
  stampSegment(g.data(), 10, 10, 1, 1, 5, std::numeric_limits<double>::infinity(), 2, 1);
  stampRect(g.data(), 10, 10, nan, nan, 4, 4, 1, true);
  EXPECT_EQ(g.count(1), 0);
}

// A lake of value 3 split by the seam: columns 0..1 and 8..9 of rows 2..3, land (1) elsewhere.
Grid seamLake() {
  Grid g(10, 6, 1);
  for (int y : {2, 3})
    for (int x : {0, 1, 8, 9}) g.at(x, y) = 3;
  return g;
}

TEST(FloodFill, NullCasesChangeNothing) {
  Grid g = seamLake();
  const Raster before = g.px;
  // Each case returns nullopt and leaves the raster untouched.
  EXPECT_EQ(floodFill(g.data(), 10, 6, 0, 2, 3), std::nullopt);   // value already there
  EXPECT_EQ(floodFill(g.data(), 10, 6, -1, 2, 5), std::nullopt);  // left of a flat raster
  EXPECT_EQ(floodFill(g.data(), 10, 6, 10, 2, 5), std::nullopt);
  // Wrapping applies to columns only, so a start above or below the raster is still out.
  EXPECT_EQ(floodFill(g.data(), 10, 6, 4, -0.5, 5, true), std::nullopt);  // above, even when wrapping
  EXPECT_EQ(floodFill(g.data(), 10, 6, 4, 6, 5, true), std::nullopt);
  EXPECT_EQ(floodFill(g.data(), 10, 6, std::numeric_limits<double>::quiet_NaN(), 1, 5, true), std::nullopt);
  EXPECT_EQ(g.px, before);
}

TEST(FloodFill, FillsASeamLakeInOneCallWhenWrapping) {
  Grid g = seamLake();
  // The start (0.7, 2.2) picks pixel (0, 2); with wrap on, the fill crosses the seam and reports
  // the full width.
  EXPECT_EQ(floodFill(g.data(), 10, 6, 0.7, 2.2, 5, true), (Rect{0, 2, 10, 4}));
  EXPECT_EQ(g.count(5), 8);
  EXPECT_EQ(g.count(3), 0);

  Grid flat = seamLake();
  EXPECT_EQ(floodFill(flat.data(), 10, 6, 0.7, 2.2, 5), (Rect{0, 2, 2, 4}));
  EXPECT_EQ(flat.count(5), 4);
  EXPECT_EQ(flat.at(9, 2), 3);

  // A start left of the seam folds onto the last column.
  Grid folded = seamLake();
  // A start at column -1 folds onto column 9, which lies in the same lake.
  EXPECT_EQ(floodFill(folded.data(), 10, 6, -1, 3, 5, true), (Rect{0, 2, 10, 4}));
  EXPECT_EQ(folded.count(5), 8);
}

TEST(FloodFill, IsFourConnected) {
  Grid g(5, 5);
  g.at(2, 2) = 1;
  g.at(3, 3) = 1;  // touches only diagonally
  // Only 4-neighbours join, so the fill stops at (2, 2) and leaves the diagonal (3, 3) alone.
  EXPECT_EQ(floodFill(g.data(), 5, 5, 2, 2, 4), (Rect{2, 2, 3, 3}));
  EXPECT_EQ(g.at(3, 3), 1);
  // The background around them is one region.
  EXPECT_EQ(floodFill(g.data(), 5, 5, 0, 0, 9), (Rect{0, 0, 5, 5}));
  // Of the 25 pixels, the two 1s are left, so 23 become 9.
  EXPECT_EQ(g.count(9), 23);
}

TEST(MajoritySmooth, TiesKeepTheOwnValueAndLowIdsWin) {
  struct Case {
    Raster in;
    uint8_t centre;
  };
  const Case cases[] = {
      {{1, 1, 2, 1, 1, 2, 0, 2, 2}, 1},  // 1 and 2 four each: the pixel keeps 1
      {{1, 1, 2, 1, 3, 2, 1, 2, 2}, 1},  // 1 and 2 both beat 3: the lower id wins
      {{0, 0, 0, 0, 5, 0, 0, 0, 0}, 0},  // a speck is removed
  };
  for (const auto& c : cases) {
    Raster r = c.in;
    majoritySmooth(r.data(), 3, 3);
    EXPECT_EQ(r[4], c.centre);
  }
}

TEST(MajoritySmooth, ReadsTheUnfilteredRaster) {
  Raster r{1, 2, 1, 2, 2};
  // Values are read from a copy taken before any writes. At x = 0 on a flat raster the window is
  // cut to {1, 2}, a tie, so it keeps 1.
  majoritySmooth(r.data(), 5, 1);
  // x = 2 sees its original neighbours {2, 1, 2}, not x = 1 already turned to 1.
  EXPECT_EQ(r, (Raster{1, 1, 2, 2, 2}));
}

TEST(MajoritySmooth, WrapsColumnsWhenAsked) {
  Raster wrapped{1, 2, 2, 1, 2}, flat = wrapped;
  majoritySmooth(wrapped.data(), 5, 1, 1, true);
  majoritySmooth(flat.data(), 5, 1, 1, false);
  // x = 0 sees {2, 1, 2} through column 4, and x = 4 sees {1, 2, 1} through column 0.
  EXPECT_EQ(wrapped, (Raster{2, 2, 2, 2, 1}));  // both ends see each other
  EXPECT_EQ(flat, (Raster{1, 2, 2, 2, 2}));
}

TEST(MajoritySmooth, LargerRadiusAndStrayValues) {
  // radius 2 on a 5 x 5 block: the centre sees all 25 pixels.
  Raster r(25, 4);
  for (int i : {0, 1, 2, 5, 6, 7, 10, 11, 12, 15, 16, 17, 20}) r[i] = 1;
  // The window holds 12 ones, 12 fours and one 200. The tie between 1 and 4 goes to the lower
  // value, 1.
  r[12] = 200;  // beyond `classes`: counted safely, but can only win by keeping itself
  majoritySmooth(r.data(), 5, 5, 2);
  EXPECT_EQ(r[12], 1);
  Raster stray{200, 200, 200};
  majoritySmooth(stray.data(), 3, 1);
  // Each 200 sees only 200s, so nothing changes.
  EXPECT_EQ(stray, (Raster{200, 200, 200}));
}

TEST(Components, EmptyMaskHasNone) {
  const Raster mask(40, 0);
  // An all-zero mask yields only 0 labels and no components.
  const Components c = components(mask.data(), 8, 5, true);
  EXPECT_EQ(c.lab, std::vector<int32_t>(40, 0));
  EXPECT_TRUE(c.comps.empty());
}

TEST(Components, LabelsInRasterOrderWithStatistics) {
  Grid m(6, 4);
  for (auto [x, y] : {std::pair{3, 0}, {4, 0}, {4, 1}, {0, 2}, {1, 3}}) m.at(x, y) = 9;
  // Labels start at 1 in the order each component's first pixel appears in the raster; 0 marks the
  // background.
  const Components c = components(m.data(), 6, 4);
  ASSERT_EQ(c.comps.size(), 3u);  // (0, 2) and (1, 3) touch only diagonally
  const Component& a = c.comps[0];
  EXPECT_EQ(a.id, 1);
  EXPECT_EQ(a.size, 3);
  // cx is the mean column plus 0.5: (3 + 4 + 4) / 3 + 0.5.
  EXPECT_DOUBLE_EQ(a.cx, 11.0 / 3 + 0.5);
  EXPECT_DOUBLE_EQ(a.cy, 1.0 / 3 + 0.5);
  EXPECT_EQ((std::array{a.minX, a.maxX, a.minY, a.maxY}), (std::array{3, 4, 0, 1}));
  EXPECT_EQ(c.comps[1].size, 1);
  EXPECT_EQ(c.comps[1].cx, 0.5);
  EXPECT_EQ(c.comps[2].cy, 3.5);
  EXPECT_EQ(c.lab[1 * 6 + 4], 1);
  EXPECT_EQ(c.lab[2 * 6 + 0], 2);
  EXPECT_EQ(c.lab[3 * 6 + 1], 3);
  EXPECT_EQ(c.lab[0], 0);
}

TEST(Components, TouchingPixelsOfDifferentValuesStayApart) {
  // Two classes labelled in one call: a 1-run and a 2-run side by side are two components.
  const Raster mask{1, 1, 2, 2, 0, 2};
  // Pixels join only when they hold equal non-zero values, so the 1-run and 2-run split and the
  // lone 2 is a third component.
  const Components c = components(mask.data(), 6, 1);
  ASSERT_EQ(c.comps.size(), 3u);
  EXPECT_EQ(c.lab, (std::vector<int32_t>{1, 1, 2, 2, 0, 3}));
  EXPECT_EQ(c.comps[1].size, 2);
}

TEST(Components, JoinAcrossTheSeamWhenWrapping) {
  // Columns 8, 9 and 0 of rows 1..2 on a width of 10.
  Grid m(10, 4);
  for (int y : {1, 2})
    for (int x : {8, 9, 0}) m.at(x, y) = 1;
  const Components w = components(m.data(), 10, 4, true);
  ASSERT_EQ(w.comps.size(), 1u);
  const Component& s = w.comps[0];
  EXPECT_EQ(s.size, 6);
  // cy is the mean of rows 1 and 2 plus 0.5. A component across the seam spans the full width,
  // from minX 0 to maxX 9.
  EXPECT_EQ(s.cx, 9.5);  // mean unwrapped column -1, centre +0.5, folded back
  EXPECT_EQ(s.cy, 2.0);
  EXPECT_EQ(s.minX, 0);
  EXPECT_EQ(s.maxX, 9);

  const Components f = components(m.data(), 10, 4, false);
  ASSERT_EQ(f.comps.size(), 2u);
  EXPECT_EQ(f.comps[0].cx, 0.5);
  // Without wrap, column 0 comes first in raster order, and columns 8..9 have mean 8.5, so cx is
  // 9.
  EXPECT_EQ(f.comps[1].cx, 9.0);
}

TEST(Components, UnwrapsWestOfAnEasternFirstPixel) {
  // The first pixel in raster order is (9, 0); (0, 1) joins through (9, 1) and counts as column 10.
  Grid m(10, 3);
  m.at(9, 0) = m.at(9, 1) = m.at(0, 1) = 1;
  const Components c = components(m.data(), 10, 3, true);
  ASSERT_EQ(c.comps.size(), 1u);
  // Columns 9, 9 and 10 average to 28/3, and 0.5 is added to give about 9.83.
  EXPECT_DOUBLE_EQ(c.comps[0].cx, 28.0 / 3 + 0.5);
}

TEST(ResampleNearest, SamplesPixelCentres) {
  const Raster row4{10, 11, 12, 13};
  // Each output centre maps to a source position: with 4 -> 2 that is 1 and 3, and with 2 -> 4 it
  // is 0.25, 0.75, 1.25 and 1.75, which floor to 0, 0, 1, 1.
  EXPECT_EQ(resampleNearest(row4.data(), 4, 1, 2, 1), (Raster{11, 13}));
  const Raster row2{10, 11};
  EXPECT_EQ(resampleNearest(row2.data(), 2, 1, 4, 1), (Raster{10, 10, 11, 11}));
  const Raster col4{10, 11, 12, 13};
  EXPECT_EQ(resampleNearest(col4.data(), 1, 4, 1, 2), (Raster{11, 13}));
  EXPECT_EQ(resampleNearest(row4.data(), 2, 2, 2, 2), row4);
}

// RGBA row of grey levels with a junk alpha, which resampling must ignore.
std::vector<uint8_t> greys(std::initializer_list<int> levels) {
  std::vector<uint8_t> px;
  for (int v : levels) px.insert(px.end(), {uint8_t(v), uint8_t(v), uint8_t(v), 7});
  return px;
}

// greys sets all three colour channels equal, so the red byte stands for the level.
std::vector<int> reds(const std::vector<uint8_t>& rgba) {
  std::vector<int> out;
  for (size_t i = 0; i < rgba.size(); i += 4) out.push_back(rgba[i]);
  return out;
}

TEST(ResampleRGBA, AxisTaps) {
  struct Case {
    std::vector<uint8_t> src;
    int dw;
    std::vector<int> red;
  };
  const Case cases[] = {
      {greys({0, 100}), 4, {0, 25, 75, 100}},       // bilinear, half-pixel centres, clamped ends
      {greys({30, 60, 90}), 2, {40, 80}},          // area average over 1.5 source pixels
      {greys({0, 1, 1, 2, 2, 3, 3, 4}), 4, {0, 2, 2, 4}},  // halves round to even
      {greys({10, 20, 30, 40}), 1, {25}},
  };
  for (const auto& c : cases) {
    const int sw = static_cast<int>(c.src.size() / 4);
    const auto out = resampleRGBA(c.src.data(), sw, 1, c.dw, 1);
    EXPECT_EQ(reds(out), c.red) << sw << " -> " << c.dw;
    // Alpha in the output is always 255, whatever the source held.
    for (size_t i = 3; i < out.size(); i += 4) EXPECT_EQ(out[i], 255);
  }
  // The same taps apply vertically.
  const auto col = greys({0, 100});
  EXPECT_EQ(reds(resampleRGBA(col.data(), 1, 2, 1, 4)), (std::vector<int>{0, 25, 75, 100}));
}

// Straight evaluation of the separable resampler over a whole float intermediate, to hold the
// streaming implementation to the same bytes.
std::vector<uint8_t> directResample(const std::vector<uint8_t>& src, int sw, int sh, int dw, int dh) {
  const auto taps = [](int sn, int dn) {
    std::vector<std::vector<std::pair<int, double>>> t(dn);
    for (int o = 0; o < dn; ++o) {
      // Shrinking uses area weights divided by the scale, and enlarging uses two bilinear taps
      // with the ends clamped.
      if (dn < sn) {
        const double scale = static_cast<double>(sn) / dn, a = o * scale, b = a + scale;
        for (int i = static_cast<int>(std::floor(a)); i < std::min<double>(sn, std::ceil(b)); ++i) {
          const double w = std::min(b, i + 1.0) - std::max(a, static_cast<double>(i));
          // Slivers under 1e-9 come from floating error at the pixel boundaries and are dropped.
          if (w > 1e-9) t[o].push_back({i, w / scale});
        }
      } else {
        const double s = std::clamp((o + 0.5) * sn / dn - 0.5, 0.0, sn - 1.0);
        const int i0 = static_cast<int>(std::floor(s));
        t[o] = {{i0, 1 - (s - i0)}, {std::min(sn - 1, i0 + 1), s - i0}};
      }
    }
    return t;
  };
  const auto tx = taps(sw, dw), ty = taps(sh, dh);
  // The horizontal pass writes three float channels per pixel, and the vertical pass reads them
  // back.
  std::vector<float> tmp(static_cast<size_t>(dw) * sh * 3);
  for (int y = 0; y < sh; ++y)
    for (int o = 0; o < dw; ++o)
      for (int c = 0; c < 3; ++c) {
        double s = 0;
        for (auto [i, w] : tx[o]) s += src[(static_cast<size_t>(y) * sw + i) * 4 + c] * w;
        tmp[(static_cast<size_t>(y) * dw + o) * 3 + c] = static_cast<float>(s);
      }
  std::vector<uint8_t> out(static_cast<size_t>(dw) * dh * 4, 255);
  for (int o = 0; o < dh; ++o)
    for (int x = 0; x < dw; ++x)
      for (int c = 0; c < 3; ++c) {
        double s = 0;
        for (auto [i, w] : ty[o]) s += tmp[(static_cast<size_t>(i) * dw + x) * 3 + c] * w;
        // Sums are clamped to 0..255, and nearbyint rounds halves to even under the default
        // rounding mode.
        out[(static_cast<size_t>(o) * dw + x) * 4 + c] =
            static_cast<uint8_t>(std::nearbyint(std::clamp(s, 0.0, 255.0)));
      }
  return out;
}

TEST(ResampleRGBA, MatchesDirectEvaluation) {
  // The sizes mix shrinking, enlarging, equal widths and one axis shrinking while the other grows.
  const int sizes[][4] = {{64, 32, 45, 22}, {17, 9, 40, 20},  {40, 20, 17, 31},
                          {33, 50, 33, 7},  {90, 45, 64, 32}, {200, 100, 9, 4}};
  for (const auto& s : sizes) {
    const int sw = s[0], sh = s[1], dw = s[2], dh = s[3];
    std::vector<uint8_t> src(static_cast<size_t>(sw) * sh * 4);
    // hash2 fills every byte, alpha included, so the output depends on the alpha bytes being
    // ignored.
    for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(hash2(i, sw, dh) * 256);
    EXPECT_EQ(resampleRGBA(src.data(), sw, sh, dw, dh), directResample(src, sw, sh, dw, dh))
        << sw << "x" << sh << " -> " << dw << "x" << dh;
  }
}

TEST(ResampleRGBA, EqualSizesCopy) {
  const auto px = greys({1, 2, 3, 4});
  // With equal sizes the source comes back unchanged, alpha 7 included, unlike a resample, which
  // sets alpha to 255.
  EXPECT_EQ(resampleRGBA(px.data(), 2, 2, 2, 2), px);
}

}  // namespace
}  // namespace tolva
