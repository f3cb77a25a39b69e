// Conversions between premultiplied ARGB32 surfaces and straight-alpha RGBA bytes.
#pragma once

#include <QImage>
#include <QRect>
#include <cstdint>

namespace tolva::art {

// round(c * a / 255): the premultiplied channel (never a tie, so any rounding rule agrees).
inline uint8_t premultiply(int c, int a) {
  const int t = c * a + 128;
  return static_cast<uint8_t>((t + (t >> 8)) >> 8);
}

// Copies `area` of the surface (inside it) to RGBA rows of `stride` bytes starting at `out`.
void readRgba(const QImage& surface, const QRect& area, uint8_t* out, int stride);
// Writes RGBA rows (`stride` bytes apart) over `area` of the surface (inside it).
void writeRgba(QImage& surface, const QRect& area, const uint8_t* in, int stride);

}  // namespace tolva::art
