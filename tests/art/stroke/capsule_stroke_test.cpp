#include "art/stroke/capsule-stroke.h"

#include <cmath>
#include <map>
#include <mutex>
#include <numbers>

#include "art/canvas-testing.h"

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


// The coverage a sweep hands over, as a map of pixel to value; fails on a pixel handed over twice.
std::map<std::pair<int, int>, int> sweptCoverage(const std::vector<StrokePiece>& pieces, double radius, QRect clip,
                                                 int threads) {
  CapsuleCoverage coverage;
  coverage.begin(pieces, radius, clip);
  std::mutex lock;
  std::map<std::pair<int, int>, int> out;
  coverage.sweep(pieces, radius, threads, [&](int y, int x, int n, const uint8_t* cover) {
    const std::scoped_lock hold(lock);
    for (int i = 0; i < n; ++i) {
      EXPECT_TRUE(clip.contains(x + i, y));
      if (!cover[i]) continue;
      EXPECT_TRUE(out.emplace(std::pair(x + i, y), cover[i]).second) << x + i << "," << y;
    }
  });
  return out;
}

TEST(CapsuleCoverage, PiecesCrossingManyBandsAreSweptWholeOnAnyNumberOfThreads) {
  // A long zigzag crossing itself, large enough to be shared among threads, and a piece that
  // starts and ends inside one band.
  std::vector<StrokePiece> pieces;
  const std::vector<QPointF> points{{5, 3}, {1500, 900}, {40, 700}, {1200, 10}, {1210, 14}};
  for (size_t i = 1; i < points.size(); ++i) pieces.push_back({points[i - 1], points[i], true, true});
  const QRect clip(0, 0, 1600, 1000);
  const auto one = sweptCoverage(pieces, 6, clip, 1);
  EXPECT_EQ(sweptCoverage(pieces, 6, clip, 2), one);
  EXPECT_EQ(sweptCoverage(pieces, 6, clip, 3), one);
  // Points on pieces' centre lines are covered whole, the short one's too.
  EXPECT_EQ(one.at({752, 451}), 255);
  EXPECT_EQ(one.at({1205, 12}), 255);
  // Coverage is the same on every row of an upright piece, across band edges.
  const std::vector<StrokePiece> upright{{{10.5, 2}, {10.5, 90}, false, false}};
  const auto bar = sweptCoverage(upright, 1.25, QRect(0, 0, 30, 100), 1);
  const auto at = [&](int x, int y) {
    const auto it = bar.find({x, y});
    return it == bar.end() ? 0 : it->second;
  };
  for (int y = 2; y < 90; ++y)
    for (int x = 8; x <= 12; ++x) ASSERT_EQ(at(x, y), at(x, 40)) << x << "," << y;
}

// The area of the unit pixel at (x, y) between the lines n . p = c - r and n . p = c + r (n a unit
// normal), by clipping the pixel's square to each side in turn.
double stripArea(int x, int y, QPointF n, double c, double r) {
  std::vector<QPointF> poly{{double(x), double(y)}, {x + 1.0, double(y)}, {x + 1.0, y + 1.0}, {double(x), y + 1.0}};
  for (const double sign : {1.0, -1.0}) {
    // Keep sign * (n . p - c) <= r.
    const auto inside = [&](QPointF p) { return sign * (n.x() * p.x() + n.y() * p.y() - c) - r; };
    std::vector<QPointF> kept;
    for (size_t i = 0; i < poly.size(); ++i) {
      const QPointF a = poly[i], b = poly[(i + 1) % poly.size()];
      const double da = inside(a), db = inside(b);
      if (da <= 0) kept.push_back(a);
      if ((da < 0) != (db < 0) && da != db) kept.push_back(a + (b - a) * (da / (da - db)));
    }
    poly = std::move(kept);
  }
  double area = 0;
  for (size_t i = 0; i < poly.size(); ++i) {
    const QPointF a = poly[i], b = poly[(i + 1) % poly.size()];
    area += a.x() * b.y() - b.x() * a.y();
  }
  return std::abs(area) / 2;
}

// Along the middle of a long piece, away from its ends, a pixel's coverage is the exact part of it
// inside the band, at every slope and for round and square ends alike.
TEST(CapsuleCoverage, TheMiddleOfAPieceCoversEachPixelByItsExactArea) {
  const QPointF centre(200.3, 150.6);
  for (const double degrees : {0.0, 7.0, 30.0, 45.0, 61.0, 90.0, 133.0, 172.0}) {
    for (const double radius : {0.75, 1.25, 3.4}) {
      for (const bool round : {true, false}) {
        const double t = degrees * std::numbers::pi / 180;
        const QPointF u(std::cos(t), std::sin(t)), n(-u.y(), u.x());
        const std::vector<StrokePiece> piece{{centre - 120 * u, centre + 120 * u, round, round}};
        const auto swept = sweptCoverage(piece, radius, QRect(0, 0, 400, 300), 1);
        const double c = n.x() * centre.x() + n.y() * centre.y();
        for (int y = 130; y < 170; ++y) {
          for (int x = 180; x < 220; ++x) {
            const QPointF p(x + 0.5, y + 0.5);
            if (std::abs(QPointF::dotProduct(p - centre, u)) > 60) continue;
            const auto it = swept.find({x, y});
            const int got = it == swept.end() ? 0 : it->second;
            ASSERT_NEAR(got, 255 * stripArea(x, y, n, c, radius), 1.0)
                << degrees << " degrees, radius " << radius << ", pixel " << x << "," << y;
          }
        }
      }
    }
  }
}

// A piece far off the surface, or crossing it from far away, stays within the clip.
TEST(CapsuleCoverage, FarPiecesStayInsideTheClip) {
  const std::vector<StrokePiece> pieces{{{-1e12, 50}, {1e12, 50.5}, true, true}, {{3e9, -4e9}, {3e9, 4e9}, true, true}};
  const auto swept = sweptCoverage(pieces, 2, QRect(0, 0, 100, 100), 1);
  EXPECT_EQ(swept.at({50, 50}), 255);
  EXPECT_FALSE(swept.count({50, 40}));
}

}  // namespace
}  // namespace tolva::art
