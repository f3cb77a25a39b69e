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

#if defined(__SSE2__)
namespace detail {
// channel() on two values at once, as 32-bit integers in the low half (maxpd yields its second
// operand for a NaN, which clamps NaN to 0 as channel() does).
inline __m128i channels(__m128d v) {
  const __m128d round = _mm_set1_pd(6755399441055744.0);
  v = _mm_min_pd(_mm_max_pd(v, _mm_setzero_pd()), _mm_set1_pd(255));
  return _mm_cvttpd_epi32(_mm_sub_pd(_mm_add_pd(v, round), round));
}
}  // namespace detail
#endif

// An opaque RGBA pixel: channel() on each of r, g and b. The shaders store millions of these, so
// the SSE2 form does the three at once without a branch.
inline void storePixel(uint8_t* out, const Rgb& c) {
#if defined(__SSE2__)
  const __m128i rg = detail::channels(_mm_set_pd(c.g, c.r)), ba = detail::channels(_mm_set_pd(255, c.b));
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

// storePixel() for n pixels whose channels lie in separate arrays, four at a time.
inline void storePixels(uint8_t* out, const double* r, const double* g, const double* b, int n) {
  int k = 0;
#if defined(__SSE2__)
  const auto four = [](const double* c) {
    return _mm_unpacklo_epi64(detail::channels(_mm_loadu_pd(c)), detail::channels(_mm_loadu_pd(c + 2)));
  };
  for (; k + 4 <= n; k += 4) {
    const __m128i rg = _mm_packs_epi32(four(r + k), four(g + k));            // r0..r3 g0..g3
    const __m128i ba = _mm_packs_epi32(four(b + k), _mm_set1_epi32(255));    // b0..b3 a0..a3
    const __m128i rb = _mm_unpacklo_epi16(rg, ba), ga = _mm_unpackhi_epi16(rg, ba);  // r0 b0 r1 b1.., g0 a0..
    const __m128i lo = _mm_unpacklo_epi16(rb, ga), hi = _mm_unpackhi_epi16(rb, ga);  // r0 g0 b0 a0 r1..
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * k), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; k < n; ++k) storePixel(out + 4 * k, {r[k], g[k], b[k]});
}

}  // namespace tolva::render
