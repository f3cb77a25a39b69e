// Small battle maps for the battle renderer's tests: rooms and corridors ringed by walls over void.
#pragma once

#include <memory>
#include <vector>

#include "core/battle/composite.h"
#include "core/document/catalog.h"
#include "core/document/doc.h"
#include "core/raster/raster.h"

namespace tolva::test {

// A rectangle in grid squares.
struct Squares {
  double x, y, w, h;
};

inline std::shared_ptr<Map> battleMap(int cols, int rows, uint8_t fill = M::VOID, double gridPx = 70) {
  MapParams p;
  p.level = Level::Battle;
  p.W = cols * gridPx;
  p.H = rows * gridPx;
  p.gridPx = gridPx;
  p.fill = fill;
  p.seed = 77;
  return createMap(p);
}

// Carves floor areas of `floor` into the map, each ringed by a wall of the map's thickness; areas
// that touch or overlap open into each other.
inline void carve(Map& map, const std::vector<Squares>& areas, uint8_t floor, uint8_t wall = 1) {
  const double g = map.gridPx > 0 ? map.gridPx : 70, t = wallThickness(g);
  for (const Squares& a : areas)
    stampRect(map.walls->data(), map.W, map.H, a.x * g - t, a.y * g - t, (a.x + a.w) * g + t - 1,
              (a.y + a.h) * g + t - 1, wall);
  for (const Squares& a : areas) {
    const double x0 = a.x * g, y0 = a.y * g, x1 = (a.x + a.w) * g - 1, y1 = (a.y + a.h) * g - 1;
    stampRect(map.walls->data(), map.W, map.H, x0, y0, x1, y1, 0);
    stampRect(map.terrain.data(), map.W, map.H, x0, y0, x1, y1, floor);
  }
}

inline Stamp stampOf(std::string kind, double x, double y, std::string id = "st_1") {
  Stamp s;
  s.id = std::move(id);
  s.kind = std::move(kind);
  s.x = x;
  s.y = y;
  return s;
}

}  // namespace tolva::test
