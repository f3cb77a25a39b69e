#include "art/stroke/polygon-stroke.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace tolva::art {
namespace {

// Largest distance, in pixels, between a curve or a round end and the lines that stand in for it.
constexpr double FLATNESS = 0.05;
constexpr int MAX_CURVE_STEPS = 500;
constexpr int MAX_FAN_STEPS = 64;
// Points closer than this (device pixels) are one point: the segment between them has no direction.
constexpr double SAME_POINT = 1e-9;
constexpr int MAX_END_SPLITS = 4;

double cross(QPointF a, QPointF b) { return a.x() * b.y() - a.y() * b.x(); }
double dot(QPointF a, QPointF b) { return a.x() * b.x() + a.y() * b.y(); }
double length(QPointF v) { return std::sqrt(v.x() * v.x() + v.y() * v.y()); }
// v turned a quarter turn, from x towards y.
QPointF quarterTurn(QPointF v) { return {-v.y(), v.x()}; }

// Steps for a fan of radius r turning through `angle` (radians), each chord within FLATNESS.
int fanSteps(double r, double angle) {
  if (r <= FLATNESS / 2) return 1;
  const double step = 2 * std::acos(1 - FLATNESS / r);
  return std::clamp(static_cast<int>(std::ceil(std::abs(angle) / step)), 1, MAX_FAN_STEPS);
}

// The total angle a control polygon turns through: a curve turns no more than its control polygon.
double turning(const std::array<QPointF, 4>& p) {
  double total = 0;
  QPointF prev;
  for (int i = 0; i < 3; ++i) {
    const QPointF leg = p[i + 1] - p[i];
    if (leg.isNull()) continue;
    if (!prev.isNull()) total += std::abs(std::atan2(cross(prev, leg), dot(prev, leg)));
    prev = leg;
  }
  return total;
}

// Steps for a cubic turning through `turn`, stroked at half width r. The chords stay within
// FLATNESS of the curve, and turn little enough at each point that the inner corners where
// neighbouring bands cross, about r * turn^2 / 8 inside the true inner edge, stay within it too.
int curveSteps(const std::array<QPointF, 4>& p, double turn, double r) {
  const QPointF dd1 = p[0] - 2 * p[1] + p[2], dd2 = p[1] - 2 * p[2] + p[3];
  const double dd = std::max(length(dd1), length(dd2));
  double steps = std::sqrt(0.75 * dd / FLATNESS);
  if (r > 0) steps = std::max(steps, turn / std::sqrt(8 * FLATNESS / r));
  return std::clamp(static_cast<int>(std::ceil(steps)), 1, MAX_CURVE_STEPS);
}

// How often to halve the end steps of a cubic turning through `turn`, flattened in `steps` steps
// and stroked at half width r. A band ends square to its chord, which leaves the curve's direction
// by about half the turn of its step: its corners reach r times that past where the curve's own
// end would put them, and each halving halves it.
int endSplits(double turn, int steps, double r) {
  const double reach = r * turn / steps / 2;
  return reach <= FLATNESS ? 0 : std::min(MAX_END_SPLITS, static_cast<int>(std::ceil(std::log2(reach / FLATNESS))));
}

// Adds the points of the arc round c from offset `from` turning through `angle`, both ends left out.
void arcBetween(std::vector<QPointF>& out, QPointF c, QPointF from, double angle, double r) {
  const int n = fanSteps(r, angle);
  const double step = angle / n, cs = std::cos(step), sn = std::sin(step);
  QPointF v = from;
  for (int i = 1; i < n; ++i) {
    v = QPointF(v.x() * cs - v.y() * sn, v.x() * sn + v.y() * cs);
    out.push_back(c + v);
  }
}

// The join at p of a segment of direction u0 to one of direction u1: what each side of the outline
// passes through between the end of the band before and the start of the band after. Through p
// on the inner side, and round the wedge on the outer side.
//
// Inside a curve, where the turns are slight, each side passes through one point instead: the inner
// corner where the two bands' inner edges cross, whenever both bands reach it (cutting off only a
// part both cover), and on the outer side the miter tip, while it lies within FLATNESS of the
// round join the curve's own offset would have. Then the join takes the place of the band ends
// around it, the last point of each side and the next, and true tells the caller to leave the
// next out.
bool addJoin(std::vector<QPointF>& left, std::vector<QPointF>& right, QPointF p, QPointF u0, QPointF u1, Join join,
             bool inCurve, double shortest, const StrokeShape& shape) {
  const double c = cross(u0, u1), d = dot(u0, u1), r = shape.halfWidth;
  if (c == 0 && d > 0) return false;  // straight on
  // The outer side is away from the turn; on a turn back, it is past the point, reached by the right.
  const bool outerLeft = c < 0;
  std::vector<QPointF>& outer = outerLeft ? left : right;
  std::vector<QPointF>& inner = outerLeft ? right : left;
  const double side = outerLeft ? r : -r;
  const QPointF n0 = quarterTurn(u0) * side, n1 = quarterTurn(u1) * side;
  // The miter tip from p, for a turn of less than half a turn; its mirror through p is the inner
  // corner.
  const auto tip = [&] { return (n0 + n1) / (1 + d); };
  if (inCurve && d > 0) {
    // How far the corners lie along each band from p: r tan(turn / 2).
    const bool cornerInside = r * std::abs(c) / (1 + d) <= shortest;
    const bool tipClose = r * (std::sqrt(2 / (1 + d)) - 1) <= FLATNESS;
    if (cornerInside && tipClose) {
      inner.pop_back();
      inner.push_back(p - tip());
      outer.pop_back();
      outer.push_back(p + tip());
      return true;
    }
  }
  inner.push_back(p);
  if (inCurve) join = Join::Round;
  if (join == Join::Round) arcBetween(outer, p, n0, std::atan2(c, d), r);
  // The miter's length over the line width is 1 / sin(half the angle between the segments).
  else if (join == Join::Miter && (1 + d) * shape.miterLimit * shape.miterLimit >= 2) outer.push_back(p + tip());
  return false;
}

QRectF boundsOf(const std::vector<QPointF>& points) {
  if (points.empty()) return {};
  double x0 = points[0].x(), x1 = x0, y0 = points[0].y(), y1 = y0;
  for (const QPointF& p : points) {
    x0 = std::min(x0, p.x());
    x1 = std::max(x1, p.x());
    y0 = std::min(y0, p.y());
    y1 = std::max(y1, p.y());
  }
  return QRectF(QPointF(x0, y0), QPointF(x1, y1));
}

}  // namespace

// Adds the outline of one flattened subpath; false for a zero-length one with caps to draw.
//
// The stroke is the union of bands round the segments, wedges at the joins and caps, each a convex
// polygon wound one way. Traced one after another, their edges across the line at each join cancel
// in pairs, and what is left is two sides: the left side of every band forwards, the right side
// backwards, each passing round the wedges on its outer side and through the joins' points on its
// inner side, with the caps between them (or two loops, for a closed subpath). Its winding at every
// point is the number of pieces covering the point, so its nonzero fill is their union, with a
// fraction of their edges.
bool PolygonStroker::addPolyline(Polyline& line, bool closable, const StrokeShape& shape) {
  Sides& sides = sides_;
  std::vector<QPointF>& pts = line.points;
  if (pts.size() == 1) return !line.drawn || shape.cap == Cap::Butt;
  const bool closed = closable && pts.size() > 2 && pts.front() == pts.back();
  if (closed) pts.pop_back();
  const size_t m = pts.size(), segments = closed ? m : m - 1;
  const double r = shape.halfWidth;
  std::vector<QPointF>& dirs = sides.dirs;
  std::vector<double>& lengths = sides.lengths;
  dirs.resize(segments);
  lengths.resize(segments);
  for (size_t i = 0; i < segments; ++i) {
    const QPointF v = pts[(i + 1) % m] - pts[i];
    lengths[i] = std::sqrt(dot(v, v));
    dirs[i] = v / lengths[i];
  }
  const double ext = !closed && shape.cap == Cap::Square ? r : 0;
  std::vector<QPointF>& left = sides.left;
  std::vector<QPointF>& right = sides.right;
  left.clear();
  right.clear();
  const auto joinAt = [&](size_t i) {
    const size_t before = (i + segments - 1) % segments;
    return addJoin(left, right, pts[i], dirs[before], dirs[i], shape.join, line.smooth[i],
                   std::min(lengths[before], lengths[i]), shape);
  };
  for (size_t i = 0; i < segments; ++i) {
    const QPointF n = quarterTurn(dirs[i]) * r;
    const QPointF a = pts[i] - dirs[i] * (i == 0 ? ext : 0), b = pts[(i + 1) % m] + dirs[i] * (i + 1 == segments ? ext : 0);
    // A closed subpath's first join is made last, after the band it follows.
    if (i == 0 ? !closed : !joinAt(i)) {
      left.push_back(a + n);
      right.push_back(a - n);
    }
    left.push_back(b + n);
    right.push_back(b - n);
  }
  if (closed && !joinAt(0)) {
    const QPointF n = quarterTurn(dirs[0]) * r;
    left.push_back(pts[0] + n);
    right.push_back(pts[0] - n);
  }
  if (closed) {
    addLoop(left, false);
    addLoop(right, true);
    return true;
  }
  const bool round = shape.cap == Cap::Round;
  if (round) arcBetween(left, pts.back(), quarterTurn(dirs.back()) * r, -std::numbers::pi, r);
  left.insert(left.end(), right.rbegin(), right.rend());
  if (round) arcBetween(left, pts.front(), quarterTurn(dirs.front()) * -r, -std::numbers::pi, r);
  addLoop(left, false);
  return true;
}

bool PolygonStroker::addSubpath(const StrokeShape& shape, const DashPattern* dash) {
  if (!dash) return addPolyline(line_, true, shape);
  std::vector<QPointF>& pts = line_.points;
  // A subpath of zero length has no dashes.
  if (pts.size() == 1) return true;
  const bool closed = pts.size() > 2 && pts.front() == pts.back();
  if (closed) pts.pop_back();
  splitDashes(pts, line_.smooth, closed, *dash, dashes_);
  int begin = 0;
  for (int end : dashes_.ends) {
    dash_.start(dashes_.points[begin]);
    for (int k = begin + 1; k < end; ++k) dash_.add(dashes_.points[k], dashes_.smooth[k]);
    if (!addPolyline(dash_, dashes_.whole, shape)) return false;
    begin = end;
  }
  return true;
}

void PolygonStroker::Polyline::start(QPointF p) {
  points.assign(1, p);
  smooth.assign(1, 0);
  drawn = false;
}

void PolygonStroker::Polyline::add(QPointF p, bool inCurve) {
  drawn = true;
  const QPointF d = p - points.back();
  if (std::abs(d.x()) <= SAME_POINT && std::abs(d.y()) <= SAME_POINT) {
    smooth.back() = smooth.back() && inCurve;
    return;
  }
  points.push_back(p);
  smooth.push_back(inCurve);
}

void PolygonStroker::addLoop(const std::vector<QPointF>& loop, bool reversed) {
  if (loop.empty()) return;
  if (reversed) points_.insert(points_.end(), loop.rbegin(), loop.rend());
  else points_.insert(points_.end(), loop.begin(), loop.end());
  ends_.push_back(static_cast<int>(points_.size()));
}

bool PolygonStroker::build(const QPainterPath& path, const StrokeShape& shape, const DashPattern* dash) {
  points_.clear();
  bounds_ = QRectF();
  ends_.clear();
  Polyline& line = line_;
  const int n = path.elementCount();
  for (int i = 0; i < n; ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    const QPointF p(e.x, e.y);
    if (e.isMoveTo()) {
      if (i > 0 && !addSubpath(shape, dash)) return false;
      line.start(p);
    } else if (e.isLineTo()) {
      line.add(p, false);
    } else if (e.isCurveTo() && i + 2 < n) {
      const std::array<QPointF, 4> c{line.points.back(), p, path.elementAt(i + 1), path.elementAt(i + 2)};
      const double turn = turning(c);
      const int steps = curveSteps(c, turn, shape.halfWidth);
      const auto at = [&](double t) {
        const double u = 1 - t;
        return u * u * u * c[0] + 3 * u * u * t * c[1] + 3 * u * t * t * c[2] + t * t * t * c[3];
      };
      // The steps at each end are split in halves, quarters and so on, so the last chord runs
      // nearly along the curve's own direction there, which the cap or the next join takes.
      const double h = 1.0 / steps;
      const int splits = endSplits(turn, steps, shape.halfWidth);
      for (int k = splits; k > 0; --k) line.add(at(std::ldexp(h, -k)), true);
      for (int k = 1; k < steps; ++k) line.add(at(k * h), true);
      for (int k = 1; k <= splits; ++k) line.add(at(1 - std::ldexp(h, -k)), true);
      line.add(c[3], false);
      i += 2;
    }
  }
  if (n > 0 && !addSubpath(shape, dash)) return false;
  bounds_ = boundsOf(points_);
  return true;
}

QPainterPath PolygonStroker::path() const {
  QPainterPath out;
  out.setFillRule(Qt::WindingFill);
  out.reserve(static_cast<int>(points_.size() + 2 * ends_.size()));
  int begin = 0;
  for (int end : ends_) {
    out.moveTo(points_[begin]);
    for (int i = begin + 1; i < end; ++i) out.lineTo(points_[i]);
    out.closeSubpath();
    begin = end;
  }
  return out;
}

std::optional<QPainterPath> strokePolygons(const QPainterPath& path, const StrokeShape& shape,
                                          const DashPattern* dash) {
  PolygonStroker stroker;
  if (!stroker.build(path, shape, dash)) return std::nullopt;
  return stroker.path();
}

}  // namespace tolva::art
