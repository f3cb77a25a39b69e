// Natural dressing for outdoor battle maps: trees, bushes and boulders scattered over grass and rock.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "core/document/doc.h"
#include "core/procgen/noise.h"

namespace tolva {

// The overland terrain class under a battle-map point, when the map has an overland parent.
using ClassAt = std::function<std::optional<uint8_t>(double x, double y)>;

// Appends stamps at jittered lattice points 1.3 squares apart: forest (class vegetation) on grass is
// mostly trees, plain grass gets an occasional bush or tree, rough rock some boulders; walls, water,
// rooms and every other floor stay clear. Draws from `rng` in a fixed order, so a seeded one repeats.
void scatterBattleDressing(Map& map, const Rng& rng, const ClassAt& classAt = {});

}  // namespace tolva
