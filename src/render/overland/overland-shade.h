// The per-pixel colours of the overland styles parchment, painted and atlas: a base colour by
// style, then the passes every style shares (land types, the threat-zone outline, the
// region-border hint stripes).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/document/doc.h"
#include "core/game/palette.h"
#include "core/procgen/noise.h"
#include "render/pixel-box.h"

namespace tolva::render {

enum class ShadingStyle { parchment, painted, atlas };

// The style a map is shaded in: its own when it is one of these, else parchment.
ShadingStyle shadingStyle(std::string_view style);
// The id of the style a map is drawn in, by the same rule.
std::string_view shownStyle(std::string_view style);

// What the shading reads besides the map: the coast distance in thirds of a pixel and the two
// noise fields, all W x H.
struct ShadeInputs {
  const Map& map;
  const uint16_t* dist;
  const NoiseField& low;
  const NoiseField& fine;
};

// How far from the coast a style's colours still change, by kind of terrain, in thirds of a pixel
// as distances are stored: distances at and beyond it all give the same colour.
struct DistancesRead {
  uint16_t ocean, water, land;
  uint16_t of(uint8_t c) const { return c == T::OCEAN ? ocean : c == T::WATER ? water : land; }
};
DistancesRead distancesRead(ShadingStyle style);

// Writes the pixels of `boxes` into `rgba` (W x H x 4, alpha 255), splitting their rows between
// threads when there are many pixels.
void shadeOverland(ShadingStyle style, const ShadeInputs& in, uint8_t* rgba, const std::vector<PixelBox>& boxes);

}  // namespace tolva::render
