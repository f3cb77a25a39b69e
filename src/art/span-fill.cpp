#include "art/span-fill.h"

#include <algorithm>

#include "art/parallel-rows.h"
#include "art/pixel-format.h"

namespace tolva::art {

void blendSolid(CoverageMask& mask, Qt::FillRule rule, QRgb color, QImage& target, int threads) {
  // Taken once, before rows are shared: bits() may detach the image.
  uchar* bits = target.bits();
  const qsizetype stride = target.bytesPerLine();
  const uint32_t inverse = 255 - qAlpha(color);
  forRowBands(mask.box().height(), threads, mask.work(), [&](int begin, int end) {
    mask.sweep(begin, end, rule, [&](int y, int x, int n, uint8_t c) {
      QRgb* d = reinterpret_cast<QRgb*>(bits + y * stride) + x;
      if (c == 255 && inverse == 0) {
        std::fill_n(d, n, color);
        return;
      }
      const QRgb s = c == 255 ? color : scalePixel(color, c);
      const uint32_t k = 255 - qAlpha(s);
      for (int i = 0; i < n; ++i) d[i] = s + byteMul(d[i], k);
    });
  });
}

QImage solidTile(CoverageMask& mask, Qt::FillRule rule, QRgb color, std::vector<QRgb>& pixels) {
  const QRect box = mask.box();
  pixels.assign(static_cast<size_t>(box.width()) * box.height(), 0);
  mask.sweep(0, box.height(), rule, [&](int y, int x, int n, uint8_t c) {
    std::fill_n(pixels.data() + static_cast<size_t>(y - box.y()) * box.width() + (x - box.x()), n,
                scalePixel(color, c));
  });
  return QImage(reinterpret_cast<const uchar*>(pixels.data()), box.width(), box.height(), box.width() * 4,
                QImage::Format_ARGB32_Premultiplied);
}

}  // namespace tolva::art
