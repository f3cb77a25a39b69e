// The terrain symbols of overland maps in every style: trees, mountains and grass tufts. Each
// draws in map pixels on a context that already carries the view transform, relative to its
// position and its size s, and leaves the fill, stroke and line settings it used set.
#pragma once

#include <string_view>

#include "art/canvas.h"

namespace tolva::render {

// A tree whose trunk foot is (x, y); variant is "palm", "conifer" or empty for the ordinary tree.
// Palms look alike in every style; painted draws stacked conifers for every other variant.
void drawTree(art::Canvas2D& ctx, double x, double y, double s, std::string_view style, double seed,
              std::string_view variant = {});

// A mountain whose base line is centred on (x, y).
void drawMountain(art::Canvas2D& ctx, double x, double y, double s, std::string_view style, double seed);

// A grass tuft standing on (x, y).
void drawTuft(art::Canvas2D& ctx, double x, double y, double s, std::string_view style);

}  // namespace tolva::render
