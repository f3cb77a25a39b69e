#include "art/pixels/pixel-format.h"

#include <algorithm>
#include <array>
#include <cmath>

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

void writeRgba(QImage& surface, const QRect& area, const uint8_t* in, int stride) {
  const auto rows = [&](int a, int b) {
    for (int y = a; y < b; ++y) {
      QRgb* row = reinterpret_cast<QRgb*>(surface.scanLine(area.top() + y)) + area.left();
      const uint8_t* i = in + static_cast<size_t>(y) * stride;
      for (int x = 0; x < area.width(); ++x, i += 4) {
        const int a = i[3];
        // Opaque pixels, the common case of shaded maps, need no premultiplying.
        row[x] = a == 255 ? qRgba(i[0], i[1], i[2], 255)
                          : qRgba(premultiply(i[0], a), premultiply(i[1], a), premultiply(i[2], a), a);
      }
    }
  };
  // scanLine detaches a shared image; do it once here, not from two threads at once.
  surface.scanLine(area.top());
  forRowBands(area.height(), coreCount(), static_cast<long long>(area.width()) * area.height(), rows);
}

}  // namespace tolva::art
