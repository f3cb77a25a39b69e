/*
 * Checks createBattleMap: its defaults, how size and start come from the options, and that one
 * seed reproduces a map, with a dungeon start matching generateDungeon run on a grass map of the
 * same seed and size.
 */
#include "core/battle/new-battle-map.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/battle/dungeon.h"
#include "core/document/catalog.h"

namespace tolva {
namespace {

TEST(NewBattleMap, IsASizedFieldOrVoidOrDungeon) {
  // Defaults are 30 x 22 squares at 70 px, named Battle map, with no parent, filled with grass,
  // and carrying a walls layer the size of the terrain.
  const auto field = createBattleMap({.start = BattleStart::Grass});
  EXPECT_EQ(field->name, "Battle map");
  EXPECT_EQ(field->level, Level::Battle);
  EXPECT_FALSE(field->parentId);
  EXPECT_EQ(field->W, 30 * 70);
  EXPECT_EQ(field->H, 22 * 70);
  EXPECT_EQ(field->gridPx, 70);
  EXPECT_TRUE(std::all_of(field->terrain.begin(), field->terrain.end(), [](uint8_t m) { return m == M::GRASS; }));
  ASSERT_TRUE(field->walls);
  EXPECT_EQ(field->walls->size(), field->terrain.size());

  const auto empty = createBattleMap({.name = "Vault", .cols = 200, .rows = 6, .gridPx = 24, .start = BattleStart::Void});
  EXPECT_EQ(empty->name, "Vault");
  EXPECT_EQ(empty->W, 120 * 24);  // never more than 120 squares a side
  EXPECT_EQ(empty->H, 6 * 24);
  EXPECT_TRUE(std::all_of(empty->terrain.begin(), empty->terrain.end(), [](uint8_t m) { return m == M::VOID; }));

  // A dungeon start is the dungeon of the map's own seed.
  const auto crypt = createBattleMap({.cols = 40, .rows = 30, .start = BattleStart::Dungeon, .seed = 11});
  // This grass map, turned into a dungeon on the next line, must end with the same terrain and
  // walls as the dungeon start.
  auto again = createBattleMap({.cols = 40, .rows = 30, .start = BattleStart::Grass, .seed = 11});
  EXPECT_EQ(generateDungeon(*again).size(), 13u);
  EXPECT_EQ(crypt->terrain, again->terrain);
  EXPECT_EQ(crypt->walls, again->walls);
}

TEST(NewBattleMap, StartsAsAVillageStreetOfItsSeed) {
  const auto village = createBattleMap({.seed = 4});
  EXPECT_FALSE(village->rooms.empty());
  EXPECT_TRUE(std::any_of(village->terrain.begin(), village->terrain.end(), [](uint8_t m) { return m == M::DIRT; }));
  const auto again = createBattleMap({.seed = 4});
  EXPECT_EQ(again->terrain, village->terrain);
  ASSERT_EQ(again->stamps.size(), village->stamps.size());
  // Only the stamps' x positions are compared between the two runs.
  for (size_t i = 0; i < again->stamps.size(); ++i) EXPECT_EQ(again->stamps[i].x, village->stamps[i].x);
}

}  // namespace
}  // namespace tolva
