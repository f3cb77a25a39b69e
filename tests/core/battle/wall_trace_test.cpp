#include "core/battle/wall-trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/procgen/noise.h"

namespace tolva {
namespace {

struct Mask {
  int W, H;
  std::vector<uint8_t> px;
  Mask(int w, int h) : W(w), H(h), px(static_cast<size_t>(w) * h, 0) {}
  Mask& block(int x0, int y0, int x1, int y1, uint8_t v = 1) {  // inclusive
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) px[static_cast<size_t>(y) * W + x] = v;
    return *this;
  }
  std::vector<Outline> trace() const { return traceWalls(px.data(), W, H); }
};

TEST(TraceWalls, ShapesTraceToTheirCorners) {
  EXPECT_EQ(Mask(20, 20).block(5, 5, 14, 14).trace(),
            (std::vector<Outline>{{{6, 5}, {5, 15}, {15, 15}, {15, 5}}}));
  EXPECT_EQ(Mask(20, 20).block(3, 3, 16, 16).block(5, 5, 14, 14, 0).trace(),
            (std::vector<Outline>{{{4, 3}, {3, 17}, {17, 17}, {17, 3}}, {{5, 5}, {15, 5}, {15, 15}, {5, 15}}}));
  // Nothing to trace: empty, one pixel, a line one pixel wide, a value other than 1.
  EXPECT_TRUE(Mask(20, 20).trace().empty());
  EXPECT_TRUE(Mask(20, 20).block(7, 7, 7, 7).trace().empty());
  EXPECT_TRUE(Mask(20, 20).block(2, 9, 17, 9).trace().empty());
  EXPECT_TRUE(Mask(20, 20).block(5, 5, 14, 14, 2).trace().empty());
  // Two blocks touching only at a corner are two outlines; a block on the map's edge closes there.
  EXPECT_EQ(Mask(20, 20).block(2, 2, 6, 6).block(7, 7, 11, 11).trace().size(), 2u);
  EXPECT_EQ(Mask(10, 10).block(0, 0, 9, 3).trace(), (std::vector<Outline>{{{1, 0}, {0, 4}, {10, 4}, {10, 0}}}));
}

TEST(SimplifyLoop, KeepsCornersAndDropsStraightRuns) {
  const Outline square{{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 1}, {2, 0}, {1, 0}};
  EXPECT_EQ(simplifyLoop(square, 0.5), (Outline{{0, 0}, {0, 2}, {2, 2}, {2, 0}}));
  const Outline nearlyStraight{{0, 0}, {5, 0.4}, {10, 0}, {5, 8}};
  EXPECT_EQ(simplifyLoop(nearlyStraight, 0.5), (Outline{{0, 0}, {10, 0}, {5, 8}}));
  EXPECT_EQ(simplifyLoop(nearlyStraight, 0.3), nearlyStraight);
}

// Even-odd: inside an odd number of outlines.
bool inside(const std::vector<Outline>& outlines, double x, double y) {
  bool in = false;
  for (const Outline& o : outlines)
    for (size_t i = 0, j = o.size() - 1; i < o.size(); j = i++)
      if ((o[i].y > y) != (o[j].y > y) && x < (o[j].x - o[i].x) * (y - o[i].y) / (o[j].y - o[i].y) + o[i].x) in = !in;
  return in;
}

double nearestEdge(const std::vector<Outline>& outlines, double x, double y) {
  double best = 1e9;
  for (const Outline& o : outlines)
    for (size_t i = 0, j = o.size() - 1; i < o.size(); j = i++) {
      const Point a = o[j], b = o[i];
      const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
      const double t = len2 > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / len2, 0.0, 1.0) : 0;
      best = std::min(best, std::hypot(x - a.x - t * dx, y - a.y - t * dy));
    }
  return best;
}

// On blocky walls (random 4-pixel cells, so nothing is one pixel thin), every pixel centre is on the right side of the traced outlines, or so close to
// one that only the simplification tolerance can have moved it across.
TEST(TraceWalls, OutlinesHoldTheBlockedPixelsWithinTheTolerance) {
  for (double seed : {1.0, 2.0, 3.0}) {
    Mask m(64, 48);
    for (int y = 0; y < m.H; ++y)
      for (int x = 0; x < m.W; ++x) m.px[static_cast<size_t>(y) * m.W + x] = hash2(x / 4, y / 4, seed) < 0.45;
    const auto outlines = m.trace();
    ASSERT_FALSE(outlines.empty());
    for (int y = 0; y < m.H; ++y)
      for (int x = 0; x < m.W; ++x) {
        const double cx = x + 0.5, cy = y + 0.5;
        const bool solid = m.px[static_cast<size_t>(y) * m.W + x] == 1;
        if (solid != inside(outlines, cx, cy)) {
          EXPECT_LE(nearestEdge(outlines, cx, cy), 1.2 + 0.5) << x << "," << y;
        }
      }
  }
}

}  // namespace
}  // namespace tolva
