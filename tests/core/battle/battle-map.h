// A blank battle map for the battle-structure tests.
#pragma once

#include <memory>

#include "core/document/catalog.h"
#include "core/document/doc.h"

namespace tolva::test {

inline std::shared_ptr<Map> battleMap(int W, int H, uint8_t fill = M::GRASS, double gridPx = 70, int64_t seed = 7) {
  MapParams p;
  p.level = Level::Battle;
  p.W = W;
  p.H = H;
  p.gridPx = gridPx;
  p.fill = fill;
  p.seed = seed;
  return createMap(p);
}

}  // namespace tolva::test
