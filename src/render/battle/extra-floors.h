// The extended floors (fantasy dungeon and town floors, sci-fi decks) and wall types, built the way
// panel shaders layer a surface: a per-tile base colour, bevelled seams, then wear and grime that
// gather near the seams; and the basic floors and walls as a starship deck.
#pragma once

#include <optional>

#include "render/battle/battle-floors.h"

namespace tolva::render {

// Materials 14-25; nothing for any other id, which keeps its basic colour.
std::optional<Rgb> extMaterial(int m, const Texel& t);

// Wall types 4-7 (bulkhead, lab panel, industrial, earthen rock); nothing for any other value.
std::optional<Rgb> extWall(int wl, const Texel& t, bool edge);

// The basic materials 0-13 as a starship deck, for the sci-fi style; magenta for any other id.
Rgb scifiMaterial(int m, const Texel& t);

// Wall types 1-3, and any value extWall does not cover, in the sci-fi style: glowing edges.
Rgb scifiWall(const Texel& t, bool edge);

}  // namespace tolva::render
