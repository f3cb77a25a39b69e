// Fill and stroke styles: a colour, a gradient or a pattern, as the canvas defines them.
#pragma once

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QTransform>
#include <memory>
#include <string_view>
#include <variant>
#include <vector>

#include "art/css/css-color.h"

namespace tolva::art {

QColor toQColor(Color c);

class CanvasGradient {
 public:
  // A linear gradient from (x0, y0) to (x1, y1).
  CanvasGradient(double x0, double y0, double x1, double y1);
  // A radial gradient between the start circle (x0, y0, r0) and the end circle (x1, y1, r1).
  CanvasGradient(double x0, double y0, double r0, double x1, double y1, double r1);

  // Adds a stop; an offset outside 0..1 or an unparseable colour is ignored. Stops at the same
  // offset keep their order, so the later one starts a hard edge.
  void addColorStop(double offset, std::string_view color);
  void addColorStop(double offset, Color color);

  // Nothing is painted with a gradient that has no stops or a degenerate geometry.
  bool paintsNothing() const;
  // The brush in user space; `userToDevice` maps user space to the painter's coordinates.
  QBrush brush(const QTransform& userToDevice) const;

 private:
  bool radial_;
  double x0_, y0_, r0_, x1_, y1_, r1_;
  std::vector<std::pair<double, Color>> stops_;
};

enum class Repetition { Repeat, RepeatX, RepeatY, NoRepeat };

class CanvasPattern {
 public:
  CanvasPattern(QImage image, Repetition repetition);
  // The pattern's own transform, from pattern space to user space.
  void setTransform(const QTransform& t) { transform_ = t; }
  const QTransform& transform() const { return transform_; }
  Repetition repetition() const { return repetition_; }
  const QImage& image() const { return image_; }
  QBrush brush(const QTransform& userToDevice) const;

 private:
  QImage image_;
  Repetition repetition_;
  QTransform transform_;
};

using PaintStyle = std::variant<Color, std::shared_ptr<CanvasGradient>, std::shared_ptr<CanvasPattern>>;

}  // namespace tolva::art
