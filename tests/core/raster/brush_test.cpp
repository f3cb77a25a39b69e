#include "core/raster/brush.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/procgen/noise.h"
#include "core/game/palette.h"
#include "core/raster/raster.h"
#include "core/byte-grid.h"

namespace tolva {
namespace {

using test::Grid;

ByteFilter allBut(std::initializer_list<uint8_t> vetoed) {
  ByteFilter f;
  f.allow.fill(true);
  for (uint8_t v : vetoed) f.allow[v] = false;
  return f;
}

TEST(BrushIds, UnknownIdsFallBack) {
  EXPECT_EQ(brushShapeOf("spray"), BrushShape::spray);
  EXPECT_EQ(brushShapeOf("blob"), BrushShape::round);
  EXPECT_EQ(brushModeOf("shrink"), BrushMode::shrink);
  EXPECT_EQ(brushModeOf(""), BrushMode::paint);
}

TEST(BrushStroke, RoundClickPaintsTheDisk) {
  Grid g(40, 40);
  const MaybeRect box = brushStroke(g.data(), g.W, g.H, {20, 20}, {20, 20}, 5, 1);
  Grid disk(40, 40);
  stampDisk(disk.data(), 40, 40, 20, 20, 5, 1);
  EXPECT_EQ(g.px, disk.px);
  EXPECT_EQ(box, (Rect{15, 15, 25, 25}));
  // Below half a pixel the disk still takes the one pixel whose centre it sits on.
  Grid tiny(10, 10);
  brushStroke(tiny.data(), 10, 10, {4.5, 4.5}, {4.5, 4.5}, 0.1, 1);
  EXPECT_EQ(tiny.count(1), 1);
  EXPECT_EQ(tiny.at(4, 4), 1);
}

TEST(BrushDab, SquareIsAxisAligned) {
  Grid g(30, 30);
  const Rect box = brushDab(g.data(), g.W, g.H, 10.5, 10.5, 3, 1, {.shape = BrushShape::square});
  EXPECT_EQ(g.bounds(1), (Rect{7, 7, 14, 14}));
  EXPECT_EQ(g.count(1), 49);
  EXPECT_EQ(box, (Rect{7, 7, 14, 14}));
  // A square stroke along a diagonal is a chain of upright squares, never turned.
  Grid s(40, 40);
  brushStroke(s.data(), 40, 40, {10, 10}, {30, 30}, 4, 1, {.shape = BrushShape::square});
  EXPECT_EQ(s.at(7, 7), 1);  // the corner of the first upright square
  EXPECT_EQ(s.at(6, 6), 0);  // the start point itself is left to the press's own dab
  EXPECT_EQ(s.at(7, 15), 0);
}

TEST(BrushDab, RoughStaysInItsBoxAndRepeatsItself) {
  for (double r : {3.0, 12.0, 40.0}) {
    Grid a(200, 200), b(200, 200);
    const DabOptions rough{.shape = BrushShape::rough};
    const Rect box = brushDab(a.data(), a.W, a.H, 100.3, 99.6, r, 1, rough);
    brushDab(b.data(), b.W, b.H, 100.3, 99.6, r, 1, rough);
    EXPECT_EQ(a.px, b.px) << r;
    const Rect painted = *a.bounds(1);
    EXPECT_GE(painted.x0, box.x0) << r;
    EXPECT_GE(painted.y0, box.y0) << r;
    EXPECT_LE(painted.x1, box.x1) << r;
    EXPECT_LE(painted.y1, box.y1) << r;
    EXPECT_EQ(box, (Rect{std::floor(100.3 - 1.45 * r), std::floor(99.6 - 1.45 * r), std::ceil(100.3 + 1.45 * r),
                         std::ceil(99.6 + 1.45 * r)}));
    // Ragged, not a disk.
    Grid disk(200, 200);
    stampDisk(disk.data(), 200, 200, 100.3, 99.6, r, 1);
    if (r >= 12) {
      EXPECT_NE(a.px, disk.px) << r;
    }
  }
}

TEST(BrushDab, FiltersVetoValuesAndIndices) {
  Grid g(20, 10);
  g.fillBox(0, 0, 10, 10, T::OCEAN);
  g.fillBox(10, 0, 20, 10, T::LAND);
  const ByteFilter keepSea = allBut({T::OCEAN});
  brushDab(g.data(), g.W, g.H, 10, 5, 6, T::MOUNTAIN, {.filter = &keepSea});
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) ASSERT_EQ(g.at(x, y), T::OCEAN);
  EXPECT_EQ(g.at(12, 5), T::MOUNTAIN);

  Raster biome(200, 0);
  const IndexFilter onLand{g.data(), allBut({T::OCEAN, T::WATER})};
  brushStroke(biome.data(), 20, 10, {10, 5}, {10, 5}, 6, 7, {.filterIndex = &onLand});
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x)
      ASSERT_EQ(biome[y * 20 + x] == 7, g.at(x, y) != T::OCEAN && std::hypot(x + 0.5 - 10, y + 0.5 - 5) <= 6)
          << x << "," << y;
}

TEST(BrushStroke, WrapsAcrossTheSeam) {
  Grid g(100, 20);
  const MaybeRect box = brushStroke(g.data(), 100, 20, {97, 10}, {103, 10}, 2, 1, {.wrap = true});
  EXPECT_EQ(g.at(99, 10), 1);
  EXPECT_EQ(g.at(0, 10), 1);
  EXPECT_EQ(g.at(2, 10), 1);
  EXPECT_EQ(g.at(50, 10), 0);
  EXPECT_EQ(clipRect(box, 100, 20), (Rect{0, 8, 100, 12}));
  // Without wrapping nothing reaches the west edge.
  Grid flat(100, 20);
  brushStroke(flat.data(), 100, 20, {97, 10}, {103, 10}, 2, 1, {.shape = BrushShape::square});
  EXPECT_EQ(flat.at(0, 10), 0);
  EXPECT_EQ(flat.at(99, 10), 1);
}

// A random source that counts its draws.
struct CountingRng {
  Mulberry32 source{5};
  int draws = 0;
  double operator()() {
    ++draws;
    return source();
  }
};

TEST(BrushDab, SprayScattersDotsByDensity) {
  struct Case {
    double r;
    int dots;
  } cases[] = {{10, 3}, {35, 36}, {150, 656}};
  for (const Case& c : cases) {
    Grid g(400, 400);
    auto rng = std::make_shared<CountingRng>();
    const Rect box =
        brushDab(g.data(), g.W, g.H, 200, 200, c.r, 1, {.shape = BrushShape::spray, .rng = [rng] { return (*rng)(); }});
    EXPECT_EQ(rng->draws, 2 * c.dots) << c.r;  // an angle and a distance per dot
    const double p = std::max(1.0, std::max(0.75, 0.1 * c.r));
    EXPECT_EQ(box, (Rect{std::floor(200 - c.r - p), std::floor(200 - c.r - p), std::ceil(200 + c.r + p),
                         std::ceil(200 + c.r + p)}))
        << c.r;
    const Rect painted = *g.bounds(1);
    EXPECT_GE(painted.x0, box.x0);
    EXPECT_LE(painted.x1, box.x1);
    EXPECT_GE(painted.y0, box.y0);
    EXPECT_LE(painted.y1, box.y1);
  }
  // Radius 150: dots of radius 15, so the box is 15 wider than the brush on every side.
  Grid g(400, 400);
  const Rect box = brushDab(g.data(), 400, 400, 200, 200, 150, 1, {.shape = BrushShape::spray, .rng = Mulberry32(1)});
  EXPECT_EQ(box, (Rect{35, 35, 365, 365}));
}

TEST(BrushDab, SprayNearTheSeamLandsOnTheWestEdge) {
  Grid g(200, 100);
  MaybeRect dirty;
  auto rng = std::make_shared<Mulberry32>(3);
  for (int k = 0; k < 20; ++k)
    dirty = unionRect(
        dirty, brushDab(g.data(), 200, 100, 198, 50, 20, 1,
                        {.shape = BrushShape::spray, .wrap = true, .density = 1, .rng = [rng] { return (*rng)(); }}));
  int west = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 15; ++x) west += g.at(x, y);
  EXPECT_GT(west, 0);
  EXPECT_GT(dirty->x1, 200);
  EXPECT_EQ(clipRect(dirty, 200, 100), (Rect{0, 28, 200, 72}));
}

TEST(BrushStroke, SpacedDabsRepeatAClickAndSkipTheStart) {
  // Two dabs at one point: a spray click draws twice as many dots.
  auto rng = std::make_shared<CountingRng>();
  Grid g(100, 100);
  brushStroke(g.data(), 100, 100, {50, 50}, {50, 50}, 10, 1,
              {.shape = BrushShape::spray, .rng = [rng] { return (*rng)(); }});
  EXPECT_EQ(rng->draws, 2 * 2 * 3);
  // A 30 px spray segment of radius 10 takes steps of at most 6 px: 5 dabs, none at the start.
  rng->draws = 0;
  brushStroke(g.data(), 100, 100, {20, 50}, {50, 50}, 10, 1,
              {.shape = BrushShape::spray, .rng = [rng] { return (*rng)(); }});
  EXPECT_EQ(rng->draws, 5 * 2 * 3);
}

// A 24 x 24 raster of 0 with an 8 x 8 block of 1 at 8..15: every edit-mode dab below covers it all.
Grid block() {
  Grid g(24, 24);
  g.fillBox(8, 8, 16, 16, 1);
  return g;
}

TEST(ModeDab, GrowPushesTheEdgeOnePixelAtATime) {
  Grid g = block();
  modeDab(BrushMode::grow, g.data(), g.W, g.H, 12, 12, 30, 1);
  // Each side gains a row; the corners, with no 4-neighbour of 1, stay.
  EXPECT_EQ(g.count(1), 64 + 4 * 8);
  EXPECT_EQ(g.at(7, 12), 1);
  EXPECT_EQ(g.at(7, 7), 0);
  EXPECT_EQ(g.at(6, 12), 0);
}

TEST(ModeDab, ShrinkErodesTheEdge) {
  Grid g = block();
  modeDab(BrushMode::shrink, g.data(), g.W, g.H, 12, 12, 30, 1);
  EXPECT_EQ(g.bounds(1), (Rect{9, 9, 15, 15}));
  EXPECT_EQ(g.count(1), 36);
  // An isolated pixel among four different values takes its upper neighbour's.
  Grid one(3, 3, 9);
  one.at(1, 1) = 1;
  one.at(1, 0) = 4;
  one.at(1, 2) = 5;
  one.at(0, 1) = 6;
  one.at(2, 1) = 7;
  modeDab(BrushMode::shrink, one.data(), 3, 3, 1.5, 1.5, 0.5, 1);
  EXPECT_EQ(one.at(1, 1), 4);
}

TEST(ModeDab, SmoothTidiesCornersAndKeepsTies) {
  Grid g = block();
  modeDab(BrushMode::smooth, g.data(), g.W, g.H, 12, 12, 30, 0);
  EXPECT_EQ(g.count(1), 64 - 4);  // a corner sees 4 of 9; an edge pixel 6 of 9
  EXPECT_EQ(g.at(8, 8), 0);
  EXPECT_EQ(g.at(8, 9), 1);
  // A tie between the pixel's own value and one met before it leaves the pixel alone: (1, 1) of a
  // 2-row raster sees three 0 (first) and three 1.
  Grid tie(3, 2);
  tie.at(0, 1) = tie.at(1, 1) = tie.at(2, 1) = 1;
  modeDab(BrushMode::smooth, tie.data(), 3, 2, 1.5, 1.5, 0.5, 0);
  EXPECT_EQ(tie.at(1, 1), 1);
}

TEST(ModeDab, GrowObeysTheFilterAndWrapsItsNeighbours) {
  Grid g(30, 10, T::OCEAN);
  g.fillBox(10, 0, 20, 10, T::WATER);
  g.fillBox(14, 0, 16, 10, T::LAND);
  const ByteFilter keepSea = allBut({T::OCEAN});
  for (int k = 0; k < 5; ++k) modeDab(BrushMode::grow, g.data(), 30, 10, 15, 5, 30, T::LAND, {.filter = &keepSea});
  EXPECT_EQ(g.count(T::OCEAN), 200);  // no ocean pixel became land
  EXPECT_EQ(g.count(T::WATER), 0);

  // Column 0's left neighbour is column W - 1.
  Grid w(10, 1);
  w.at(9, 0) = 1;
  modeDab(BrushMode::grow, w.data(), 10, 1, 0.5, 0.5, 0.5, 1, {.wrap = true});
  EXPECT_EQ(w.at(0, 0), 1);
  Grid flat(10, 1);
  flat.at(9, 0) = 1;
  modeDab(BrushMode::grow, flat.data(), 10, 1, 0.5, 0.5, 0.5, 1);
  EXPECT_EQ(flat.at(0, 0), 0);
}

TEST(ModeStroke, BiggerBrushesMoveACoastFaster) {
  // A coastline along x = 100; a grow stroke over a point on it.
  struct Case {
    double r;
    int advance;
  } cases[] = {{8, 1}, {14, 1}, {15, 2}, {25, 3}, {40, 4}};
  for (const Case& c : cases) {
    Grid g(200, 200, T::OCEAN);
    g.fillBox(0, 0, 100, 200, T::LAND);
    // One dab position: a segment of length r/2 dabs once at its end.
    modeStroke(BrushMode::grow, g.data(), 200, 200, {100, 99.5}, {100, 100}, c.r, T::LAND);
    int x = 100;
    while (g.at(x, 100) == T::LAND) ++x;
    EXPECT_EQ(x - 100, c.advance) << c.r;
  }
}

}  // namespace
}  // namespace tolva
