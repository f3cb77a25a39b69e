#include "render/icons/overland-markers.h"

#include <gtest/gtest.h>

#include <functional>

#include "art/canvas-testing.h"
#include "render/icons/overland-icons.h"

namespace tolva::render {
namespace {

// The pixels one drawing leaves on a fresh 64 x 64 surface.
std::vector<uint8_t> drawn(const std::function<void(art::Canvas2D&)>& draw) {
  art::testing::ensureGuiApp();  // lettering needs the font database
  art::Canvas2D c(64, 64);
  draw(c);
  return c.getImageData(0, 0, 64, 64).data;
}

int alphaAt(const std::vector<uint8_t>& px, int x, int y) { return px[(static_cast<size_t>(y) * 64 + x) * 4 + 3]; }

TEST(OverlandMarkers, AnUnlistedTierCountsAsATownInPaintedAndAsACapitalInTheSymbolStyles) {
  auto city = [](std::string_view tier, std::string_view style) {
    return drawn([&](art::Canvas2D& c) { drawCity(c, 32, 32, 20, tier, style); });
  };
  EXPECT_EQ(city("metropolis", "painted"), city("town", "painted"));
  EXPECT_NE(city("capital", "painted"), city("town", "painted"));
  for (const char* style : {"parchment", "atlas"}) {
    EXPECT_EQ(city("metropolis", style), city("capital", style)) << style;
    EXPECT_NE(city("city", style), city("capital", style)) << style;
  }
}

TEST(OverlandMarkers, TiersGrowInInkedStyles) {
  // The hamlet's dot reaches 0.275 s from the centre, the capital's disc 0.575 s.
  auto reach = [](std::string_view tier) {
    const auto px = drawn([&](art::Canvas2D& c) { drawCity(c, 32, 32, 40, tier, "parchment"); });
    int r = 0;
    while (32 + r < 64 && alphaAt(px, 32 + r, 32) > 0) ++r;
    return r;
  };
  EXPECT_NEAR(reach("hamlet"), 0.275 * 40 + 2.4, 1.5);  // plus half the 4.8 px line
  EXPECT_NEAR(reach("capital"), 0.575 * 40 + 2.4, 1.5);
}

TEST(OverlandMarkers, AnUnlistedIconDrawsTheLandmarkStar) {
  for (const char* style : {"parchment", "painted", "atlas"}) {
    auto poi = [&](std::string_view icon) {
      return drawn([&](art::Canvas2D& c) { drawPoi(c, 32, 32, 30, icon, style); });
    };
    EXPECT_EQ(poi("wyvern-nest"), poi("landmark")) << style;
    EXPECT_NE(poi("cave"), poi("landmark")) << style;
  }
}

TEST(OverlandMarkers, StampsDrawTheirKindsAndAnUnknownKindAsADisc) {
  auto stamp = [](std::string_view kind, std::string_view style = "parchment") {
    return drawn([&](art::Canvas2D& c) { drawOverlandStamp(c, kind, 32, 32, 40, style); });
  };
  EXPECT_EQ(stamp("tower"), drawn([](art::Canvas2D& c) { drawPoi(c, 32, 32, 40, "tower", "parchment"); }));
  EXPECT_EQ(stamp("compass"), drawn([](art::Canvas2D& c) {
              c.setLineJoin("round");  // as every stamp sets them
              c.setLineCap("round");
              drawCompass(c, 32, 32, 40, "parchment");
            }));
  const auto disc = stamp("anvil");
  EXPECT_GT(alphaAt(disc, 32, 32), 200);
  EXPECT_EQ(alphaAt(disc, 32 + 14, 32), 0);  // radius 10 plus half a 2 px line
  for (const char* kind : {"castle", "village", "ship", "seamonster", "volcano", "peak", "grove"})
    EXPECT_NE(stamp(kind), disc) << kind;
  // A peak is the stamp's own mountain, grown by a third and standing half a radius lower.
  EXPECT_EQ(stamp("peak"), drawn([](art::Canvas2D& c) {
              c.setLineJoin("round");
              c.setLineCap("round");
              drawMountain(c, 32, 42, 52, "parchment", 1);
            }));
}

TEST(OverlandMarkers, TheCompassLettersNorthAboveItsRose) {
  art::testing::ensureGuiApp();
  const auto px = drawn([](art::Canvas2D& c) { drawCompass(c, 32, 40, 40, "parchment"); });
  bool letter = false;
  for (int x = 28; x < 37; ++x)
    for (int y = 12; y < 20; ++y) letter |= alphaAt(px, x, y) > 0;
  EXPECT_TRUE(letter);
  // The rose keeps the context's state as it found it.
  art::Canvas2D c(8, 8);
  c.setLineWidth(3);
  drawCompass(c, 4, 4, 8, "atlas");
  EXPECT_EQ(c.lineWidth(), 3);
}

}  // namespace
}  // namespace tolva::render
