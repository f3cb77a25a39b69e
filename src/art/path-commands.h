// The canvas's path-building methods, shared by the context's current path and Path2D. Each
// refuses non-finite arguments, as the canvas ignores them, and adds to the CanvasPath that
// `Target` gives, through the transform it gives: the context's current transform, or none for a
// Path2D, whose points are transformed when it is drawn.
#pragma once

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "art/canvas-path.h"

namespace tolva::art {

inline bool allFinite(std::initializer_list<double> values) {
  return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

template <class Target>
class PathCommands {
 public:
  void moveTo(double x, double y) {
    if (allFinite({x, y})) path().moveTo({x, y}, transform());
  }
  void lineTo(double x, double y) {
    if (allFinite({x, y})) path().lineTo({x, y}, transform());
  }
  void closePath() { path().closePath(); }
  void rect(double x, double y, double w, double h) {
    if (allFinite({x, y, w, h})) path().rect(x, y, w, h, transform());
  }
  // One radius for every corner, or a list as CSS border-radius takes it: {all}, {top-left and
  // bottom-right, the other two}, {top-left, top-right and bottom-left, bottom-right}, or all
  // four clockwise from the top left. Radii that do not fit are scaled down together; a negative
  // radius or a list of another length adds nothing.
  void roundRect(double x, double y, double w, double h, double radius) {
    roundRect(x, y, w, h, std::vector<double>{radius});
  }
  void roundRect(double x, double y, double w, double h, const std::vector<double>& radii) {
    if (allFinite({x, y, w, h})) path().roundRect(x, y, w, h, radii, transform());
  }
  void arc(double x, double y, double radius, double startAngle, double endAngle, bool anticlockwise = false) {
    if (allFinite({x, y, radius, startAngle, endAngle}))
      path().arc({x, y}, radius, startAngle, endAngle, anticlockwise, transform());
  }
  void arcTo(double x1, double y1, double x2, double y2, double radius) {
    if (allFinite({x1, y1, x2, y2, radius})) path().arcTo({x1, y1}, {x2, y2}, radius, transform());
  }
  void ellipse(double x, double y, double radiusX, double radiusY, double rotation, double startAngle,
               double endAngle, bool anticlockwise = false) {
    if (allFinite({x, y, radiusX, radiusY, rotation, startAngle, endAngle}))
      path().ellipse({x, y}, radiusX, radiusY, rotation, startAngle, endAngle, anticlockwise, transform());
  }
  void quadraticCurveTo(double cpx, double cpy, double x, double y) {
    if (allFinite({cpx, cpy, x, y})) path().quadraticCurveTo({cpx, cpy}, {x, y}, transform());
  }
  void bezierCurveTo(double cp1x, double cp1y, double cp2x, double cp2y, double x, double y) {
    if (allFinite({cp1x, cp1y, cp2x, cp2y, x, y}))
      path().bezierCurveTo({cp1x, cp1y}, {cp2x, cp2y}, {x, y}, transform());
  }

 private:
  CanvasPath& path() { return static_cast<Target&>(*this).commandPath(); }
  QTransform transform() const { return static_cast<const Target&>(*this).commandTransform(); }
};

}  // namespace tolva::art
