/*
 * Places a picture that covers a share of the globe on the game's cell grid.
 */
#include "core/game/palette.h"

#include <algorithm>
#include <cmath>

namespace tolva {

namespace {
int cellsAcross(double share, int cells) {
  return share >= 1 ? cells : std::max(1, static_cast<int>(std::floor(share * cells)));
}
}  // namespace

GameGeometry gameGeometry(Coverage coverage, const GameGrid& grid) {
  GameGeometry g{};
  g.boxW = cellsAcross(coverage.lon, grid.w);
  g.boxH = cellsAcross(coverage.lat, grid.h);
  // At full coverage boxW is 720 and 3200 / 720 = 4, so k = min(10, 4) = 4 and the work image is
  // 2880 x 1440.
  g.k = std::max(1, std::min(grid.scale, grid.maxWork / std::max(g.boxW, g.boxH)));
  g.workW = g.boxW * g.k;
  g.workH = g.boxH * g.k;
  return g;
}

}  // namespace tolva
