/*
 * Blends premultiplied colours and pictures source-over into premultiplied ARGB32 surfaces. It
 * handles fills swept from a CoverageMask, rectangles with fractional edges, pictures placed at an
 * offset, and a fill rendered into a tile of its own. The parallel fills take the surface's bits
 * once, then hand row bands from forRowBands to lambdas. Those lambdas send runs of one coverage
 * to blendRun and runs of varying coverage to blendCoverage. A ClipMask, when given, bounds the
 * area by its box and reshapes each run through clipRun or clipPixels.
 */
#include "art/span-fill.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/raster/parallel-rows.h"
#include "art/pixels/pixel-format.h"

namespace tolva::art {

namespace {

// Blends `color` (premultiplied) source-over onto n pixels at d, all of coverage c.
void blendRun(QRgb* d, int n, QRgb color, uint8_t c) {
  // Whole coverage of an opaque colour replaces the pixels outright, with no blending.
  if (c == 255 && qAlpha(color) == 255) {
    std::fill_n(d, n, color);
    return;
  }
  // Coverage scales the premultiplied colour, and k is what remains of the destination. For an
  // opaque colour at c = 128, s gets alpha 128 and k = 127.
  const QRgb s = c == 255 ? color : scalePixel(color, c);
  const uint32_t k = 255 - qAlpha(s);
  int i = 0;
  // The edge columns of a rectangle come one pixel at a time: no vectors to ready for them.
  if (n < 4) {
    for (; i < n; ++i) d[i] = s + byteMul(d[i], k);
    return;
  }
  // blendSolidWide blends the largest multiple of eight and returns that count, so the loops below
  // take up the rest. For n = 13 it does 8, SSE2 does 4 and the last loop does 1.
  if (n >= 8 && wideBlendsAvailable()) i = blendSolidWide(d, n, s);
#if defined(__SSE2__)
  const __m128i s16 = simd::widenLow(_mm_set1_epi32(static_cast<int>(s)));
  const __m128i k16 = _mm_set1_epi16(static_cast<short>(k));
  for (; i + 4 <= n; i += 4) {
    __m128i* at = reinterpret_cast<__m128i*>(d + i);
    const __m128i dst = _mm_loadu_si128(at);
    const __m128i low = _mm_add_epi16(s16, simd::byteMul(simd::widenLow(dst), k16));
    const __m128i high = _mm_add_epi16(s16, simd::byteMul(simd::widenHigh(dst), k16));
    _mm_storeu_si128(at, _mm_packus_epi16(low, high));
  }
#endif
  for (; i < n; ++i) d[i] = s + byteMul(d[i], k);
}

// The coverage byte of an area, as the coverage mask rounds it.
uint8_t coverageOf(float area) { return static_cast<uint8_t>(std::min(area, 1.f) * 255 + 0.5f); }

}  // namespace

// Prefetches each row of the part of box inside target through prefetchPixels, but only when that
// part holds at most MOST_PIXELS pixels (64 KiB at four bytes each). Empty or larger areas are
// left alone.
void prefetchBox(const QImage& target, const QRect& box) {
  // A quarter of a typical second-level cache.
  constexpr long long MOST_PIXELS = 16384;
  const QRect area = box.intersected(target.rect());
  if (area.isEmpty() || static_cast<long long>(area.width()) * area.height() > MOST_PIXELS) return;
  const uchar* bits = target.constBits();
  const qsizetype stride = target.bytesPerLine();
  for (int y = area.top(); y <= area.bottom(); ++y) prefetchPixels(bits + y * stride, area.left(), area.width());
}

// Sweeps the mask in row bands split by forRowBands among `threads`, blending `color` under
// `rule`. Without a clip, runs go to blendRun and varying coverage to blendCoverage. With a clip,
// both pass through it first, and it hands on the runs and per-pixel coverage that remain.
void blendSolid(CoverageMask& mask, Qt::FillRule rule, QRgb color, QImage& target, int threads, const ClipMask* clip) {
  // Taken once, before rows are shared: bits() may detach the image.
  uchar* bits = target.bits();
  const qsizetype stride = target.bytesPerLine();
  const int width = target.width();
  forRowBands(mask.box().height(), threads, mask.work(), [&](int begin, int end) {
    // Held by value: a pixel store could otherwise overwrite them, as far as the compiler knows,
    // and they would be read again for every run.
    const auto row = [bits, stride](int y, int x) { return reinterpret_cast<QRgb*>(bits + y * stride) + x; };
    const auto run = [row, color](int y, int x, int n, uint8_t c) { blendRun(row(y, x), n, color, c); };
    if (clip) {
      // Each band gets its own box-wide scratch row, so no two threads share it.
      std::vector<uint8_t> scratch(static_cast<size_t>(mask.box().width()));
      const auto pixels = [row, color](int y) {
        return [row, color, y](int x, int n, const uint8_t* cover) { blendCoverage(row(y, x), cover, n, color); };
      };
      mask.sweep(
          begin, end, rule,
          [&](int y, int x, int n, uint8_t c) {
            clip->clipRun(y, x, n, c, scratch.data(), [&](int x0, int n0, uint8_t c0) { run(y, x0, n0, c0); },
                          pixels(y));
          },
          [&](int y, int x, int n, const uint8_t* cover) { clip->clipPixels(y, x, n, cover, scratch.data(), pixels(y)); });
      return;
    }
    const auto blend = [row, color, width](int y, int x, int n, const uint8_t* cover) {
      // Fewer than four pixels end at the box's right side; where the surface goes on they are
      // blended as four, the others at coverage 0, which leaves them as they are.
      constexpr int GROUP = 4;
      // For example, on a surface 100 wide, two pixels at x = 95 are padded to four, but two at x
      // = 97 are not, since 97 + 4 passes 100.
      if (n < GROUP && x + GROUP <= width) {
        uint8_t group[GROUP] = {};
        std::copy_n(cover, n, group);
        blendCoverage(row(y, x), group, GROUP, color);
      } else {
        blendCoverage(row(y, x), cover, n, color);
      }
    };
    mask.sweep(begin, end, rule, run, blend);
  });
}

void blendRect(const QRectF& rect, QRgb color, QImage& target, int threads, const ClipMask* clip) {
  const QRectF r = rect.normalized().intersected(QRectF(clip ? clip->box() : target.rect()));
  if (r.isEmpty()) return;
  const int x0 = static_cast<int>(std::floor(r.left())), x1 = static_cast<int>(std::ceil(r.right()));
  const int y0 = static_cast<int>(std::floor(r.top())), y1 = static_cast<int>(std::ceil(r.bottom()));
  const int n = x1 - x0;
  const auto overlap = [](int i, double a, double b) {
    return static_cast<float>(std::min<double>(i + 1, b) - std::max<double>(i, a));
  };
  // Only the first and last columns can be covered in part.
  const float first = overlap(x0, r.left(), r.right()), last = overlap(x1 - 1, r.left(), r.right());
  // m0 and m1 bound the columns of whole coverage. Traced for r.left 2.25 and r.right 5.5: x0 = 2,
  // x1 = 6, n = 4, first 0.75 and last 0.5, so m0 = 1 and m1 = 3. Column 2 gets 0.75, columns 3
  // and 4 are whole, and column 5 gets 0.5.
  const int m0 = first < 1 ? 1 : 0, m1 = std::max(m0, last < 1 ? n - 1 : n);
  uchar* bits = target.bits();
  const qsizetype stride = target.bytesPerLine();
  forRowBands(y1 - y0, threads, static_cast<long long>(n) * (y1 - y0), [&](int begin, int end) {
    std::vector<uint8_t> scratch(clip ? static_cast<size_t>(n) : 0);
    for (int y = y0 + begin; y < y0 + end; ++y) {
      QRgb* d = reinterpret_cast<QRgb*>(bits + y * stride);
      const auto run = [&](int x, int count, uint8_t c) {
        if (clip)
          clip->clipRun(y, x, count, c, scratch.data(), [&](int at, int k, uint8_t ck) { blendRun(d + at, k, color, ck); },
                        [&](int at, int k, const uint8_t* cover) { blendCoverage(d + at, cover, k, color); });
        else
          blendRun(d + x, count, color, c);
      };
      // The row's own overlap scales every column's coverage, so the top and bottom rows blend
      // only in part.
      const float cy = overlap(y, r.top(), r.bottom());
      if (m0) run(x0, 1, coverageOf(first * cy));
      if (m1 > m0) run(x0 + m0, m1 - m0, coverageOf(cy));
      // n - 1 >= m0 keeps a rect one column wide from being blended twice, since there first and
      // last are the same column, already done through m0.
      if (m1 < n && n - 1 >= m0) run(x0 + n - 1, 1, coverageOf(last * cy));
    }
  });
}

// Blends each source pixel over d after scaling it by its own coverage byte; a coverage of 255
// takes the source as it is.
void blendPixelsCovered(QRgb* d, const QRgb* s, const uint8_t* cover, int n) {
  int i = 0;
#if defined(__SSE2__)
  // Transparent source pixels (coverage 0 makes them so) leave theirs as they are: groups of them
  // are passed over, the others blended whole.
  for (; i + 4 <= n; i += 4) {
    const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    uint32_t four;
    std::memcpy(&four, cover + i, 4);
    // The four coverage bytes are read as one word, and zero means none of the four is covered. A
    // source group that is all zero is passed over the same way.
    if (!four || _mm_movemask_epi8(_mm_cmpeq_epi32(src, _mm_setzero_si128())) == 0xffff) continue;
    __m128i kLow, kHigh;
    simd::spreadCoverage(four, kLow, kHigh);
    __m128i* at = reinterpret_cast<__m128i*>(d + i);
    const __m128i dst = _mm_loadu_si128(at);
    const __m128i low = simd::over(simd::byteMul(simd::widenLow(src), kLow), simd::widenLow(dst));
    const __m128i high = simd::over(simd::byteMul(simd::widenHigh(src), kHigh), simd::widenHigh(dst));
    _mm_storeu_si128(at, _mm_packus_epi16(low, high));
  }
#endif
  for (; i < n; ++i) {
    const QRgb p = cover[i] == 255 ? s[i] : byteMul(s[i], cover[i]);
    if (p) d[i] = p + byteMul(d[i], 255 - qAlpha(p));
  }
}

// The same blend with one coverage for all n pixels. blendPicture calls it with 255 for unclipped
// rows.
void blendPixelsCovered(QRgb* d, const QRgb* s, uint8_t c, int n) {
  if (c != 255) {
    // Rare: runs of one coverage that is not whole are short.
    for (int i = 0; i < n; ++i)
      if (const QRgb p = byteMul(s[i], c)) d[i] = p + byteMul(d[i], 255 - qAlpha(p));
    return;
  }
  int i = 0;
#if defined(__SSE2__)
  for (; i + 4 <= n; i += 4) {
    const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(src, _mm_setzero_si128())) == 0xffff) continue;
    __m128i* at = reinterpret_cast<__m128i*>(d + i);
    const __m128i dst = _mm_loadu_si128(at);
    const __m128i low = simd::over(simd::widenLow(src), simd::widenLow(dst));
    const __m128i high = simd::over(simd::widenHigh(src), simd::widenHigh(dst));
    _mm_storeu_si128(at, _mm_packus_epi16(low, high));
  }
#endif
  for (; i < n; ++i)
    if (const QRgb p = s[i]) d[i] = p + byteMul(d[i], 255 - qAlpha(p));
}

void blendPicture(QImage& target, QPoint at, const QImage& picture, const ClipMask* clip) {
  // at places the picture's top-left corner, and only the part inside the clip's box, or else the
  // surface, is blended.
  const QRect area = QRect(at, picture.size()).intersected(clip ? clip->box() : target.rect());
  if (area.isEmpty()) return;
  uchar* bits = target.bits();
  const qsizetype stride = target.bytesPerLine();
  for (int y = area.top(); y <= area.bottom(); ++y) {
    QRgb* d = reinterpret_cast<QRgb*>(bits + y * stride);
    // s is shifted back by at.x so it is indexed by target column: with at.x = 10, s[12] is
    // picture column 2.
    const QRgb* s = reinterpret_cast<const QRgb*>(picture.constScanLine(y - at.y())) - at.x();
    if (!clip) {
      blendPixelsCovered(d + area.left(), s + area.left(), uint8_t{255}, area.width());
      continue;
    }
    const ClipMask::Row& r = clip->row(y);
    const int from = std::max(area.left(), r.begin), to = std::min(area.right() + 1, r.end);
    // The clip row covers columns [begin, end), with its values indexed from r.left. Only where
    // that range meets the area is blended, each pixel at its clip value.
    if (from < to) blendPixelsCovered(d + from, s + from, r.values + (from - r.left), to - from);
  }
}

// Renders the fill alone into `pixels`, transparent where uncovered, and returns an image over
// that buffer without copying. `pixels` must therefore outlive the image and stay unchanged.
QImage solidTile(CoverageMask& mask, Qt::FillRule rule, QRgb color, std::vector<QRgb>& pixels) {
  const QRect box = mask.box();
  pixels.assign(static_cast<size_t>(box.width()) * box.height(), 0);
  const auto at = [&](int y, int x) {
    return pixels.data() + static_cast<size_t>(y - box.y()) * box.width() + (x - box.x());
  };
  // All rows are swept on this thread. Since the tile starts empty, runs store the colour scaled
  // by their coverage rather than blending it.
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
