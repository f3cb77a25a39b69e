// Walls grown around the floors of a battle map.
#pragma once

#include <cstdint>

#include "core/document/doc.h"

namespace tolva {

// Rewrites the whole wall layer: `wall` on every void pixel within one wall thickness (a square
// reach) of floor, 0 everywhere else, so walls painted over floor are removed.
void autoWalls(Map& map, uint8_t wall = 1);

}  // namespace tolva
