#include "art/pixels/mipmaps.h"

#include <algorithm>
#include <cmath>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/raster/parallel-rows.h"

namespace tolva::art {
namespace {

// Rounded mean of four channels, as every output channel is made.
int mean(int p, int q, int r, int s) { return (p + q + r + s + 2) >> 2; }

QRgb meanPixel(QRgb a, QRgb b, QRgb c, QRgb d) {
  return qRgba(mean(qRed(a), qRed(b), qRed(c), qRed(d)), mean(qGreen(a), qGreen(b), qGreen(c), qGreen(d)),
               mean(qBlue(a), qBlue(b), qBlue(c), qBlue(d)), mean(qAlpha(a), qAlpha(b), qAlpha(c), qAlpha(d)));
}

// Output pixels [x0, x1) of one row from source rows r0 and r1 (the same row at the bottom edge).
void halveRow(const QRgb* r0, const QRgb* r1, QRgb* o, int x0, int x1, int lastX) {
  int x = x0;
#if defined(__SSE2__)
  // Two output pixels from four source pixels of each row, channels widened to 16 bits.
  const __m128i zero = _mm_setzero_si128(), two = _mm_set1_epi16(2);
  for (; x + 1 < x1 && 2 * x + 3 <= lastX; x += 2) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + 2 * x));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + 2 * x));
    const __m128i lo = _mm_add_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
    const __m128i hi = _mm_add_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
    __m128i sum = _mm_add_epi16(_mm_unpacklo_epi64(lo, hi), _mm_unpackhi_epi64(lo, hi));
    sum = _mm_srli_epi16(_mm_add_epi16(sum, two), 2);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(o + x), _mm_packus_epi16(sum, sum));
  }
#endif
  for (; x < x1; ++x) {
    const int a = std::min(2 * x, lastX), b = std::min(2 * x + 1, lastX);
    o[x] = meanPixel(r0[a], r0[b], r1[a], r1[b]);
  }
}

// Redoes the pixels of `out` within `area` from `image`, twice its size.
void halveInto(const QImage& image, QImage& out, const QRect& area) {
  const int lastX = image.width() - 1, lastY = image.height() - 1;
  out.scanLine(area.top());  // detaches once here, not from two threads at once
  forRowBands(area.height(), coreCount(), 4LL * area.width() * area.height(), [&](int a, int b) {
    for (int y = area.top() + a; y < area.top() + b; ++y) {
      const QRgb* r0 = reinterpret_cast<const QRgb*>(image.constScanLine(std::min(2 * y, lastY)));
      const QRgb* r1 = reinterpret_cast<const QRgb*>(image.constScanLine(std::min(2 * y + 1, lastY)));
      halveRow(r0, r1, reinterpret_cast<QRgb*>(out.scanLine(y)), area.left(), area.right() + 1, lastX);
    }
  });
}

// The pixels of the half-size image that read from `rect` of the full one.
QRect halved(const QRect& rect) { return QRect(QPoint(rect.left() >> 1, rect.top() >> 1), QPoint(rect.right() >> 1, rect.bottom() >> 1)); }

// The rect covering every change from key `from` to key `to`, when `changes` know them all.
std::optional<QRect> changedBetween(qint64 from, qint64 to, const ImageChanges* changes) {
  QRect covered;
  if (!changes || !changes->follow(from, to, [&](const QRect& r) { covered |= r; })) return std::nullopt;
  return covered;
}

// The part of an image's cache key that stays with its pixel buffer while the pixels change.
qint64 bufferOf(qint64 key) { return key >> 32; }

}  // namespace

QImage halve(const QImage& image) {
  const int w = std::max(1, (image.width() + 1) / 2), h = std::max(1, (image.height() + 1) / 2);
  QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
  halveInto(image, out, out.rect());
  return out;
}

const QImage& MipmapCache::levelFor(const QImage& image, double scale, int& level, const ImageChanges* changes) {
  level = scale > 0 && scale < 0.5 ? static_cast<int>(std::floor(std::log2(1 / scale))) : 0;
  level = std::min(level, static_cast<int>(std::log2(std::max(1, std::min(image.width(), image.height())))));
  if (level == 0) return image;
  // The cache key changes whenever the image's pixels may have changed.
  const qint64 key = image.cacheKey();
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == key; });
  if (it == entries_.end()) {
    // Copies of this same buffer from before its latest changes are brought up to date when the
    // changes are known, else replaced.
    it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return bufferOf(e.key) == bufferOf(key); });
    const std::optional<QRect> changed =
        it != entries_.end() && image.format() == QImage::Format_ARGB32_Premultiplied
            ? changedBetween(it->key, key, changes)
            : std::nullopt;
    if (changed) {
      QRect area = changed->intersected(image.rect());
      const QImage* from = &image;
      for (QImage& l : it->levels) {
        area = halved(area);
        if (area.isEmpty()) break;
        halveInto(*from, l, area);
        from = &l;
      }
      it->key = key;
    } else {
      if (it != entries_.end()) entries_.erase(it);
      entries_.push_front({key, {halve(image.convertToFormat(QImage::Format_ARGB32_Premultiplied))}});
      if (entries_.size() > images_) entries_.pop_back();
      it = entries_.begin();
    }
  }
  entries_.splice(entries_.begin(), entries_, it);
  it = entries_.begin();
  auto& levels = it->levels;
  while (static_cast<int>(levels.size()) < level) levels.push_back(halve(levels.back()));
  return levels[level - 1];
}

}  // namespace tolva::art
