// The canvas's current path. Points are transformed by the transform in force when each command
// is given, so the path is kept in device pixels.
#pragma once

#include <QPainterPath>
#include <QTransform>
#include <array>

namespace tolva::art {

class CanvasPath {
 public:
  void clear();
  void moveTo(QPointF p, const QTransform& t);
  void lineTo(QPointF p, const QTransform& t);
  void quadraticCurveTo(QPointF c, QPointF p, const QTransform& t);
  void bezierCurveTo(QPointF c1, QPointF c2, QPointF p, const QTransform& t);
  // Negative radii are refused, as the canvas throws for them.
  void arcTo(QPointF p1, QPointF p2, double radius, const QTransform& t);
  void arc(QPointF c, double radius, double start, double end, bool anticlockwise, const QTransform& t);
  void ellipse(QPointF c, double rx, double ry, double rotation, double start, double end, bool anticlockwise,
               const QTransform& t);
  void rect(double x, double y, double w, double h, const QTransform& t);
  // Corner radii for the corners at (x, y), (x + w, y), (x + w, y + h) and (x, y + h), already
  // scaled down to fit: with a negative width or height the first is not the top left one.
  void roundRect(double x, double y, double w, double h, std::array<double, 4> radii, const QTransform& t);
  void closePath();

  // The path in device pixels, filled by `rule`.
  const QPainterPath& device(Qt::FillRule rule = Qt::WindingFill) const {
    path_.setFillRule(rule);
    return path_;
  }

 private:
  // Starts a subpath at p when there is none (device point).
  void ensureSubpath(QPointF device);
  // The elliptical arc from angle `start` over `sweep` radians; joined to the path by a line.
  void appendArc(QPointF c, double rx, double ry, double rotation, double start, double sweep, const QTransform& t);

  mutable QPainterPath path_;  // mutable for its fill rule only
};

}  // namespace tolva::art
