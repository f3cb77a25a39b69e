// A W x H byte raster with helpers to set up and read back pixels in tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/raster/raster.h"

namespace tolva::test {

struct Grid {
  int W, H;
  Raster px;
  Grid(int w, int h, uint8_t fill = 0) : W(w), H(h), px(static_cast<size_t>(w) * h, fill) {}
  uint8_t* data() { return px.data(); }
  uint8_t& at(int x, int y) { return px[static_cast<size_t>(y) * W + x]; }
  int count(uint8_t v) const { return static_cast<int>(std::count(px.begin(), px.end(), v)); }
  // Columns of row y holding v.
  std::vector<int> columns(int y, uint8_t v) {
    std::vector<int> xs;
    for (int x = 0; x < W; ++x)
      if (at(x, y) == v) xs.push_back(x);
    return xs;
  }
  // The bounding box of the pixels holding v, or nothing.
  MaybeRect bounds(uint8_t v) {
    MaybeRect r;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        if (at(x, y) == v) r = unionRect(r, Rect{double(x), double(y), x + 1.0, y + 1.0});
    return r;
  }
  void fillBox(int x0, int y0, int x1, int y1, uint8_t v) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) at(x, y) = v;
  }
};

}  // namespace tolva::test
