#include "core/battle/lights.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tolva {

std::vector<Light> lightSources(const Map& map) {
  std::vector<Light> lights;
  for (const Stamp& s : map.stamps)
    for (const LightSource& l : LIGHT_SOURCES)
      if (s.kind == l.kind) lights.push_back({s.x, s.y, l.range * map.gridPx * s.scale, l.color, l.kind});
  return lights;
}

std::pair<Point, Point> doorSegment(const Map& map, const Stamp& s) {
  const double half = map.gridPx * s.scale / 2;  // a door is one square long
  const double c = std::cos(s.rot), sn = std::sin(s.rot);
  return {{s.x - c * half, s.y - sn * half}, {s.x + c * half, s.y + sn * half}};
}

std::vector<Point> visibilityPolygon(const uint8_t* mask, int W, int H, double x, double y, double r, int rays,
                                     double into) {
  constexpr double STEP = 0.75;
  std::vector<Point> polygon;
  polygon.reserve(static_cast<size_t>(std::max(0, rays)));
  for (int k = 0; k < rays; ++k) {
    const double a = 2 * std::numbers::pi * k / rays, ca = std::cos(a), sa = std::sin(a);
    double end = r;
    for (double d = 0; d < r; d += STEP) {
      const double px = x + ca * d, py = y + sa * d;
      // Truncation is the floor here: negative positions are off the map before it is taken.
      if (px < 0 || py < 0 || px >= W || py >= H) {
        end = std::min(r, d);
        break;
      }
      if (mask[static_cast<size_t>(py) * W + static_cast<size_t>(px)] != 0) {
        end = std::min(r, d + into);
        break;
      }
    }
    polygon.push_back({x + ca * end, y + sa * end});
  }
  return polygon;
}

}  // namespace tolva
