#include "art/pixels/wide-blend.h"

#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TOLVA_WIDE_BLENDS 1
#include <immintrin.h>
#endif

namespace tolva::art {

#if defined(TOLVA_WIDE_BLENDS)

bool detectWideBlends() { return __builtin_cpu_supports("avx2"); }

namespace {

// Only these functions are built for AVX2, so nothing shared with the rest of the program (inline
// functions, templates) is ever compiled for it.
#define WIDE __attribute__((target("avx2"))) inline

// (t + (t >> 8)) >> 8 for t = x * k + 128, as scalePixel rounds.
WIDE __m256i scaled(__m256i x, __m256i k) {
  const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(x, k), _mm256_set1_epi16(0x80));
  return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

// (t + (t >> 8) + 128) >> 8 for t = x * k, as byteMul rounds.
WIDE __m256i byteMul(__m256i x, __m256i k) {
  const __m256i t = _mm256_mullo_epi16(x, k);
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), _mm256_set1_epi16(0x80)), 8);
}

// Widened premultiplied pixels s blended source-over onto widened pixels d.
WIDE __m256i over(__m256i s, __m256i d) {
  const __m256i alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xff), 0xff);
  return _mm256_add_epi16(s, byteMul(d, _mm256_sub_epi16(_mm256_set1_epi16(255), alpha)));
}

}  // namespace

__attribute__((target("avx2"))) int blendCoverageWide(uint32_t* d, const uint8_t* cover, int n, uint32_t color) {
  const __m256i zero = _mm256_setzero_si256();
  // Each 128-bit half widens on its own: the low halves hold pixels 0-1 and 4-5, the high 2-3 and 6-7.
  const __m256i c16 = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(color)), zero);
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t eight;
    std::memcpy(&eight, cover + i, 8);
    if (!eight) continue;
    // Each coverage over its pixel's four channels: pixels 0-3 in the low half, 4-7 in the high.
    __m128i c = _mm_cvtsi64_si128(static_cast<long long>(eight));
    c = _mm_unpacklo_epi8(c, c);
    const __m256i k = _mm256_set_m128i(_mm_unpackhi_epi16(c, c), _mm_unpacklo_epi16(c, c));
    __m256i* at = reinterpret_cast<__m256i*>(d + i);
    const __m256i dst = _mm256_loadu_si256(at);
    const __m256i low = over(scaled(c16, _mm256_unpacklo_epi8(k, zero)), _mm256_unpacklo_epi8(dst, zero));
    const __m256i high = over(scaled(c16, _mm256_unpackhi_epi8(k, zero)), _mm256_unpackhi_epi8(dst, zero));
    _mm256_storeu_si256(at, _mm256_packus_epi16(low, high));
  }
  return i;
}

__attribute__((target("avx2"))) int blendSolidWide(uint32_t* d, int n, uint32_t s) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i s16 = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(s)), zero);
  const __m256i keep = _mm256_set1_epi16(static_cast<short>(255 - (s >> 24)));
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    __m256i* at = reinterpret_cast<__m256i*>(d + i);
    const __m256i dst = _mm256_loadu_si256(at);
    const __m256i low = _mm256_add_epi16(s16, byteMul(_mm256_unpacklo_epi8(dst, zero), keep));
    const __m256i high = _mm256_add_epi16(s16, byteMul(_mm256_unpackhi_epi8(dst, zero), keep));
    _mm256_storeu_si256(at, _mm256_packus_epi16(low, high));
  }
  return i;
}

#undef WIDE

#else

bool detectWideBlends() { return false; }
int blendCoverageWide(uint32_t*, const uint8_t*, int, uint32_t) { return 0; }
int blendSolidWide(uint32_t*, int, uint32_t) { return 0; }

#endif

}  // namespace tolva::art
