// The Universal VTT document (.dd2vtt) of a battle map: its walls as closed outlines, its doors and
// windows as portals, its lights and its picture, in grid squares, as virtual tabletops import it.
#pragma once

#include <cstdint>
#include <string>

#include "core/battle/composite.h"
#include "core/document/doc.h"

namespace tolva {

// 1 where light, sight and movement are blocked: walls, with a gap cut at every door and window,
// and (when `closedDoorsBlock`) each closed door sealed into the wall stubs beside it.
Raster blockerMask(const Map& map, const Composite& composite, bool closedDoorsBlock = true);

struct UvttOptions {
  bool walls = true, doors = true, lights = true;
  bool night = false;  // a dark ambient light; the picture itself stays lit
};

// The document for `map` with `imageBase64` as its picture. Throws Error for a map that is not a
// battle map or has no grid size.
Json buildUvtt(const Map& map, const Composite& composite, const std::string& imageBase64, const UvttOptions& options = {});

}  // namespace tolva
