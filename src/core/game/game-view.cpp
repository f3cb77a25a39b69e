#include "core/game/game-view.h"

#include <vector>

#include "core/raster/raster.h"

namespace tolva {

GameView gameView(const uint8_t* rgba, int W, int H, Coverage coverage, const GameGrid& grid) {
  GameView view{gameGeometry(coverage, grid), {}};
  const GameGeometry& g = view.geometry;
  // The game reads a picture of its work size as it stands; anything else is smoothed to it first.
  std::vector<uint8_t> resampled;
  const uint8_t* work = rgba;
  if (W != g.workW || H != g.workH) {
    resampled = resampleRGBA(rgba, W, H, g.workW, g.workH);
    work = resampled.data();
  }
  const size_t n = static_cast<size_t>(g.workW) * g.workH;
  Raster cls(n), hint(n);
  classifyPixels(work, n, cls.data());
  borderHintPixels(work, n, hint.data());
  view.pooled = poolBlocks(cls.data(), hint.data(), g.workW, g.workH, g.k);
  return view;
}

}  // namespace tolva
