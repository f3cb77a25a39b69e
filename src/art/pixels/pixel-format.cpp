#include "art/pixels/pixel-format.h"

#include <algorithm>
#include <array>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/raster/parallel-rows.h"

namespace tolva::art {
namespace {

// Straight-alpha channels of premultiplied ones, [a][c], rounded half to even; 0 when a is 0.
using UnpremultiplyTable = std::array<std::array<uint8_t, 256>, 256>;

const UnpremultiplyTable& unpremultiplyTable() {
  static const UnpremultiplyTable table = [] {
    UnpremultiplyTable t{};
    for (int a = 1; a < 256; ++a)
      for (int c = 0; c < 256; ++c)
        t[a][c] = static_cast<uint8_t>(std::min(255.0, std::nearbyint(c * 255.0 / a)));
    return t;
  }();
  return table;
}

}  // namespace

namespace {

#if defined(__SSE2__)
// ARGB32 and RGBA bytes differ only in where red and blue sit: a swap both ways.
__m128i swapRedBlue(__m128i p) {
  const __m128i redBlue = _mm_set1_epi32(0x00ff00ff);
  const __m128i rb = _mm_and_si128(p, redBlue);
  return _mm_or_si128(_mm_andnot_si128(redBlue, p), _mm_or_si128(_mm_slli_epi32(rb, 16), _mm_srli_epi32(rb, 16)));
}

bool allOpaque(__m128i p) {
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xff000000u));
  return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(p, opaque), opaque)) == 0xffff;
}
#endif

// One premultiplied pixel as straight RGBA bytes.
void readPixel(QRgb p, const UnpremultiplyTable& table, uint8_t* out) {
  const auto& t = table[qAlpha(p)];
  out[0] = t[qRed(p)];
  out[1] = t[qGreen(p)];
  out[2] = t[qBlue(p)];
  out[3] = static_cast<uint8_t>(qAlpha(p));
}

void readRow(const QRgb* row, uint8_t* out, int n) {
  const auto& table = unpremultiplyTable();
  int x = 0;
#if defined(__SSE2__)
  // Opaque pixels, most of a finished picture, need no unpremultiplying.
  for (; x + 4 <= n; x += 4, out += 16) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
    if (allOpaque(p)) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), swapRedBlue(p));
      continue;
    }
    for (int k = 0; k < 4; ++k) readPixel(row[x + k], table, out + 4 * k);
  }
#endif
  for (; x < n; ++x, out += 4) readPixel(row[x], table, out);
}

}  // namespace

void readRgba(const QImage& surface, const QRect& area, uint8_t* out, int stride) {
  unpremultiplyTable();  // built once, before the bands share it
  forRowBands(area.height(), coreCount(), static_cast<long long>(area.width()) * area.height(), [&](int a, int b) {
    for (int y = a; y < b; ++y)
      readRow(reinterpret_cast<const QRgb*>(surface.constScanLine(area.top() + y)) + area.left(),
              out + static_cast<ptrdiff_t>(y) * stride, area.width());
  });
}

namespace {

QRgb premultiplied(const uint8_t* i) {
  const int a = i[3];
  // Opaque pixels, the common case of shaded maps, need no premultiplying.
  return a == 255 ? qRgba(i[0], i[1], i[2], 255)
                  : qRgba(premultiply(i[0], a), premultiply(i[1], a), premultiply(i[2], a), a);
}

void writeRow(QRgb* row, const uint8_t* in, int n) {
  int x = 0;
#if defined(__SSE2__)
  // Four opaque pixels at a time only swap red and blue.
  for (; x + 4 <= n; x += 4, in += 16) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    if (!allOpaque(p)) {
      for (int k = 0; k < 4; ++k) row[x + k] = premultiplied(in + 4 * k);
      continue;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), swapRedBlue(p));
  }
#endif
  for (; x < n; ++x, in += 4) row[x] = premultiplied(in);
}

}  // namespace

void writeRgba(QImage& surface, const QRect& area, const uint8_t* in, int stride) {
  const auto rows = [&](int a, int b) {
    for (int y = a; y < b; ++y)
      writeRow(reinterpret_cast<QRgb*>(surface.scanLine(area.top() + y)) + area.left(),
               in + static_cast<size_t>(y) * stride, area.width());
  };
  // scanLine detaches a shared image; do it once here, not from two threads at once.
  surface.scanLine(area.top());
  forRowBands(area.height(), coreCount(), static_cast<long long>(area.width()) * area.height(), rows);
}

}  // namespace tolva::art
