#include "core/battle/scatter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/battle/battle-map.h"
#include "core/document/catalog.h"
#include "core/game/palette.h"
#include "core/raster/raster.h"

namespace tolva {
namespace {

using test::battleMap;

Rng seeded(double seed) {
  return [rng = mulberry32(seed)]() mutable { return rng(); };
}

// Bands of every kind of ground, with a wall across the grass; each stamp must sit on open grass
// or rock inside the map, and be the kind its ground allows.
TEST(Scatter, OnlyOpenGrassAndRockGetDressing) {
  auto map = battleMap(2800, 2100, M::GRASS);
  const uint8_t bands[] = {M::GRASS, M::ROCK, M::SHALLOW, M::DEEP, M::SAND, M::STONE, M::VOID};
  for (int k = 0; k < 7; ++k) stampRect(map->terrain.data(), 2800, 2100, k * 400, 0, k * 400 + 400, 2100, bands[k]);
  stampRect(map->walls->data(), 2800, 2100, 0, 700, 400, 1400, 1);
  scatterBattleDressing(*map, seeded(9));
  int grass = 0, rock = 0;
  for (const Stamp& s : map->stamps) {
    ASSERT_TRUE(s.x >= 0 && s.y >= 0 && s.x < 2800 && s.y < 2100) << s.x << "," << s.y;
    const size_t i = static_cast<size_t>(s.y) * 2800 + static_cast<size_t>(s.x);
    EXPECT_EQ((*map->walls)[i], 0) << s.x << "," << s.y;
    const uint8_t mat = map->terrain[i];
    if (mat == M::GRASS) {
      ++grass;
      EXPECT_TRUE(s.kind == "bush" || s.kind == "tree") << s.kind;
      EXPECT_TRUE(s.scale >= 0.7 && s.scale < 1.3) << s.scale;
    } else {
      ++rock;
      EXPECT_EQ(mat, M::ROCK);
      EXPECT_EQ(s.kind, "boulder");
      EXPECT_TRUE(s.scale >= 0.6 && s.scale < 1.8) << s.scale;
    }
    EXPECT_TRUE(s.rot >= 0 && s.rot < 6.28);
    EXPECT_EQ(s.id.rfind("st_", 0), 0u);
  }
  // About 6 % of the ~80 open grass points and 30 % of the ~120 rock points.
  EXPECT_LT(grass, 20);
  EXPECT_GT(rock, 15);
}

TEST(Scatter, ForestUnderTheMapIsMostlyTrees) {
  auto plain = battleMap(2800, 2100, M::GRASS), forest = battleMap(2800, 2100, M::GRASS);
  scatterBattleDressing(*plain, seeded(3));
  scatterBattleDressing(*forest, seeded(3), [](double x, double) {
    return std::optional<uint8_t>(x < 1400 ? T::VEGETATION : T::LAND);  // woods only in the west half
  });
  const int points = 31 * 23;  // lattice 91 px apart
  EXPECT_LT(plain->stamps.size(), points * 0.15);
  const auto west = std::count_if(forest->stamps.begin(), forest->stamps.end(), [](const Stamp& s) { return s.x < 1400; });
  EXPECT_GT(west, points / 2 * 0.65);
  EXPECT_LT(forest->stamps.size() - west, points / 2 * 0.15);
}

// One lattice point (a 91-pixel map at 70 px per square) and scripted random numbers: each rule draws
// its test, then the kind, the scale and the rotation, and nothing it does not need.
TEST(Scatter, DrawsInTheOrderWritten) {
  struct Case {
    uint8_t mat;
    std::optional<uint8_t> cls;
    std::vector<double> draws;
    const char* kind;  // nullptr: no stamp
    double scale, rot;
  };
  const Case cases[] = {
      {M::GRASS, std::nullopt, {0.5, 0.5, 0.01, 0.8, 0.5, 0.5}, "tree", 1.0, 3.14},
      {M::GRASS, std::nullopt, {0.5, 0.5, 0.01, 0.1, 0, 0.25}, "bush", 0.7, 1.57},
      {M::GRASS, T::VEGETATION, {0.5, 0.5, 0.5, 0.5, 0.5}, "tree", 1.35, 3.14},
      {M::GRASS, T::VEGETATION, {0.5, 0.5, 0.9, 0.05, 0.2, 0.5, 0}, "bush", 1.0, 0},
      {M::GRASS, T::VEGETATION, {0.5, 0.5, 0.9, 0.5}, nullptr, 0, 0},
      {M::ROCK, T::VEGETATION, {0.5, 0.5, 0.2, 0.5, 0.25}, "boulder", 1.2, 1.57},
      {M::ROCK, std::nullopt, {0.5, 0.5, 0.4}, nullptr, 0, 0},
      {M::SAND, T::VEGETATION, {0.5, 0.5}, nullptr, 0, 0},
  };
  for (const Case& c : cases) {
    auto map = battleMap(91, 91, c.mat);
    size_t next = 0;
    scatterBattleDressing(
        *map, [&] { return next < c.draws.size() ? c.draws[next++] : 0.999; },
        [&](double, double) { return c.cls; });
    EXPECT_EQ(next, c.draws.size()) << "draws, case " << (&c - cases);
    ASSERT_EQ(map->stamps.size(), c.kind ? 1u : 0u) << "case " << (&c - cases);
    if (!c.kind) continue;
    const Stamp& s = map->stamps[0];
    EXPECT_EQ(s.kind, c.kind);
    EXPECT_DOUBLE_EQ(s.x, 45.5);
    EXPECT_DOUBLE_EQ(s.y, 45.5);
    EXPECT_NEAR(s.scale, c.scale, 1e-12);
    EXPECT_NEAR(s.rot, c.rot, 1e-12);
  }
}

// A 140-pixel-wide map has lattice columns at 45.5 and 136.5: the second, jittered past x = 140, is
// skipped after its two jitter draws, and no floor is read off the map.
TEST(Scatter, PointsJitteredOffTheMapAreSkipped) {
  for (const double jitter : {0.6, 0.5}) {  // 136.5 + 9.1 = 145.6 is off the map; 136.5 is on it
    auto map = battleMap(140, 91, M::GRASS);
    const std::vector<double> draws{0.5, 0.5, 0.5, jitter, 0.5, 0.01, 0.1, 0.5, 0.5};
    size_t next = 0;
    scatterBattleDressing(*map, [&] { return next < draws.size() ? draws[next++] : 0.999; });
    EXPECT_EQ(next, jitter == 0.6 ? 5u : draws.size());
    ASSERT_EQ(map->stamps.size(), jitter == 0.6 ? 0u : 1u) << jitter;
    if (jitter == 0.5) {
      EXPECT_DOUBLE_EQ(map->stamps[0].x, 136.5);
    }
  }
}

TEST(Scatter, AMapWithoutSquaresIsLeftAlone) {
  MapParams p;
  p.level = Level::Region;
  p.W = 300;
  p.H = 200;
  auto region = createMap(p);  // gridPx 0: a zero lattice step must not loop forever
  scatterBattleDressing(*region, seeded(1));
  EXPECT_TRUE(region->stamps.empty());
}

}  // namespace
}  // namespace tolva
