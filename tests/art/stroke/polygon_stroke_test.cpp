/*
 * Checks the polygon stroker against Qt's own path stroker by filling both outlines over a
 * 96-pixel square and comparing their coverage. Each case is compared by its worst single-pixel
 * difference and by its total coverage. The cases cover caps, joins, miter limits, repeated
 * points, self-crossings, hairlines, several subpaths and curves. Further tests check when
 * strokePolygons declines a path. Strokes drawn through Canvas2D check that a translucent
 * self-crossing blends once and that a rotated, scaled line keeps its width.
 */
#include "art/stroke/polygon-stroke.h"

#include <QPainterPathStroker>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "art/coverage-mask.h"
#include "art/span-fill.h"
#include "art/canvas-testing.h"

namespace tolva::art {
namespace {

using testing::CanvasTest;
using testing::pixel;

// The coverage vectors hold SIZE * SIZE values row by row, so index i is pixel (i % SIZE, i /
// SIZE), as the failure message below decodes it.
constexpr int SIZE = 96;

// The coverage of a nonzero fill of `path` over the test surface, 0..255 per pixel.
std::vector<int> coverageOf(const QPainterPath& path) {
  CoverageMask mask;
  std::vector<QRgb> pixels;
  mask.rasterize(path, QTransform(), QRect(0, 0, SIZE, SIZE));
  // Filled in opaque white, each pixel's alpha is its coverage from 0 to 255.
  const QImage tile = solidTile(mask, Qt::WindingFill, 0xffffffff, pixels);
  std::vector<int> out;
  for (int y = 0; y < SIZE; ++y)
    for (int x = 0; x < SIZE; ++x) out.push_back(qAlpha(tile.pixel(x, y)));
  return out;
}

// The same stroke as Qt's stroker draws it.
QPainterPath qtStroke(const QPainterPath& path, const StrokeShape& shape) {
  QPainterPathStroker stroker;
  // Qt takes the full line width, while the shape holds half of it.
  stroker.setWidth(2 * shape.halfWidth);
  stroker.setCapStyle(shape.cap == Cap::Round ? Qt::RoundCap : shape.cap == Cap::Square ? Qt::SquareCap : Qt::FlatCap);
  // A miter becomes Qt's SVG miter, which falls back to a bevel past the limit, as the case of a
  // sharp corner beyond a low limit expects.
  stroker.setJoinStyle(shape.join == Join::Round   ? Qt::RoundJoin
                       : shape.join == Join::Bevel ? Qt::BevelJoin
                                                   : Qt::SvgMiterJoin);
  stroker.setMiterLimit(shape.miterLimit);
  // A small threshold makes Qt flatten curves finely, so its curved edges stay within the pixel
  // tolerance of ours.
  stroker.setCurveThreshold(0.05);
  QPainterPath out = stroker.createStroke(path);
  // Qt's stroke outline overlaps itself at joins and crossings; a nonzero fill counts each covered
  // pixel once however many layers lie over it.
  out.setFillRule(Qt::WindingFill);
  return out;
}

// Dereferences the first point, so the list must not be empty; close adds the segment back to the
// start.
QPainterPath polyline(std::initializer_list<QPointF> points, bool close = false) {
  QPainterPath p;
  p.moveTo(*points.begin());
  for (auto it = points.begin() + 1; it != points.end(); ++it) p.lineTo(*it);
  if (close) p.closeSubpath();
  return p;
}

// The path is built by a function, so each case constructs its path only when it is run.
struct StrokeCase {
  std::string name;
  std::function<QPainterPath()> path;
  StrokeShape shape;
};

// Straight parts must match exactly; pixels may differ a little where the two flatten curves and
// round parts differently, and the covered area must agree closely.
TEST(PolygonStroke, CoversWhatQtsStrokerCovers) {
  const std::vector<StrokeCase> cases = {
      {"open corners within and past the miter limit",
       [] { return polyline({{10, 10}, {80, 14}, {20, 40}, {70, 80}}); }, {3, Cap::Butt, Join::Miter, 10}},
      {"a sharp corner beyond a low limit bevels", [] { return polyline({{10, 20}, {85, 30}, {10, 40}}); },
       {4, Cap::Butt, Join::Miter, 2}},
      {"bevel joins", [] { return polyline({{10, 80}, {40, 10}, {80, 80}, {85, 20}}); }, {5, Cap::Butt, Join::Bevel, 10}},
      {"a closed triangle joins at its start", [] { return polyline({{20, 80}, {48, 12}, {80, 80}}, true); },
       {4, Cap::Butt, Join::Miter, 10}},
      {"square caps", [] { return polyline({{20, 20}, {70, 40}}); }, {6, Cap::Square, Join::Miter, 10}},
      {"round caps on a miter-joined line", [] { return polyline({{15, 70}, {45, 20}, {80, 60}}); },
       {5, Cap::Round, Join::Miter, 10}},
      {"round joins with square caps", [] { return polyline({{15, 15}, {80, 30}, {20, 70}}); },
       {6, Cap::Square, Join::Round, 10}},
      {"zero-length segments join nothing", [] { return polyline({{10, 50}, {40, 50}, {40, 50}, {70, 20}, {70, 20}}); },
       {4, Cap::Butt, Join::Miter, 10}},
      {"a self-crossing line", [] { return polyline({{10, 10}, {85, 85}, {85, 10}, {10, 85}}); },
       {4, Cap::Butt, Join::Miter, 10}},
      {"hairlines thinner than a pixel", [] { return polyline({{10, 10}, {60, 30}, {20, 60}, {80, 85}}); },
       {0.3, Cap::Butt, Join::Miter, 10}},
      {"two subpaths",
       [] {
         QPainterPath p = polyline({{10, 10}, {40, 40}, {10, 60}});
         p.addPath(polyline({{60, 10}, {85, 50}, {60, 85}}));
         return p;
       },
       {3, Cap::Square, Join::Miter, 10}},
      {"curves, open",
       [] {
         QPainterPath p;
         p.moveTo(10, 80);
         p.quadTo(20, 5, 50, 50);
         p.cubicTo(70, 80, 90, 20, 85, 10);
         return p;
       },
       {3, Cap::Butt, Join::Miter, 10}},
      {"a thick tight curve",
       [] {
         QPainterPath p;
         p.moveTo(20, 70);
         p.cubicTo(90, 10, 10, 10, 75, 70);
         return p;
       },
       {8, Cap::Butt, Join::Miter, 10}},
      {"a closed crown of curves",
       [] {
         QPainterPath p;
         const double c = 48, r = 30;
         for (int a = 0; a <= 6; ++a) {
           // The angle steps 60 degrees and the radius grows from 0.85 r to 1.15 r, so the seventh
           // point misses the first and closeSubpath adds the last side; each control point lies
           // at 1.25 times the radius, half a radian back.
           const double ang = a * std::numbers::pi / 3, rr = r * (0.85 + 0.05 * a);
           const QPointF pt(c + rr * std::cos(ang), c + rr * std::sin(ang));
           if (a == 0) p.moveTo(pt);
           else p.quadTo(QPointF(c + 1.25 * rr * std::cos(ang - 0.5), c + 1.25 * rr * std::sin(ang - 0.5)), pt);
         }
         p.closeSubpath();
         return p;
       },
       {1.5, Cap::Butt, Join::Miter, 10}},
      {"a circle", [] {
         QPainterPath p;
         p.addEllipse(QPointF(48, 48), 30, 30);
         return p;
       },
       {2, Cap::Butt, Join::Miter, 10}},
  };
  for (const StrokeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QPainterPath path = c.path();
    // Every case must be accepted; a declined path fails the case here.
    const auto ours = strokePolygons(path, c.shape);
    ASSERT_TRUE(ours);
    const std::vector<int> got = coverageOf(*ours), want = coverageOf(qtStroke(path, c.shape));
    long long sumGot = 0, sumWant = 0;
    int worst = 0, worstAt = 0;
    for (size_t i = 0; i < got.size(); ++i) {
      sumGot += got[i];
      sumWant += want[i];
      if (std::abs(got[i] - want[i]) > worst) worst = std::abs(got[i] - want[i]), worstAt = static_cast<int>(i);
    }
    // 24 of 255 is about a tenth of a pixel, room for differently flattened curves and round
    // parts.
    EXPECT_LE(worst, 24) << "at (" << worstAt % SIZE << ", " << worstAt / SIZE << ")";
    // 1% of the total plus one full pixel, so thin strokes with small totals are not failed by
    // rounding alone.
    EXPECT_NEAR(static_cast<double>(sumGot), static_cast<double>(sumWant), 0.01 * sumWant + 255);
  }
}

TEST(PolygonStroke, ZeroLengthSubpaths) {
  // Nothing to draw with butt caps; other caps are left to the caller.
  // (QPainterPath leaves out a line to where it already is, so the segment is only nearly zero.)
  const QPainterPath dot = polyline({{20, 20}, {20, 20 + 1e-10}});
  const auto butt = strokePolygons(dot, {3, Cap::Butt, Join::Miter, 10});
  ASSERT_TRUE(butt);
  EXPECT_TRUE(butt->isEmpty());
  // A falsy result declines the path, here for the caps that would draw something at a point.
  EXPECT_FALSE(strokePolygons(dot, {3, Cap::Square, Join::Miter, 10}));
  EXPECT_FALSE(strokePolygons(dot, {3, Cap::Round, Join::Miter, 10}));
  // A lone move draws nothing whatever the caps.
  QPainterPath move;
  move.moveTo(5, 5);
  EXPECT_TRUE(strokePolygons(move, {3, Cap::Square, Join::Miter, 10}));
}

// The path runs right, up, left and then down through its first segment, crossing it near (30,
// 30).
TEST_F(CanvasTest, TranslucentMiterStrokeBlendsOncePerPixelWhereItCrossesItself) {
  Canvas2D c(60, 60);
  c.setStrokeStyle("rgba(0,0,0,0.5)");
  c.setLineWidth(6);
  c.beginPath();
  c.moveTo(10, 30);
  c.lineTo(50, 30);
  c.lineTo(50, 10);
  c.lineTo(30, 10);
  c.lineTo(30, 50);
  c.stroke();
  // Half alpha gives 128; a second blend at the crossing would give about 192.
  EXPECT_NEAR(pixel(c, 30, 30)[3], 128, 1);  // the crossing
  EXPECT_NEAR(pixel(c, 40, 30)[3], 128, 1);
  // The outer corner of the miter at (50, 10) lies at (53, 7), three pixels out on each side, so
  // pixel (52, 8) is inside and (54, 6) beyond it.
  EXPECT_NEAR(pixel(c, 52, 8)[3], 128, 1);   // inside the miter of a right angle
  EXPECT_EQ(pixel(c, 54, 6)[3], 0);          // past it
}

TEST_F(CanvasTest, ScaledAndRotatedStrokesKeepTheirWidth) {
  // Under a rotation and uniform scale the line is as wide as the scaled width, all round.
  Canvas2D c(80, 80);
  c.translate(40, 40);
  c.rotate(std::numbers::pi / 2);
  c.scale(2, 2);
  c.setLineWidth(4);
  c.setLineCap("square");
  c.beginPath();
  c.moveTo(-10, 0);
  c.lineTo(10, 0);
  c.stroke();
  // Vertical after the rotation: x 36..44, y 16..64 with the square caps.
  EXPECT_EQ(pixel(c, 40, 16)[3], 255);
  EXPECT_EQ(pixel(c, 40, 63)[3], 255);
  EXPECT_EQ(pixel(c, 36, 40)[3], 255);
  EXPECT_EQ(pixel(c, 43, 40)[3], 255);
  EXPECT_EQ(pixel(c, 35, 40)[3], 0);
  EXPECT_EQ(pixel(c, 44, 40)[3], 0);
  EXPECT_EQ(pixel(c, 40, 15)[3], 0);
  EXPECT_EQ(pixel(c, 40, 64)[3], 0);
}

}  // namespace
}  // namespace tolva::art
