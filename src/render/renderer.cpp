#include "render/renderer.h"

#include "render/battle/battle-art.h"
#include "render/overland/overland-art.h"

namespace tolva::render {

std::unique_ptr<RasterArt> rendererFor(Map& map, Clock clock) {
  if (isBattle(map)) return std::make_unique<BattleArt>(map, std::move(clock));
  return std::make_unique<OverlandArt>(map, std::move(clock));
}

}  // namespace tolva::render
