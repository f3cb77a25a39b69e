#include "art/capsule-stroke.h"

#include <cmath>
#include <numbers>

#include "canvas-testing.h"

namespace tolva::art {
namespace {

using testing::alphaSum;
using testing::CanvasTest;
using testing::pixel;

QPainterPath polyline(std::initializer_list<std::initializer_list<QPointF>> subpaths) {
  QPainterPath p;
  for (const auto& points : subpaths) {
    p.moveTo(*points.begin());
    for (auto it = points.begin() + 1; it != points.end(); ++it) p.lineTo(*it);
  }
  return p;
}

TEST(StrokePieces, ButtCapsJoinOnlyNeighboursOfOneSubpath) {
  // Two subpaths, the first with a corner.
  const auto pieces = strokePieces(polyline({{{0, 0}, {10, 0}, {10, 10}}, {{20, 0}, {30, 0}}}), false);
  ASSERT_TRUE(pieces);
  ASSERT_EQ(pieces->size(), 3u);
  const auto& p = *pieces;
  EXPECT_EQ(p[0].b, QPointF(10, 0));
  EXPECT_TRUE(!p[0].roundA && p[0].roundB);  // a butt start, joined to the next piece
  EXPECT_TRUE(!p[1].roundA && !p[1].roundB);  // the join lies on the piece before; a butt end
  EXPECT_TRUE(!p[2].roundA && !p[2].roundB);  // a subpath of its own: no join to the first
}

TEST(StrokePieces, RoundCapsKeepEveryEndRound) {
  const auto pieces = strokePieces(polyline({{{0, 0}, {4, 0}}, {{5, 5}, {9, 5}, {9, 9}}}), true);
  ASSERT_TRUE(pieces);
  ASSERT_EQ(pieces->size(), 3u);
  for (const auto& s : *pieces) EXPECT_TRUE(s.roundA && s.roundB);
}

TEST(StrokePieces, DeclinesCurvesAndButtCappedLoops) {
  QPainterPath curve;
  curve.moveTo(0, 0);
  curve.cubicTo(5, 5, 10, 5, 15, 0);
  EXPECT_FALSE(strokePieces(curve, true));
  // Back at its start, a subpath may have been closed, and its ends joined.
  EXPECT_FALSE(strokePieces(polyline({{{0, 0}, {10, 0}, {10, 10}, {0, 0}}}), false));
  EXPECT_TRUE(strokePieces(polyline({{{0, 0}, {10, 0}, {10, 10}, {0, 0}}}), true));
  // A single segment there and back is two caps.
  EXPECT_TRUE(strokePieces(polyline({{{0, 0}, {10, 0}}}), false));
}

TEST_F(CanvasTest, ButtCappedRoundJoinedStrokeCoversItsBandsAndTheOuterWedge) {
  Canvas2D c(80, 80);
  c.setLineWidth(4);
  c.setLineJoin("round");
  c.beginPath();
  c.moveTo(10, 20);
  c.lineTo(50, 20);
  c.lineTo(50, 60);
  c.stroke();
  // Bands of 40 x 4 overlapping in a 2 x 2 square, and a quarter disc of radius 2 outside the corner.
  const double area = 2 * 40 * 4 - 4 + std::numbers::pi;
  EXPECT_NEAR(static_cast<double>(alphaSum(c)) / 255, area, 1);
  EXPECT_EQ(pixel(c, 9, 19)[3], 0);     // the butt start
  EXPECT_EQ(pixel(c, 10, 19)[3], 255);
  EXPECT_EQ(pixel(c, 49, 60)[3], 0);    // the butt end
  EXPECT_EQ(pixel(c, 49, 59)[3], 255);
  EXPECT_GT(pixel(c, 50, 18)[3], 200);  // inside the round join
  EXPECT_EQ(pixel(c, 51, 17)[3], 0);    // outside it, where a miter would reach
  // Half a pixel of a butt end covers half the pixel.
  Canvas2D half(20, 10);
  half.setLineWidth(4);
  half.setLineJoin("round");
  half.beginPath();
  half.moveTo(2, 5);
  half.lineTo(10.5, 5);
  half.stroke();
  EXPECT_NEAR(pixel(half, 10, 5)[3], 128, 1);
}

}  // namespace
}  // namespace tolva::art
