#include "render/overland/chamfer.h"

#include <algorithm>
#include <cstring>

#include "core/raster/parallel-rows.h"
#include "render/overland/distance-lanes.h"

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

// seed() over columns [x0, x1) of row y; the columns off the map's edges take the checked path.
void seedRow(const uint8_t* group, uint16_t* row, int W, int H, int y, int x0, int x1) {
  if (y == 0 || y == H - 1) {
    for (int x = x0; x < x1; ++x) row[x] = seed(group, W, H, x, y);
    return;
  }
  const int a = std::max(x0, 1), b = std::min(x1, W - 1);
  if (x0 < a) row[x0] = seed(group, W, H, x0, y);
  const uint8_t* g = group + static_cast<size_t>(y) * W;
  for (int x = a; x < b; ++x) {
    const uint8_t c = g[x];
    const bool edge = (g[x - 1] != c) | (g[x + 1] != c) | (g[x - W] != c) | (g[x + W] != c);
    row[x] = edge ? 0 : FAR_DISTANCE;
  }
  if (b < x1) row[b] = seed(group, W, H, b, y);
}

void seedWindow(const uint8_t* group, uint16_t* dist, int W, int H, const PixelBox& b, bool keepRing) {
  for (int y = b.y0; y < b.y1; ++y) {
    uint16_t* row = dist + static_cast<size_t>(y) * W;
    // Inside the map, the window's outer ring keeps what it holds: the distances from beyond.
    const bool ringRow = keepRing && (y == b.y0 || y == b.y1 - 1) && y > 0 && y < H - 1;
    if (ringRow) {
      if (b.x0 == 0) row[0] = seed(group, W, H, 0, y);
      if (b.x1 == W && W > 1) row[W - 1] = seed(group, W, H, W - 1, y);
      continue;
    }
    const int x0 = keepRing && b.x0 > 0 && y > 0 && y < H - 1 ? b.x0 + 1 : b.x0;
    const int x1 = keepRing && b.x1 < W && b.x1 > 1 && y > 0 && y < H - 1 ? b.x1 - 1 : b.x1;
    if (x0 < x1) seedRow(group, row, W, H, y, x0, x1);
  }
}

inline uint32_t least(uint32_t a, uint32_t b) { return a < b ? a : b; }

// a + k, held at FAR_DISTANCE: the same minimum as the sum taken in 32 bits, since a stored
// distance never exceeds FAR_DISTANCE.
inline uint16_t plus(uint16_t a, uint16_t k) { return static_cast<uint16_t>(std::min<uint16_t>(a, FAR_DISTANCE - k) + k); }

#if defined(__SSE2__)
// Eight distances at a time. Sums saturate at FAR_DISTANCE, which gives the same minimum as plus().

// Lanes shifted toward the end of the row (`right`) or its start by k, far distances filling in.
template <bool right, int k>
__m128i shifted(__m128i v) {
  const __m128i far = _mm_set1_epi16(static_cast<short>(FAR_DISTANCE));
  if constexpr (right) return _mm_or_si128(_mm_slli_si128(v, 2 * k), _mm_srli_si128(far, 16 - 2 * k));
  return _mm_or_si128(_mm_srli_si128(v, 2 * k), _mm_slli_si128(far, 16 - 2 * k));
}

// The run along a row is a running minimum of (distance + 3 per step), so eight pixels take it in
// three doubling steps within the vector and one from the pixel before them (`before`), instead
// of one dependent step per pixel.
template <bool right>
__m128i runOfEight(__m128i v, uint16_t before) {
  v = minU16(v, _mm_adds_epu16(shifted<right, 1>(v), _mm_set1_epi16(STRAIGHT)));
  v = minU16(v, _mm_adds_epu16(shifted<right, 2>(v), _mm_set1_epi16(2 * STRAIGHT)));
  v = minU16(v, _mm_adds_epu16(shifted<right, 4>(v), _mm_set1_epi16(4 * STRAIGHT)));
  const __m128i steps = right ? _mm_setr_epi16(3, 6, 9, 12, 15, 18, 21, 24) : _mm_setr_epi16(24, 21, 18, 15, 12, 9, 6, 3);
  return minU16(v, _mm_adds_epu16(_mm_set1_epi16(static_cast<short>(before)), steps));
}
#endif

// One row of a pass in two steps: first what the finished neighbouring row offers each pixel
// (independent per pixel, so eight at a time), then the run along the row.
// The minimum is the same whichever order its terms are taken in.
void takeFromRow(uint16_t* row, const uint16_t* other, int x0, int x1) {
  const int last = x1 - 1;
  row[x0] = static_cast<uint16_t>(least(row[x0], other[x0] + STRAIGHT));
  if (x0 < last) row[x0] = static_cast<uint16_t>(least(row[x0], other[x0 + 1] + DIAGONAL));
  int x = x0 + 1;
#if defined(__SSE2__)
  const __m128i straight = _mm_set1_epi16(STRAIGHT), diagonal = _mm_set1_epi16(DIAGONAL);
  const auto at = [](const uint16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
  for (; x + 8 <= last; x += 8) {
    const __m128i side = minU16(at(other + x - 1), at(other + x + 1));
    const __m128i offered = minU16(_mm_adds_epu16(at(other + x), straight), _mm_adds_epu16(side, diagonal));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), minU16(at(row + x), offered));
  }
#endif
  for (; x < last; ++x) {
    const uint16_t side = std::min(other[x - 1], other[x + 1]);
    row[x] = std::min(row[x], std::min(plus(other[x], STRAIGHT), plus(side, DIAGONAL)));
  }
  if (x0 < last) row[last] = static_cast<uint16_t>(least(row[last], least(other[last] + STRAIGHT, other[last - 1] + DIAGONAL)));
}

void runRight(uint16_t* row, int x0, int x1) {
  int x = x0 + 1;
#if defined(__SSE2__)
  for (; x + 8 <= x1; x += 8) {
    __m128i* at = reinterpret_cast<__m128i*>(row + x);
    _mm_storeu_si128(at, runOfEight<true>(_mm_loadu_si128(at), row[x - 1]));
  }
#endif
  for (; x < x1; ++x) row[x] = static_cast<uint16_t>(least(row[x], row[x - 1] + STRAIGHT));
}

void runLeft(uint16_t* row, int x0, int x1) {
  int x = x1 - 2;
#if defined(__SSE2__)
  for (; x - 7 >= x0; x -= 8) {
    __m128i* at = reinterpret_cast<__m128i*>(row + x - 7);
    _mm_storeu_si128(at, runOfEight<false>(_mm_loadu_si128(at), row[x + 1]));
  }
#endif
  for (; x >= x0; --x) row[x] = static_cast<uint16_t>(least(row[x], row[x + 1] + STRAIGHT));
}

// Rows top to bottom, columns left to right, reading only neighbours inside the box.
void forwardPass(uint16_t* dist, int W, const PixelBox& b) {
  for (int y = b.y0; y < b.y1; ++y) {
    uint16_t* row = dist + static_cast<size_t>(y) * W;
    if (y > b.y0) takeFromRow(row, row - W, b.x0, b.x1);
    runRight(row, b.x0, b.x1);
  }
}

// The mirror image: rows bottom to top, columns right to left.
void backwardPass(uint16_t* dist, int W, const PixelBox& b) {
  for (int y = b.y1 - 1; y >= b.y0; --y) {
    uint16_t* row = dist + static_cast<size_t>(y) * W;
    if (y < b.y1 - 1) takeFromRow(row, row + W, b.x0, b.x1);
    runLeft(row, b.x0, b.x1);
  }
}

// Carries the distances of the row just outside `b` (`edge`, indexed from b.x0) into b, row after
// row away from it (`step` +1 downward, -1 upward), each row then run along both ways. Shortest
// chamfer paths can be taken monotone in y, so this brings in every path that crosses from that
// row; a row it leaves unchanged was already settled against its neighbour, as are all beyond it.
void sweepFrom(uint16_t* dist, int W, const PixelBox& b, const std::vector<uint16_t>& edge, int step) {
  std::vector<uint16_t> before(static_cast<size_t>(b.width()));
  const uint16_t* other = edge.data() - b.x0;
  for (int y = step > 0 ? b.y0 : b.y1 - 1; y >= b.y0 && y < b.y1; y += step) {
    uint16_t* row = dist + static_cast<size_t>(y) * W;
    std::copy_n(row + b.x0, b.width(), before.data());
    takeFromRow(row, other, b.x0, b.x1);
    runRight(row, b.x0, b.x1);
    runLeft(row, b.x0, b.x1);
    if (std::memcmp(before.data(), row + b.x0, before.size() * sizeof(uint16_t)) == 0) return;
    other = row;
  }
}

std::vector<uint16_t> rowOf(const uint16_t* dist, int W, int y, const PixelBox& b) {
  const uint16_t* row = dist + static_cast<size_t>(y) * W;
  return {row + b.x0, row + b.x1};
}

// Both passes over b, in two halves shared by two threads when it is large: each half takes both
// passes alone, then each is swept from the other's edge row. The sum is the same as one pass
// over the whole box.
void bothPasses(uint16_t* dist, int W, const PixelBox& b) {
  const long long pixels = static_cast<long long>(b.width()) * b.height();
  if (pixels < PARALLEL_MIN_PIXELS || b.height() < 2 || coreCount() < 2) {
    forwardPass(dist, W, b);
    backwardPass(dist, W, b);
    return;
  }
  const int mid = b.y0 + b.height() / 2;
  const PixelBox halves[] = {{b.x0, b.y0, b.x1, mid}, {b.x0, mid, b.x1, b.y1}};
  forEachShare(2, 2, pixels, [&](int half) {
    forwardPass(dist, W, halves[half]);
    backwardPass(dist, W, halves[half]);
  });
  const std::vector<uint16_t> edges[] = {rowOf(dist, W, mid, b), rowOf(dist, W, mid - 1, b)};
  forEachShare(2, 2, pixels, [&](int half) { sweepFrom(dist, W, halves[half], edges[half], half == 0 ? -1 : 1); });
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
  bothPasses(dist, W, b);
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
