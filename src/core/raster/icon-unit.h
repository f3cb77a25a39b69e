// The scale of overland symbols, settlement marks and lettering, in map pixels: symbols grow at
// deeper levels so that diving in reads as getting closer.
#pragma once

#include <algorithm>

#include "core/document/catalog.h"
#include "core/document/doc.h"

namespace tolva {

inline double iconUnit(const Map& map) { return std::max(0.75, map.W / 2048.0) * levelIconScale(toString(map.level)); }

}  // namespace tolva
