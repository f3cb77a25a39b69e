// Strokes as the canvas defines them: the union of a quadrilateral round each segment, a wedge at
// each join (reaching the miter tip while within the miter limit, else the bevel triangle; a fan
// for round joins) and a cap at each open end. Every piece is a convex polygon wound the same
// way; traced together they make a few closed loops whose nonzero fill is their union, each pixel
// covered once however often the stroke overlaps itself. Building them costs a few points per
// segment: no offset curves to intersect, and the fill's cost follows the pixels covered.
#pragma once

#include <QPainterPath>
#include <optional>
#include <vector>

#include "art/stroke/dash-pattern.h"

namespace tolva::art {

enum class Cap { Butt, Round, Square };
enum class Join { Miter, Round, Bevel };

struct StrokeShape {
  double halfWidth;  // device pixels
  Cap cap;
  Join join;
  double miterLimit;  // the longest miter, in line widths
};

// Builds the outlines of strokes, keeping its memory from one to the next.
class PolygonStroker {
 public:
  // The stroke of `path` (device pixels) as closed loops for a nonzero fill. Curves are flattened
  // finely enough for their offsets too, and the points inside a curve are joined round. A
  // subpath that ends where it starts is joined there, as if closed; zero-length segments are left
  // out. False when a subpath of zero length would carry round or square caps. With `dash`, each
  // subpath's dashes are stroked instead (false when a dash of zero length would carry caps).
  bool build(const QPainterPath& path, const StrokeShape& shape, const DashPattern* dash = nullptr);

  // The loops of the last build: loop i runs up to (not including) point loopEnds()[i].
  const std::vector<QPointF>& points() const { return points_; }
  const std::vector<int>& loopEnds() const { return ends_; }
  const QRectF& bounds() const { return bounds_; }
  QPainterPath path() const;

 private:
  // One subpath flattened: its points, each marked when it lies inside a curve (joined round there).
  struct Polyline {
    std::vector<QPointF> points;
    std::vector<char> smooth;
    bool drawn = false;  // a segment was given, if only of zero length
    void start(QPointF p);
    void add(QPointF p, bool inCurve);
  };
  // Scratch of the outline of one subpath.
  struct Sides {
    std::vector<QPointF> dirs, left, right;
    std::vector<double> lengths;
  };

  bool addSubpath(const StrokeShape& shape, const DashPattern* dash);
  // `closable`: a line that ends where it starts is joined there.
  bool addPolyline(Polyline& line, bool closable, const StrokeShape& shape);
  void addLoop(const std::vector<QPointF>& loop, bool reversed);

  Polyline line_;
  Dashes dashes_;
  Polyline dash_;
  Sides sides_;
  std::vector<QPointF> points_;
  std::vector<int> ends_;
  QRectF bounds_;  // of points_, found once per build: a stroke asks for it more than once
};

// The stroke of `path` (device pixels) as a path for a nonzero fill, as PolygonStroker builds it;
// nothing where it declines.
std::optional<QPainterPath> strokePolygons(const QPainterPath& path, const StrokeShape& shape,
                                          const DashPattern* dash = nullptr);

}  // namespace tolva::art
