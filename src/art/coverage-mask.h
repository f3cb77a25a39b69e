// Antialiased coverage of filled paths, for small solid fills.
//
// Qt's raster engine hands any fill of more than a few dozen spans to a thread pool, which costs
// far more than drawing an icon-sized shape. Small solid fills are instead rasterized here into a
// coverage mask (the exact area of each pixel inside the path, by signed-area accumulation) and
// blended as one image.
#pragma once

#include <QPainterPath>
#include <QRect>
#include <QTransform>
#include <cstdint>
#include <vector>

namespace tolva::art {

class CoverageMask {
 public:
  // Coverage of `path` mapped by `toTarget`, over `box` (target pixels); 0..255 per pixel.
  void rasterize(const QPainterPath& path, const QTransform& toTarget, const QRect& box, Qt::FillRule rule);

  const QRect& box() const { return box_; }
  const uint8_t* row(int y) const { return mask_.data() + static_cast<size_t>(y) * box_.width(); }

 private:
  void addLine(QPointF a, QPointF b);
  void addCubic(QPointF p0, QPointF p1, QPointF p2, QPointF p3);

  QRect box_;
  int stride_ = 0;
  std::vector<float> acc_;
  std::vector<uint8_t> mask_;
};

}  // namespace tolva::art
