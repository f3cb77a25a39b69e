#include "render/battle/light-pools.h"

#include <QPainterPath>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "art/coverage-mask.h"
#include "core/raster/parallel-rows.h"

namespace tolva::render {

namespace {

// The share of the darkness a pool takes away: all of it at the centre, ERASE_MID at ERASE_MID_AT
// of the reach, none at the reach, in straight lines between.
constexpr float ERASE_MID_AT = 0.55f, ERASE_MID = 0.78f;
constexpr float GLAZE = 0.3f;  // the tint's opacity at the centre, fading straight to 0 at the reach

// A pool's lit polygon as antialiased coverage over its box, with the covered columns of each row.
// Coverage is 0 wherever a pixel's centre lies at or beyond the reach, where the falloff is 0.
struct PoolTile {
  QRect box;                   // map pixels, within the layer
  std::vector<uint8_t> cover;  // box.width() x box.height(), 0..255
  std::vector<int> from, to;   // per row, the columns of the box with coverage; none when from >= to
  float x = 0, y = 0, r = 0;
  float tint[3] = {0, 0, 0};  // red, green, blue, 0..255
};

// One row of a pool: its covered pixels [x0, x1) in map pixels, their coverage from x0 on, and
// what their distance from the light is measured with. Copied out of the tile, as the pixel loops
// write floats that could otherwise alias its members.
struct PoolRow {
  int x0 = 0, x1 = 0;
  const uint8_t* cover = nullptr;
  float dy2 = 0, lx = 0, r2 = 0, invR = 0;
};

PoolRow rowOf(const PoolTile& t, int y) {
  const int row = y - t.box.top();
  const float dy = static_cast<float>(y) + 0.5f - t.y;
  const uint8_t* cover = t.cover.data() + static_cast<size_t>(row) * t.box.width() + t.from[row];
  return {t.box.left() + t.from[row], t.box.left() + t.to[row], cover, dy * dy, t.x, t.r * t.r, 1 / t.r};
}

// The squared distance of pixel x's centre from the light.
inline float squaredDistance(const PoolRow& p, int x) {
  const float dx = static_cast<float>(x) + 0.5f - p.lx;
  return dx * dx + p.dy2;
}

PoolTile coverPool(art::CoverageMask& mask, const LightPool& p, const std::vector<Point>& seen, const QRect& layer) {
  PoolTile t;
  if (!(p.r > 0) || seen.empty()) return t;
  QPainterPath path;
  path.setFillRule(Qt::WindingFill);
  path.moveTo(seen.front().x, seen.front().y);
  for (size_t k = 1; k < seen.size(); ++k) path.lineTo(seen[k].x, seen[k].y);
  path.closeSubpath();
  t.box = path.controlPointRect().toAlignedRect().intersected(layer);
  if (t.box.isEmpty()) return t;
  const int w = t.box.width(), h = t.box.height(), left = t.box.left(), top = t.box.top();
  t.cover.assign(static_cast<size_t>(w) * h, 0);
  t.from.assign(static_cast<size_t>(h), w);
  t.to.assign(static_cast<size_t>(h), 0);
  mask.rasterize(path, QTransform(), t.box);
  const auto span = [&](int y, int x, int n) {
    t.from[y - top] = std::min(t.from[y - top], x - left);
    t.to[y - top] = std::max(t.to[y - top], x - left + n);
    return t.cover.data() + static_cast<size_t>(y - top) * w + (x - left);
  };
  mask.sweep(
      0, h, Qt::WindingFill, [&](int y, int x, int n, uint8_t c) { std::memset(span(y, x, n), c, n); },
      [&](int y, int x, int n, const uint8_t* c) { std::memcpy(span(y, x, n), c, n); });
  t.x = static_cast<float>(p.x);
  t.y = static_cast<float>(p.y);
  t.r = static_cast<float>(p.r);
  t.tint[0] = static_cast<float>(qRed(p.tint));
  t.tint[1] = static_cast<float>(qGreen(p.tint));
  t.tint[2] = static_cast<float>(qBlue(p.tint));
  for (int y = top; y < top + h; ++y) {
    if (t.from[y - top] >= t.to[y - top]) continue;
    const PoolRow row = rowOf(t, y);
    uint8_t* cover = t.cover.data() + (row.cover - t.cover.data());
    for (int x = row.x0; x < row.x1; ++x) cover[x - row.x0] = squaredDistance(row, x) < row.r2 ? cover[x - row.x0] : 0;
  }
  return t;
}

// The square root of q >= 0 to within a few parts in a million, from the classic bit-level guess
// and two Newton steps: unlike std::sqrt, which may set errno, it leaves the pixel loops to the
// vectoriser.
inline float rootOf(float q) {
  float y = std::bit_cast<float>(0x5f3759df - (std::bit_cast<int32_t>(q) >> 1));
  y *= 1.5f - 0.5f * q * y * y;
  y *= 1.5f - 0.5f * q * y * y;
  return q * y;
}

// Rounds to the nearest whole number, ties to even: adding and removing 1.5 * 2^23 rounds in the
// default rounding mode.
inline float round8(float v) {
  constexpr float ROUND = 12582912.f;
  return (v + ROUND) - ROUND;
}

// How many reaches pixel x's centre lies from the light, to the nearest 1/1023: the steps in which
// a gradient is painted from its colour table.
inline float reachesAt(const PoolRow& p, int x) {
  return round8(rootOf(squaredDistance(p, x)) * p.invR * 1023) * (1 / 1023.f);
}

// Whole numbers from floats, toward zero, and a 16-bit channel rounded to 8 bits as colour tables do.
inline float floorOf(float v) { return static_cast<float>(static_cast<int>(v)); }
inline float to8(float v16) { return floorOf((v16 - floorOf(v16 / 256) + 128) / 256); }

// The pixels are kept whole between steps, and each step rounds as a blend of 8-bit pixels does:
// the gradient's colour, then that colour scaled by the coverage, then the blend. scale8 scales v
// by by / 255 (by 0..255, given as its share) and rounds: both are whole, so v * by / 255 is never
// within 1/510 of a tie, which the rounding of `share` cannot bridge.
inline float share(float by) { return by * (1 / 255.f); }
inline float scale8(float v, float byShare) { return round8(v * byShare); }

// A premultiplied pixel in the making, each channel whole and 0..255.
struct Pixel {
  float a, r, g, b;
};

inline uint32_t packed(const Pixel& p) {
  return static_cast<uint32_t>(static_cast<int>(p.a)) << 24 |
         static_cast<uint32_t>(static_cast<int>(p.r) << 16 | static_cast<int>(p.g) << 8 | static_cast<int>(p.b));
}

// The share of a pixel a pool leaves, s reaches from its light (s <= 1), with coverage share
// `cover`. The falloff is as a gradient's colour table has it: 16-bit alphas mixed in 256ths
// between the stops, then rounded to 8 bits.
inline float keptByErase(float s, float cover) {
  constexpr float FULL = 65535, MID = static_cast<int>(ERASE_MID * 65535 + 0.5f);  // the stops' alphas
  const float near = round8(256 * s / ERASE_MID_AT), far = round8(256 * (s - ERASE_MID_AT) / (1 - ERASE_MID_AT));
  const float inner = floorOf(FULL * (256 - near) / 256) + floorOf(MID * near / 256);
  const float outer = floorOf(MID * (256 - far) / 256);
  // Both mixes are found everywhere, and each runs on past its stop, where it exceeds the other:
  // the lesser is the one that holds (a choice by s would keep the loops from being vectorised).
  return share(255 - scale8(to8(inner < outer ? inner : outer), cover));
}

inline Pixel erased(const Pixel& p, float kept) {
  return {scale8(p.a, kept), scale8(p.r, kept), scale8(p.g, kept), scale8(p.b, kept)};
}

// A pool's tint over a pixel s reaches from its light, with coverage share `cover`.
inline Pixel glazed(const Pixel& p, float s, float cover, const float* tint) {
  const float glaze = GLAZE * (1 - s);
  const float sa = scale8(round8(255 * glaze), cover), kept = share(255 - sa);
  return {sa + scale8(p.a, kept), scale8(round8(tint[0] * glaze), cover) + scale8(p.r, kept),
          scale8(round8(tint[1] * glaze), cover) + scale8(p.g, kept),
          scale8(round8(tint[2] * glaze), cover) + scale8(p.b, kept)};
}

// Scratch of one band of rows: the channels of a row where pools overlap, and per pool, the
// coverage shares of its pixels and their distances from its light in reaches, the latter found
// by the erasing and used again by the tint.
struct RowPlanes {
  explicit RowPlanes(int w) : a(w), r(w), g(w), b(w) {}
  std::vector<float> a, r, g, b, shares, reaches;
};

// The coverage of a pool's row as shares, 0..1: read as floats, the pixel loops work four
// pixels at a time rather than sixteen, which would not fit the registers.
void sharesOf(const PoolRow& p, float* shares) {
  for (int x = p.x0; x < p.x1; ++x) shares[x - p.x0] = share(p.cover[x - p.x0]);
}

// The run of a row a pool covers alone: the darkness erased and tinted in one go.
void lightAlone(const PoolRow p, const float* shares, const float* tint, const Pixel& dark, uint32_t* out) {
  const float t[3] = {tint[0], tint[1], tint[2]};
  for (int x = p.x0; x < p.x1; ++x) {
    const float s = reachesAt(p, x), cover = shares[x - p.x0];
    out[x] = packed(glazed(erased(dark, keptByErase(s, cover)), s, cover, t));
  }
}

void erasePool(const PoolRow p, const float* shares, float* reaches, RowPlanes& planes) {
  float *a = planes.a.data(), *r = planes.r.data(), *g = planes.g.data(), *b = planes.b.data();
  for (int x = p.x0; x < p.x1; ++x) {
    const float s = reachesAt(p, x);
    reaches[x - p.x0] = s;
    const Pixel q = erased({a[x], r[x], g[x], b[x]}, keptByErase(s, shares[x - p.x0]));
    a[x] = q.a, r[x] = q.r, g[x] = q.g, b[x] = q.b;
  }
}

void glazePool(const PoolRow p, const float* shares, const float* tint, const float* reaches, RowPlanes& planes) {
  float *a = planes.a.data(), *r = planes.r.data(), *g = planes.g.data(), *b = planes.b.data();
  const float t[3] = {tint[0], tint[1], tint[2]};
  for (int x = p.x0; x < p.x1; ++x) {
    const Pixel q = glazed({a[x], r[x], g[x], b[x]}, reaches[x - p.x0], shares[x - p.x0], t);
    a[x] = q.a, r[x] = q.r, g[x] = q.g, b[x] = q.b;
  }
}

// A stretch of a row covered by pools without a gap, and how many of the row's pools cover it.
struct Run {
  int x0, x1, pools;
};

// The covered columns of a row merged into disjoint runs, left to right, and for every pool the
// run it lies in.
std::vector<Run> runsOf(const std::vector<PoolRow>& rows, std::vector<size_t>& runOfPool) {
  std::vector<size_t> order(rows.size());
  for (size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::sort(order.begin(), order.end(), [&](size_t p, size_t q) { return rows[p].x0 < rows[q].x0; });
  std::vector<Run> runs;
  runOfPool.assign(rows.size(), 0);
  for (size_t k : order) {
    const PoolRow& p = rows[k];
    if (!runs.empty() && p.x0 <= runs.back().x1) {
      runs.back().x1 = std::max(runs.back().x1, p.x1);
      ++runs.back().pools;
    } else {
      runs.push_back({p.x0, p.x1, 1});
    }
    runOfPool[k] = runs.size() - 1;
  }
  return runs;
}

// One row of the layer lit by `lit`, the pools crossing it, in order. A pool alone in its run is
// drawn straight into the row; where pools overlap, the row's channels are kept in planes while
// every pool erases in turn and then every pool tints in turn.
void composeRow(const std::vector<const PoolTile*>& lit, int y, int W, QRgb darkness, RowPlanes& p, uint32_t* out) {
  std::vector<PoolRow> rows;
  for (const PoolTile* t : lit) rows.push_back(rowOf(*t, y));
  std::vector<size_t> runOfPool;
  const std::vector<Run> runs = runsOf(rows, runOfPool);
  const Pixel dark{static_cast<float>(qAlpha(darkness)), static_cast<float>(qRed(darkness)),
                   static_cast<float>(qGreen(darkness)), static_cast<float>(qBlue(darkness))};
  int done = 0;
  for (const Run& run : runs) {
    std::fill(out + done, out + run.x0, darkness);
    done = run.x1;
    if (run.pools == 1) continue;
    std::fill(p.a.begin() + run.x0, p.a.begin() + run.x1, dark.a);
    std::fill(p.r.begin() + run.x0, p.r.begin() + run.x1, dark.r);
    std::fill(p.g.begin() + run.x0, p.g.begin() + run.x1, dark.g);
    std::fill(p.b.begin() + run.x0, p.b.begin() + run.x1, dark.b);
  }
  std::fill(out + done, out + W, darkness);
  size_t cells = 0;
  for (const PoolRow& row : rows) cells += static_cast<size_t>(row.x1 - row.x0);
  if (p.shares.size() < cells) p.shares.resize(cells), p.reaches.resize(cells);
  // Each pool's scratch starts where the previous pool's ends.
  size_t at = 0;
  std::vector<size_t> overlapping;
  std::vector<size_t> starts;
  for (size_t k = 0; k < rows.size(); ++k) {
    sharesOf(rows[k], p.shares.data() + at);
    if (runs[runOfPool[k]].pools == 1) {
      lightAlone(rows[k], p.shares.data() + at, lit[k]->tint, dark, out);
    } else {
      overlapping.push_back(k);
      starts.push_back(at);
    }
    at += static_cast<size_t>(rows[k].x1 - rows[k].x0);
  }
  if (overlapping.empty()) return;
  for (size_t i = 0; i < overlapping.size(); ++i)
    erasePool(rows[overlapping[i]], p.shares.data() + starts[i], p.reaches.data() + starts[i], p);
  for (size_t i = 0; i < overlapping.size(); ++i)
    glazePool(rows[overlapping[i]], p.shares.data() + starts[i], lit[overlapping[i]]->tint,
              p.reaches.data() + starts[i], p);
  const float *a = p.a.data(), *r = p.r.data(), *g = p.g.data(), *b = p.b.data();
  for (const Run& run : runs)
    if (run.pools > 1)
      for (int x = run.x0, end = run.x1; x < end; ++x) out[x] = packed({a[x], r[x], g[x], b[x]});
}

void composeRows(const std::vector<PoolTile>& tiles, uchar* bits, qsizetype stride, int W, QRgb darkness, int y0,
                 int y1, RowPlanes& planes) {
  std::vector<const PoolTile*> lit;
  for (int y = y0; y < y1; ++y) {
    auto* out = reinterpret_cast<uint32_t*>(bits + y * stride);
    lit.clear();
    for (const PoolTile& t : tiles) {
      const int row = y - t.box.top();
      if (row >= 0 && row < t.box.height() && t.from[row] < t.to[row]) lit.push_back(&t);
    }
    if (lit.empty())
      std::fill(out, out + W, darkness);
    else
      composeRow(lit, y, W, darkness, planes, out);
  }
}

// Calls work(scratch, i) for every i in [0, count) across the cores, which take the items in
// turns, so neighbours of unequal cost are shared out evenly; each core has the scratch
// makeScratch() returns. `pixels` is the amount of work, as for forRowBands.
template <class MakeScratch, class Work>
void inTurns(int count, long long pixels, MakeScratch&& makeScratch, Work&& work) {
  const int threads = coreCount();
  forRowBands(threads, threads, pixels, [&](int first, int last) {
    auto scratch = makeScratch();
    for (int t = first; t < last; ++t)
      for (int i = t; i < count; i += threads) work(scratch, i);
  });
}

}  // namespace

void paintLightPools(QImage& layer, QRgb darkness, const std::vector<LightPool>& pools, const PoolSight& sight) {
  const QRect area = layer.rect();
  std::vector<PoolTile> tiles(pools.size());
  long long work = 0;
  for (const LightPool& p : pools) work += static_cast<long long>(4 * p.r * p.r);
  inTurns(
      static_cast<int>(pools.size()), work, [] { return art::CoverageMask(); },
      [&](art::CoverageMask& mask, int k) {
        if (pools[k].r > 0) tiles[k] = coverPool(mask, pools[k], sight(pools[k]), area);
      });
  uchar* bits = layer.bits();
  const qsizetype stride = layer.bytesPerLine();
  const int W = layer.width(), H = layer.height();
  // The pools gather where the rooms are: short runs of rows, taken in turns, share them out.
  constexpr int CHUNK = 16;
  inTurns(
      (H + CHUNK - 1) / CHUNK, static_cast<long long>(W) * H, [W] { return RowPlanes(W); },
      [&](RowPlanes& planes, int chunk) {
        composeRows(tiles, bits, stride, W, darkness, chunk * CHUNK, std::min(H, (chunk + 1) * CHUNK), planes);
      });
}

}  // namespace tolva::render
