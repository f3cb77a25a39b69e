// The working context of one world-generation run: the options, the single random source every step
// draws from in a fixed order, the noises and coarse fields, the thresholds, and the small geometric
// helpers (distance across the seam, class lookup, random search, distance to the coast) that the
// terrain, settlement, road and label steps share.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/document/doc.h"
#include "core/document/geometry.h"
#include "core/procgen/noise.h"
#include "core/procgen/procgen.h"
#include "core/raster/raster.h"

namespace tolva {

// A scalar field sampled every `step` pixels as 32-bit floats and read back bilinearly.
struct CoarseField {
  int W = 0, H = 0, step = 1, gw = 0, gh = 0;
  bool wrap = false;
  std::vector<float> v;  // gw * gh samples, row-major; sample (i, j) stands for pixel (min(W, i * step), min(H, j * step))

  // The sample grid over a W x H map, all samples 0.
  static CoarseField sized(int W, int H, int step, bool wrap) {
    CoarseField f{W, H, step, (W + step - 1) / step + 1, (H + step - 1) / step + 1, wrap, {}};
    f.v.assign(static_cast<size_t>(f.gw) * f.gh, 0);
    return f;
  }

  // Where a read at (x, y) falls: the top-left sample and the fractions towards the next ones.
  // Fields on the same grid share a probe, so a pixel reading several of them locates itself once.
  struct Probe {
    size_t k;
    double tx, ty;
  };
  Probe probe(double x, double y) const;
  double at(const Probe& p) const {
    const double a = v[p.k], b = v[p.k + 1], c = v[p.k + gw], d = v[p.k + gw + 1];
    return a + (b - a) * p.tx + (c - a + (d - c - b + a) * p.tx) * p.ty;
  }
  double at(double x, double y) const { return at(probe(x, y)); }
};

// Visits the pixels of the square of half-width R around (cx, cy), rows clamped to the map: fn(x, y, i)
// gets the unwrapped column x, the row y and the pixel index i. Columns off the map fold across the seam
// when wrapping and are skipped otherwise.
template <class Fn>
void forEachInSquare(int W, int H, bool wrap, double cx, double cy, double R, Fn fn) {
  const int y0 = std::max(0, static_cast<int>(std::floor(cy - R))), y1 = std::min(H, static_cast<int>(std::ceil(cy + R)));
  const int x0 = static_cast<int>(std::floor(cx - R)), x1 = static_cast<int>(std::ceil(cx + R));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      if (!wrap && (x < 0 || x >= W)) continue;
      fn(x, y, static_cast<size_t>(y) * W + mod(x, W));
    }
}

// 32-bit float rounding of every value, then the element at floor(q * (n - 1)) of the sorted list.
float quantile(std::vector<float> values, double q);
double smoothstep(double a, double b, double x);

struct WorldContext {
  WorldContext(Map& map, const GenOptions& options);

  Map& map;
  const GenOptions& opt;
  int W, H;
  bool wrap;
  double cpx;  // one game cell in map pixels; every length is a multiple of it
  Mulberry32 rng;
  Noise3 nA, nB, nC, nD;
  CoarseField elevation, ridges, moisture;
  float seaLevel = 0, mThr = 1, vThr = 1;
  std::vector<Point> riverPts;  // points of every kept river, x taken modulo W

  // Squared distance, measured across the seam where that is shorter on a wrapping map.
  double dist2(Point a, Point b) const {
    double dx = std::abs(a.x - b.x);
    if (wrap && dx > W / 2.0) dx = W - dx;
    const double dy = a.y - b.y;
    return dx * dx + dy * dy;
  }
  // The class of the pixel containing (x, y); rows clamp, columns wrap on a planet and clamp otherwise.
  uint8_t at(double x, double y) const;
  bool isLand(double x, double y) const {
    const uint8_t c = at(x, y);
    return c != T::OCEAN && c != T::WATER;
  }
  // Up to `tries` random points (x drawn before y); the first that satisfies `pred`.
  template <class Pred>
  std::optional<Point> randomWhere(Pred pred, int tries = 4000) {
    for (int t = 0; t < tries; ++t) {
      const double x = rng() * W;
      const double y = rng() * H;
      if (pred(Point{x, y})) return Point{x, y};
    }
    return std::nullopt;
  }
  // Distance in steps of cpx (up to 12 cells) to the nearest sampled point that is not land.
  double coastDist(double x, double y) const;
  // The x of a point brought into [0, W) on a wrapping map.
  Point wrapped(Point p) const { return wrap ? Point{mod(p.x, static_cast<double>(W)), p.y} : p; }
};

}  // namespace tolva
