/*
 * Checks dilate, which sets every pixel lying within a given Chebyshev radius of any set pixel in
 * a 0/1 mask. Radius zero must return the mask unchanged, a lone pixel must grow into a square
 * clipped by the map edges, and sparse random masks must match a direct neighbourhood scan at
 * several radii.
 */
#include "core/battle/dilate.h"

#include <gtest/gtest.h>

#include "core/byte-grid.h"
#include "core/procgen/noise.h"

namespace tolva {
namespace {

using test::Grid;

// A sparse random 0/1 mask.
Grid speckles(int W, int H, double seed) {
  Grid g(W, H);
  auto rng = mulberry32(seed);
  // A pixel is set when its draw falls under 0.02, so each seed always gives the same mask.
  for (auto& p : g.px) p = rng() < 0.02;
  return g;
}

// Set exactly where a set pixel lies within Chebyshev distance r.
Raster bruteForce(Grid& mask, int r) {
  Raster out(mask.px.size(), 0);
  for (int y = 0; y < mask.H; ++y)
    for (int x = 0; x < mask.W; ++x)
      for (int sy = std::max(0, y - r); sy <= std::min(mask.H - 1, y + r) && !out[y * mask.W + x]; ++sy)
        for (int sx = std::max(0, x - r); sx <= std::min(mask.W - 1, x + r); ++sx)
          if (mask.at(sx, sy)) out[y * mask.W + x] = 1;
  return out;
}

TEST(Dilate, RadiusZeroCopiesTheMask) {
  Grid mask = speckles(37, 23, 4);
  EXPECT_EQ(dilate(mask.px, mask.W, mask.H, 0), mask.px);
}

TEST(Dilate, OnePixelGrowsIntoASquareClippedAtTheEdges) {
  struct Case {
    int x, y;
    Rect box;
  };
  for (const Case c : {Case{10, 8, {8, 6, 13, 11}}, Case{0, 0, {0, 0, 3, 3}}, Case{19, 5, {17, 3, 20, 8}},
                       Case{4, 14, {2, 12, 7, 15}}}) {
    Grid mask(20, 15);
    mask.at(c.x, c.y) = 1;
    Grid out(20, 15);
    out.px = dilate(mask.px, 20, 15, 2);
    EXPECT_EQ(out.bounds(1), c.box) << c.x << "," << c.y;
    EXPECT_EQ(out.count(1), (c.box.x1 - c.box.x0) * (c.box.y1 - c.box.y0)) << c.x << "," << c.y;
  }
}

TEST(Dilate, MatchesTheChebyshevDistanceForAnyRadius) {
  for (const int r : {1, 3, 7, 40}) {
    Grid mask = speckles(61, 45, r);
    EXPECT_EQ(dilate(mask.px, mask.W, mask.H, r), bruteForce(mask, r)) << "r = " << r;
  }
}

}  // namespace
}  // namespace tolva
