// Eight 16-bit coast distances at a time, for the distance passes and the comparisons made on them.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>

namespace tolva::render {

// The unsigned minimum of each pair of lanes, which SSE2 lacks: a - (a - b, held at 0).
inline __m128i minU16(__m128i a, __m128i b) { return _mm_sub_epi16(a, _mm_subs_epu16(a, b)); }

}  // namespace tolva::render
#endif
