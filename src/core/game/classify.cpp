#include "core/game/classify.h"

#include <algorithm>
#include <array>
#include <utility>

namespace tolva {

namespace {

// The rules run on 16-bit lanes: every sum and difference of channels fits, and the pixel loops
// below vectorise to 8 pixels per instruction with no branch, whatever the picture holds.
using s16 = int16_t;

inline uint8_t classKernel(s16 r, s16 g, s16 b) {
  const s16 sum = s16(r + g + b);  // bright = sum / 3, compared as sum against 3 x bound
  const s16 rg = s16(r - g), gr = s16(g - r);
  const s16 rb = s16(r - b), br = s16(b - r);
  const s16 gb = s16(g - b), bg = s16(b - g);
  const bool ocean = (br > 70) & (b > 150) & (bg > 50);
  const bool water = (g > 170) & (b > 170) & (r < 210) & (gb < 45) & (bg < 45);
  const bool wet = ocean | water;
  const bool road = (r > 90) & (r < 175) & (g < 45) & (b < 55) & (rg > 55) & (rb > 45);
  const bool mountain = !wet & (rg > 45) & (r < 225) & (b < 140) & (g < 190);
  const bool vegetation = !wet & (g > 100) & (gr > 40) & (gb > 40) & (r < 150);
  const bool poi = (r > 195) & (g > 185) & (b < 110) & (rb > 110) & (gb > 100);
  const bool threat = (r > 120) & (b > 120) & (rb < 45) & (br < 45) & (rg > 55) & (bg > 55);
  const bool city = (rg < 10) & (gr < 10) & (gb < 10) & (bg < 10) & (rb < 10) & (br < 10) &
                    (sum > 3 * 165) & (sum < 3 * 228);
  // b - min(r, g) > 12 is "b exceeds r or g by more than 12".
  const bool chip = (sum < 3 * 95) & (br >= -10) & (bg >= -10) & ((br > 12) | (bg > 12));
  uint8_t c = T::LAND;
  c = ocean ? T::OCEAN : c;
  c = water ? T::WATER : c;
  c = vegetation ? T::VEGETATION : c;
  c = mountain ? T::MOUNTAIN : c;
  c = threat ? T::THREAT : c;
  c = poi ? T::POI : c;
  c = chip ? T::OCEAN : c;  // dark navy label chips float over pictures and read as sea
  c = road ? T::ROAD : c;
  c = city ? T::CITY : c;
  return c;
}

inline uint8_t hintKernel(s16 r, s16 g, s16 b) {
  const s16 rg = s16(r - g), rb = s16(r - b);
  return (r > 130) & (g > 25) & (g < 130) & (b > 20) & (b < 100) & (rg > 50) & (rb > 60);
}

// The least count n of a block of `block` pixels with n / block > share, found with the very
// division the rule names so that no rounding can move a boundary.
int countAbove(double share, int block) {
  int n = std::max(0, static_cast<int>(share * block) - 1);
  while (!(static_cast<double>(n) / block > share)) ++n;
  return n;
}

// What pooling makes of the class counts of one block.
struct CellRule {
  std::array<int, POOL_LAYERS.size()> need{};
  int hintNeed = 0;
  std::array<uint8_t, 256> uniform{};  // the cell class of a block of one value

  explicit CellRule(int block) : hintNeed(countAbove(BORDER_HINT_THRESHOLD, block)) {
    for (size_t l = 0; l < POOL_LAYERS.size(); ++l) need[l] = countAbove(POOL_LAYERS[l].threshold, block);
    for (int v = 0; v < 256; ++v) {
      uniform[v] = T::LAND;
      for (size_t l = 0; l < POOL_LAYERS.size(); ++l)
        if (POOL_LAYERS[l].cls == v && block >= need[l]) uniform[v] = POOL_LAYERS[l].cls;
    }
  }
  // counts: TERRAIN_COUNT classes, then one slot for ids outside the palette.
  uint8_t cell(const std::array<int, TERRAIN_COUNT + 1>& counts) const {
    uint8_t c = T::LAND;
    for (size_t l = 0; l < POOL_LAYERS.size(); ++l)
      if (counts[POOL_LAYERS[l].cls] >= need[l]) c = POOL_LAYERS[l].cls;
    return c;
  }
};

// Pools every cell. K > 0 fixes the block side at compile time so the small per-block loops
// unroll; K = 0 reads it from `k`.
template <int K>
void poolCells(const uint8_t* cls, const uint8_t* hint, size_t stride, int k, const CellRule& rule,
               PooledCells& out) {
  if constexpr (K > 0) k = K;
  std::array<int, TERRAIN_COUNT + 1> counts{};
  for (int i = 0; i < out.ch; ++i) {
    for (int j = 0; j < out.cw; ++j) {
      const size_t at = static_cast<size_t>(i) * k * stride + static_cast<size_t>(j) * k;
      const size_t cell = static_cast<size_t>(i) * out.cw + j;
      // Most blocks lie inside one painted area and need no counting.
      const uint8_t* p = cls + at;
      bool uniform = true;
      for (int r = 0; r < k; ++r)
        for (int x = 0; x < k; ++x) uniform &= p[r * stride + x] == p[0];
      if (uniform) {
        out.cells[cell] = rule.uniform[p[0]];
      } else {
        counts.fill(0);
        for (int r = 0; r < k; ++r)
          for (int x = 0; x < k; ++x) ++counts[std::min<int>(p[r * stride + x], TERRAIN_COUNT)];
        out.cells[cell] = rule.cell(counts);
      }
      if (!hint) continue;
      const uint8_t* h = hint + at;
      int n = 0;
      for (int r = 0; r < k; ++r)
        for (int x = 0; x < k; ++x) n += h[r * stride + x] != 0;
      out.hints[cell] = n >= rule.hintNeed;
    }
  }
}

// Entry K pools K x K blocks, covering every side the game grid produces; entry 0 any side.
template <size_t... K>
constexpr auto poolers(std::index_sequence<K...>) {
  return std::array{&poolCells<static_cast<int>(K)>...};
}
constexpr auto POOLERS = poolers(std::make_index_sequence<GAME_GRID.scale + 1>());

void put(uint8_t* out, Rgb c) {
  out[0] = c.r;
  out[1] = c.g;
  out[2] = c.b;
  out[3] = 255;
}

}  // namespace

uint8_t classifyRGB(int r, int g, int b) { return classKernel(s16(r), s16(g), s16(b)); }

bool isBorderHint(int r, int g, int b) { return hintKernel(s16(r), s16(g), s16(b)) != 0; }

void classifyPixels(const uint8_t* rgba, size_t count, uint8_t* out) {
  for (size_t i = 0; i < count; ++i) out[i] = classKernel(rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2]);
}

void borderHintPixels(const uint8_t* rgba, size_t count, uint8_t* out) {
  for (size_t i = 0; i < count; ++i) out[i] = hintKernel(rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2]);
}

PooledCells poolBlocks(const uint8_t* cls, const uint8_t* hint, int workW, int workH, int k) {
  PooledCells out;
  if (k < 1) return out;
  out.cw = workW / k;
  out.ch = workH / k;
  out.cells.assign(static_cast<size_t>(out.cw) * out.ch, T::LAND);
  out.hints.assign(out.cells.size(), 0);
  const CellRule rule(k * k);
  const size_t stride = static_cast<size_t>(workW);
  (k < static_cast<int>(POOLERS.size()) ? POOLERS[k] : POOLERS[0])(cls, hint, stride, k, rule, out);
  return out;
}

void renderClasses(const uint8_t* cls, const uint8_t* hints, size_t count, uint8_t* out) {
  for (size_t i = 0; i < count; ++i)
    put(out + 4 * i, hints && hints[i] ? BORDER_HINT.preview : PREVIEW_BY_CLASS[cls[i]]);
}

void snapToCanonical(const uint8_t* rgba, size_t count, uint8_t* out) {
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = rgba + 4 * i;
    const uint8_t c = classKernel(p[0], p[1], p[2]);
    put(out + 4 * i, c == T::LAND && hintKernel(p[0], p[1], p[2]) ? BORDER_HINT.rgb : CANONICAL_BY_CLASS[c]);
  }
}

}  // namespace tolva
