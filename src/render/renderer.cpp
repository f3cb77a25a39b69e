#include "render/renderer.h"

#include "render/overland/overland-art.h"

namespace tolva::render {

std::unique_ptr<RasterArt> rendererFor(Map& map, Clock clock) {
  if (isBattle(map)) return nullptr;
  return std::make_unique<OverlandArt>(map, std::move(clock));
}

}  // namespace tolva::render
