// Rivers, roads, town streets and town walls over an overland map, in the map's style.
#pragma once

#include <string_view>
#include <vector>

#include "art/canvas.h"
#include "core/document/doc.h"

namespace tolva::render {

// Adds a polyline smoothed through the midpoints of its segments; it passes through both ends.
void smoothPath(art::Canvas2D& ctx, const std::vector<Point>& pts);

// One path; u is the map's icon unit, names whether a path's name is lettered along it.
void drawPath(art::Canvas2D& ctx, const Path& p, std::string_view style, double u, bool names);

// The path's name along its middle, turned so it never stands upside down.
void drawPathName(art::Canvas2D& ctx, const Path& p, std::string_view style, double u);

// A town street or wall: straight segments, a wall with towers and gate towers.
void drawTownPath(art::Canvas2D& ctx, const Path& p, std::string_view style);

}  // namespace tolva::render
