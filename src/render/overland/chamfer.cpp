#include "render/overland/chamfer.h"

#include <algorithm>

namespace tolva::render {

namespace {

constexpr uint32_t STRAIGHT = 3, DIAGONAL = 4;

// 0 on a pixel with a 4-neighbour of another group, else far.
uint16_t seed(const uint8_t* group, int W, int H, int x, int y) {
  const size_t i = static_cast<size_t>(y) * W + x;
  const uint8_t g = group[i];
  const bool edge = (x > 0 && group[i - 1] != g) || (x < W - 1 && group[i + 1] != g) ||
                    (y > 0 && group[i - W] != g) || (y < H - 1 && group[i + W] != g);
  return edge ? 0 : FAR_DISTANCE;
}

void seedWindow(const uint8_t* group, uint16_t* dist, int W, int H, const PixelBox& b, bool keepRing) {
  for (int y = b.y0; y < b.y1; ++y) {
    const bool ringRow = keepRing && (y == b.y0 || y == b.y1 - 1) && y > 0 && y < H - 1;
    uint16_t* row = dist + static_cast<size_t>(y) * W;
    for (int x = b.x0; x < b.x1; ++x) {
      if (keepRing && (ringRow || x == b.x0 || x == b.x1 - 1) && x > 0 && x < W - 1 && y > 0 && y < H - 1) continue;
      row[x] = seed(group, W, H, x, y);
    }
  }
}

inline uint32_t least(uint32_t a, uint32_t b) { return a < b ? a : b; }

// Rows top to bottom, columns left to right, reading only neighbours inside the box. The first
// row and the first and last columns lack some neighbours; the rest run without bounds checks.
void forwardPass(uint16_t* dist, int W, const PixelBox& b) {
  for (int y = b.y0; y < b.y1; ++y) {
    uint16_t* row = dist + static_cast<size_t>(y) * W;
    if (y == b.y0) {
      for (int x = b.x0 + 1; x < b.x1; ++x) row[x] = static_cast<uint16_t>(least(row[x], row[x - 1] + STRAIGHT));
      continue;
    }
    const uint16_t* up = row - W;
    const int last = b.x1 - 1;
    uint32_t left = least(row[b.x0], up[b.x0] + STRAIGHT);
    if (b.x0 < last) left = least(left, up[b.x0 + 1] + DIAGONAL);
    row[b.x0] = static_cast<uint16_t>(left);
    for (int x = b.x0 + 1; x < last; ++x) {
      uint32_t d = least(row[x], left + STRAIGHT);
      d = least(d, up[x] + STRAIGHT);
      d = least(d, least(up[x - 1], up[x + 1]) + DIAGONAL);
      row[x] = static_cast<uint16_t>(d);
      left = d;
    }
    if (b.x0 < last) {
      uint32_t d = least(row[last], left + STRAIGHT);
      d = least(d, least(up[last] + STRAIGHT, up[last - 1] + DIAGONAL));
      row[last] = static_cast<uint16_t>(d);
    }
  }
}

// The mirror image: rows bottom to top, columns right to left.
void backwardPass(uint16_t* dist, int W, const PixelBox& b) {
  for (int y = b.y1 - 1; y >= b.y0; --y) {
    uint16_t* row = dist + static_cast<size_t>(y) * W;
    if (y == b.y1 - 1) {
      for (int x = b.x1 - 2; x >= b.x0; --x) row[x] = static_cast<uint16_t>(least(row[x], row[x + 1] + STRAIGHT));
      continue;
    }
    const uint16_t* down = row + W;
    const int first = b.x0, last = b.x1 - 1;
    uint32_t right = least(row[last], down[last] + STRAIGHT);
    if (first < last) right = least(right, down[last - 1] + DIAGONAL);
    row[last] = static_cast<uint16_t>(right);
    for (int x = last - 1; x > first; --x) {
      uint32_t d = least(row[x], right + STRAIGHT);
      d = least(d, down[x] + STRAIGHT);
      d = least(d, least(down[x + 1], down[x - 1]) + DIAGONAL);
      row[x] = static_cast<uint16_t>(d);
      right = d;
    }
    if (first < last) {
      uint32_t d = least(row[first], right + STRAIGHT);
      d = least(d, least(down[first] + STRAIGHT, down[first + 1] + DIAGONAL));
      row[first] = static_cast<uint16_t>(d);
    }
  }
}

// Running box sum of radius r along one line of n samples (stride apart), edge samples repeated.
void boxLine(const float* in, float* out, int n, int stride, int r) {
  const float norm = 1.0f / static_cast<float>(2 * r + 1);
  auto at = [&](int k) { return in[static_cast<size_t>(std::clamp(k, 0, n - 1)) * stride]; };
  float sum = 0;
  for (int k = -r; k <= r; ++k) sum += at(k);
  for (int k = 0; k < n; ++k) {
    out[static_cast<size_t>(k) * stride] = sum * norm;
    sum += at(k + r + 1) - at(k - r);
  }
}

}  // namespace

void chamferDistance(const uint8_t* group, uint16_t* dist, int W, int H, std::optional<PixelBox> window) {
  const PixelBox b = window ? grown(*window, 0, W, H) : PixelBox{0, 0, W, H};
  if (b.empty()) return;
  seedWindow(group, dist, W, H, b, window.has_value());
  forwardPass(dist, W, b);
  backwardPass(dist, W, b);
}

void blurMask(const uint8_t* raster, uint8_t cls, float* out, int W, int H, const PixelBox& q, int r) {
  const PixelBox e = grown(q, 2 * r, W, H);
  if (e.empty() || r < 0) return;
  const int w = e.width(), h = e.height();
  std::vector<float> a(static_cast<size_t>(w) * h), b(a.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      a[static_cast<size_t>(y) * w + x] = raster[static_cast<size_t>(y + e.y0) * W + x + e.x0] == cls ? 1.0f : 0.0f;
  for (int pass = 0; pass < 2; ++pass) {
    for (int y = 0; y < h; ++y) boxLine(&a[static_cast<size_t>(y) * w], &b[static_cast<size_t>(y) * w], w, 1, r);
    for (int x = 0; x < w; ++x) boxLine(&b[x], &a[x], h, w, r);
  }
  const PixelBox c = grown(q, 0, W, H);
  for (int y = c.y0; y < c.y1; ++y)
    for (int x = c.x0; x < c.x1; ++x)
      out[static_cast<size_t>(y) * W + x] = a[static_cast<size_t>(y - e.y0) * w + x - e.x0];
}

}  // namespace tolva::render
