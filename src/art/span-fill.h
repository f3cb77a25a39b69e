// Source-over blending straight onto a surface, rounded as Qt's raster engine rounds it: a solid
// colour through a coverage mask, and pictures at whole-pixel positions. Where a clip or another
// composite operation applies, the mask is made into a tile for Qt to composite instead.
#pragma once

#include <QImage>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "art/clip-mask.h"
#include "art/coverage-mask.h"
#include "art/pixels/pixel-format.h"
#include "art/pixels/wide-blend.h"

namespace tolva::art {

#if defined(__SSE2__)
// Four pixels at a time, each channel in a 16-bit lane, with the same roundings as scalePixel and
// byteMul: every intermediate stays below 65536.
namespace simd {

inline __m128i widenLow(__m128i v) { return _mm_unpacklo_epi8(v, _mm_setzero_si128()); }
inline __m128i widenHigh(__m128i v) { return _mm_unpackhi_epi8(v, _mm_setzero_si128()); }

// (t + (t >> 8)) >> 8 for t = x * k + 128, as scalePixel rounds.
inline __m128i scaled(__m128i x, __m128i k) {
  const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, k), _mm_set1_epi16(0x80));
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// (t + (t >> 8) + 128) >> 8 for t = x * k, as byteMul rounds.
inline __m128i byteMul(__m128i x, __m128i k) {
  const __m128i t = _mm_mullo_epi16(x, k);
  return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), _mm_set1_epi16(0x80)), 8);
}

// Two widened premultiplied pixels s blended source-over onto two widened pixels d.
inline __m128i over(__m128i s, __m128i d) {
  const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xff), 0xff);
  return _mm_add_epi16(s, byteMul(d, _mm_sub_epi16(_mm_set1_epi16(255), alpha)));
}

// Each of four coverage bytes repeated over its pixel's four channels, widened: pixels 0-1, 2-3.
inline void spreadCoverage(uint32_t four, __m128i& low, __m128i& high) {
  __m128i c = _mm_cvtsi32_si128(static_cast<int>(four));
  c = _mm_unpacklo_epi8(c, c);
  c = _mm_unpacklo_epi16(c, c);
  low = widenLow(c);
  high = widenHigh(c);
}

}  // namespace simd
#endif

// Blends `color` (premultiplied) source-over onto n pixels at d, through their coverages.
inline void blendCoverage(QRgb* d, const uint8_t* cover, int n, QRgb color) {
  int i = n >= 8 && wideBlendsAvailable() ? blendCoverageWide(d, cover, n, color) : 0;
#if defined(__SSE2__)
  // A pixel of coverage 0 comes out unchanged (scaled by 255), so groups are blended whole.
  const __m128i c16 = simd::widenLow(_mm_set1_epi32(static_cast<int>(color)));
  for (; i + 4 <= n; i += 4) {
    uint32_t four;
    std::memcpy(&four, cover + i, 4);
    if (!four) continue;
    __m128i kLow, kHigh;
    simd::spreadCoverage(four, kLow, kHigh);
    __m128i* at = reinterpret_cast<__m128i*>(d + i);
    const __m128i dst = _mm_loadu_si128(at);
    const __m128i low = simd::over(simd::scaled(c16, kLow), simd::widenLow(dst));
    const __m128i high = simd::over(simd::scaled(c16, kHigh), simd::widenHigh(dst));
    _mm_storeu_si128(at, _mm_packus_epi16(low, high));
  }
#endif
  for (; i < n; ++i) {
    if (!cover[i]) continue;
    const QRgb s = cover[i] == 255 ? color : scalePixel(color, cover[i]);
    d[i] = s + byteMul(d[i], 255 - qAlpha(s));
  }
}

// Asks for n > 0 pixels from x of a row of 32-bit pixels to be brought into the cache.
inline void prefetchPixels(const uchar* row, int x, int n) {
#if defined(__SSE2__)
  constexpr uintptr_t LINE = 64;
  const uintptr_t last = reinterpret_cast<uintptr_t>(row + 4 * (x + n - 1));
  for (uintptr_t at = reinterpret_cast<uintptr_t>(row + 4 * x) & ~(LINE - 1); at <= last; at += LINE)
    _mm_prefetch(reinterpret_cast<const char*>(at), _MM_HINT_T0);
#else
  (void)row, (void)x, (void)n;
#endif
}

// Asks for n pixels from (x, y) of `target` to be brought into the cache; rows outside are skipped.
inline void prefetchRow(const QImage& target, int y, int x, int n) {
  if (y < 0 || y >= target.height() || n <= 0) return;
  prefetchPixels(target.constBits() + y * target.bytesPerLine(), x, n);
}

// Asks for the pixels of a small box of `target` to be brought into the cache, so that reading them
// overlaps the work before the blend (rasterizing the shape) instead of stalling it row by row.
// Boxes too large to stay cached until then are left alone.
void prefetchBox(const QImage& target, const QRect& box);

// Blends `color` (premultiplied) source-over onto `target` through the mask, sweeping it, and
// through `clip` when there is one; large masks share their rows among `threads` threads.
void blendSolid(CoverageMask& mask, Qt::FillRule rule, QRgb color, QImage& target, int threads,
                const ClipMask* clip = nullptr);

// Blends `color` (premultiplied) source-over onto an axis-aligned rectangle of `target`, each pixel
// by the area of it the rectangle covers, as the mask would, and through `clip` when there is one;
// large rectangles share their rows among `threads` threads.
void blendRect(const QRectF& rect, QRgb color, QImage& target, int threads, const ClipMask* clip = nullptr);

// Blends the premultiplied pixels s[0..n) source-over onto d, each scaled first by its coverage
// cover[i] (rounded as Qt scales a picture by a coverage), or all by one coverage c.
void blendPixelsCovered(QRgb* d, const QRgb* s, const uint8_t* cover, int n);
void blendPixelsCovered(QRgb* d, const QRgb* s, uint8_t c, int n);

// The mask's box as a tile of `color` times coverage, sweeping the mask. The tile uses `pixels`
// as its memory, so it is valid while they are unchanged.
QImage solidTile(CoverageMask& mask, Qt::FillRule rule, QRgb color, std::vector<QRgb>& pixels);

// Blends a premultiplied picture source-over onto `target` with its pixel (0, 0) at `at`, through
// `clip` when there is one; what falls outside the target is skipped.
void blendPicture(QImage& target, QPoint at, const QImage& picture, const ClipMask* clip = nullptr);

}  // namespace tolva::art
