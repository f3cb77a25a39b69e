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

void readRgba(const QImage& surface, const QRect& area, uint8_t* out, int stride) {
  const auto& table = unpremultiplyTable();
  for (int y = area.top(); y <= area.bottom(); ++y, out += stride) {
    const QRgb* row = reinterpret_cast<const QRgb*>(surface.constScanLine(y)) + area.left();
    uint8_t* o = out;
    for (int x = 0; x < area.width(); ++x, o += 4) {
      const QRgb p = row[x];
      const auto& t = table[qAlpha(p)];
      o[0] = t[qRed(p)];
      o[1] = t[qGreen(p)];
      o[2] = t[qBlue(p)];
      o[3] = static_cast<uint8_t>(qAlpha(p));
    }
  }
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
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xff000000u)), redBlue = _mm_set1_epi32(0x00ff00ff);
  for (; x + 4 <= n; x += 4, in += 16) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(p, opaque), opaque)) != 0xffff) {
      for (int k = 0; k < 4; ++k) row[x + k] = premultiplied(in + 4 * k);
      continue;
    }
    const __m128i rb = _mm_and_si128(p, redBlue);
    const __m128i swapped = _mm_or_si128(_mm_slli_epi32(rb, 16), _mm_srli_epi32(rb, 16));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_or_si128(_mm_andnot_si128(redBlue, p), swapped));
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
