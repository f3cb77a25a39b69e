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
  const auto blocked = [&](double px, double py, bool& off) {
    const double fx = std::floor(px), fy = std::floor(py);
    off = fx < 0 || fy < 0 || fx >= W || fy >= H;
    return !off && mask[static_cast<size_t>(fy) * W + static_cast<size_t>(fx)] != 0;
  };
  std::vector<Point> polygon;
  polygon.reserve(static_cast<size_t>(std::max(0, rays)));
  for (int k = 0; k < rays; ++k) {
    const double a = 2 * std::numbers::pi * k / rays, ca = std::cos(a), sa = std::sin(a);
    double end = r;
    for (double d = 0; d < r; d += STEP) {
      bool off = false;
      if (blocked(x + ca * d, y + sa * d, off)) {
        end = std::min(r, d + into);
        break;
      }
      if (off) {
        end = std::min(r, d);
        break;
      }
    }
    polygon.push_back({x + ca * end, y + sa * end});
  }
  return polygon;
}

}  // namespace tolva
