// The road network: a spanning forest of near-neighbour links between settlements, each routed along
// the cheapest ground by A* over a coarse cost grid, plus a few loops.
#pragma once

#include <optional>
#include <vector>

#include "core/document/geometry.h"
#include "core/procgen/procgen-context.h"

namespace tolva {

// Ramer-Douglas-Peucker: drops points within `eps` of the line that replaces them; ends stay exact.
std::vector<Point> simplify(const std::vector<Point>& pts, double eps);

// The cheapest 8-connected route over a gw x gh grid of cells `g` pixels wide (infinite cost is
// impassable), from the exact point a to the exact point b, with the cell centres in between.
// Nothing when no route exists, also when a and b share a cell.
std::optional<std::vector<Point>> astar(const std::vector<float>& cost, int gw, int gh, int g, Point a, Point b,
                                        bool wrap, int W);

void buildRoads(WorldContext& ctx);

}  // namespace tolva
