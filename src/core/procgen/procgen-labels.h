// Geographic lettering for a generated world: a region name on each large landmass and a few sea names
// far out on open water.
#pragma once

#include "core/document/doc.h"
#include "core/procgen/noise.h"

namespace tolva {

// Adds up to six region labels and three sea labels, drawing their names from `rng`.
void labelGeography(Map& map, Mulberry32& rng, bool wrap);

}  // namespace tolva
