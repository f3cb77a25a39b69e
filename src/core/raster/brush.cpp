#include "core/raster/brush.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "core/procgen/noise.h"

namespace tolva {

namespace {

// One field for every rough dab, so overlapping dabs agree on where the ragged edge lies.
const Noise3& roughNoise() {
  static const Noise3 noise = makeNoise3(91731);
  return noise;
}

double unseededRandom() {
  thread_local std::mt19937_64 source{std::random_device{}()};
  return std::uniform_real_distribution<double>(0, 1)(source);
}


// Loop bound for a scan-box edge; keeps absurd or non-finite boxes from overflowing an int.
int bound(double v) {
  constexpr double limit = 1 << 30;
  return static_cast<int>(!(v > -limit) ? -limit : v > limit ? limit : v);
}

// The scan box of a dab with reach R: columns clamped to the raster unless wrapping, rows always.
Rect scanBox(int W, int H, double cx, double cy, double R, bool wrap) {
  Rect b{std::floor(cx - R), std::max(0.0, std::floor(cy - R)), std::ceil(cx + R),
         std::min(static_cast<double>(H), std::ceil(cy + R))};
  if (!wrap) {
    b.x0 = std::max(0.0, b.x0);
    b.x1 = std::min(static_cast<double>(W), b.x1);
  }
  return b;
}

// Calls visit(x, y, i) for every pixel the dab covers, in scan order: x the unwrapped column, i the
// index of the (folded) pixel. Returns the scan box.
template <class Visit>
Rect forCovered(int W, int H, double cx, double cy, double r, BrushShape shape, bool wrap, Visit&& visit) {
  const double R = shape == BrushShape::rough ? 1.45 * r : r;
  const Rect box = scanBox(W, H, cx, cy, R, wrap);
  if (W <= 0 || H <= 0 || !std::isfinite(box.x0 + box.x1 + box.y0 + box.y1)) return box;
  const int x0 = bound(box.x0), x1 = bound(box.x1), y0 = bound(box.y0), y1 = bound(box.y1);
  const double rr = std::max(r, 0.5), rr2 = rr * rr;
  const double s = std::max(2.0, 0.45 * r);
  const Noise3& noise = roughNoise();
  for (int y = y0; y < y1; ++y) {
    const double dy = y + 0.5 - cy;
    const size_t row = static_cast<size_t>(y) * W;
    for (int x = x0; x < x1; ++x) {
      const double dx = x + 0.5 - cx;
      bool covered = false;
      switch (shape) {
        case BrushShape::square:
          covered = std::abs(dx) <= r && std::abs(dy) <= r;
          break;
        case BrushShape::rough:
          covered = std::sqrt(dx * dx + dy * dy) <= r * (1 + 0.42 * noise(x / s, y / s, 0.37));
          break;
        case BrushShape::round:
        case BrushShape::spray:
          covered = dx * dx + dy * dy <= rr2;
          break;
      }
      if (covered) visit(x, y, row + static_cast<size_t>(x >= 0 && x < W ? x : mod(x, W)));
    }
  }
  return box;
}

// Dab positions along a → b at most max(1, r × spacing) apart, the start left out (the previous
// segment covered it); a segment of length 0 is dabbed twice at its point.
template <class Dab>
MaybeRect spaced(Point a, Point b, double r, double spacing, Dab&& dab) {
  const double L = std::hypot(b.x - a.x, b.y - a.y);
  const int n = std::max(1, static_cast<int>(std::ceil(L / std::max(1.0, r * spacing))));
  MaybeRect out;
  for (int k = L > 0 ? 1 : 0; k <= (L > 0 ? n : 1); ++k) {
    const double t = L > 0 ? static_cast<double>(k) / n : 0;
    out = unionRect(out, dab(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t));
  }
  return out;
}

// The raster as it was before a mode dab, over its scan box and a one-pixel margin, so that every
// read in the dab sees the same simultaneous state.
class Before {
 public:
  Before(const uint8_t* buf, int W, int H, const Rect& box, bool wrap)
      : W_(W),
        H_(H),
        wrap_(wrap),
        x0_(bound(box.x0) - 1),
        y0_(bound(box.y0) - 1),
        w_(std::max(0, bound(box.x1) - bound(box.x0) + 2)),
        h_(std::max(0, bound(box.y1) - bound(box.y0) + 2)) {
    thread_local std::vector<uint8_t> scratch;
    scratch.resize(static_cast<size_t>(w_) * h_);
    values_ = scratch.data();
    for (int y = 0; y < h_; ++y) {
      const int yy = y0_ + y;
      if (yy < 0 || yy >= H) continue;
      for (int x = 0; x < w_; ++x)
        if (exists(x0_ + x, yy))
          values_[static_cast<size_t>(y) * w_ + x] = buf[static_cast<size_t>(yy) * W + fold(x0_ + x)];
    }
  }

  bool exists(int x, int y) const { return y >= 0 && y < H_ && (wrap_ || (x >= 0 && x < W_)); }
  // Unwrapped column x, row y; both within the box and its margin, and existing.
  uint8_t at(int x, int y) const { return values_[static_cast<size_t>(y - y0_) * w_ + (x - x0_)]; }

 private:
  int fold(int x) const { return x >= 0 && x < W_ ? x : mod(x, W_); }

  int W_, H_;
  bool wrap_;
  int x0_, y0_, w_, h_;
  uint8_t* values_ = nullptr;
};

// Values in the order first met, with their counts; a 3 x 3 window holds at most nine.
class Tally {
 public:
  void add(uint8_t v) {
    for (int k = 0; k < n_; ++k)
      if (values_[k] == v) {
        ++counts_[k];
        return;
      }
    values_[n_] = v;
    counts_[n_++] = 1;
  }
  int size() const { return n_; }
  uint8_t value(int k) const { return values_[k]; }
  int count(int k) const { return counts_[k]; }
  int countOf(uint8_t v) const {
    for (int k = 0; k < n_; ++k)
      if (values_[k] == v) return counts_[k];
    return 0;
  }

 private:
  std::array<uint8_t, 9> values_{};
  std::array<int, 9> counts_{};
  int n_ = 0;
};

constexpr std::array<std::array<int, 2>, 4> NEIGHBOURS{{{0, -1}, {0, 1}, {-1, 0}, {1, 0}}};  // up, down, left, right

bool grows(const Before& pre, int x, int y, uint8_t c, uint8_t val, const ByteFilter* filter) {
  if (c == val || (filter && !(*filter)(c))) return false;
  for (const auto& [dx, dy] : NEIGHBOURS)
    if (pre.exists(x + dx, y + dy) && pre.at(x + dx, y + dy) == val) return true;
  return false;
}

// The value an eroded pixel takes, or none.
std::optional<uint8_t> shrinksTo(const Before& pre, int x, int y, uint8_t c, uint8_t val) {
  if (c != val) return std::nullopt;
  Tally others;
  for (const auto& [dx, dy] : NEIGHBOURS)
    if (pre.exists(x + dx, y + dy) && pre.at(x + dx, y + dy) != val) others.add(pre.at(x + dx, y + dy));
  if (others.size() == 0) return std::nullopt;
  int best = 0;
  for (int k = 1; k < others.size(); ++k)
    if (others.count(k) > others.count(best)) best = k;
  return others.value(best);
}

uint8_t smoothed(const Before& pre, int x, int y, uint8_t c) {
  Tally window;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (pre.exists(x + dx, y + dy)) window.add(pre.at(x + dx, y + dy));
  uint8_t best = c;
  int bestCount = window.countOf(c);
  for (int k = 0; k < window.size(); ++k)
    if (window.count(k) > bestCount) {
      best = window.value(k);
      bestCount = window.count(k);
    }
  return best;
}

}  // namespace

BrushShape brushShapeOf(std::string_view id) {
  for (size_t k = 0; k < BRUSH_SHAPES.size(); ++k)
    if (BRUSH_SHAPES[k] == id) return static_cast<BrushShape>(k);
  return BrushShape::round;
}

BrushMode brushModeOf(std::string_view id) {
  for (size_t k = 0; k < BRUSH_MODES.size(); ++k)
    if (BRUSH_MODES[k] == id) return static_cast<BrushMode>(k);
  return BrushMode::paint;
}

Rect brushDab(uint8_t* buf, int W, int H, double cx, double cy, double r, uint8_t val, const DabOptions& o) {
  auto write = [&](int, int, size_t i) {
    if ((!o.filter || (*o.filter)(buf[i])) && (!o.filterIndex || (*o.filterIndex)(i))) buf[i] = val;
  };
  if (o.shape != BrushShape::spray) return forCovered(W, H, cx, cy, r, o.shape, o.wrap, write);

  const int n = std::max(1, static_cast<int>(roundHalfUp(o.density * r * r / 12)));
  const double d = std::max(0.75, 0.1 * r);
  for (int k = 0; k < n; ++k) {
    const double a = (o.rng ? o.rng() : unseededRandom()) * 2 * std::numbers::pi;
    const double rho = std::sqrt(o.rng ? o.rng() : unseededRandom()) * r;
    forCovered(W, H, cx + std::cos(a) * rho, cy + std::sin(a) * rho, d, BrushShape::round, o.wrap, write);
  }
  const double p = std::max(1.0, d);
  return {std::floor(cx - r - p), std::floor(cy - r - p), std::ceil(cx + r + p), std::ceil(cy + r + p)};
}

MaybeRect brushStroke(uint8_t* buf, int W, int H, Point a, Point b, double r, uint8_t val, const DabOptions& o) {
  if (o.shape == BrushShape::round && !o.filterIndex)
    return stampSegment(buf, W, H, a.x, a.y, b.x, b.y, r, val, o.wrap, o.filter);
  return spaced(a, b, r, o.shape == BrushShape::spray ? 0.6 : 0.25,
                [&](double x, double y) { return brushDab(buf, W, H, x, y, r, val, o); });
}

Rect modeDab(BrushMode mode, uint8_t* buf, int W, int H, double cx, double cy, double r, uint8_t val,
             const DabOptions& o) {
  if (mode == BrushMode::paint) return brushDab(buf, W, H, cx, cy, r, val, o);
  const BrushShape shape = o.shape == BrushShape::spray ? BrushShape::round : o.shape;
  const Rect box = scanBox(W, H, cx, cy, shape == BrushShape::rough ? 1.45 * r : r, o.wrap);
  if (W <= 0 || H <= 0 || !std::isfinite(box.x0 + box.x1 + box.y0 + box.y1)) return box;
  const Before pre(buf, W, H, box, o.wrap);
  return forCovered(W, H, cx, cy, r, shape, o.wrap, [&](int x, int y, size_t i) {
    const uint8_t c = pre.at(x, y);
    switch (mode) {
      case BrushMode::grow:
        if (grows(pre, x, y, c, val, o.filter)) buf[i] = val;
        break;
      case BrushMode::shrink:
        if (const auto to = shrinksTo(pre, x, y, c, val)) buf[i] = *to;
        break;
      case BrushMode::smooth:
        if (const uint8_t best = smoothed(pre, x, y, c); best != c && (!o.filter || (*o.filter)(c))) buf[i] = best;
        break;
      case BrushMode::paint:
        break;
    }
  });
}

MaybeRect modeStroke(BrushMode mode, uint8_t* buf, int W, int H, Point a, Point b, double r, uint8_t val,
                     const DabOptions& o) {
  const int steps = mode == BrushMode::smooth ? 1 : std::max(1, std::min(4, static_cast<int>(roundHalfUp(r / 10))));
  return spaced(a, b, r, 0.5, [&](double x, double y) {
    MaybeRect out;
    for (int s = 0; s < steps; ++s) out = unionRect(out, modeDab(mode, buf, W, H, x, y, r, val, o));
    return out;
  });
}

}  // namespace tolva
