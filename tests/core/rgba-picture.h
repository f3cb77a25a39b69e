// A W x H RGBA picture of one colour that tests draw on pixel by pixel.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/game/palette.h"

namespace tolva::test {

struct RgbaPicture {
  int W, H;
  std::vector<uint8_t> rgba;

  RgbaPicture(int w, int h, Rgb fill) : W(w), H(h), rgba(static_cast<size_t>(w) * h * 4) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) set(x, y, fill);
  }
  void set(int x, int y, Rgb c) {
    uint8_t* p = &rgba[(static_cast<size_t>(y) * W + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = 255;
  }
  // Every pixel whose centre lies within r of (cx, cy), wrapping in x; returns how many.
  int disk(double cx, double cy, double r, Rgb c) {
    int n = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const double dx = std::remainder(x + 0.5 - cx, W), dy = y + 0.5 - cy;
        if (dx * dx + dy * dy <= r * r) set(x, y, c), ++n;
      }
    return n;
  }
};

}  // namespace tolva::test
