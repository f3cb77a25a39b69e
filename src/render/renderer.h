// Making the renderer of a map.
#pragma once

#include <memory>
#include <string_view>

#include "core/document/doc.h"
#include "render/raster-art.h"

namespace tolva::render {

// Whether the renderer of this map's kind draws `style` yet (styles to come are shown as another).
bool drawsStyle(const Map& map, std::string_view style);

// The renderer of a map: a BattleArt for battle maps, an OverlandArt for every other level.
// `assets` finds the pictures of custom stamps.
std::unique_ptr<RasterArt> rendererFor(Map& map, Clock clock, AssetLookup assets = {});
// The lookup of a project's pictures; the project must outlive it.
AssetLookup assetsOf(const Project& project);

}  // namespace tolva::render
