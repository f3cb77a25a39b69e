// Closed shapes for the overlays drawn over the map (selection, tool previews), each added to the
// current path as a subpath of its own, so nothing joins it to an earlier point.
#pragma once

#include <numbers>

#include "art/canvas.h"

namespace tolva::ui {

inline void addEllipse(art::Canvas2D& ctx, double cx, double cy, double rx, double ry) {
  ctx.moveTo(cx + rx, cy);
  ctx.ellipse(cx, cy, rx, ry, 0, 0, 2 * std::numbers::pi);
}

inline void addCircle(art::Canvas2D& ctx, double cx, double cy, double r) { addEllipse(ctx, cx, cy, r, r); }

}  // namespace tolva::ui
