#include "art/span-fill.h"

#include <algorithm>

#include "art/parallel-rows.h"
#include "art/pixels/pixel-format.h"

namespace tolva::art {

void blendSolid(CoverageMask& mask, Qt::FillRule rule, QRgb color, QImage& target, int threads) {
  // Taken once, before rows are shared: bits() may detach the image.
  uchar* bits = target.bits();
  const qsizetype stride = target.bytesPerLine();
  const uint32_t inverse = 255 - qAlpha(color);
  forRowBands(mask.box().height(), threads, mask.work(), [&](int begin, int end) {
    const auto row = [&](int y, int x) { return reinterpret_cast<QRgb*>(bits + y * stride) + x; };
    mask.sweep(
        begin, end, rule,
        [&](int y, int x, int n, uint8_t c) {
          QRgb* d = row(y, x);
          if (c == 255 && inverse == 0) {
            std::fill_n(d, n, color);
            return;
          }
          const QRgb s = c == 255 ? color : scalePixel(color, c);
          const uint32_t k = 255 - qAlpha(s);
          for (int i = 0; i < n; ++i) d[i] = s + byteMul(d[i], k);
        },
        [&](int y, int x, int n, const uint8_t* cover) { blendCoverage(row(y, x), cover, n, color); });
  });
}

QImage solidTile(CoverageMask& mask, Qt::FillRule rule, QRgb color, std::vector<QRgb>& pixels) {
  const QRect box = mask.box();
  pixels.assign(static_cast<size_t>(box.width()) * box.height(), 0);
  const auto at = [&](int y, int x) {
    return pixels.data() + static_cast<size_t>(y - box.y()) * box.width() + (x - box.x());
  };
  mask.sweep(
      0, box.height(), rule, [&](int y, int x, int n, uint8_t c) { std::fill_n(at(y, x), n, scalePixel(color, c)); },
      [&](int y, int x, int n, const uint8_t* cover) {
        QRgb* d = at(y, x);
        for (int i = 0; i < n; ++i) d[i] = scalePixel(color, cover[i]);
      });
  return QImage(reinterpret_cast<const uchar*>(pixels.data()), box.width(), box.height(), box.width() * 4,
                QImage::Format_ARGB32_Premultiplied);
}

}  // namespace tolva::art
