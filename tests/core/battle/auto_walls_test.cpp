#include "core/battle/auto-walls.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/battle/battle-map.h"
#include "core/battle/composite.h"
#include "core/document/catalog.h"
#include "core/raster/raster.h"

namespace tolva {
namespace {

using test::battleMap;

int count(const Raster& r, uint8_t v) { return static_cast<int>(std::count(r.begin(), r.end(), v)); }

TEST(AutoWalls, AllVoidHasNoWallAndNoVoidClearsEveryWall) {
  auto dark = battleMap(120, 90, M::VOID);
  std::fill(dark->walls->begin(), dark->walls->end(), 2);  // stale walls go too
  autoWalls(*dark);
  EXPECT_EQ(count(*dark->walls, 0), 120 * 90);

  auto field = battleMap(120, 90, M::GRASS);
  stampRect(field->walls->data(), 120, 90, 10, 10, 60, 30, 3);
  autoWalls(*field);
  EXPECT_EQ(count(*field->walls, 0), 120 * 90);
}

// A 20 x 10 floor in the middle of a void map at 24 pixels per square: the wall is a ring exactly
// wallThickness (5) pixels wide on the void around it, squared at the corners.
TEST(AutoWalls, RingsAFloorAtExactlyTheWallThickness) {
  auto map = battleMap(60, 40, M::VOID, 24);
  const int t = wallThickness(24);
  ASSERT_EQ(t, 5);
  stampRect(map->terrain.data(), 60, 40, 20, 15, 40, 25, M::STONE);
  stampRect(map->walls->data(), 60, 40, 22, 17, 24, 19, 1);  // a wall painted on the floor is removed
  autoWalls(*map, 4);
  const Raster& w = *map->walls;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) {
      const bool floor = x >= 20 && x < 40 && y >= 15 && y < 25;
      const bool near = x >= 20 - t && x < 40 + t && y >= 15 - t && y < 25 + t;
      ASSERT_EQ(w[y * 60 + x], !floor && near ? 4 : 0) << x << "," << y;
    }
}

}  // namespace
}  // namespace tolva
