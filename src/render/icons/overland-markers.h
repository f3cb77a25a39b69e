// The marks an overland map's overlay places: settlement markers by tier, point-of-interest icons,
// the overland stamps and the compass rose. Each draws in map pixels at (x, y) with size s on a
// context that already carries the view transform, and leaves its fill, stroke and line settings
// set (the compass restores them).
#pragma once

#include <string_view>

#include "art/canvas.h"

namespace tolva::render {

// A settlement marker centred on (x, y); tier is hamlet, town, city or capital.
void drawCity(art::Canvas2D& ctx, double x, double y, double s, std::string_view tier, std::string_view style);
// A point-of-interest icon centred on (x, y); an unknown icon draws the landmark star.
void drawPoi(art::Canvas2D& ctx, double x, double y, double s, std::string_view icon, std::string_view style);
// An overland stamp of the given kind; an unknown kind draws a plain disc.
void drawOverlandStamp(art::Canvas2D& ctx, std::string_view kind, double x, double y, double s,
                       std::string_view style, double seed = 1);
// An eight-point compass rose of diameter s, north up.
void drawCompass(art::Canvas2D& ctx, double x, double y, double s, std::string_view style);

}  // namespace tolva::render
