#include "core/battle/auto-walls.h"

#include "core/battle/composite.h"
#include "core/battle/dilate.h"
#include "core/document/catalog.h"

namespace tolva {

void autoWalls(Map& map, uint8_t wall) {
  const size_t n = map.terrain.size();
  Raster floor(n);
  // Plain pointers: byte stores through a vector would make the compiler reload its data pointer
  // every pixel instead of running the loops in vector registers.
  const uint8_t* terrain = map.terrain.data();
  uint8_t* isFloor = floor.data();
  for (size_t i = 0; i < n; ++i) isFloor[i] = terrain[i] != M::VOID;
  const Raster near = dilate(floor, map.W, map.H, wallThickness(map.gridPx));
  Raster& walls = map.walls ? *map.walls : map.walls.emplace();
  walls.resize(n);
  uint8_t* out = walls.data();
  const uint8_t* isNear = near.data();
  for (size_t i = 0; i < n; ++i) out[i] = (isNear[i] & (isFloor[i] ^ 1)) * wall;
}

}  // namespace tolva
