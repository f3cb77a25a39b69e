// Colours as the per-pixel shaders compute them: real-valued triples, mixed freely and only
// clamped and rounded when stored into a pixel buffer.
#pragma once

#include <algorithm>
#include <cstdint>

namespace tolva::render {

struct Rgb {
  double r, g, b;
};

inline double mix(double a, double b, double t) { return a + (b - a) * t; }
inline double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
inline Rgb lerp3(const Rgb& a, const Rgb& b, double t) { return {mix(a.r, b.r, t), mix(a.g, b.g, t), mix(a.b, b.b, t)}; }
inline Rgb mul(const Rgb& c, double k) { return {c.r * k, c.g * k, c.b * k}; }

// Clamped to 0..255 and rounded to the nearest integer, ties to even: adding and removing 1.5 * 2^52
// rounds in the default rounding mode, which is ties-to-even.
inline uint8_t channel(double v) {
  constexpr double ROUND = 6755399441055744.0;
  v = v > 0 ? (v < 255 ? v : 255) : 0;
  return static_cast<uint8_t>((v + ROUND) - ROUND);
}

// An opaque RGBA pixel.
inline void storePixel(uint8_t* out, const Rgb& c) {
  out[0] = channel(c.r);
  out[1] = channel(c.g);
  out[2] = channel(c.b);
  out[3] = 255;
}

}  // namespace tolva::render
