// Room for generated labels: each goes where it was meant to, or as near as it fits, so that no two
// labels overlap and none covers a place name, a settlement or the decorations' usual corners.
#pragma once

#include <cstddef>
#include <functional>

#include "core/document/doc.h"

namespace tolva {

// Places the map's labels from index `first` on, in order, around those before it: each takes its
// own spot if that is clear, else the nearest clear spot around it, else the same at a smaller
// size; a label is left out only when nothing fits. On a map that does not wrap a label stays
// inside the frame; on a planet it keeps clear of the seam where a spot near its own allows. Every
// label goes where `allowed` (when given) accepts it. Draws no randomness:
// the same map places the same way.
void placeLabels(Map& map, size_t first = 0, const std::function<bool(const Label&)>& allowed = {});

}  // namespace tolva
