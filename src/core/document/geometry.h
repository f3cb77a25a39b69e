// Plain geometric records shared by the document, rasters, tools and renderers.
#pragma once

#include <cmath>
#include <optional>

namespace tolva {

// A point in map pixels: x to the right, y down, origin top-left.
struct Point {
  double x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

// A rectangle in map pixels, x1 and y1 exclusive. "Nothing" is an empty optional (MaybeRect).
struct Rect {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool operator==(const Rect&) const = default;
};
using MaybeRect = std::optional<Rect>;

// Rounding to the nearest integer with halves going up (towards +infinity), as every size and
// count computed from a real number is rounded.
inline double roundHalfUp(double x) { return std::floor(x + 0.5); }

}  // namespace tolva
