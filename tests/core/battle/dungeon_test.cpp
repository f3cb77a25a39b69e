/*
 * Exercises generateDungeon on grass battle maps sized in whole squares. The tests check the
 * returned halls (count, size, margin, spacing, west-to-east order), that all floor connects to
 * the first hall, that walls of one value ring the floor only on void, which stamps survive or are
 * added, that one seed repeats everything but stamp ids, and that a map without squares throws.
 */
#include "core/battle/dungeon.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/battle/battle-map.h"
#include "core/battle/composite.h"
#include "core/document/catalog.h"
#include "core/document/error.h"
#include "core/raster/raster.h"

namespace tolva {
namespace {

// A grass map of cols x rows squares.
std::shared_ptr<Map> squares(int cols, int rows, double gridPx = 70, int64_t seed = 7) {
  // Pixel size is squares times the grid step, truncated: 40 x 30 squares at 70 px make 2800 x
  // 2100.
  return test::battleMap(static_cast<int>(cols * gridPx), static_cast<int>(rows * gridPx), M::GRASS, gridPx, seed);
}

uint8_t floorAt(const Map& m, double x, double y) {
  return m.terrain[static_cast<size_t>(y) * m.W + static_cast<size_t>(x)];
}

TEST(Dungeon, FortyByThirtySquaresGetsThirteenSeparateHalls) {
  auto map = squares(40, 30);
  const auto halls = generateDungeon(*map);  // the map's own seed
  EXPECT_EQ(halls.size(), 13u);              // round(1200 / 90)
  for (size_t a = 0; a < halls.size(); ++a) {
    const Hall& h = halls[a];
    EXPECT_TRUE(h.w >= 3 && h.w <= 8 && h.h >= 3 && h.h <= 7);
    // Halls keep a one-square margin inside the 40 x 30 grid, so a far edge stops at square 39 or
    // 29.
    EXPECT_TRUE(h.x >= 1 && h.y >= 1 && h.x + h.w <= 39 && h.y + h.h <= 29);
    // The centre uses integer halving: a hall 5 squares wide at x 3 has cx 5.
    EXPECT_EQ(h.cx, h.x + h.w / 2);
    EXPECT_EQ(h.cy, h.y + h.h / 2);
    if (a > 0) {
      EXPECT_LE(halls[a - 1].cx, h.cx);  // west to east
    }
    for (size_t b = a + 1; b < halls.size(); ++b) {
      const Hall& r = halls[b];
      // Two halls count as apart only with at least one full square between them, so halls sharing
      // an edge fail.
      const bool apart = h.x >= r.x + r.w + 1 || r.x >= h.x + h.w + 1 || h.y >= r.y + r.h + 1 || r.y >= h.y + h.h + 1;
      EXPECT_TRUE(apart) << "halls " << a << " and " << b << " touch";
    }
  }
  for (const int64_t seed : {1, 2, 3, 99}) EXPECT_LE(generateDungeon(*map, seed).size(), 13u);
}

TEST(Dungeon, ASmallMapAimsAtFourHallsAndMayFitFewer) {
  auto map = squares(10, 8);
  for (const int64_t seed : {1, 2, 3, 4, 5}) {
    const auto halls = generateDungeon(*map, seed);
    EXPECT_GE(halls.size(), 1u);
    EXPECT_LE(halls.size(), 4u);
  }
}

// Every hall floor is reachable from the first one over floor, and each hall's squares are floor.
TEST(Dungeon, EveryHallIsReachableAndFloored) {
  for (const int64_t seed : {7, 12345, 999999}) {
    auto map = squares(40, 30, 70, seed);
    const auto halls = generateDungeon(*map);
    ASSERT_FALSE(halls.empty());
    Raster reach(map->terrain.size());
    // Floor starts as 1 and void as 0; the fill from the first hall's centre pixel turns connected
    // floor to 2, so any 1 left afterwards is floor no hall reaches.
    for (size_t i = 0; i < reach.size(); ++i) reach[i] = map->terrain[i] != M::VOID;
    const double g = map->gridPx;
    floodFill(reach.data(), map->W, map->H, (halls[0].cx + 0.5) * g, (halls[0].cy + 0.5) * g, 2);
    for (const Hall& h : halls) {
      EXPECT_EQ(reach[static_cast<size_t>((h.cy + 0.5) * g) * map->W + static_cast<size_t>((h.cx + 0.5) * g)], 2)
          << "seed " << seed;
      // Only each hall's first and last squares are sampled, at their centre pixels.
      for (const auto& [x, y] : {std::pair{h.x, h.y}, {h.x + h.w - 1, h.y + h.h - 1}}) {
        const uint8_t mat = floorAt(*map, (x + 0.5) * g, (y + 0.5) * g);
        EXPECT_TRUE(mat == M::STONE || mat == M::TILE) << int(mat);
      }
    }
    EXPECT_EQ(std::count(reach.begin(), reach.end(), 1), 0) << "floor cut off from the halls, seed " << seed;
  }
}

TEST(Dungeon, WallsRingTheFloorOnVoidOnly) {
  auto map = squares(40, 30, 70, 31);
  // Every wall pixel starts at 5, so the loop below shows no earlier wall survives generation.
  map->walls->assign(map->walls->size(), 5);
  generateDungeon(*map);
  const int t = wallThickness(70);
  size_t walls = 0;
  for (size_t i = 0; i < map->terrain.size(); ++i) {
    const uint8_t w = (*map->walls)[i];
    if (!w) continue;
    ++walls;
    ASSERT_EQ(w, 1);
    ASSERT_EQ(map->terrain[i], M::VOID);
  }
  EXPECT_GT(walls, 0u);
  // The first hall's west wall: t pixels of wall, then void.
  const Hall h = generateDungeon(*map).front();
  const size_t row = static_cast<size_t>((h.cy + 0.5) * 70) * map->W;
  const int west = h.x * 70;
  // Column h.x * 70 is the hall's first floor pixel; the t pixels west of it are wall and the next
  // one is void.
  EXPECT_EQ((*map->walls)[row + west - 1], 1);
  EXPECT_EQ((*map->walls)[row + west - t], 1);
  EXPECT_EQ((*map->walls)[row + west - t - 1], 0);
}

TEST(Dungeon, KeepsTokensAndReplacesEverythingElse) {
  auto map = squares(40, 30);
  Stamp token;
  token.id = "st_me";
  token.kind = "token";
  token.x = 100;
  token.y = 120;
  token.label = "Ana";
  Stamp tree = token;
  tree.id = "st_tree";
  tree.kind = "tree";
  // The tree comes first and the token second; afterwards the token leads the list, ahead of
  // everything generated.
  map->stamps = {tree, token};
  map->rooms.push_back(Room{.id = "rm_1", .x = 10, .y = 10, .w = 200, .h = 200});
  const auto halls = generateDungeon(*map);
  EXPECT_TRUE(map->rooms.empty());
  EXPECT_EQ(map->stamps.front(), token);
  EXPECT_EQ(std::count_if(map->stamps.begin(), map->stamps.end(), [](const Stamp& s) { return s.id == "st_tree"; }), 0);

  // 1..3 dressing stamps per hall inside it, then the stairs in the middle of the westernmost hall.
  const Stamp& stairs = map->stamps.back();
  EXPECT_EQ(stairs.kind, "stairs");
  EXPECT_DOUBLE_EQ(stairs.x, (halls[0].cx + 0.5) * 70);
  EXPECT_DOUBLE_EQ(stairs.y, (halls[0].cy + 0.5) * 70);
  const size_t dressing = map->stamps.size() - 2;
  EXPECT_GE(dressing, halls.size());
  EXPECT_LE(dressing, 3 * halls.size());
  for (size_t k = 1; k + 1 < map->stamps.size(); ++k) {
    const Stamp& s = map->stamps[k];
    EXPECT_NE(stampKind(s.kind), nullptr) << s.kind;
    EXPECT_TRUE(std::any_of(halls.begin(), halls.end(), [&](const Hall& h) {
      // Each dressing stamp lies between the centres of its hall's outermost squares, that is, the
      // hall inset by half a square.
      return s.x >= (h.x + 0.5) * 70 && s.x <= (h.x + h.w - 0.5) * 70 && s.y >= (h.y + 0.5) * 70 &&
             s.y <= (h.y + h.h - 0.5) * 70;
    })) << s.kind << " at " << s.x << "," << s.y;
  }
}

TEST(Dungeon, TheSameSeedRepeatsEverythingButIds) {
  auto a = squares(40, 30, 70, 5), b = squares(40, 30, 70, 5);
  // b's terrain and walls are overwritten first, so matching results depend only on the seed.
  b->terrain.assign(a->terrain.size(), M::ROCK);  // what was there before does not matter
  b->walls->assign(a->terrain.size(), 3);
  EXPECT_EQ(generateDungeon(*a), generateDungeon(*b));
  EXPECT_EQ(a->terrain, b->terrain);
  EXPECT_EQ(a->walls, b->walls);
  ASSERT_EQ(a->stamps.size(), b->stamps.size());
  for (size_t k = 0; k < a->stamps.size(); ++k) {
    Stamp s = a->stamps[k];
    // Each run issues fresh ids, so the id is copied over before the remaining fields are
    // compared.
    EXPECT_NE(s.id, b->stamps[k].id);
    s.id = b->stamps[k].id;
    EXPECT_EQ(s, b->stamps[k]);
  }
  EXPECT_NE(generateDungeon(*b, 6), generateDungeon(*a));
}

// A region map has no squares, so generateDungeon must throw Error.
TEST(Dungeon, AMapWithoutSquaresIsRefused) {
  MapParams p;
  p.level = Level::Region;
  p.W = 200;
  p.H = 100;
  auto region = createMap(p);
  EXPECT_THROW(generateDungeon(*region), Error);
}

}  // namespace
}  // namespace tolva
