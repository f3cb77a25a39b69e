// Land types by climate: snow and tundra towards the poles, deserts and badlands in the dry belts,
// savanna, jungle and swamp by moisture, farmland around settlements and a few volcanic fields.
// Art only: the terrain classes the game reads stay as they are.
#pragma once

#include "core/procgen/procgen-context.h"

namespace tolva {

// Fills the map's land-type raster from the context's elevation and moisture fields and sea level,
// drawing from its random source for the volcanic fields.
void assignBiomes(WorldContext& ctx);

}  // namespace tolva
