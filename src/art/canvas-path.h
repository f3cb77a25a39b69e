// The canvas's current path. Points are transformed by the transform in force when each command
// is given, so the path is kept in device pixels.
#pragma once

#include <QPainterPath>
#include <QTransform>
#include <vector>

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
  // Radii as PathCommands::roundRect takes them; for a negative width or height they stay on
  // the corners they name in the rectangle's own frame, as Chromium draws them.
  void roundRect(double x, double y, double w, double h, const std::vector<double>& radii, const QTransform& t);
  // Appends another path's subpaths (device pixels).
  void addPath(const QPainterPath& path) { path_.addPath(path); }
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
