// Generated dungeons on battle maps: halls joined by corridors, walled, dressed and with a way in.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/document/doc.h"

namespace tolva {

struct DungeonTheme {
  std::string_view id, name;
};
// The dungeon styles the generator builds.
inline constexpr std::array<DungeonTheme, 1> DUNGEON_THEMES{{{"classic", "Classic rooms & corridors"}}};

// A generated hall in grid squares: its box and its centre square.
struct Hall {
  int x = 0, y = 0, w = 0, h = 0;
  int cx = 0, cy = 0;
  bool operator==(const Hall&) const = default;
};

// Replaces the floor, walls, rooms and stamps of a battle map (tokens are kept) with a dungeon made
// from `seed` (default: the map's seed) and returns its halls, west to east. Every theme builds the
// classic rooms and corridors for now. Raises Error on a map without grid squares.
std::vector<Hall> generateDungeon(Map& map, std::optional<int64_t> seed = std::nullopt,
                                  std::string_view theme = "classic");

}  // namespace tolva
