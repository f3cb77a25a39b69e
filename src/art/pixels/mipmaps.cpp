#include "art/pixels/mipmaps.h"

#include <algorithm>
#include <cmath>

namespace tolva::art {
namespace {

// Sources whose levels are kept: a view draws a handful of surfaces each frame.
constexpr size_t CACHED_IMAGES = 4;

// The image at half size, each pixel the mean of a 2 x 2 block (premultiplied ARGB32).
QImage halve(const QImage& image) {
  const int w = std::max(1, (image.width() + 1) / 2), h = std::max(1, (image.height() + 1) / 2);
  QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
  const int lastX = image.width() - 1, lastY = image.height() - 1;
  for (int y = 0; y < h; ++y) {
    const QRgb* r0 = reinterpret_cast<const QRgb*>(image.constScanLine(std::min(2 * y, lastY)));
    const QRgb* r1 = reinterpret_cast<const QRgb*>(image.constScanLine(std::min(2 * y + 1, lastY)));
    QRgb* o = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const int x0 = std::min(2 * x, lastX), x1 = std::min(2 * x + 1, lastX);
      const QRgb a = r0[x0], b = r0[x1], c = r1[x0], d = r1[x1];
      const auto mean = [](int p, int q, int r, int s) { return (p + q + r + s + 2) >> 2; };
      o[x] = qRgba(mean(qRed(a), qRed(b), qRed(c), qRed(d)), mean(qGreen(a), qGreen(b), qGreen(c), qGreen(d)),
                   mean(qBlue(a), qBlue(b), qBlue(c), qBlue(d)), mean(qAlpha(a), qAlpha(b), qAlpha(c), qAlpha(d)));
    }
  }
  return out;
}

}  // namespace

const QImage& MipmapCache::levelFor(const QImage& image, double scale, int& level) {
  level = scale > 0 && scale < 0.5 ? static_cast<int>(std::floor(std::log2(1 / scale))) : 0;
  level = std::min(level, static_cast<int>(std::log2(std::max(1, std::min(image.width(), image.height())))));
  if (level == 0) return image;
  // The cache key changes whenever the image's pixels may have changed.
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == image.cacheKey(); });
  if (it == entries_.end()) {
    entries_.push_front({image.cacheKey(), {halve(image.convertToFormat(QImage::Format_ARGB32_Premultiplied))}});
    if (entries_.size() > CACHED_IMAGES) entries_.pop_back();
    it = entries_.begin();
  } else {
    entries_.splice(entries_.begin(), entries_, it);
    it = entries_.begin();
  }
  auto& levels = it->levels;
  while (static_cast<int>(levels.size()) < level) levels.push_back(halve(levels.back()));
  return levels[level - 1];
}

}  // namespace tolva::art
