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
struct PoolTile {
  QRect box;                   // map pixels, within the layer
  std::vector<uint8_t> cover;  // box.width() x box.height(), 0..255
  std::vector<int> from, to;   // per row, the columns of the box with coverage; none when from >= to
  float x = 0, y = 0, invR = 0;
  float tint[3] = {0, 0, 0};  // red, green, blue, 0..255
};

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
  t.invR = static_cast<float>(1 / p.r);
  t.tint[0] = static_cast<float>(qRed(p.tint));
  t.tint[1] = static_cast<float>(qGreen(p.tint));
  t.tint[2] = static_cast<float>(qBlue(p.tint));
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

// One row of the pool: the distance of every covered pixel's centre from the light in reaches,
// handed with the pixel's coverage (0..255) to paint(x, s, coverage).
template <class Paint>
inline void poolRow(const PoolTile& t, int y, Paint&& paint) {
  const int row = y - t.box.top(), left = t.box.left();
  const uint8_t* cover = t.cover.data() + static_cast<size_t>(row) * t.box.width();
  // Locals, not members: the planes painted are floats too, and could alias them.
  const float dy = static_cast<float>(y) + 0.5f - t.y, dy2 = dy * dy, lx = t.x, invR = t.invR;
  const int from = t.from[row], to = t.to[row];
  for (int c = from; c < to; ++c) {
    const float dx = static_cast<float>(c + left) + 0.5f - lx;
    paint(c + left, rootOf(dx * dx + dy2) * invR, static_cast<float>(cover[c]));
  }
}

// Scratch of one band of rows: the premultiplied channels of a row, 0..255.
struct RowPlanes {
  explicit RowPlanes(int w) : a(w), r(w), g(w), b(w) {}
  std::vector<float> a, r, g, b;
};

// The pixels are kept whole between steps, and each step rounds as a blend of 8-bit pixels does:
// the gradient's colour, then that colour scaled by the coverage, then the blend.
inline float round8(float v) {
  constexpr float ROUND = 12582912.f;
  return (v + ROUND) - ROUND;
}
inline float scale8(float v, float by) { return round8(v * by * (1 / 255.f)); }
// round8(v), but 0 for negative v. The clamps are on integers: a float one leaves a branch that
// keeps the loop from being vectorised.
inline int whole(float v) { return static_cast<int>(round8(v)); }
inline float atLeast0(int v) { return static_cast<float>(std::max(v, 0)); }

void composeRow(const std::vector<const PoolTile*>& lit, int y, int x0, int x1, QRgb darkness, RowPlanes& p,
                uint32_t* out) {
  float *a = p.a.data(), *r = p.r.data(), *g = p.g.data(), *b = p.b.data();
  std::fill(a + x0, a + x1, static_cast<float>(qAlpha(darkness)));
  std::fill(r + x0, r + x1, static_cast<float>(qRed(darkness)));
  std::fill(g + x0, g + x1, static_cast<float>(qGreen(darkness)));
  std::fill(b + x0, b + x1, static_cast<float>(qBlue(darkness)));
  for (const PoolTile* t : lit)
    poolRow(*t, y, [=](int x, float s, float cover) {
      // The lesser of the two straight lines is the falloff.
      const int inner = whole(255 * (1 - (1 - ERASE_MID) / ERASE_MID_AT * s));
      const int outer = whole(255 * ERASE_MID / (1 - ERASE_MID_AT) * (1 - s));
      const float kept = 255 - scale8(atLeast0(std::min(inner, outer)), cover);
      a[x] = scale8(a[x], kept);
      r[x] = scale8(r[x], kept);
      g[x] = scale8(g[x], kept);
      b[x] = scale8(b[x], kept);
    });
  for (const PoolTile* t : lit) {
    const float tr = t->tint[0], tg = t->tint[1], tb = t->tint[2];
    poolRow(*t, y, [=](int x, float s, float cover) {
      const float glaze = GLAZE * (1 - s);
      const float sa = scale8(atLeast0(whole(255 * glaze)), cover), kept = 255 - sa;
      a[x] = sa + scale8(a[x], kept);
      r[x] = scale8(atLeast0(whole(tr * glaze)), cover) + scale8(r[x], kept);
      g[x] = scale8(atLeast0(whole(tg * glaze)), cover) + scale8(g[x], kept);
      b[x] = scale8(atLeast0(whole(tb * glaze)), cover) + scale8(b[x], kept);
    });
  }
  for (int x = x0; x < x1; ++x)
    out[x] = static_cast<uint32_t>(whole(a[x])) << 24 | static_cast<uint32_t>(whole(r[x]) << 16 | whole(g[x]) << 8 | whole(b[x]));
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
