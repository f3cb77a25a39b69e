// Land types seen through the whole shading of the overland renderer.
#include <gtest/gtest.h>

#include <array>

#include "core/document/catalog.h"
#include "render/overland/overland-art.h"
#include "render/render-fixture.h"

namespace tolva::render {
namespace {

using test::blankMap;
using test::ManualClock;
using test::rgbAt;

using Rgb3 = std::array<int, 3>;

// Land on the left, a lake on the right, all of one land type.
std::shared_ptr<Map> landAndLake(const char* style, uint8_t landType) {
  auto m = blankMap(96, 48, T::LAND, style);
  for (int y = 0; y < m->H; ++y)
    for (int x = 64; x < m->W; ++x) m->terrain[static_cast<size_t>(y) * m->W + x] = T::WATER;
  m->biome = Raster(m->terrain.size(), landType);
  return m;
}

TEST(LandTypeShading, AtlasDesertReplacesTheLandColourAndLeavesTheLake) {
  ManualClock clock;
  auto desertMap = landAndLake("atlas", B::DESERT), plainMap = landAndLake("atlas", B::AUTO);
  OverlandArt desert(*desertMap, clock.clock()), plain(*plainMap, clock.clock());
  desert.update();
  plain.update();
  EXPECT_EQ(rgbAt(desert, 10, 10), (Rgb3{246, 228, 184}));
  EXPECT_NE(rgbAt(plain, 10, 10), rgbAt(desert, 10, 10));
  for (int x = 64; x < 96; x += 3) EXPECT_EQ(rgbAt(desert, x, 20), rgbAt(plain, x, 20)) << x;  // the lake is not tinted
}

TEST(LandTypeShading, PaintedTundraShowsSnowPatchesWhereTheFineNoiseIsHigh) {
  ManualClock clock;
  auto map = landAndLake("painted", B::TUNDRA);
  OverlandArt tundra(*map, clock.clock());
  tundra.update();
  int patches = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 56; ++x)
      if (tundra.fine.at(x, y) > 0.2) {
        EXPECT_EQ(rgbAt(tundra, x, y), (Rgb3{230, 234, 236})) << x << "," << y;
        ++patches;
      }
  EXPECT_GT(patches, 0);
}

}  // namespace
}  // namespace tolva::render
