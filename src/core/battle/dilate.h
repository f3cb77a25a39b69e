// Square growth of a 0/1 mask, the shape walls take around floors.
#pragma once

#include "core/document/doc.h"

namespace tolva {

// A new W x H 0/1 raster: 1 wherever some set pixel of `mask` lies within r pixels in both x and y
// (a square of side 2r + 1 around every set pixel, clipped at the edges, which do not wrap).
Raster dilate(const Raster& mask, int W, int H, int r);

}  // namespace tolva
