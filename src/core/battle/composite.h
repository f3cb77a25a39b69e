// A battle map as it is: the painted floor and wall layers with its rooms drawn over them, and every
// door and window, stamps first and then one for each room door. Lighting, sight and the tabletop
// export read this, never the painted layers alone.
#pragma once

#include <vector>

#include "core/document/doc.h"

namespace tolva {

struct Composite {
  Raster terrain, walls;
  std::vector<Stamp> doors;  // kinds "door" and "window"
};

// How thick walls are drawn on a battle map of `gridPx` pixels per square.
inline int wallThickness(double gridPx) { return std::max(4, static_cast<int>(roundHalfUp(0.22 * gridPx))); }

}  // namespace tolva
