// How land types look on overland maps in the parchment, painted and atlas styles: the tint of
// each pixel, the symbol each land type scatters, and the tree shape its forests get. Land types
// are art only; the game export never sees them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "art/canvas.h"
#include "render/overland/overland-shade.h"
#include "render/rgb.h"

namespace tolva::render {

// One cell of the farmland patchwork: a grid turned by 0.45 radians, cells `cell` wide and 0.7 *
// cell tall.
struct Plot {
  double k;   // the plot's own value in [0, 1)
  bool edge;  // on the plot's border
};
Plot plot(double x, double y, double cell, double seed);

// Adjusts `out`, the colour of pixel (x, y) of class c and land type b, in place. v and f are the
// renderer's low and fine noise at the pixel, u its icon unit and seed the map seed as a signed
// 32-bit integer. Land type 0 and water, roads, settlements and points of interest keep their
// colour.
void biomeTint(ShadingStyle style, uint8_t b, uint8_t c, Rgb& out, int x, int y, double v, double f, double u,
               double seed);

// The symbol a land type scatters, indexed by land type; empty for none.
inline constexpr std::array<std::string_view, 11> BIOME_ICON{
    "", "", "dune", "mesa", "acacia", "tuft", "", "marsh", "cinder", "", ""};

// BIOME_ICON's entry for b, empty for an unknown land type.
inline std::string_view biomeIcon(uint8_t b) { return b < BIOME_ICON.size() ? BIOME_ICON[b] : std::string_view{}; }

// One land-type symbol ("dune", "mesa", "marsh", "acacia", "cinder"; anything else draws a tuft)
// of size s standing on (x, y).
void drawBiomeIcon(art::Canvas2D& ctx, std::string_view kind, double x, double y, double s, std::string_view style);

// The tree shape of a land type's forests: "conifer" for snow and tundra, "palm" for tropical,
// empty for the ordinary tree.
std::string_view treeVariant(uint8_t b);

}  // namespace tolva::render
