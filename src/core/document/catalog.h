// The art vocabularies: point-of-interest icons, stamp kinds, land types, building kinds,
// battle-map floor materials, wall types and the style lists. None of it reaches the game
// except the markers the export burns in; the key and id columns are what the document stores.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/game/palette.h"

namespace tolva {

// "#rrggbb" to a colour, evaluated at compile time so the tables keep the familiar hex form.
constexpr Rgb hexRgb(std::string_view hex) {
  auto nibble = [](char c) -> uint8_t {
    if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + 10);
    throw "bad hex digit";  // only reachable at compile time, where it is a build error
  };
  auto byte = [&](size_t i) { return static_cast<uint8_t>(nibble(hex[i]) * 16 + nibble(hex[i + 1])); };
  if (hex.size() != 7 || hex[0] != '#') throw "colour must be #rrggbb";
  return {byte(1), byte(3), byte(5)};
}

// The row of `table` whose `key` matches, or nullptr.
template <class Table>
constexpr auto findKey(const Table& table, std::string_view key) -> decltype(&table[0]) {
  for (const auto& row : table)
    if (row.key == key) return &row;
  return nullptr;
}

inline constexpr std::array<std::string_view, 10> POI_ICONS{
    "ruin", "cave", "tower", "temple", "dungeon", "camp", "shipwreck", "landmark", "portal", "battlefield"};

// Where a stamp kind is offered; `hidden` kinds are made only by the town generator.
enum class StampScope : uint8_t { overland, battle, any, hidden };

struct StampKind {
  std::string_view key;
  std::string_view name;
  StampScope scope;
  double size;     // map pixels before the icon unit on overland maps, grid squares on battle maps
  bool footprint;  // has its own width and depth instead of a size and scale
};

// In stamp-palette order.
inline constexpr std::array<StampKind, 51> STAMPS{{
    {"castle", "Castle", StampScope::overland, 26, false},
    {"tower", "Tower", StampScope::overland, 20, false},
    {"village", "Village", StampScope::overland, 22, false},
    {"ship", "Ship", StampScope::overland, 26, false},
    {"seamonster", "Sea monster", StampScope::overland, 34, false},
    {"volcano", "Volcano", StampScope::overland, 34, false},
    {"peak", "Lone peak", StampScope::overland, 22, false},
    {"grove", "Grove", StampScope::overland, 18, false},
    {"compass", "Compass rose", StampScope::any, 90, false},
    {"building", "Building", StampScope::overland, 5, true},
    {"field", "Farm field", StampScope::overland, 14, true},
    {"plaza", "Plaza", StampScope::hidden, 12, true},
    {"tree", "Tree", StampScope::battle, 2, false},
    {"bush", "Bush", StampScope::battle, 1, false},
    {"boulder", "Boulder", StampScope::battle, 1, false},
    {"rubble", "Rubble", StampScope::battle, 1, false},
    {"table", "Table", StampScope::battle, 2, false},
    {"chair", "Chair", StampScope::battle, 0.7, false},
    {"bed", "Bed", StampScope::battle, 2, false},
    {"chest", "Chest", StampScope::battle, 0.9, false},
    {"barrel", "Barrel", StampScope::battle, 0.8, false},
    {"crate", "Crate", StampScope::battle, 0.9, false},
    {"bookshelf", "Bookshelf", StampScope::battle, 2, false},
    {"rug", "Rug", StampScope::battle, 3, false},
    {"pillar", "Pillar", StampScope::battle, 1, false},
    {"statue", "Statue", StampScope::battle, 1, false},
    {"campfire", "Campfire", StampScope::battle, 1, false},
    {"altar", "Altar", StampScope::battle, 1.5, false},
    {"circle", "Magic circle", StampScope::battle, 3, false},
    {"torch", "Torch / brazier", StampScope::battle, 0.6, false},
    {"door", "Door", StampScope::battle, 1, false},
    {"window", "Window", StampScope::battle, 1, false},
    {"stairs", "Stairs", StampScope::battle, 2, false},
    {"well", "Well", StampScope::battle, 1.2, false},
    {"tent", "Tent", StampScope::battle, 2.5, false},
    {"cart", "Cart", StampScope::battle, 2, false},
    {"woodpile", "Woodpile", StampScope::battle, 1.2, false},
    {"haybale", "Hay bale", StampScope::battle, 1, false},
    {"fence", "Fence (2 squares)", StampScope::battle, 2, false},
    {"debris", "Debris / litter", StampScope::battle, 1, false},
    {"crater", "Crater", StampScope::battle, 2, false},
    {"scorch", "Scorch mark", StampScope::battle, 2, false},
    {"smoke", "Smoke plume", StampScope::battle, 3, false},
    {"console", "Console / terminal", StampScope::battle, 1.5, false},
    {"lightpanel", "Light panel (sci-fi)", StampScope::battle, 1, false},
    {"vent", "Floor vent", StampScope::battle, 1, false},
    {"cryopod", "Cryo pod", StampScope::battle, 2, false},
    {"generator", "Generator / reactor", StampScope::battle, 2, false},
    {"pipes", "Pipe run", StampScope::battle, 3, false},
    {"token", "Token", StampScope::battle, 1, false},
    {"custom", "Custom image", StampScope::any, 2, false},
}};

// The kind of that key, or nullptr.
constexpr const StampKind* stampKind(std::string_view key) { return findKey(STAMPS, key); }

// Whether the stamp palette of a battle map (or of any other map) offers this kind.
constexpr bool stampOffered(const StampKind& kind, bool battle) {
  return kind.scope == StampScope::any || kind.scope == (battle ? StampScope::battle : StampScope::overland);
}

struct LevelIconScale {
  std::string_view key;  // map level
  double scale;
};
// Overland symbols grow at deeper levels, so diving in reads as getting closer.
inline constexpr std::array<LevelIconScale, 4> LEVEL_ICON_SCALE{{
    {"world", 1},
    {"region", 1.6},
    {"local", 2.4},
    {"battle", 1},
}};

// The icon scale of a level; 1 for an unlisted one.
constexpr double levelIconScale(std::string_view level) {
  const auto* row = findKey(LEVEL_ICON_SCALE, level);
  return row ? row->scale : 1;
}

// Land types: art only, painted over land, forest and mountains.
struct Biome {
  uint8_t id;
  std::string_view key;
  std::string_view name;
  Rgb swatch;
};

namespace B {
inline constexpr uint8_t AUTO = 0;
inline constexpr uint8_t GRASSLAND = 1;
inline constexpr uint8_t DESERT = 2;
inline constexpr uint8_t BADLANDS = 3;
inline constexpr uint8_t SAVANNA = 4;
inline constexpr uint8_t TUNDRA = 5;
inline constexpr uint8_t SNOW = 6;
inline constexpr uint8_t SWAMP = 7;
inline constexpr uint8_t VOLCANIC = 8;
inline constexpr uint8_t FARMLAND = 9;
inline constexpr uint8_t TROPICAL = 10;
}  // namespace B

inline constexpr std::array<Biome, 11> BIOMES{{
    {B::AUTO, "auto", "Auto (by climate)", hexRgb("#8a8f80")},
    {B::GRASSLAND, "grassland", "Grassland", hexRgb("#8fa45a")},
    {B::DESERT, "desert", "Desert sand", hexRgb("#dcc08a")},
    {B::BADLANDS, "badlands", "Badlands / mesa", hexRgb("#b26a46")},
    {B::SAVANNA, "savanna", "Savanna / steppe", hexRgb("#c4b26c")},
    {B::TUNDRA, "tundra", "Tundra", hexRgb("#8e8a70")},
    {B::SNOW, "snow", "Snow & ice", hexRgb("#eef2f6")},
    {B::SWAMP, "swamp", "Swamp / marsh", hexRgb("#4f5c3a")},
    {B::VOLCANIC, "volcanic", "Volcanic ash", hexRgb("#4a4644")},
    {B::FARMLAND, "farmland", "Farmland", hexRgb("#a9b45c")},
    {B::TROPICAL, "tropical", "Tropical / jungle", hexRgb("#3f7a3a")},
}};

// Made by the town generator; they decide battle-map furniture.
inline constexpr std::array<std::string_view, 5> BUILDING_KINDS{"house", "shop", "tavern", "temple", "keep"};

// Battle-map floor materials: the values of a battle map's terrain raster.
struct Material {
  uint8_t id;
  std::string_view key;
  std::string_view name;
  std::string_view group;  // "" for the basic floors, "fantasy" or "scifi" for the extras
  Rgb swatch;              // colour of the palette button
};

namespace M {
inline constexpr uint8_t GRASS = 0;
inline constexpr uint8_t DIRT = 1;
inline constexpr uint8_t STONE = 2;
inline constexpr uint8_t WOOD = 3;
inline constexpr uint8_t SHALLOW = 4;
inline constexpr uint8_t DEEP = 5;
inline constexpr uint8_t SAND = 6;
inline constexpr uint8_t ROCK = 7;
inline constexpr uint8_t LAVA = 8;
inline constexpr uint8_t VOID = 9;
inline constexpr uint8_t TILE = 10;
inline constexpr uint8_t SWAMP = 11;
inline constexpr uint8_t SNOW = 12;
inline constexpr uint8_t BLIGHT = 13;
inline constexpr uint8_t COBBLE = 14;
inline constexpr uint8_t DUNGEON = 15;
inline constexpr uint8_t CHECKER = 16;
inline constexpr uint8_t CARPET = 17;
inline constexpr uint8_t CAVE = 18;
inline constexpr uint8_t GRATE = 19;
inline constexpr uint8_t DECK = 20;
inline constexpr uint8_t HAZARD = 21;
inline constexpr uint8_t LAB = 22;
inline constexpr uint8_t CONCRETE = 23;
inline constexpr uint8_t RUST = 24;
inline constexpr uint8_t TREAD = 25;
}  // namespace M

inline constexpr std::array<Material, 26> MATERIALS{{
    {M::GRASS, "grass", "Grass", "", hexRgb("#5f8a3e")},
    {M::DIRT, "dirt", "Dirt / path", "", hexRgb("#84653f")},
    {M::STONE, "stone", "Flagstone floor", "", hexRgb("#8a8783")},
    {M::WOOD, "wood", "Wood planks", "", hexRgb("#96683e")},
    {M::SHALLOW, "shallow", "Shallow water", "", hexRgb("#4c8fa3")},
    {M::DEEP, "deep", "Deep water", "", hexRgb("#1f4466")},
    {M::SAND, "sand", "Sand", "", hexRgb("#d6c08c")},
    {M::ROCK, "rock", "Rough rock", "", hexRgb("#6d6862")},
    {M::LAVA, "lava", "Lava", "", hexRgb("#e0601c")},
    {M::VOID, "void", "Void / unexplored", "", hexRgb("#141216")},
    {M::TILE, "tile", "Marble tiles", "", hexRgb("#dad6cf")},
    {M::SWAMP, "swamp", "Swamp", "", hexRgb("#4d5a36")},
    {M::SNOW, "snow", "Snow", "", hexRgb("#e9eef4")},
    {M::BLIGHT, "blight", "Blighted ground", "", hexRgb("#4a3440")},
    {M::COBBLE, "cobble", "Cobblestone", "fantasy", hexRgb("#7d7a74")},
    {M::DUNGEON, "dungeon", "Dungeon flagstone (worn)", "fantasy", hexRgb("#5d5a55")},
    {M::CHECKER, "checker", "Checkered tiles", "fantasy", hexRgb("#c9b9a0")},
    {M::CARPET, "carpet", "Carpet", "fantasy", hexRgb("#8a2a2e")},
    {M::CAVE, "cave", "Cave floor", "fantasy", hexRgb("#5a4a3c")},
    {M::GRATE, "grate", "Iron grate / catwalk", "fantasy", hexRgb("#3c3a38")},
    {M::DECK, "deck", "Deck plating", "scifi", hexRgb("#5c6570")},
    {M::HAZARD, "hazard", "Industrial painted floor", "scifi", hexRgb("#c99a1e")},
    {M::LAB, "lab", "Lab tiles (clean)", "scifi", hexRgb("#cfe0e8")},
    {M::CONCRETE, "concrete", "Concrete", "scifi", hexRgb("#77736d")},
    {M::RUST, "rust", "Rusted plate", "scifi", hexRgb("#7a5236")},
    {M::TREAD, "tread", "Diamond tread plate", "scifi", hexRgb("#8c9198")},
}};

// Wall types: the values of a battle map's wall raster and a room's wall.
struct WallType {
  uint8_t id;
  std::string_view key;
  std::string_view name;
};

inline constexpr std::array<WallType, 8> WALLS{{
    {0, "none", "No wall (erase)"},
    {1, "stone", "Stone wall"},
    {2, "wood", "Wooden wall"},
    {3, "cave", "Cave wall"},
    {4, "bulkhead", "Metal bulkhead"},
    {5, "labwall", "Lab panel (lit edge)"},
    {6, "industrial", "Industrial (hazard trim)"},
    {7, "earth", "Earthen rock (layered)"},
}};

struct ArtStyle {
  std::string_view key;
  std::string_view name;
};

inline constexpr std::array<ArtStyle, 5> OVERLAND_STYLES{{
    {"parchment", "Parchment & ink"},
    {"painted", "Painted"},
    {"atlas", "Atlas (clean colour)"},
    {"satellite", "Satellite"},
    {"scifi", "Sci-fi hologram"},
}};

inline constexpr std::array<ArtStyle, 5> BATTLE_STYLES{{
    {"painted", "Painted"},
    {"ink", "Parchment & ink"},
    {"night", "Night / torchlit"},
    {"scifi", "Sci-fi deck"},
    {"satellite", "Satellite (aerial photo)"},
}};

}  // namespace tolva
