#include "core/battle/dilate.h"

#include <algorithm>

namespace tolva {

namespace {

constexpr int NONE = 1'000'000'000;  // the distance to a set pixel when there is none on that side

// Marks each pixel of a row within r after (then before) the nearest set pixel: O(W) for any r.
void growRow(const uint8_t* in, uint8_t* out, int W, int r) {
  for (int x = 0, last = -NONE; x < W; ++x) {
    last = in[x] ? x : last;
    out[x] = static_cast<uint8_t>(x - last <= r);
  }
  for (int x = W - 1, last = NONE + W; x >= 0; --x) {
    last = in[x] ? x : last;
    out[x] |= static_cast<uint8_t>(last - x <= r);
  }
}

// The same along every column at once, row by row, so memory is read in order.
// Branch-free inner loops over plain pointers, so they run in vector registers.
void growColumns(const uint8_t* in, uint8_t* out, int W, int H, int r) {
  std::vector<int> lastRow(static_cast<size_t>(W), -NONE);
  int* last = lastRow.data();
  for (int y = 0; y < H; ++y) {
    const uint8_t* from = in + static_cast<size_t>(y) * W;
    uint8_t* to = out + static_cast<size_t>(y) * W;
    for (int x = 0; x < W; ++x) {
      last[x] = from[x] ? y : last[x];
      to[x] |= static_cast<uint8_t>(y - last[x] <= r);
    }
  }
  std::fill(lastRow.begin(), lastRow.end(), NONE + H);
  for (int y = H - 1; y >= 0; --y) {
    const uint8_t* from = in + static_cast<size_t>(y) * W;
    uint8_t* to = out + static_cast<size_t>(y) * W;
    for (int x = 0; x < W; ++x) {
      last[x] = from[x] ? y : last[x];
      to[x] |= static_cast<uint8_t>(last[x] - y <= r);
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
