#include "core/battle/dilate.h"

#include <algorithm>

namespace tolva {

namespace {

constexpr int NONE = 1'000'000'000;  // the distance to a set pixel when there is none on that side

// Marks each pixel of a row within r after (then before) the nearest set pixel: O(W) for any r.
void growRow(const uint8_t* in, uint8_t* out, int W, int r) {
  for (int x = 0, last = -NONE; x < W; ++x) {
    if (in[x]) last = x;
    if (x - last <= r) out[x] = 1;
  }
  for (int x = W - 1, last = NONE + W; x >= 0; --x) {
    if (in[x]) last = x;
    if (last - x <= r) out[x] = 1;
  }
}

// The same along every column at once, row by row, so memory is read in order.
void growColumns(const uint8_t* in, uint8_t* out, int W, int H, int r) {
  std::vector<int> last(static_cast<size_t>(W), -NONE);
  for (int y = 0; y < H; ++y) {
    const size_t row = static_cast<size_t>(y) * W;
    for (int x = 0; x < W; ++x) {
      if (in[row + x]) last[x] = y;
      if (y - last[x] <= r) out[row + x] = 1;
    }
  }
  std::fill(last.begin(), last.end(), NONE + H);
  for (int y = H - 1; y >= 0; --y) {
    const size_t row = static_cast<size_t>(y) * W;
    for (int x = 0; x < W; ++x) {
      if (in[row + x]) last[x] = y;
      if (last[x] - y <= r) out[row + x] = 1;
    }
  }
}

}  // namespace

Raster dilate(const Raster& mask, int W, int H, int r) {
  const size_t n = static_cast<size_t>(std::max(0, W)) * static_cast<size_t>(std::max(0, H));
  Raster across(n, 0), out(n, 0);
  if (n == 0 || mask.size() < n) return out;
  for (int y = 0; y < H; ++y) {
    const size_t row = static_cast<size_t>(y) * W;
    growRow(mask.data() + row, across.data() + row, W, r);
  }
  growColumns(across.data(), out.data(), W, H, r);
  return out;
}

}  // namespace tolva
