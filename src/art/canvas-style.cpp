#include "art/canvas-style.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <algorithm>

namespace tolva::art {

QColor toQColor(Color c) {
  QColor q(c.r, c.g, c.b);
  q.setAlphaF(static_cast<float>(c.a));
  return q;
}

CanvasGradient::CanvasGradient(double x0, double y0, double x1, double y1)
    : radial_(false), x0_(x0), y0_(y0), r0_(0), x1_(x1), y1_(y1), r1_(0) {}

CanvasGradient::CanvasGradient(double x0, double y0, double r0, double x1, double y1, double r1)
    : radial_(true), x0_(x0), y0_(y0), r0_(r0), x1_(x1), y1_(y1), r1_(r1) {}

void CanvasGradient::addColorStop(double offset, std::string_view color) {
  if (const auto c = parseCssColor(color)) addColorStop(offset, *c);
}

void CanvasGradient::addColorStop(double offset, Color color) {
  if (!(offset >= 0 && offset <= 1)) return;
  // After every stop at the same offset or before it.
  const auto at = std::upper_bound(stops_.begin(), stops_.end(), offset,
                                   [](double o, const auto& s) { return o < s.first; });
  stops_.insert(at, {offset, color});
}

bool CanvasGradient::paintsNothing() const {
  if (stops_.empty()) return true;
  if (!radial_) return x0_ == x1_ && y0_ == y1_;
  return r0_ < 0 || r1_ < 0 || (x0_ == x1_ && y0_ == y1_ && r0_ == r1_);
}

QBrush CanvasGradient::brush(const QTransform& userToDevice) const {
  QGradientStops stops;
  for (const auto& [offset, color] : stops_) {
    // Qt keeps one colour per offset; a hair's nudge keeps a hard edge where the canvas has one.
    const double at = !stops.empty() && offset <= stops.back().first ? std::min(1.0, stops.back().first + 1e-9) : offset;
    stops.push_back({at, toQColor(color)});
  }
  QBrush b;
  // The canvas interpolates stops in straight (not premultiplied) alpha.
  const auto setup = [&stops](QGradient& g) {
    g.setStops(stops);
    g.setInterpolationMode(QGradient::ComponentInterpolation);
  };
  if (radial_) {
    // Qt names the end circle the centre and the start circle the focal circle.
    QRadialGradient g(QPointF(x1_, y1_), r1_, QPointF(x0_, y0_), r0_);
    setup(g);
    b = QBrush(g);
  } else {
    QLinearGradient g(QPointF(x0_, y0_), QPointF(x1_, y1_));
    setup(g);
    b = QBrush(g);
  }
  b.setTransform(userToDevice);
  return b;
}

CanvasPattern::CanvasPattern(QImage image, Repetition repetition)
    : image_(std::move(image)), repetition_(repetition) {}

QBrush CanvasPattern::brush(const QTransform& userToDevice) const {
  QBrush b(image_);
  b.setTransform(transform_ * userToDevice);
  return b;
}

}  // namespace tolva::art
