// Where an overland map's terrain symbols stand and how they are drawn: mountains, trees, grass
// tufts and land-type symbols scattered on a jittered staggered lattice, tested against the
// terrain, and ordered top to bottom so that lower symbols overlap the ones above them.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "art/canvas.h"
#include "core/document/doc.h"

namespace tolva::render {

enum class SymbolKind { mountain, tree, tuft, landType };

struct Symbol {
  SymbolKind kind;
  double x, y;
  double size;        // in map pixels
  double seed;        // the drawing's own variation
  uint8_t landType;   // under the symbol; 0 without a land-type raster
};

// The symbols of `map` in the given style, sorted by ascending y (stably).
std::vector<Symbol> placeSymbols(const Map& map, std::string_view style);

// Draws `symbols` in their order onto the W x H layer `ctx`. On a wrapping map those within reach
// of the left or right edge are drawn a second time one map width across, so that they continue
// over the seam. The rows are split into `threads` bands drawn side by side (0: one per core for
// a map with many symbols); the pixels are the same for any split.
void drawSymbols(art::Canvas2D& ctx, const Map& map, const std::vector<Symbol>& symbols, std::string_view style,
                 int threads = 0);

}  // namespace tolva::render
