// Small overland maps for renderer tests, and a clock the test moves by hand.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "core/document/doc.h"
#include "core/procgen/noise.h"
#include "core/game/palette.h"
#include "render/raster-art.h"

namespace tolva::test {

// The returned clock captures this by pointer, so the ManualClock must outlive whatever holds the
// clock; raising now moves time for every holder at once.
struct ManualClock {
  // Tests step time by adding to now, for example a quiet period plus one, so the starting value
  // only needs to sit above zero.
  double now = 1000;
  render::Clock clock() {
    return [this] { return now; };
  }
};

// Every map comes out a flat world map with seed 4242, so the hash-based textures repeat from run
// to run; style passes through as a plain string, unchecked.
inline std::shared_ptr<Map> blankMap(int W, int H, uint8_t fill, std::string style = "parchment") {
  MapParams p;
  p.level = Level::World;
  p.mode = Mode::Flat;
  p.W = W;
  p.H = H;
  p.fill = fill;
  p.style = std::move(style);
  p.seed = 4242;
  return createMap(p);
}

// Continents, lakes, hills, forests and a threat zone from noise, with a border hint line.
inline std::shared_ptr<Map> variedMap(int W, int H, std::string style = "parchment") {
  auto m = blankMap(W, H, T::OCEAN, std::move(style));
  // The coarse field decides land against ocean and the finer field picks the features placed on
  // that land.
  const NoiseField shape = noiseField(W, H, 3, 4, 3, 4), detail = noiseField(W, H, 8, 12, 2, 4);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const double s = shape.at(x, y), d = detail.at(x, y);
      // Each later rule applies only while the pixel is still plain land, so order matters: forest
      // takes d below -0.3 first, leaving the threat zone only d from -0.3 to -0.15 in the lower
      // right quarter.
      uint8_t c = s > 0.05 ? T::LAND : T::OCEAN;
      if (c == T::LAND && d > 0.35) c = T::MOUNTAIN;
      if (c == T::LAND && d < -0.3) c = T::VEGETATION;
      if (c == T::LAND && s > 0.3 && d > 0.1 && d < 0.2) c = T::WATER;
      if (c == T::LAND && x > W / 2 && y > H / 2 && d < -0.15) c = T::THREAT;
      m->terrain[static_cast<size_t>(y) * W + x] = c;
      // The hint line is the single column x = W / 3 over every row, whatever terrain lies under
      // it.
      if (x == W / 3) m->hint[static_cast<size_t>(y) * W + x] = 1;
    }
  return m;
}

inline const uint8_t* pixelAt(const render::RasterArt& r, int x, int y) {
  // The index assumes four bytes per pixel in rows exactly map.W pixels wide; x and y must lie
  // inside the map.
  return r.img.data.data() + (static_cast<size_t>(y) * r.map.W + x) * 4;
}

inline std::array<int, 3> rgbAt(const render::RasterArt& r, int x, int y) {
  const uint8_t* p = pixelAt(r, x, y);
  return {p[0], p[1], p[2]};
}

}  // namespace tolva::test
