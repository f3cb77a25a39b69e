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

// Every channel of p times k / 255, rounded; two channels per multiplication.
inline QRgb scalePixel(QRgb p, uint32_t k) {
  uint32_t rb = (p & 0xff00ff) * k + 0x800080;
  rb = ((rb + ((rb >> 8) & 0xff00ff)) >> 8) & 0xff00ff;
  uint32_t ag = ((p >> 8) & 0xff00ff) * k + 0x800080;
  ag = (ag + ((ag >> 8) & 0xff00ff)) & 0xff00ff00;
  return ag | rb;
}

// Every channel of p times k / 255 as Qt's raster engine rounds it when blending, so pixels
// blended here match pixels Qt blends.
inline QRgb byteMul(QRgb p, uint32_t k) {
  uint32_t rb = (p & 0xff00ff) * k;
  rb = ((rb + ((rb >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
  uint32_t ag = ((p >> 8) & 0xff00ff) * k;
  ag = (ag + ((ag >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
  return ag | rb;
}

// Copies `area` of the surface (inside it) to RGBA rows of `stride` bytes starting at `out`.
void readRgba(const QImage& surface, const QRect& area, uint8_t* out, int stride);
// Writes RGBA rows (`stride` bytes apart) over `area` of the surface (inside it).
void writeRgba(QImage& surface, const QRect& area, const uint8_t* in, int stride);

}  // namespace tolva::art
