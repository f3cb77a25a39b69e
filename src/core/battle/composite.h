// A battle map as it is: the painted floor and wall layers with its rooms drawn over them, and every
// door and window, stamps first and then one for each room door. Lighting, sight and the tabletop
// export read this, never the painted layers alone.
#pragma once

#include <memory>
#include <vector>

#include "core/document/doc.h"

namespace tolva {

struct Composite {
  // The map's own layers when it has no rooms, else a cached composite these pointers keep alive.
  std::shared_ptr<const Raster> terrain, walls;
  std::vector<Stamp> doors;  // kinds "door" and "window"; room doors carry roomId and doorIndex
};

// How thick walls are drawn on a battle map of `gridPx` pixels per square.
inline int wallThickness(double gridPx) { return std::max(4, static_cast<int>(roundHalfUp(0.22 * gridPx))); }

}  // namespace tolva
