// Making the renderer of a map.
#pragma once

#include <memory>

#include "core/document/doc.h"
#include "render/raster-art.h"

namespace tolva::render {

// The renderer of a map: a BattleArt for battle maps, an OverlandArt for every other level.
std::unique_ptr<RasterArt> rendererFor(Map& map, Clock clock);

}  // namespace tolva::render
