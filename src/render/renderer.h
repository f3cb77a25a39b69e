// Making renderers and raster surfaces.
#pragma once

#include <memory>

#include "art/canvas.h"
#include "core/doc.h"
#include "render/raster-art.h"

namespace tolva::render {

// The renderer of a map: an OverlandArt for world, region and local maps; nothing for battle
// maps, whose renderer does not exist yet.
std::unique_ptr<RasterArt> rendererFor(Map& map, Clock clock);

// A new transparent raster surface.
inline art::Canvas2D makeCanvas(int w, int h) { return art::Canvas2D(w, h); }

}  // namespace tolva::render
