// An integral rectangle of pixels, x1 and y1 exclusive: the unit of the renderers' dirty work.
#pragma once

#include <algorithm>
#include <optional>

#include "core/document/geometry.h"

namespace tolva::render {

struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int width() const { return x1 - x0; }
  int height() const { return y1 - y0; }
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  bool operator==(const PixelBox&) const = default;
};

// Grown by m on every side and clamped to a W x H map.
inline PixelBox grown(const PixelBox& b, int m, int W, int H) {
  return {std::max(0, b.x0 - m), std::max(0, b.y0 - m), std::min(W, b.x1 + m), std::min(H, b.y1 + m)};
}

inline PixelBox joined(const PixelBox& a, const PixelBox& b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// An already clipped, integral rectangle.
inline PixelBox boxOf(const Rect& r) {
  return {static_cast<int>(r.x0), static_cast<int>(r.y0), static_cast<int>(r.x1), static_cast<int>(r.y1)};
}

}  // namespace tolva::render
