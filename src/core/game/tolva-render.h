// The canonical export image: a world map flattened into exactly the picture the companion game
// reads, hard-edged and in canonical colours only, with rivers, roads, points of interest and
// cities burnt in. One image feeds the PNG export, the on-screen canonical views and the check.
#pragma once

#include <cstdint>
#include <vector>

#include "core/document/doc.h"
#include "core/raster/raster.h"

namespace tolva {

// Classifying `rgba` pixel by pixel gives `cls`; `hint` is 1 exactly where the hint colour was written.
struct TolvaImage {
  Raster cls, hint;
  std::vector<uint8_t> rgba;  // 4 bytes per pixel, alpha 255
  int W = 0, H = 0;
};

// The canonical image of a world map at outW x outH; 0 stands for the map's own width or height.
TolvaImage tolvaRender(const Map& map, int outW = 0, int outH = 0);
// The same into `img`, reusing its buffers: the canonical layer and the check rebuild the image
// after every pause in editing, and fresh pages for a 4096-wide image cost more than painting it.
void tolvaRender(const Map& map, TolvaImage& img, int outW = 0, int outH = 0);

}  // namespace tolva
