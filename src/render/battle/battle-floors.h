// The per-pixel colours of battle-map floors and walls: the basic materials and wall types in the
// painted (and night) look, and the pen-and-paper look of the ink style. Colours are real-valued
// and not yet clamped; the renderer clamps and rounds when it stores them.
#pragma once

#include <cmath>
#include <cstdint>

#include "render/rgb.h"

namespace tolva::render {

// What every floor and wall colour reads at pixel (x, y): the grid size g, the renderer's low and
// fine noise v and f (about -0.5..0.5), the pixel hash h = hash2(x, y, seed) - 0.5 and the map seed
// as a 32-bit integer.
struct Texel {
  int x, y;
  double g, v, f, h;
  int32_t seed;
};

// Painted floors of materials 0-13; magenta for any other id.
Rgb material(int m, const Texel& t);

// Ink floors of every material; dWall is the distance in pixels to the nearest wall boundary.
Rgb inkFloor(int m, const Texel& t, double dWall);

// Painted walls: wooden (2), cave (3) and stone (1 and any other value); an edge pixel (beside open
// floor) is the dark outline.
Rgb builtInWall(int wl, const Texel& t, bool edge);

// Ink walls of every type: flat, with the outline at the edge.
Rgb inkWall(bool edge);

// Non-negative remainder of a real division; whole numbers, the common case, take the integer path.
inline double modp(double a, double n) {
  const auto ia = static_cast<int64_t>(a), in = static_cast<int64_t>(n);
  if (ia == a && in == n && in > 0) {
    const int64_t r = ia % in;
    return static_cast<double>(r < 0 ? r + in : r);
  }
  const double r = std::fmod(a, n);
  return r < 0 ? r + n : r;
}

}  // namespace tolva::render
