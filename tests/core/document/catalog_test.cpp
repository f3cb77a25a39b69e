/*
 * Checks the static catalog tables that other code indexes into. Id tables must number their rows
 * densely and keep keys unique and non-empty, and plain string lists must hold no duplicates. The
 * named constants in B and M must land on rows with the expected keys. The tests also pin which
 * stamps each map scope offers, stamp lookup by key, and a few swatch, group and level-scale
 * values.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/document/catalog.h"

namespace tolva {
namespace {

// Ids run 0, 1, 2, ... in row order and no key repeats (a short initializer list would leave empty rows).
template <class Table>
void expectDenseIdsAndUniqueKeys(const Table& table) {
  // Keys are collected as views, and a repeated key makes insert return false in .second, which
  // fails the check for that row.
  std::set<std::string_view> keys;
  for (size_t i = 0; i < table.size(); ++i) {
    // The id must equal the row index, so row 3 must carry id 3; only then can a table be indexed
    // directly by an id such as B::DESERT.
    EXPECT_EQ(table[i].id, i) << table[i].key;
    EXPECT_FALSE(table[i].key.empty() || table[i].name.empty()) << i;
    EXPECT_TRUE(keys.insert(table[i].key).second) << table[i].key;
  }
}

// This is the same check for tables whose rows carry no id, so only key and name are tested.
template <class Table>
void expectUniqueKeys(const Table& table) {
  std::set<std::string_view> keys;
  for (const auto& row : table) {
    EXPECT_FALSE(row.key.empty() || row.name.empty());
    EXPECT_TRUE(keys.insert(row.key).second) << row.key;
  }
}

TEST(Catalog, IdTablesAreDenseAndKeysUnique) {
  expectDenseIdsAndUniqueKeys(BIOMES);
  expectDenseIdsAndUniqueKeys(MATERIALS);
  expectDenseIdsAndUniqueKeys(WALLS);
  expectUniqueKeys(STAMPS);
  expectUniqueKeys(OVERLAND_STYLES);
  expectUniqueKeys(BATTLE_STYLES);
  // A duplicate in a plain string list makes the set smaller than the list, so comparing the two
  // sizes finds it.
  EXPECT_EQ(std::set<std::string_view>(POI_ICONS.begin(), POI_ICONS.end()).size(), POI_ICONS.size());
  EXPECT_EQ(std::set<std::string_view>(BUILDING_KINDS.begin(), BUILDING_KINDS.end()).size(), BUILDING_KINDS.size());
  for (auto k : POI_ICONS) EXPECT_FALSE(k.empty());
  for (auto k : BUILDING_KINDS) EXPECT_FALSE(k.empty());
  // Every stamp needs a positive size.
  for (const auto& s : STAMPS) EXPECT_GT(s.size, 0) << s.key;
}

TEST(Catalog, LetterTablesNameTheirRows) {
  // Each pair gives a named constant and the key its row must carry; the constant is used directly
  // as the table index.
  const std::pair<uint8_t, std::string_view> biomes[] = {
      {B::AUTO, "auto"},         {B::GRASSLAND, "grassland"}, {B::DESERT, "desert"},
      {B::BADLANDS, "badlands"}, {B::SAVANNA, "savanna"},     {B::TUNDRA, "tundra"},
      {B::SNOW, "snow"},         {B::SWAMP, "swamp"},         {B::VOLCANIC, "volcanic"},
      {B::FARMLAND, "farmland"}, {B::TROPICAL, "tropical"},
  };
  for (const auto& [id, key] : biomes) EXPECT_EQ(BIOMES[id].key, key);
  const std::pair<uint8_t, std::string_view> materials[] = {
      {M::GRASS, "grass"},     {M::DIRT, "dirt"},         {M::STONE, "stone"},   {M::WOOD, "wood"},
      {M::SHALLOW, "shallow"}, {M::DEEP, "deep"},         {M::SAND, "sand"},     {M::ROCK, "rock"},
      {M::LAVA, "lava"},       {M::VOID, "void"},         {M::TILE, "tile"},     {M::SWAMP, "swamp"},
      {M::SNOW, "snow"},       {M::BLIGHT, "blight"},     {M::COBBLE, "cobble"}, {M::DUNGEON, "dungeon"},
      {M::CHECKER, "checker"}, {M::CARPET, "carpet"},     {M::CAVE, "cave"},     {M::GRATE, "grate"},
      {M::DECK, "deck"},       {M::HAZARD, "hazard"},     {M::LAB, "lab"},       {M::CONCRETE, "concrete"},
      {M::RUST, "rust"},       {M::TREAD, "tread"},
  };
  for (const auto& [id, key] : materials) EXPECT_EQ(MATERIALS[id].key, key);
}

TEST(Catalog, StampPalettesFollowScope) {
  // This collects the keys of the stamps offered for one scope, in table order, so the positions
  // checked below depend on the row order in STAMPS.
  auto offered = [](bool battle) {
    std::vector<std::string> keys;
    for (const auto& s : STAMPS)
      if (stampOffered(s, battle)) keys.emplace_back(s.key);
    return keys;
  };
  const auto battle = offered(true);
  // The battle palette holds 40 stamps, starting with compass then tree, with token second to last
  // and custom last.
  ASSERT_EQ(battle.size(), 40u);
  EXPECT_EQ(battle.front(), "compass");
  EXPECT_EQ(battle[1], "tree");
  EXPECT_EQ(battle[38], "token");
  EXPECT_EQ(battle.back(), "custom");
  const auto overland = offered(false);
  EXPECT_EQ(overland.front(), "castle");
  EXPECT_EQ(overland.back(), "custom");
  // plaza appears in neither palette, yet stampKind still finds it and marks it as a footprint.
  for (const auto* list : {&battle, &overland})
    for (const auto& k : *list) EXPECT_NE(k, "plaza");
  EXPECT_TRUE(stampKind("plaza")->footprint);
  EXPECT_EQ(stampKind("chair")->size, 0.7);
  // An unknown key gives nullptr rather than throwing.
  EXPECT_EQ(stampKind("nope"), nullptr);
}

TEST(Catalog, SwatchesAndLevelScales) {
  EXPECT_EQ(BIOMES[B::AUTO].swatch, (Rgb{0x8a, 0x8f, 0x80}));
  EXPECT_EQ(MATERIALS[M::LAVA].swatch, (Rgb{0xe0, 0x60, 0x1c}));
  EXPECT_EQ(MATERIALS[M::COBBLE].group, "fantasy");
  EXPECT_EQ(MATERIALS[M::DECK].group, "scifi");
  // A level name with no entry in the scale table falls back to 1.
  EXPECT_EQ(levelIconScale("local"), 2.4);
  EXPECT_EQ(levelIconScale("elsewhere"), 1);
}

}  // namespace
}  // namespace tolva
