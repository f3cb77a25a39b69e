// Strokes as the canvas defines them: the union of a quadrilateral round each segment, a wedge at
// each join (reaching the miter tip while within the miter limit, else the bevel triangle; a fan
// for round joins) and a cap at each open end. Every piece is a convex polygon and all are wound
// the same way, so a nonzero fill of them covers their union, each pixel once however often the
// stroke overlaps itself. Building them costs a few points per segment: no offset curves to
// intersect, and the fill's cost follows the pixels covered.
#pragma once

#include <QPainterPath>
#include <optional>

namespace tolva::art {

enum class Cap { Butt, Round, Square };
enum class Join { Miter, Round, Bevel };

struct StrokeShape {
  double halfWidth;  // device pixels
  Cap cap;
  Join join;
  double miterLimit;  // the longest miter, in line widths
};

// The stroke of `path` (device pixels) as convex polygons, one subpath each, for a nonzero fill.
// Curves are flattened finely enough for their offsets too, and the points inside a curve are
// joined round. A subpath that ends where it starts is joined there, as if closed; zero-length
// segments are left out. Nothing when a subpath of zero length would carry round or square caps.
std::optional<QPainterPath> strokePolygons(const QPainterPath& path, const StrokeShape& shape);

}  // namespace tolva::art
