// Detail maps: a child map covers a rectangular frame of its parent and starts as an enlarged, more
// detailed copy of it: the terrain with fractal coasts and new small-scale variety, roads and rivers
// re-drawn with meanders, settlements, points of interest, labels and stamps carried over; a battle
// child turns the parent's classes into floor materials.
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/document/doc.h"
#include "core/document/geometry.h"

namespace tolva {

// Fractal noise sampled every `step` pixels over a W x H map and read back bilinearly; features
// are about `featurePx` pixels across. Reads beyond the grid extrapolate its outermost cell.
class CoarseNoise {
 public:
  CoarseNoise(int W, int H, double seed, double featurePx, int octaves, int step = 4);
  // Read for every pixel of a detail map, several times over: kept inline.
  double operator()(double x, double y) const { return at(column(x), row(y)); }

  // The two halves of a read, so that a loop over a block of pixels works each column's and each
  // row's half out once: at(column(x), row(y)) == (*this)(x, y), bit for bit. The fraction is taken
  // after the cell is clamped, so reads beyond the grid extrapolate.
  struct Axis {
    int cell;
    double t;
  };
  Axis column(double x) const { return axis(x, columns_); }
  Axis row(double y) const { return axis(y, rows_); }
  double at(Axis c, Axis r) const {
    const double tx = c.t, ty = r.t;
    const size_t k = static_cast<size_t>(r.cell) * columns_ + c.cell;
    const double a = samples_[k], b = samples_[k + 1], cc = samples_[k + columns_], d = samples_[k + columns_ + 1];
    return a + (b - a) * tx + (cc - a + (d - cc - b + a) * tx) * ty;
  }

 private:
  int step_;
  bool powerOfTwo_;
  double inverse_;
  int columns_, rows_;
  std::vector<double> samples_;  // columns_ x rows_, row-major

  Axis axis(double v, int samples) const {
    // Dividing by a power of two is multiplying by its inverse, exactly.
    const double f = powerOfTwo_ ? v * inverse_ : v / step_;
    const int cell = std::clamp(static_cast<int>(std::floor(f)), 0, samples - 2);
    return {cell, f - cell};
  }
};

struct ChildOptions {
  std::optional<Level> level{};  // default: the parent level's next, or battle
  std::optional<std::string> name{};
  std::optional<int> W{};       // overland width, default 2048
  std::optional<int> cols{};    // battle: squares across, default 40
  std::optional<int> rows{};    // battle: default from the frame's aspect
  std::optional<int> gridPx{};  // battle: pixels per square, default 70
  std::optional<int64_t> seed{};
  bool detail = true;  // false: no new small-scale variety
  bool towns = false;  // overland: build settlements at the city markers inside
};

// Map pixel (x, y) of a child in its parent's pixels.
Point childToParent(const Map& child, double x, double y);
// Parent pixel (px, py) in the child's pixels. With `parentW` (the parent is a whole planet), the
// copy of the point nearest the frame is used.
Point parentToChild(const Map& child, double px, double py, std::optional<double> parentW = std::nullopt);

// Why `frame` cannot hold a detail map of `parent` at `level`, or nothing when it can: it must have
// a positive size and lie within the parent (a planet's frame may run across the seam), and the
// level must lie deeper than the parent's.
std::optional<std::string> detailFrameProblem(const Map& parent, const Frame& frame, Level level);

// The name a detail map gets when none was typed: the first city marker in the frame (edges
// included, across a planet's seam too) when it has a name, with " encounter" on a battle map;
// else the level's name and the number of the parent's next child.
std::string detailName(const Project& project, const Map& parent, const Frame& frame, Level level);

// A new detached child map over `frame` of `parent`; the caller adds it to the project.
std::shared_ptr<Map> createChildMap(const Map& parent, const Frame& frame, const ChildOptions& options = {});

// The runs of a polyline whose segments touch the rectangle (bounding boxes touching); segments
// are never cut, so a run's end segments may reach beyond it.
std::vector<std::vector<Point>> clipPolyline(const std::vector<Point>& pts, double x0, double y0, double x1, double y1);

}  // namespace tolva
