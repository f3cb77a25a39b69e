// The frames of a map's detail maps with their names, drawn the same way over the window's map and
// over its art PNG, so that a picture shows them as the window does.
#pragma once

#include <string>
#include <vector>

#include "art/canvas.h"
#include "core/document/doc.h"

namespace tolva::render {

// "Region: Harrow region": the child's level and name, as its frame is titled.
std::string frameTitle(const Map& child);

// The x offsets at which a child's frame is drawn over its parent: in place, and also one map
// width to the west when the frame runs past a planet's east edge.
std::vector<double> frameOffsets(const Map& parent, const Frame& f);

// One frame's outline and title, at a context translated to the frame's top-left corner. `zoom` is
// output pixels per parent pixel: lines and lettering keep one size on the output at any zoom, and
// the title shows only on a frame over 40 output pixels wide.
void drawFrameOutline(art::Canvas2D& ctx, const Frame& f, const std::string& title, double zoom);

// Every detail map's frame and title over `map`, in its pixels at the context's current transform.
void drawDetailFrames(art::Canvas2D& ctx, const Project& project, const Map& map, double zoom);

}  // namespace tolva::render
