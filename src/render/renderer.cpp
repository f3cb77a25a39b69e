/*
 * Chooses the renderer class by the map's kind and attaches the lookup for custom stamp pictures;
 * also tells whether a style is drawn yet.
 */
#include "render/renderer.h"

#include "render/battle/battle-art.h"
#include "render/overland/overland-art.h"
#include "render/overland/overland-shade.h"

namespace tolva::render {

bool drawsStyle(const Map& map, std::string_view style) {
  // A style counts as drawn when the style shown for it is itself rather than a substitute.
  return (isBattle(map) ? shownBattleStyle(style) : shownStyle(style)) == style;
}

std::unique_ptr<RasterArt> rendererFor(Map& map, Clock clock, AssetLookup assets) {
  std::unique_ptr<RasterArt> art;
  if (isBattle(map))
    art = std::make_unique<BattleArt>(map, std::move(clock));
  else
    art = std::make_unique<OverlandArt>(map, std::move(clock));
  art->assets = std::move(assets);
  return art;
}

AssetLookup assetsOf(const Project& project) {
  // The lambda holds a reference to the project, so calling it after the project is gone reads
  // freed memory.
  return [&project](std::string_view id) { return project.findAsset(id); };
}

}  // namespace tolva::render
