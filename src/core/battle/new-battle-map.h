// A stand-alone battle map, the root of a new project: a village street, a field, an empty void or a
// dungeon.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/document/doc.h"
#include "core/procgen/noise.h"

namespace tolva {

enum class BattleStart { Village, Grass, Void, Dungeon };

struct BattleMapOptions {
  std::string name = "Battle map";
  int cols = 30, rows = 22;  // 5-ft squares, at most 120 each
  int gridPx = 70;           // pixels per square
  BattleStart start = BattleStart::Village;
  std::string theme = "classic";  // of a dungeon start
  std::optional<int64_t> seed{};  // default: an unseeded one
  Rng dressing{};  // trees and bushes around a village; default: a generator seeded from the map's seed
};

std::shared_ptr<Map> createBattleMap(const BattleMapOptions& options);

}  // namespace tolva
