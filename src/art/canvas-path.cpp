#include "art/canvas-path.h"

#include "art/affine-map.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <array>

namespace tolva::art {
namespace {

constexpr double TAU = 2 * std::numbers::pi;

double length(QPointF v) { return std::hypot(v.x(), v.y()); }

// The signed sweep of a canvas arc from start to end in the given direction: a whole turn when
// the angles are a turn or more apart that way, else less than a turn.
double arcSweep(double start, double end, bool anticlockwise) {
  if (!anticlockwise && end - start >= TAU) return TAU;
  if (anticlockwise && start - end >= TAU) return -TAU;
  double s = std::fmod(anticlockwise ? start - end : end - start, TAU);
  if (s < 0) s += TAU;
  return anticlockwise ? -s : s;
}

}  // namespace

// A fresh path: QPainterPath::clear() would keep a move-to at the origin that the next arc joins.
void CanvasPath::clear() { path_ = QPainterPath(); }

void CanvasPath::ensureSubpath(QPointF device) {
  if (path_.elementCount() == 0) path_.moveTo(device);
}

void CanvasPath::moveTo(QPointF p, const QTransform& t) { path_.moveTo(mapAffine(t, p)); }

void CanvasPath::lineTo(QPointF p, const QTransform& t) {
  if (path_.elementCount() == 0) path_.moveTo(mapAffine(t, p));
  else path_.lineTo(mapAffine(t, p));
}

void CanvasPath::quadraticCurveTo(QPointF c, QPointF p, const QTransform& t) {
  ensureSubpath(t.map(c));
  path_.quadTo(t.map(c), t.map(p));
}

void CanvasPath::bezierCurveTo(QPointF c1, QPointF c2, QPointF p, const QTransform& t) {
  ensureSubpath(t.map(c1));
  path_.cubicTo(t.map(c1), t.map(c2), t.map(p));
}

void CanvasPath::arcTo(QPointF p1, QPointF p2, double radius, const QTransform& t) {
  if (!(radius >= 0)) return;
  ensureSubpath(t.map(p1));
  bool invertible = false;
  const QPointF p0 = t.inverted(&invertible).map(path_.currentPosition());
  const QPointF v0 = p0 - p1, v2 = p2 - p1;
  const double cross = v0.x() * v2.y() - v0.y() * v2.x();
  if (!invertible || p0 == p1 || p1 == p2 || radius == 0 || std::abs(cross) < 1e-12 * length(v0) * length(v2)) {
    lineTo(p1, t);
    return;
  }
  const QPointF u0 = v0 / length(v0), u2 = v2 / length(v2);
  const double half = std::acos(std::clamp(QPointF::dotProduct(u0, u2), -1.0, 1.0)) / 2;
  const double reach = radius / std::tan(half);
  const QPointF t0 = p1 + u0 * reach, t1 = p1 + u2 * reach;
  const QPointF bisector = (u0 + u2) / length(u0 + u2);
  const QPointF centre = p1 + bisector * (radius / std::sin(half));
  const double a0 = std::atan2(t0.y() - centre.y(), t0.x() - centre.x());
  const double a1 = std::atan2(t1.y() - centre.y(), t1.x() - centre.x());
  // The short way round: the arc that bends at the corner.
  double sweep = std::remainder(a1 - a0, TAU);
  appendArc(centre, radius, radius, 0, a0, sweep, t);
}

void CanvasPath::arc(QPointF c, double radius, double start, double end, bool anticlockwise, const QTransform& t) {
  ellipse(c, radius, radius, 0, start, end, anticlockwise, t);
}

void CanvasPath::ellipse(QPointF c, double rx, double ry, double rotation, double start, double end,
                         bool anticlockwise, const QTransform& t) {
  if (!(rx >= 0 && ry >= 0)) return;
  appendArc(c, rx, ry, rotation, start, arcSweep(start, end, anticlockwise), t);
}

void CanvasPath::appendArc(QPointF c, double rx, double ry, double rotation, double start, double sweep,
                           const QTransform& t) {
  // Ellipse space (unit circle) to device space.
  const QTransform e = QTransform::fromScale(rx, ry) * QTransform().rotateRadians(rotation) *
                       QTransform::fromTranslate(c.x(), c.y()) * t;
  const QPointF first = e.map(QPointF(std::cos(start), std::sin(start)));
  if (path_.elementCount() == 0) path_.moveTo(first);
  else path_.lineTo(first);
  // Cubic pieces of at most a quarter turn each.
  const int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (TAU / 4) - 1e-9)));
  const double step = sweep / pieces;
  const double k = 4.0 / 3 * std::tan(step / 4);
  for (int i = 0; i < pieces; ++i) {
    const double a0 = start + step * i, a1 = a0 + step;
    const QPointF q0(std::cos(a0), std::sin(a0)), q3(std::cos(a1), std::sin(a1));
    const QPointF q1 = q0 + k * QPointF(-q0.y(), q0.x()), q2 = q3 - k * QPointF(-q3.y(), q3.x());
    path_.cubicTo(e.map(q1), e.map(q2), e.map(q3));
  }
}

void CanvasPath::rect(double x, double y, double w, double h, const QTransform& t) {
  path_.moveTo(t.map(QPointF(x, y)));
  path_.lineTo(t.map(QPointF(x + w, y)));
  path_.lineTo(t.map(QPointF(x + w, y + h)));
  path_.lineTo(t.map(QPointF(x, y + h)));
  path_.closeSubpath();
}

namespace {

// Radii for the corners at (x, y), (x + w, y), (x + w, y + h) and (x, y + h), from the one to four
// given, scaled down where two corners of a side need more than its length; none when invalid.
std::optional<std::array<double, 4>> cornerRadii(double w, double h, const std::vector<double>& radii) {
  if (radii.empty() || radii.size() > 4) return std::nullopt;
  for (double r : radii)
    if (!(r >= 0 && std::isfinite(r))) return std::nullopt;
  constexpr std::array<std::array<size_t, 4>, 4> PICK{{{0, 0, 0, 0}, {0, 1, 0, 1}, {0, 1, 2, 1}, {0, 1, 2, 3}}};
  const auto& pick = PICK[radii.size() - 1];
  std::array<double, 4> r{radii[pick[0]], radii[pick[1]], radii[pick[2]], radii[pick[3]]};
  const double aw = std::abs(w), ah = std::abs(h);
  double scale = 1;
  for (int i = 0; i < 4; ++i) {
    const double need = r[i] + r[(i + 1) % 4];
    if (need > 0) scale = std::min(scale, (i % 2 ? ah : aw) / need);
  }
  for (double& v : r) v *= scale;
  return r;
}

}  // namespace

void CanvasPath::roundRect(double x, double y, double w, double h, const std::vector<double>& radii,
                           const QTransform& t) {
  const auto r = cornerRadii(w, h, radii);
  if (!r) return;
  const auto [tl, tr, br, bl] = *r;
  const double sx = w < 0 ? -1 : 1, sy = h < 0 ? -1 : 1;
  // The quarter circle from a to b around the corner c, as one cubic (the arcs' own constant).
  const double k = 4.0 / 3 * std::tan(TAU / 16);
  const auto corner = [&](QPointF a, QPointF c, QPointF b) {
    lineTo(a, t);
    if (a != c) bezierCurveTo(a + k * (c - a), b + k * (c - b), b, t);
  };
  moveTo({x + sx * tl, y}, t);
  corner({x + w - sx * tr, y}, {x + w, y}, {x + w, y + sy * tr});
  corner({x + w, y + h - sy * br}, {x + w, y + h}, {x + w - sx * br, y + h});
  corner({x + sx * bl, y + h}, {x, y + h}, {x, y + h - sy * bl});
  corner({x, y + sy * tl}, {x, y}, {x + sx * tl, y});
  closePath();
  moveTo({x, y}, t);
}

void CanvasPath::closePath() {
  if (path_.elementCount() > 0) path_.closeSubpath();
}

}  // namespace tolva::art
