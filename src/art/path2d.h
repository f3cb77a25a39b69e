// A path recorded once and filled, stroked or clipped to as often as needed, as the canvas's
// Path2D: its points are in its own coordinates and go through the transform in force when it
// is drawn.
#pragma once

#include <QTransform>

#include "art/canvas-path.h"
#include "art/path-commands.h"

namespace tolva::art {

class Path2D : public PathCommands<Path2D> {
 public:
  // Appends the subpaths of `other`, mapped by `transform`.
  void addPath(const Path2D& other, const QTransform& transform = QTransform());
  // The path in its own coordinates, filled by `rule`.
  const QPainterPath& outline(Qt::FillRule rule = Qt::WindingFill) const { return path_.device(rule); }

 private:
  friend class PathCommands<Path2D>;
  CanvasPath& commandPath() { return path_; }
  QTransform commandTransform() const { return {}; }

  CanvasPath path_;
};

}  // namespace tolva::art
