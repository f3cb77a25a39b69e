#include "core/battle/lights.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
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

namespace {

constexpr double STEP = 0.75;  // the march's step along a ray, pixels

// The samples a ray may leap from one in a block whose open space is k: every point within k - 1
// blocks in rows and columns lies in open blocks; a hair's margin keeps the rounding of the sample
// positions out of it.
constexpr std::array<int, 256> LEAPS = [] {
  std::array<int, 256> leaps{};
  for (int k = 0; k < 256; ++k)
    leaps[k] = k > 1 ? std::max(1, static_cast<int>(((k - 1) * OPEN_BLOCK - 0.01) / STEP)) : 1;
  return leaps;
}();

// How far the ray from (x, y) along (ca, sa) lights, sampling every STEP pixels while below r.
// With `open`, the samples that lie within the open space around the current one are leapt over:
// they can be neither blocked nor off the map, so the result is the same.
double rayEnd(const uint8_t* mask, const OpenSpace* open, int W, int H, double x, double y, double ca, double sa,
              double r, double into) {
  for (long long n = 0;;) {
    // n * STEP is exact, the very distance a running sum of steps reaches.
    const double d = static_cast<double>(n) * STEP;
    if (!(d < r)) return r;
    const double px = x + ca * d, py = y + sa * d;
    // Truncation is the floor here: negative positions are off the map before it is taken.
    if (px < 0 || py < 0 || px >= W || py >= H) return std::min(r, d);
    const auto ix = static_cast<size_t>(px), iy = static_cast<size_t>(py);
    // An open block holds no blocked pixel, so the raster need not be read there.
    const int k = open ? open->clear[iy / OPEN_BLOCK * open->cols + ix / OPEN_BLOCK] : 0;
    if (k == 0 && mask[iy * W + ix] != 0) return std::min(r, d + into);
    n += LEAPS[k];
  }
}

std::vector<Point> polygonOf(const uint8_t* mask, const OpenSpace* open, int W, int H, double x, double y, double r,
                             int rays, double into) {
  std::vector<Point> polygon;
  polygon.reserve(static_cast<size_t>(std::max(0, rays)));
  for (int k = 0; k < rays; ++k) {
    const double a = 2 * std::numbers::pi * k / rays, ca = std::cos(a), sa = std::sin(a);
    const double end = rayEnd(mask, open, W, H, x, y, ca, sa, r, into);
    polygon.push_back({x + ca * end, y + sa * end});
  }
  return polygon;
}

}  // namespace

std::vector<Point> visibilityPolygon(const uint8_t* mask, int W, int H, double x, double y, double r, int rays,
                                     double into) {
  return polygonOf(mask, nullptr, W, H, x, y, r, rays, into);
}

std::vector<Point> visibilityPolygon(const uint8_t* mask, const OpenSpace& open, int W, int H, double x, double y,
                                     double r, int rays, double into) {
  return polygonOf(mask, &open, W, H, x, y, r, rays, into);
}

OpenSpace openSpace(const uint8_t* mask, int W, int H) {
  OpenSpace o;
  o.cols = (std::max(W, 0) + OPEN_BLOCK - 1) / OPEN_BLOCK;
  o.rows = (std::max(H, 0) + OPEN_BLOCK - 1) / OPEN_BLOCK;
  // Set on blocks with a blocked pixel, and on those the raster's right or bottom edge cuts.
  std::vector<uint8_t> blocked(static_cast<size_t>(o.cols) * o.rows, 0);
  static_assert(OPEN_BLOCK == sizeof(uint64_t), "a block's row is read as one word");
  const int whole = W / OPEN_BLOCK;
  for (int y = 0; y < H; ++y) {
    const uint8_t* row = mask + static_cast<size_t>(y) * W;
    uint8_t* flags = blocked.data() + static_cast<size_t>(y / OPEN_BLOCK) * o.cols;
    for (int bx = 0; bx < whole; ++bx) {
      uint64_t eight;
      std::memcpy(&eight, row + bx * OPEN_BLOCK, sizeof eight);
      flags[bx] |= eight != 0;
    }
    if (whole < o.cols) flags[whole] = 1;
  }
  if (H % OPEN_BLOCK) std::fill(blocked.end() - o.cols, blocked.end(), 1);
  // Chebyshev distance in blocks, two sweeps; beyond the raster counts as blocked.
  o.clear.assign(blocked.size(), 255);
  const auto at = [&](int bx, int by) -> int {
    return bx < 0 || by < 0 || bx >= o.cols || by >= o.rows ? 0 : o.clear[static_cast<size_t>(by) * o.cols + bx];
  };
  for (int by = 0; by < o.rows; ++by)
    for (int bx = 0; bx < o.cols; ++bx) {
      const size_t i = static_cast<size_t>(by) * o.cols + bx;
      o.clear[i] = blocked[i] ? 0
                              : static_cast<uint8_t>(std::min({255, at(bx - 1, by) + 1, at(bx - 1, by - 1) + 1,
                                                               at(bx, by - 1) + 1, at(bx + 1, by - 1) + 1}));
    }
  for (int by = o.rows - 1; by >= 0; --by)
    for (int bx = o.cols - 1; bx >= 0; --bx) {
      const size_t i = static_cast<size_t>(by) * o.cols + bx;
      o.clear[i] = static_cast<uint8_t>(std::min({static_cast<int>(o.clear[i]), at(bx + 1, by) + 1,
                                                  at(bx + 1, by + 1) + 1, at(bx, by + 1) + 1, at(bx - 1, by + 1) + 1}));
    }
  return o;
}

}  // namespace tolva
