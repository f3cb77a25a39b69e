// Colours as the per-pixel shaders compute them: real-valued triples, mixed freely and only
// clamped and rounded when stored into a pixel buffer.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// An opaque RGBA pixel: channel() on each of r, g and b. The shaders store millions of these, so
// the SSE2 form does the three at once without a branch (maxpd yields its second operand for a
// NaN, which clamps NaN to 0 as channel() does).
inline void storePixel(uint8_t* out, const Rgb& c) {
#if defined(__SSE2__)
  const __m128d zero = _mm_setzero_pd(), top = _mm_set1_pd(255), round = _mm_set1_pd(6755399441055744.0);
  const auto toInts = [&](__m128d v) {
    v = _mm_min_pd(_mm_max_pd(v, zero), top);
    return _mm_cvttpd_epi32(_mm_sub_pd(_mm_add_pd(v, round), round));
  };
  const __m128i rg = toInts(_mm_set_pd(c.g, c.r)), ba = toInts(_mm_set_pd(255, c.b));
  const __m128i words = _mm_packs_epi32(_mm_unpacklo_epi64(rg, ba), _mm_setzero_si128());
  const int32_t rgba = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
  std::memcpy(out, &rgba, 4);
#else
  out[0] = channel(c.r);
  out[1] = channel(c.g);
  out[2] = channel(c.b);
  out[3] = 255;
#endif
}

}  // namespace tolva::render
