/*
 * Builds a new battle-map document from the options: it caps the size, picks the base fill and
 * creates the map. It then lays a dungeon or a village street over the map, depending on the start
 * kind.
 */
#include "core/battle/new-battle-map.h"

#include <algorithm>

#include "core/battle/dungeon.h"
#include "core/document/catalog.h"
#include "core/procgen/town-battle.h"

namespace tolva {

std::shared_ptr<Map> createBattleMap(const BattleMapOptions& o) {
  MapParams p;
  p.name = o.name;
  p.level = Level::Battle;
  p.gridPx = o.gridPx;
  // Each side is capped at 120 squares before scaling, so 150 columns at 70 px give 120 * 70 =
  // 8400 px.
  p.W = static_cast<double>(std::min(120, o.cols)) * o.gridPx;
  p.H = static_cast<double>(std::min(120, o.rows)) * o.gridPx;
  // Only a Void start fills with void; Village, Grass and Dungeon all begin on grass.
  p.fill = o.start == BattleStart::Void ? M::VOID : M::GRASS;
  p.seed = o.seed;
  auto map = createMap(p);
  if (o.start == BattleStart::Dungeon) generateDungeon(*map, map->seed, o.theme);
  if (o.start == BattleStart::Village) {
    Mulberry32 rng = mulberry32(static_cast<double>(map->seed));
    villageStreet(*map, static_cast<double>(map->seed), o.dressing ? o.dressing : Rng([&rng] { return rng(); }));
  }
  return map;
}

}  // namespace tolva
