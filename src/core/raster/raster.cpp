#include "core/raster/raster.h"

#include <algorithm>
#include <memory>

namespace tolva {
namespace {

// Loop bound for a scan-box edge; keeps absurd or non-finite boxes from overflowing an int.
int bound(double v) {
  constexpr double limit = 1 << 30;
  return static_cast<int>(!(v > -limit) ? -limit : v > limit ? limit : v);
}

bool finiteBox(const Rect& b) {
  return std::isfinite(b.x0) && std::isfinite(b.x1) && std::isfinite(b.y0) && std::isfinite(b.y1);
}

// A row's run of inside pixels [from, to), columns unfolded.
struct Run {
  int from = 0, to = 0;
  bool empty() const { return from >= to; }
};

// The first run of inside pixels on a row, scanning [x0, x1) from the left.
template <class Inside>
Run firstRun(const Inside& inside, double py, int x0, int x1) {
  int x = x0;
  while (x < x1 && !inside(x + 0.5, py)) ++x;
  int end = x;
  while (end < x1 && inside(end + 0.5, py)) ++end;
  return {x, end};
}

// The run of a row whose inside pixels are one interval, found from a run `near` that overlaps
// it (the row before's): narrowed to inside pixels, then widened while the pixels beside it are
// inside. Costs what the run's ends moved, not the row's width. Empty when `near` misses it.
template <class Inside>
Run runNear(const Inside& inside, double py, Run near, int x0, int x1) {
  Run r{std::max(near.from, x0), std::min(near.to, x1)};
  while (!r.empty() && !inside(r.from + 0.5, py)) ++r.from;
  while (!r.empty() && !inside(r.to - 0.5, py)) --r.to;
  if (r.empty()) return r;
  while (r.from > x0 && inside(r.from - 0.5, py)) --r.from;
  while (r.to < x1 && inside(r.to + 0.5, py)) ++r.to;
  return r;
}

// Shared scan of every shape stamp: finds each row's run of pixels whose centres are `inside` in
// the box (rows already clamped to the raster by the callers), folds or skips columns outside
// the raster, applies the filter and writes. Every shape is convex, so its pixels on a row are
// one run; on a wrapping raster the run also ends once it has covered every column. When the
// inside pixels of every row are exactly one interval (`intervals`), each row's run is found from
// the one before. Returns the box unchanged so callers can report it.
template <class Inside>
Rect scanBox(uint8_t* buf, int W, int H, const Rect& box, uint8_t val, bool wrap, const ByteFilter* filter,
             Inside inside, bool intervals = false) {
  if (W <= 0 || H <= 0 || !finiteBox(box)) return box;
  const int y0 = std::max(0, bound(box.y0)), y1 = std::min(H, bound(box.y1));
  int x0 = bound(box.x0), x1 = bound(box.x1);
  if (!wrap) {
    x0 = std::max(0, x0);
    x1 = std::min(W, x1);
  }
  Run last;
  for (int y = y0; y < y1; ++y) {
    uint8_t* row = buf + static_cast<size_t>(y) * W;
    const double py = y + 0.5;
    Run run = intervals && !last.empty() ? runNear(inside, py, last, x0, x1) : Run{};
    if (run.empty()) run = firstRun(inside, py, x0, x1);
    last = run;
    run.to = std::min(run.to, run.from + W);
    if (!filter && run.from >= 0 && run.to <= W) {
      if (!run.empty()) std::fill(row + run.from, row + run.to, val);
      continue;
    }
    for (int x = run.from; x < run.to; ++x) {
      uint8_t& p = row[x >= 0 && x < W ? x : mod(x, W)];
      if (!filter || (*filter)(p)) p = val;
    }
  }
  return box;
}

// On a wrapping raster a shape centred on column cx covers the same pixels as its copy moved by whole
// widths, and a shape symmetric about cx covers a column from its copy nearest cx if from any: the
// centre moves into the raster and the columns scanned stay within one width of it.
struct WrappedCentre {
  double cx;
  double reach;  // half-width to scan
};
WrappedCentre wrapCentre(double cx, double halfWidth, int W, bool wrap) {
  if (!wrap || W <= 0) return {cx, halfWidth};
  return {cx >= 0 && cx < W ? cx : mod(cx, W), std::min(halfWidth, W + 1.0)};
}

// The scan box of a shape spanning [minX, maxX] x [minY, maxY]: rows clamped to the raster, columns clamped
// only when asked (disks and capsules on rasters that do not wrap).
Rect shapeBox(double minX, double minY, double maxX, double maxY, int W, int H, bool clampX) {
  Rect b{std::floor(minX), std::max(0.0, std::floor(minY)), std::ceil(maxX),
         std::min(static_cast<double>(H), std::ceil(maxY))};
  if (clampX) {
    b.x0 = std::max(0.0, b.x0);
    b.x1 = std::min(static_cast<double>(W), b.x1);
  }
  return b;
}

}  // namespace

MaybeRect unionRect(const MaybeRect& a, const MaybeRect& b) {
  if (!a) return b;
  if (!b) return a;
  return Rect{std::min(a->x0, b->x0), std::min(a->y0, b->y0), std::max(a->x1, b->x1), std::max(a->y1, b->y1)};
}

MaybeRect clipRect(const MaybeRect& r, int W, int H) {
  if (!r) return std::nullopt;
  const double w = W, h = H;
  double x0 = r->x0, x1 = r->x1;
  if (x0 < 0 || x1 > w) {
    x0 = 0;
    x1 = w;
  }
  const Rect c{clamp(std::floor(x0), 0.0, w), clamp(std::floor(r->y0), 0.0, h), clamp(std::ceil(x1), 0.0, w),
               clamp(std::ceil(r->y1), 0.0, h)};
  if (!(c.x1 > c.x0 && c.y1 > c.y0)) return std::nullopt;
  return c;
}

Rect stampDisk(uint8_t* buf, int W, int H, double cx, double cy, double r, uint8_t val, bool wrap,
               const ByteFilter* filter) {
  const double rr = std::max(r, 0.5), rr2 = rr * rr;
  const WrappedCentre centre = wrapCentre(cx, rr, W, wrap);
  cx = centre.cx;
  const Rect box = shapeBox(cx - centre.reach, cy - rr, cx + centre.reach, cy + rr, W, H, !wrap);
  // The distance from the centre only grows away from cx, so each row's pixels are one interval.
  return scanBox(
      buf, W, H, box, val, wrap, filter,
      [=](double px, double py) {
        const double dx = px - cx, dy = py - cy;
        return dx * dx + dy * dy <= rr2;
      },
      true);
}

Rect stampSegment(uint8_t* buf, int W, int H, double ax, double ay, double bx, double by, double r, uint8_t val,
                  bool wrap, const ByteFilter* filter) {
  const double rr = std::max(r, 0.5), rr2 = rr * rr;
  if (wrap && W > 0 && !(std::min(ax, bx) >= 0 && std::min(ax, bx) < W)) {  // the same capsule, moved by whole widths
    const double shift = std::min(ax, bx) - mod(std::min(ax, bx), W);
    ax -= shift;
    bx -= shift;
  }
  const Rect box = shapeBox(std::min(ax, bx) - rr, std::min(ay, by) - rr, std::max(ax, bx) + rr,
                            std::max(ay, by) + rr, W, H, !wrap);
  const double vx = bx - ax, vy = by - ay, vv = vx * vx + vy * vy;
  return scanBox(buf, W, H, box, val, wrap, filter, [=](double px, double py) {
    const double t = vv > 0 ? clamp(((px - ax) * vx + (py - ay) * vy) / vv, 0.0, 1.0) : 0.0;
    const double dx = px - (ax + t * vx), dy = py - (ay + t * vy);
    return dx * dx + dy * dy <= rr2;
  });
}

MaybeRect stampPolyline(uint8_t* buf, int W, int H, std::span<const Point> pts, double r, uint8_t val, bool wrap,
                        const ByteFilter* filter) {
  if (pts.empty()) return std::nullopt;
  if (pts.size() == 1) return stampDisk(buf, W, H, pts[0].x, pts[0].y, r, val, wrap, filter);
  MaybeRect box;
  for (size_t i = 1; i < pts.size(); ++i)
    box = unionRect(box, stampSegment(buf, W, H, pts[i - 1].x, pts[i - 1].y, pts[i].x, pts[i].y, r, val, wrap,
                                      filter));
  return box;
}

Rect stampDiamond(uint8_t* buf, int W, int H, double cx, double cy, double r, uint8_t val, bool wrap) {
  const double rr = std::max(r, 0.75);
  const WrappedCentre centre = wrapCentre(cx, rr, W, wrap);
  cx = centre.cx;
  const Rect box = shapeBox(cx - centre.reach, cy - rr, cx + centre.reach, cy + rr, W, H, false);
  return scanBox(buf, W, H, box, val, wrap, nullptr,
                 [=](double px, double py) { return std::abs(px - cx) + std::abs(py - cy) <= rr; });
}

Rect stampEllipse(uint8_t* buf, int W, int H, double ax, double ay, double bx, double by, uint8_t val, bool wrap,
                  const ByteFilter* filter) {
  const double cy = (ay + by) / 2;
  const double rx = std::max(0.5, std::abs(bx - ax) / 2), ry = std::max(0.5, std::abs(by - ay) / 2);
  const WrappedCentre centre = wrapCentre((ax + bx) / 2, rx, W, wrap);
  const double cx = centre.cx;
  const Rect box = shapeBox(cx - centre.reach, cy - ry, cx + centre.reach, cy + ry, W, H, false);
  return scanBox(buf, W, H, box, val, wrap, filter, [=](double px, double py) {
    const double dx = (px - cx) / rx, dy = (py - cy) / ry;
    return dx * dx + dy * dy <= 1;
  });
}

Rect stampRect(uint8_t* buf, int W, int H, double ax, double ay, double bx, double by, uint8_t val, bool wrap,
               const ByteFilter* filter) {
  const Rect box = shapeBox(std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by), W, H, false);
  return scanBox(buf, W, H, box, val, wrap, filter, [](double, double) { return true; });
}

MaybeRect floodFill(uint8_t* buf, int W, int H, double x, double y, uint8_t val, bool wrap) {
  double fx = std::floor(x);
  const double fy = std::floor(y);
  if (W <= 0 || !(fy >= 0 && fy < H) || !std::isfinite(fx)) return std::nullopt;
  if (!(fx >= 0 && fx < W)) {
    if (!wrap) return std::nullopt;
    fx = mod(fx, static_cast<double>(W));
  }
  const int sx = static_cast<int>(fx), sy = static_cast<int>(fy);
  const uint8_t target = buf[static_cast<size_t>(sy) * W + sx];
  if (target == val) return std::nullopt;

  int minX = sx, maxX = sx, minY = sy, maxY = sy;
  std::vector<int32_t> stack;
  stack.reserve(1024);
  const auto visit = [&](int32_t i) {
    if (buf[i] != target) return;
    buf[i] = val;
    stack.push_back(i);
  };
  buf[static_cast<size_t>(sy) * W + sx] = val;
  stack.push_back(sy * W + sx);
  while (!stack.empty()) {
    const int32_t i = stack.back();
    stack.pop_back();
    const int py = i / W, px = i - py * W;
    minX = std::min(minX, px);
    maxX = std::max(maxX, px);
    minY = std::min(minY, py);
    maxY = std::max(maxY, py);
    visitNeighbours4(i, px, py, W, H, wrap, visit);
  }
  return Rect{static_cast<double>(minX), static_cast<double>(minY), static_cast<double>(maxX + 1),
              static_cast<double>(maxY + 1)};
}

void majoritySmooth(uint8_t* buf, int W, int H, int radius, bool wrap, int classes) {
  if (W <= 0 || H <= 0 || radius <= 0) return;
  const Raster src(buf, buf + static_cast<size_t>(W) * H);
  // Sized for every byte value so that a stray value >= classes is counted safely; only 0..classes-1
  // can win.
  std::array<int, 256> counts{};
  const int candidates = clamp(classes, 0, 256);
  for (int y = 0; y < H; ++y) {
    const int ylo = std::max(0, y - radius), yhi = std::min(H - 1, y + radius);
    // Adds (d = 1) or removes (d = -1) one window column; columns outside fold or drop out.
    const auto column = [&](int x, int d) {
      if (x < 0 || x >= W) {
        if (!wrap) return;
        x = mod(x, W);
      }
      for (int yy = ylo; yy <= yhi; ++yy) counts[src[static_cast<size_t>(yy) * W + x]] += d;
    };
    counts.fill(0);
    for (int x = -radius; x <= radius; ++x) column(x, 1);
    for (int x = 0; x < W; ++x) {
      if (x > 0) {
        column(x + radius, 1);
        column(x - radius - 1, -1);
      }
      const size_t i = static_cast<size_t>(y) * W + x;
      uint8_t best = src[i];
      int bestCount = counts[best];
      for (int v = 0; v < candidates; ++v)
        if (counts[v] > bestCount) {
          best = static_cast<uint8_t>(v);
          bestCount = counts[v];
        }
      buf[i] = best;
    }
  }
}

Components components(const uint8_t* mask, int W, int H, bool wrap) {
  Components out;
  if (W <= 0 || H <= 0) return out;
  const int32_t n = W * H;
  out.lab.assign(n, 0);
  auto stack = std::make_unique_for_overwrite<int32_t[]>(n);
  const double half = W / 2.0;
  for (int32_t start = 0; start < n; ++start) {
    if (!mask[start] || out.lab[start]) continue;
    const int id = static_cast<int>(out.comps.size()) + 1;
    const int x0 = start % W;
    const uint8_t want = mask[start];
    Component c{id, 0, 0, 0, W, -1, H, -1};
    double sumX = 0, sumY = 0;
    int top = 0;
    const auto visit = [&](int32_t i) {
      if (mask[i] != want || out.lab[i]) return;
      out.lab[i] = id;
      stack[top++] = i;
    };
    out.lab[start] = id;
    stack[top++] = start;
    while (top > 0) {
      const int32_t i = stack[--top];
      const int y = i / W, x = i - y * W;
      ++c.size;
      sumY += y;
      // Unwrap columns relative to the first pixel so a seam-crossing component stays contiguous.
      sumX += !wrap ? x : x - x0 > half ? x - W : x0 - x > half ? x + W : x;
      c.minX = std::min(c.minX, x);
      c.maxX = std::max(c.maxX, x);
      c.minY = std::min(c.minY, y);
      c.maxY = std::max(c.maxY, y);
      visitNeighbours4(i, x, y, W, H, wrap, visit);
    }
    c.cx = mod(sumX / c.size + 0.5, static_cast<double>(W));
    c.cy = sumY / c.size + 0.5;
    out.comps.push_back(c);
  }
  return out;
}

namespace {

// Per-axis resampling taps: destination sample o reads index[k] with weight[k] for k in [start[o], start[o+1]).
struct Taps {
  std::vector<int> start, index;
  std::vector<double> weight;
  int maxSpan = 0;  // most consecutive source samples one destination sample reads
};

Taps makeTaps(int sn, int dn) {
  Taps t;
  t.start.reserve(dn + 1);
  const auto add = [&](int i, double w) {
    t.index.push_back(i);
    t.weight.push_back(w);
  };
  for (int o = 0; o < dn; ++o) {
    t.start.push_back(static_cast<int>(t.index.size()));
    if (dn < sn) {
      // Area average over the source interval [a, b) the destination sample covers.
      const double scale = static_cast<double>(sn) / dn, a = o * scale, b = a + scale;
      const int end = std::min(sn, static_cast<int>(std::ceil(b)));
      for (int i = static_cast<int>(std::floor(a)); i < end; ++i) {
        const double w = std::min(b, i + 1.0) - std::max(a, static_cast<double>(i));
        if (w > 1e-9) add(i, w / scale);
      }
    } else {
      // Bilinear between the two nearest source centres.
      const double s = clamp((o + 0.5) * sn / dn - 0.5, 0.0, sn - 1.0);
      const int i0 = static_cast<int>(std::floor(s)), i1 = std::min(sn - 1, i0 + 1);
      const double f = s - i0;
      add(i0, 1 - f);
      add(i1, f);
    }
    if (static_cast<int>(t.index.size()) > t.start.back())
      t.maxSpan = std::max(t.maxSpan, t.index.back() - t.index[t.start.back()] + 1);
  }
  t.start.push_back(static_cast<int>(t.index.size()));
  return t;
}

// One source row resampled horizontally into RGB floats.
void resampleRow(const uint8_t* srcRow, const Taps& tx, int dw, float* out) {
  for (int o = 0; o < dw; ++o) {
    double r = 0, g = 0, b = 0;
    for (int k = tx.start[o]; k < tx.start[o + 1]; ++k) {
      const uint8_t* p = srcRow + static_cast<size_t>(tx.index[k]) * 4;
      const double w = tx.weight[k];
      r += p[0] * w;
      g += p[1] * w;
      b += p[2] * w;
    }
    out[o * 3] = static_cast<float>(r);
    out[o * 3 + 1] = static_cast<float>(g);
    out[o * 3 + 2] = static_cast<float>(b);
  }
}

// A clamped byte array's store of each RGB sum: clamp to 0..255 and round half to even (in place, where
// it vectorises), then narrow into RGBA with opaque alpha. Adding and removing 2^52 + 2^51 rounds in the
// default (ties-to-even) mode without a library call.
void storeRow(double* rgb, int w, uint8_t* rgba) {
  constexpr double magic = 6755399441055744.0;
  const size_t n = static_cast<size_t>(w) * 3;
  for (size_t i = 0; i < n; ++i) rgb[i] = (std::min(255.0, std::max(0.0, rgb[i])) + magic) - magic;
  for (int x = 0; x < w; ++x) {
    rgba[x * 4] = static_cast<uint8_t>(static_cast<int>(rgb[x * 3]));
    rgba[x * 4 + 1] = static_cast<uint8_t>(static_cast<int>(rgb[x * 3 + 1]));
    rgba[x * 4 + 2] = static_cast<uint8_t>(static_cast<int>(rgb[x * 3 + 2]));
    rgba[x * 4 + 3] = 255;
  }
}

}  // namespace

std::vector<uint8_t> resampleRGBA(const uint8_t* src, int sw, int sh, int dw, int dh) {
  if (dw <= 0 || dh <= 0) return {};
  if (sw == dw && sh == dh) return std::vector<uint8_t>(src, src + static_cast<size_t>(sw) * sh * 4);
  std::vector<uint8_t> out(static_cast<size_t>(dw) * dh * 4, 0);
  if (sw <= 0 || sh <= 0) {
    for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;
    return out;
  }
  const Taps tx = makeTaps(sw, dw), ty = makeTaps(sh, dh);
  // The vertical taps of successive output rows move forward through the source, so only the last
  // `slots` horizontally resampled rows are ever needed: keep them in a ring instead of a whole
  // dw x sh float picture.
  const int slots = std::max(1, ty.maxSpan);
  const size_t rowLen = static_cast<size_t>(dw) * 3;
  std::vector<float> ring(rowLen * slots);
  std::vector<int> ringRow(slots, -1);
  std::vector<double> acc(rowLen);
  for (int oy = 0; oy < dh; ++oy) {
    std::fill(acc.begin(), acc.end(), 0.0);
    for (int k = ty.start[oy]; k < ty.start[oy + 1]; ++k) {
      const int sy = ty.index[k], slot = sy % slots;
      float* row = ring.data() + rowLen * slot;
      if (ringRow[slot] != sy) {
        resampleRow(src + static_cast<size_t>(sy) * sw * 4, tx, dw, row);
        ringRow[slot] = sy;
      }
      const double w = ty.weight[k];
      for (size_t i = 0; i < rowLen; ++i) acc[i] += row[i] * w;
    }
    storeRow(acc.data(), dw, out.data() + static_cast<size_t>(oy) * dw * 4);
  }
  return out;
}

Raster resampleNearest(const uint8_t* src, int sw, int sh, int dw, int dh) {
  if (dw <= 0 || dh <= 0) return {};
  if (sw == dw && sh == dh) return Raster(src, src + static_cast<size_t>(sw) * sh);
  Raster out(static_cast<size_t>(dw) * dh, 0);
  if (sw <= 0 || sh <= 0) return out;
  std::vector<int> cols(dw);
  for (int x = 0; x < dw; ++x)
    cols[x] = std::min(sw - 1, static_cast<int>(std::floor((x + 0.5) * sw / dw)));
  for (int y = 0; y < dh; ++y) {
    const int sy = std::min(sh - 1, static_cast<int>(std::floor((y + 0.5) * sh / dh)));
    const uint8_t* s = src + static_cast<size_t>(sy) * sw;
    uint8_t* d = out.data() + static_cast<size_t>(y) * dw;
    for (int x = 0; x < dw; ++x) d[x] = s[cols[x]];
  }
  return out;
}

}  // namespace tolva
