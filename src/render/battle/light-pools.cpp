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
  uint8_t* cover = nullptr;
  float dy2 = 0, lx = 0, r2 = 0, invR = 0;
};

PoolRow rowOf(const PoolTile& t, int y) {
  const int row = y - t.box.top();
  const float dy = static_cast<float>(y) + 0.5f - t.y;
  uint8_t* cover = const_cast<uint8_t*>(t.cover.data()) + static_cast<size_t>(row) * t.box.width() + t.from[row];
  return {t.box.left() + t.from[row], t.box.left() + t.to[row], cover, dy * dy, t.x, t.r * t.r, 1 / t.r};
}

// The squared distance of pixel x's centre from the light.
inline float squaredDistance(const PoolRow& p, int x) {
  const float dx = static_cast<float>(x) + 0.5f - p.lx;
  return dx * dx + p.dy2;
}

PoolTile coverPool(art::CoverageMask& mask, const LightPool& p, const QRect& layer) {
  PoolTile t;
  if (!(p.r > 0) || p.seen.empty()) return t;
  QPainterPath path;
  path.setFillRule(Qt::WindingFill);
  path.moveTo(p.seen.front().x, p.seen.front().y);
  for (size_t k = 1; k < p.seen.size(); ++k) path.lineTo(p.seen[k].x, p.seen[k].y);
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
    for (int x = row.x0; x < row.x1; ++x)
      row.cover[x - row.x0] = squaredDistance(row, x) < row.r2 ? row.cover[x - row.x0] : 0;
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

// The pixels are kept whole between steps, and each step rounds as a blend of 8-bit pixels does:
// the gradient's colour, then that colour scaled by the coverage, then the blend.
inline float round8(float v) {
  constexpr float ROUND = 12582912.f;
  return (v + ROUND) - ROUND;
}
inline float scale8(float v, float by) { return round8(v * by * (1 / 255.f)); }

// Scratch of one band of rows: the premultiplied channels of a row (0..255), and each pool's
// distances from its light in reaches, found by the erasing and used again by the tint.
struct RowPlanes {
  explicit RowPlanes(int w) : a(w), r(w), g(w), b(w) {}
  std::vector<float> a, r, g, b, reaches;
};

void erasePool(const PoolRow& p, float* reaches, RowPlanes& planes) {
  float *a = planes.a.data(), *r = planes.r.data(), *g = planes.g.data(), *b = planes.b.data();
  const float invR = p.invR;
  for (int x = p.x0; x < p.x1; ++x) {
    // Within the reach, so both lines are >= 0; the falloff is the lesser of them.
    const float s = rootOf(squaredDistance(p, x)) * invR;
    reaches[x - p.x0] = s;
    const float inner = round8(255 * (1 - (1 - ERASE_MID) / ERASE_MID_AT * s));
    const float outer = round8(255 * ERASE_MID / (1 - ERASE_MID_AT) * (1 - s));
    const float kept = 255 - scale8(inner < outer ? inner : outer, p.cover[x - p.x0]);
    a[x] = scale8(a[x], kept);
    r[x] = scale8(r[x], kept);
    g[x] = scale8(g[x], kept);
    b[x] = scale8(b[x], kept);
  }
}

void glazePool(const PoolRow& p, const float* tint, const float* reaches, RowPlanes& planes) {
  float *a = planes.a.data(), *r = planes.r.data(), *g = planes.g.data(), *b = planes.b.data();
  const float tr = tint[0], tg = tint[1], tb = tint[2];
  for (int x = p.x0; x < p.x1; ++x) {
    const float glaze = GLAZE * (1 - reaches[x - p.x0]), cover = p.cover[x - p.x0];
    const float sa = scale8(round8(255 * glaze), cover), kept = 255 - sa;
    a[x] = sa + scale8(a[x], kept);
    r[x] = scale8(round8(tr * glaze), cover) + scale8(r[x], kept);
    g[x] = scale8(round8(tg * glaze), cover) + scale8(g[x], kept);
    b[x] = scale8(round8(tb * glaze), cover) + scale8(b[x], kept);
  }
}

void composeRow(const std::vector<const PoolTile*>& lit, int y, int x0, int x1, QRgb darkness, RowPlanes& p,
                uint32_t* out) {
  std::fill(p.a.begin() + x0, p.a.begin() + x1, static_cast<float>(qAlpha(darkness)));
  std::fill(p.r.begin() + x0, p.r.begin() + x1, static_cast<float>(qRed(darkness)));
  std::fill(p.g.begin() + x0, p.g.begin() + x1, static_cast<float>(qGreen(darkness)));
  std::fill(p.b.begin() + x0, p.b.begin() + x1, static_cast<float>(qBlue(darkness)));
  std::vector<PoolRow> rows;
  size_t reaches = 0;
  for (const PoolTile* t : lit) {
    rows.push_back(rowOf(*t, y));
    reaches += static_cast<size_t>(rows.back().x1 - rows.back().x0);
  }
  if (p.reaches.size() < reaches) p.reaches.resize(reaches);
  float* at = p.reaches.data();
  for (const PoolRow& row : rows) {
    erasePool(row, at, p);
    at += row.x1 - row.x0;
  }
  at = p.reaches.data();
  for (size_t k = 0; k < rows.size(); ++k) {
    glazePool(rows[k], lit[k]->tint, at, p);
    at += rows[k].x1 - rows[k].x0;
  }
  // Every channel is whole by now.
  const float *a = p.a.data(), *r = p.r.data(), *g = p.g.data(), *b = p.b.data();
  for (int x = x0; x < x1; ++x)
    out[x] = static_cast<uint32_t>(static_cast<int>(a[x])) << 24 |
             static_cast<uint32_t>(static_cast<int>(r[x]) << 16 | static_cast<int>(g[x]) << 8 | static_cast<int>(b[x]));
}

void composeRows(const std::vector<PoolTile>& tiles, uchar* bits, qsizetype stride, int W, QRgb darkness, int y0,
                 int y1) {
  RowPlanes planes(W);
  std::vector<const PoolTile*> lit;
  for (int y = y0; y < y1; ++y) {
    auto* out = reinterpret_cast<uint32_t*>(bits + y * stride);
    lit.clear();
    int x0 = W, x1 = 0;
    for (const PoolTile& t : tiles) {
      const int row = y - t.box.top();
      if (row < 0 || row >= t.box.height() || t.from[row] >= t.to[row]) continue;
      lit.push_back(&t);
      x0 = std::min(x0, t.box.left() + t.from[row]);
      x1 = std::max(x1, t.box.left() + t.to[row]);
    }
    if (lit.empty()) x0 = x1 = W;
    std::fill(out, out + x0, darkness);
    std::fill(out + x1, out + W, darkness);
    if (!lit.empty()) composeRow(lit, y, x0, x1, darkness, planes, out);
  }
}

}  // namespace

void paintLightPools(QImage& layer, QRgb darkness, const std::vector<LightPool>& pools) {
  const QRect area = layer.rect();
  std::vector<PoolTile> tiles(pools.size());
  long long work = 0;
  for (const LightPool& p : pools) work += static_cast<long long>(4 * p.r * p.r);
  forRowBands(static_cast<int>(pools.size()), coreCount(), work, [&](int from, int to) {
    art::CoverageMask mask;
    for (int k = from; k < to; ++k) tiles[k] = coverPool(mask, pools[k], area);
  });
  uchar* bits = layer.bits();
  const qsizetype stride = layer.bytesPerLine();
  const int W = layer.width();
  forRowBands(layer.height(), coreCount(), static_cast<long long>(W) * layer.height(),
              [&](int y0, int y1) { composeRows(tiles, bits, stride, W, darkness, y0, y1); });
}

}  // namespace tolva::render
