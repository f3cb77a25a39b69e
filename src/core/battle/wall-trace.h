// Blocked pixels as outlines: each region of solid pixels of a blocking raster traced along its
// pixel corners into closed loops (outer boundaries and holes), then simplified so that a straight
// run of corners becomes one segment. A virtual tabletop reads these as its walls.
#pragma once

#include <cstdint>
#include <vector>

#include "core/document/geometry.h"

namespace tolva {

// A closed loop of points on pixel corners, in map pixels, without repeating its first point.
using Outline = std::vector<Point>;

// Outlines of the pixels of `mask` (W x H) that are exactly 1; outside the map is open. Outer
// boundaries run counter-clockwise on screen, holes clockwise; loops under 3 points after
// simplification (a single pixel, a line one pixel wide) are left out.
std::vector<Outline> traceWalls(const uint8_t* mask, int W, int H, double epsilon = 1.2);

// A closed loop with every corner dropped that lies within `eps` of the simplified line, split at
// the point farthest from the first so that both halves are simplified as open lines.
Outline simplifyLoop(const Outline& loop, double eps);

}  // namespace tolva
