// The companion game's reading of a picture: per-pixel colour classes, region-border hint pixels,
// and the pooling of work pixels into game cells. Rule for rule what Tolva Map does.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/game/palette.h"
#include "core/raster/raster.h"

namespace tolva {

// A colour column of FEATURES indexed by any byte; ids outside the palette read as land.
template <Rgb Feature::*column>
constexpr std::array<Rgb, 256> colourByClass() {
  std::array<Rgb, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = FEATURE_BY_CLASS[static_cast<uint8_t>(c)].*column;
  return t;
}
inline constexpr auto CANONICAL_BY_CLASS = colourByClass<&Feature::rgb>();
inline constexpr auto PREVIEW_BY_CLASS = colourByClass<&Feature::preview>();

// Class id (T) of one colour; channels 0..255.
uint8_t classifyRGB(int r, int g, int b);
// Whether a colour reads as a region-border hint, whatever its class.
bool isBorderHint(int r, int g, int b);

// Pixel passes over `count` RGBA pixels (alpha ignored), one output byte per pixel.
void classifyPixels(const uint8_t* rgba, size_t count, uint8_t* out);
void borderHintPixels(const uint8_t* rgba, size_t count, uint8_t* out);

// Game cells, row-major with row 0 at the picture's top (the game's own raster is south-up).
struct PooledCells {
  int cw = 0, ch = 0;
  Raster cells;  // class per cell
  Raster hints;  // 1 per border-hint cell
};
// Pools k x k blocks of a workW x workH class raster into cells by the share thresholds of
// POOL_LAYERS (the last qualifying layer wins) and marks hint cells; `hint` may be null.
PooledCells poolBlocks(const uint8_t* cls, const uint8_t* hint, int workW, int workH, int k);

// The game's-eye look of a class raster: `preview` colours, the hint preview where `hints`
// (may be null) is set; 4 bytes per entry into `out`, alpha 255.
void renderClasses(const uint8_t* cls, const uint8_t* hints, size_t count, uint8_t* out);
// Every pixel replaced by the canonical colour of what it reads as; `out` may equal `rgba`.
void snapToCanonical(const uint8_t* rgba, size_t count, uint8_t* out);

}  // namespace tolva
