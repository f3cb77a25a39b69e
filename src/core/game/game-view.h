// What the companion game makes of a picture: it resamples it smoothly to its work size,
// classifies every work pixel and pools them into game cells.
#pragma once

#include <cstdint>

#include "core/game/classify.h"
#include "core/game/palette.h"

namespace tolva {

struct GameView {
  GameGeometry geometry;
  PooledCells pooled;
};

// The game's view of a W x H RGBA picture spanning `coverage` of the globe.
GameView gameView(const uint8_t* rgba, int W, int H, Coverage coverage, const GameGrid& grid = GAME_GRID);

}  // namespace tolva
