#include "core/battle/auto-walls.h"

#include "core/battle/composite.h"
#include "core/battle/dilate.h"
#include "core/document/catalog.h"

namespace tolva {

void autoWalls(Map& map, uint8_t wall) {
  const size_t n = map.terrain.size();
  Raster floor(n);
  for (size_t i = 0; i < n; ++i) floor[i] = map.terrain[i] != M::VOID;
  const Raster near = dilate(floor, map.W, map.H, wallThickness(map.gridPx));
  Raster& walls = map.walls ? *map.walls : map.walls.emplace();
  walls.resize(n);
  for (size_t i = 0; i < n; ++i) walls[i] = !floor[i] && near[i] ? wall : 0;
}

}  // namespace tolva
