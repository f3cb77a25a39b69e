// Pure operations on byte rasters: modulo and clamping, dirty rectangles, hard-edged shape stamps,
// flood fill, a mode filter, connected components and two resamplers.
// Stamps never blend: a pixel either takes the new value or keeps its old one, so painted classes
// stay readable by the game's pixel classifier.
#pragma once

#include <array>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

#include "core/document/geometry.h"

namespace tolva {

// One unsigned byte per pixel, W * H, row-major (index y * W + x).
using Raster = std::vector<uint8_t>;

// a mod n in [0, n) for positive n, also for negative and fractional a.
// Written as ((a % n) + n) % n so that a tiny negative a lands on 0, never on n.
inline double mod(double a, double n) { return std::fmod(std::fmod(a, n) + n, n); }
inline int mod(int a, int n) {
  const int r = a % n;
  return r < 0 ? r + n : r;
}
// Mixed argument types (a double column and an int width) take the double form.
template <class A, class N>
  requires std::is_arithmetic_v<A> && std::is_arithmetic_v<N> && (!std::same_as<A, N>)
double mod(A a, N n) {
  return mod(static_cast<double>(a), static_cast<double>(n));
}

// lo when v < lo, hi when v > hi, else v (NaN passes through unchanged).
template <class V>
constexpr V clamp(V v, V lo, V hi) {
  return v < lo ? lo : v > hi ? hi : v;
}

// Bounding box of two rectangles; an empty side yields the other.
MaybeRect unionRect(const MaybeRect& a, const MaybeRect& b);

// Clips to the raster and makes the corners integral; nothing when the result is empty.
// A rectangle that runs past the left or right edge is taken to have wrapped and covers the full width.
MaybeRect clipRect(const MaybeRect& r, int W, int H);

// Which old pixel values a stamp may overwrite, as a table so the per-pixel test is one load.
struct ByteFilter {
  std::array<bool, 256> allow{};
  bool operator()(uint8_t old) const { return allow[old]; }
};

// The shape stamps below test each pixel's centre (x + 0.5, y + 0.5), except stampRect which takes every
// pixel it touches. Pixels outside 0..W-1 are skipped, or folded onto column mod(x, W) when `wrap`.
// A null `filter` lets every pixel be written. Each returns the box it scanned, which may lie partly
// outside the raster (see clipRect).

// Filled disk of radius max(r, 0.5).
Rect stampDisk(uint8_t* buf, int W, int H, double cx, double cy, double r, uint8_t val, bool wrap = false,
               const ByteFilter* filter = nullptr);
// Filled capsule from a to b with radius max(r, 0.5).
Rect stampSegment(uint8_t* buf, int W, int H, double ax, double ay, double bx, double by, double r, uint8_t val,
                  bool wrap = false, const ByteFilter* filter = nullptr);
// Capsules along consecutive points (a disk for a single point); nothing for no points.
MaybeRect stampPolyline(uint8_t* buf, int W, int H, std::span<const Point> pts, double r, uint8_t val,
                        bool wrap = false, const ByteFilter* filter = nullptr);
// Filled diamond |dx| + |dy| <= max(r, 0.75): the point-of-interest shape.
Rect stampDiamond(uint8_t* buf, int W, int H, double cx, double cy, double r, uint8_t val, bool wrap = false);
// Axis-aligned filled ellipse inscribed in the box of two corners (half-axes at least 0.5).
Rect stampEllipse(uint8_t* buf, int W, int H, double ax, double ay, double bx, double by, uint8_t val,
                  bool wrap = false, const ByteFilter* filter = nullptr);
// Filled rectangle between two corners, taking every pixel it touches.
Rect stampRect(uint8_t* buf, int W, int H, double ax, double ay, double bx, double by, uint8_t val,
               bool wrap = false, const ByteFilter* filter = nullptr);

// Calls visit(j) for each 4-neighbour j of pixel i = y * W + x, in the order up, down, left, right;
// when wrapping, the left and right edges of a row are neighbours.
template <class Index, class Visit>
inline void visitNeighbours4(Index i, int x, int y, int W, int H, bool wrap, Visit&& visit) {
  const Index w = static_cast<Index>(W);
  if (y > 0) visit(i - w);
  if (y < H - 1) visit(i + w);
  if (x > 0)
    visit(i - 1);
  else if (wrap)
    visit(i + w - 1);
  if (x < W - 1)
    visit(i + 1);
  else if (wrap)
    visit(i - (w - 1));
}

// 4-connected fill of the region sharing the value of pixel (floor(x), floor(y)). Returns the touched
// rectangle, or nothing when the start lies outside the raster or already holds `val`.
MaybeRect floodFill(uint8_t* buf, int W, int H, double x, double y, uint8_t val, bool wrap = false);

// In-place mode filter over a (2 * radius + 1)^2 window read from the unfiltered raster. A pixel keeps
// its value unless another value in 0..classes-1 has a strictly greater count (lowest id wins ties).
void majoritySmooth(uint8_t* buf, int W, int H, int radius = 1, bool wrap = false, int classes = 9);

// A 4-connected component of non-zero mask pixels. cx, cy is the centroid of the pixel centres,
// unwrapped across the seam when wrapping; the min/max bounds are raw columns and rows.
struct Component {
  int id;
  int size;
  double cx, cy;
  int minX, maxX, minY, maxY;
};
// `lab` holds a label per pixel (0 background, ids from 1 in raster order of first pixel);
// comps[i] has id i + 1.
struct Components {
  std::vector<int32_t> lab;
  std::vector<Component> comps;
};
// 4-connected components of the non-zero mask pixels; neighbours join only when their mask values are
// equal, so one call can label several classes at once (a 0/1 mask is the usual case).
Components components(const uint8_t* mask, int W, int H, bool wrap = false);

// Smooth RGBA resampling (area average when shrinking, bilinear when growing, per axis), separable
// through a float RGB intermediate; alpha out is always 255, alpha in is ignored. Equal sizes give a copy.
std::vector<uint8_t> resampleRGBA(const uint8_t* src, int sw, int sh, int dw, int dh);

// Nearest-neighbour resampling of a byte raster (sample at each destination pixel's centre).
Raster resampleNearest(const uint8_t* src, int sw, int sh, int dw, int dh);

}  // namespace tolva
