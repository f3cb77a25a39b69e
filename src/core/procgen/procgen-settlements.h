// Where the people live: settlements on coasts and rivers, away from the poles and evenly spaced,
// ranked into tiers; and points of interest scattered over the land.
#pragma once

#include "core/procgen/procgen-context.h"

namespace tolva {

// The tier of rank i among n chosen settlements (0 is the best site).
std::string_view settlementTier(int i, int n);

void placeSettlements(WorldContext& ctx);
void placePois(WorldContext& ctx);

}  // namespace tolva
