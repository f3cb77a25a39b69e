/*
 * Tests ClipMask against fills made with CoverageMask. A mask built from a path must match, pixel
 * for pixel, the coverage that a fill of the same path sweeps out. Two masks must intersect to the
 * product of their coverages, and clipping a run or a span of pixels must multiply the incoming
 * coverage by the mask's. The helper values reads a mask into a surface-sized vector and checks
 * each row's bounds as it goes, while filled builds the reference by rasterizing and sweeping the
 * path over the whole surface.
 */
#include "art/clip-mask.h"

#include <gtest/gtest.h>

#include <QPainterPath>
#include <cmath>
#include <numbers>
#include <vector>

namespace tolva::art {
namespace {

// Every mask is cut to this 48 x 40 surface, and both values and filled index their vectors as y *
// 48 + x.
const QRect SURFACE(0, 0, 48, 40);

// The mask's coverage of every surface pixel, read through its rows.
std::vector<int> values(const ClipMask& m) {
  // Pixels outside the mask's box stay 0, so comparing against a fill also fails if the fill
  // reaches beyond the box.
  std::vector<int> out(static_cast<size_t>(SURFACE.width() * SURFACE.height()), 0);
  for (int y = m.box().top(); y <= m.box().bottom(); ++y) {
    const ClipMask::Row& r = m.row(y);
    for (int x = m.box().left(); x <= m.box().right(); ++x) {
      const int v = r.at(x);
      out[static_cast<size_t>(y * SURFACE.width() + x)] = v;
      // The row's bounds hold: nothing outside [begin, end), everything inside the whole span.
      if (x < r.begin || x >= r.end) {
        EXPECT_EQ(v, 0) << x << "," << y;
      }
      // fullBegin to fullEnd is the part of the row that must be wholly covered, which is narrower
      // than or equal to begin to end.
      if (x >= r.fullBegin && x < r.fullEnd) {
        EXPECT_EQ(v, 255) << x << "," << y;
      }
    }
  }
  return out;
}

QPainterPath rectPath(const QRectF& r) {
  QPainterPath p;
  p.moveTo(r.topLeft());
  p.lineTo(r.topRight());
  p.lineTo(r.bottomRight());
  p.lineTo(r.bottomLeft());
  p.closeSubpath();
  return p;
}

QPainterPath disc(double cx, double cy, double r) {
  QPainterPath p;
  p.addEllipse(QPointF(cx, cy), r, r);
  return p;
}

// The coverage a fill of the path gets, pixel by pixel.
std::vector<int> filled(const QPainterPath& path) {
  // The fill callback writes one coverage over n pixels, and the blend callback copies n per-pixel
  // bytes, both starting at column x of row y.
  CoverageMask mask;
  std::vector<int> out(static_cast<size_t>(SURFACE.width() * SURFACE.height()), 0);
  mask.rasterize(path, QTransform(), SURFACE);
  const auto at = [&](int y, int x) { return out.begin() + y * SURFACE.width() + x; };
  mask.sweep(
      0, SURFACE.height(), path.fillRule(), [&](int y, int x, int n, uint8_t c) { std::fill_n(at(y, x), n, c); },
      [&](int y, int x, int n, const uint8_t* cover) { std::copy_n(cover, n, at(y, x)); });
  return out;
}

TEST(ClipMask, ARectangleCoversEachPixelByTheAreaItCovers) {
  CoverageMask scratch;
  // The edges at 3.25 and 23.75 and at 2.5 and 12.5 fall inside pixels 3 to 23 and 2 to 12, giving
  // a box of 21 x 11. Pixel (3, 2) is 0.75 wide and 0.5 high, so it expects 0.375 * 255 = 95.6,
  // which rounds to 96.
  const ClipMask m = ClipMask::of(scratch, rectPath(QRectF(3.25, 2.5, 20.5, 10)), SURFACE);
  EXPECT_EQ(m.box(), QRect(3, 2, 21, 11));
  // The partly covered edge pixels keep this mask from being a plain box.
  EXPECT_FALSE(m.isBox());
  const std::vector<int> v = values(m);
  const auto area = [](int i, double a, double b) { return std::max(0.0, std::min(i + 1.0, b) - std::max<double>(i, a)); };
  for (int y = 0; y < SURFACE.height(); ++y)
    for (int x = 0; x < SURFACE.width(); ++x) {
      const double expected = area(x, 3.25, 23.75) * area(y, 2.5, 12.5) * 255;
      EXPECT_NEAR(v[static_cast<size_t>(y * SURFACE.width() + x)], expected, 0.5) << x << "," << y;
    }
  // Whole pixels only: the mask is just its box, cut to the surface.
  const ClipMask whole = ClipMask::of(scratch, rectPath(QRectF(40, -5, 20, 15)), SURFACE);
  EXPECT_TRUE(whole.isBox());
  EXPECT_EQ(whole.box(), QRect(40, 0, 8, 10));
}

TEST(ClipMask, APathCoversEachPixelAsItsFillDoes) {
  CoverageMask scratch;
  QPainterPath ring = disc(24, 20, 15);
  // A smaller disc inside the first one, filled even-odd, leaves a hole, so the mask must also
  // cope with coverage that falls back to 0 inside the box.
  ring.addEllipse(QPointF(22, 21), 6.5, 6.5);
  ring.setFillRule(Qt::OddEvenFill);
  QPainterPath rotated;
  rotated.moveTo(24, 2);
  rotated.lineTo(42, 20);
  rotated.lineTo(24, 38);
  rotated.lineTo(6, 20);
  rotated.closeSubpath();
  for (const QPainterPath& path : {disc(10.3, 30.8, 12), ring, rotated}) {
    const ClipMask m = ClipMask::of(scratch, path, SURFACE);
    // The match must be exact, with no tolerance.
    EXPECT_EQ(values(m), filled(path));
  }
}

TEST(ClipMask, TwoClipsLetThroughTheProductOfTheirCoverages) {
  CoverageMask scratch;
  const ClipMask a = ClipMask::of(scratch, rectPath(QRectF(2.5, 4, 30, 30.75)), SURFACE);
  const ClipMask b = ClipMask::of(scratch, rectPath(QRectF(10, 1.25, 30.5, 20)), SURFACE);
  // Two rectangles meet in the rectangle where both lie.
  EXPECT_EQ(values(a.intersected(b)), values(ClipMask::of(scratch, rectPath(QRectF(10, 4, 22.5, 17.25)), SURFACE)));
  const ClipMask round = ClipMask::of(scratch, disc(20, 18, 13.3), SURFACE);
  const std::vector<int> both = values(round.intersected(a)), r = values(round), s = values(a);
  for (size_t i = 0; i < both.size(); ++i)
    EXPECT_EQ(both[i], mulCoverage(static_cast<uint32_t>(r[i]), static_cast<uint32_t>(s[i]))) << i;
  // Clips that do not meet let nothing through.
  EXPECT_TRUE(round.intersected(ClipMask::of(scratch, rectPath(QRectF(40, 30, 5, 5)), SURFACE)).box().isEmpty());
}

TEST(ClipMask, RunsAndPixelsAreCutByTheCoverageUnder) {
  CoverageMask scratch;
  const ClipMask m = ClipMask::of(scratch, disc(20, 18, 13.3), SURFACE);
  const std::vector<int> clip = values(m);
  std::vector<uint8_t> scratchBytes(64);
  std::vector<uint8_t> cover(40);
  // The incoming coverage changes from pixel to pixel; for example, i = 7 gives 259 mod 256 = 3.
  for (size_t i = 0; i < cover.size(); ++i) cover[i] = static_cast<uint8_t>(i * 37 % 256);
  for (int y = m.box().top(); y <= m.box().bottom(); ++y) {
    // Every pixel handed over once, with the product of its coverages; none where the clip is 0.
    std::vector<int> fromRun(48, -1), fromPixels(48, -1);
    // The run starts at x = 2, is 40 pixels long and has coverage 200, so it covers pixels 2 to
    // 41. The 64-byte scratch buffer receives the per-pixel products.
    m.clipRun(y, 2, 40, 200, scratchBytes.data(), [&](int x, int n, uint8_t c) {
      for (int i = 0; i < n; ++i) fromRun[static_cast<size_t>(x + i)] = c;
    }, [&](int x, int n, const uint8_t* k) {
      for (int i = 0; i < n; ++i) fromRun[static_cast<size_t>(x + i)] = k[i];
    });
    m.clipPixels(y, 2, 40, cover.data(), scratchBytes.data(), [&](int x, int n, const uint8_t* k) {
      for (int i = 0; i < n; ++i) fromPixels[static_cast<size_t>(x + i)] = k[i];
    });
    for (int x = 0; x < 48; ++x) {
      const int c = clip[static_cast<size_t>(y * SURFACE.width() + x)];
      const int run = fromRun[static_cast<size_t>(x)], pixel = fromPixels[static_cast<size_t>(x)];
      // Pixels outside 2 to 41 lie outside the run.
      if (x < 2 || x >= 42 || c == 0) {
        // Left out, or handed over at coverage 0, which blends nothing.
        EXPECT_LE(run, 0) << x << "," << y;
        EXPECT_LE(pixel, 0) << x << "," << y;
        continue;
      }
      EXPECT_EQ(run, mulCoverage(200, static_cast<uint32_t>(c))) << x << "," << y;
      // cover[0] belongs to the run's first pixel, x = 2.
      EXPECT_EQ(pixel, mulCoverage(cover[static_cast<size_t>(x - 2)], static_cast<uint32_t>(c))) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace tolva::art
