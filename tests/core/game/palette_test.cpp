/*
 * Checks gameGeometry, which places a coverage share of the globe on the 720 x 360 game grid with
 * a pixels-per-cell factor k and a work size of the box times k. It also checks the palette
 * lookups by id, by class and by tier.
 */
#include <gtest/gtest.h>

#include "core/game/palette.h"

namespace tolva {
namespace {

struct GeometryCase {
  Coverage coverage;
  GameGeometry expected;
};

TEST(GameGeometry, PlacesPicturesOnTheGameGrid) {
  // Full coverage gives 720 x 360 at k = 4; 0.3 gives 216 x 108 at k = 10. A tiny share still
  // keeps one column, and a share over 1 is held to the full 720.
  const GeometryCase cases[] = {
      {{1, 1}, {720, 360, 4, 2880, 1440}},
      {{0.3, 0.3}, {216, 108, 10, 2160, 1080}},
      {{0.001, 0.3}, {1, 108, 10, 10, 1080}},
      {{2, 0.5}, {720, 180, 4, 2880, 720}},
  };
  for (const auto& c : cases) {
    const auto g = gameGeometry(c.coverage);
    EXPECT_EQ(g.boxW, c.expected.boxW) << c.coverage.lon;
    EXPECT_EQ(g.boxH, c.expected.boxH) << c.coverage.lat;
    EXPECT_EQ(g.k, c.expected.k);
    EXPECT_EQ(g.workW, c.expected.workW);
    EXPECT_EQ(g.workH, c.expected.workH);
  }
}

TEST(Palette, LookupsFindTheirRows) {
  EXPECT_EQ(FEATURE_BY_ID["water"]->cls, T::WATER);
  // An unknown id finds no row instead of throwing.
  EXPECT_EQ(FEATURE_BY_ID["nope"], nullptr);
  for (uint8_t c = 0; c < TERRAIN_COUNT; ++c) EXPECT_EQ(FEATURE_BY_CLASS[c].cls, c);
  EXPECT_EQ(cityTier("capital")->r, 4);
}

}  // namespace
}  // namespace tolva
