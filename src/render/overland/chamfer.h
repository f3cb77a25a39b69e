// Distance fields over byte rasters: the 3-4 chamfer distance to the boundary between two groups
// of pixels, and a box-blurred 0/1 mask of one class.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "render/pixel-box.h"

namespace tolva::render {

// "Far": no boundary was reached.
inline constexpr uint16_t FAR_DISTANCE = 65535;

// Chamfer distance, in thirds of a pixel, from every pixel to the nearest pixel that has a
// 4-neighbour (inside the map, never across a wrap seam) of another group. `group` and `dist` are
// W x H. Without a window the whole map is computed. With one, only the window is rewritten, and
// its outer ring keeps its stored values except where it lies on the map's border: so a local
// update equals a full pass wherever the true distance is shorter than the window's margin.
void chamferDistance(const uint8_t* group, uint16_t* dist, int W, int H, std::optional<PixelBox> window = {});

// The 0/1 mask of `cls` in `raster`, blurred twice by a running box of radius r (horizontal then
// vertical), over window q: the work extends 2r beyond q (within the map), edge samples repeat at
// that extended border, and only q is written to `out` (W x H). Within q this equals a whole-map
// pass except near the map's border.
void blurMask(const uint8_t* raster, uint8_t cls, float* out, int W, int H, const PixelBox& q, int r);

}  // namespace tolva::render
