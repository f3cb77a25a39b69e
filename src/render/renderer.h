// Making the renderer of a map.
#pragma once

#include <memory>

#include "core/document/doc.h"
#include "render/raster-art.h"

namespace tolva::render {

// The renderer of a map: an OverlandArt for world, region and local maps; nothing for battle
// maps, whose renderer does not exist yet.
std::unique_ptr<RasterArt> rendererFor(Map& map, Clock clock);

}  // namespace tolva::render
