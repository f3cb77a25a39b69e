// Blends eight pixels at a time with the 256-bit vectors of newer x86-64 processors (AVX2), used
// when the processor running us has them. The arithmetic is the four-pixel blends' own, lane for
// lane, so the pixels come out the same either way.
#pragma once

#include <cstdint>

namespace tolva::art {

// Whether the processor running us can take the blends below.
bool detectWideBlends();
inline bool wideBlendsAvailable() {
  static const bool available = detectWideBlends();
  return available;
}

// Source-over of premultiplied `color` through the coverages onto the pixels at d, as blendCoverage
// blends them, for the first multiple of eight of the n pixels; returns how many it blended.
// Call only when wideBlendsAvailable().
int blendCoverageWide(uint32_t* d, const uint8_t* cover, int n, uint32_t color);

// Premultiplied `s` blended source-over onto the first multiple of eight of the n pixels at d, as
// the solid runs of fills blend it; returns how many it blended. Call only when wideBlendsAvailable().
int blendSolidWide(uint32_t* d, int n, uint32_t s);

}  // namespace tolva::art
