// Source-over blending straight onto a surface, rounded as Qt's raster engine rounds it: a solid
// colour through a coverage mask, and pictures at whole-pixel positions. Where a clip or another
// composite operation applies, the mask is made into a tile for Qt to composite instead.
#pragma once

#include <QImage>
#include <vector>

#include "art/coverage-mask.h"
#include "art/pixels/pixel-format.h"

namespace tolva::art {

// Blends `color` (premultiplied) source-over onto n pixels at d, through their coverages.
inline void blendCoverage(QRgb* d, const uint8_t* cover, int n, QRgb color) {
  for (int i = 0; i < n; ++i) {
    if (!cover[i]) continue;
    const QRgb s = cover[i] == 255 ? color : scalePixel(color, cover[i]);
    d[i] = s + byteMul(d[i], 255 - qAlpha(s));
  }
}

// Blends `color` (premultiplied) source-over onto `target` through the mask, sweeping it; large
// masks share their rows among `threads` threads.
void blendSolid(CoverageMask& mask, Qt::FillRule rule, QRgb color, QImage& target, int threads);

// Blends `color` (premultiplied) source-over onto an axis-aligned rectangle of `target`, each pixel
// by the area of it the rectangle covers, as the mask would; large rectangles share their rows
// among `threads` threads.
void blendRect(const QRectF& rect, QRgb color, QImage& target, int threads);

// The mask's box as a tile of `color` times coverage, sweeping the mask. The tile uses `pixels`
// as its memory, so it is valid while they are unchanged.
QImage solidTile(CoverageMask& mask, Qt::FillRule rule, QRgb color, std::vector<QRgb>& pixels);

// Blends premultiplied pixels pixel(x, y), 0 <= x < size.width(), 0 <= y < size.height(),
// source-over onto `target` with pixel (0, 0) at `at`; what falls outside the target is skipped.
template <class Pixel>
void blendOver(QImage& target, QPoint at, QSize size, Pixel&& pixel) {
  const QRect area = QRect(at, size).intersected(target.rect());
  if (area.isEmpty()) return;
  uchar* bits = target.bits();
  const qsizetype stride = target.bytesPerLine();
  for (int y = area.top(); y <= area.bottom(); ++y) {
    QRgb* d = reinterpret_cast<QRgb*>(bits + y * stride);
    for (int x = area.left(); x <= area.right(); ++x)
      if (const QRgb s = pixel(x - at.x(), y - at.y())) d[x] = s + byteMul(d[x], 255 - qAlpha(s));
  }
}

}  // namespace tolva::art
