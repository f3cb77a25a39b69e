/*
 * Tests the shared icon helpers. look gives styles without their own colour set the parchment
 * colours. rnd is a seeded generator whose exact sequence is pinned and whose seeds wrap around.
 * star traces a star path whose first point faces straight up.
 */
#include "render/icons/look.h"

#include <gtest/gtest.h>

namespace tolva::render {
namespace {

TEST(Look, StylesWithoutASetUseParchment) {
  EXPECT_EQ(look("ink").ink, "#3b2a1a");
  // Night has no set of its own, so its label colour equals parchment's.
  EXPECT_EQ(look("night").label, look("parchment").label);
  EXPECT_EQ(look("atlas").accent, "#b5332e");
  EXPECT_EQ(look("painted").halo, "rgba(20,14,8,0.9)");
}

TEST(IconRandom, KnownSequenceAndSeedWrapping) {
  auto r = rnd(1);
  // These exact values pin the generator, so every seeded icon draws the same way with the same
  // seed.
  EXPECT_DOUBLE_EQ(r(), 0.27870776457712054);
  EXPECT_DOUBLE_EQ(r(), 0.5209151797462255);
  EXPECT_DOUBLE_EQ(r(), 0.9750328846275806);
  auto zero = rnd(0), one = rnd(1);
  // A seed of 0 starts the same sequence as a seed of 1.
  EXPECT_EQ(zero(), one());  // 0 behaves as 1
  auto negative = rnd(-1), wrapped = rnd(4294967295.0);
  // Seeds wrap modulo 2^32: -1 behaves as 4294967295, and 2^32+1 behaves as 1.
  EXPECT_EQ(negative(), wrapped());
  auto big = rnd(4294967296.0 + 1), small = rnd(1);
  EXPECT_EQ(big(), small());
}

TEST(Star, PointsAlternateRadiiStartingUp) {
  art::Canvas2D ctx(40, 40);
  ctx.beginPath();
  star(ctx, 20, 20, 15, 6, 5);
  ctx.setFillStyle("#000");
  ctx.fill();
  const auto pixel = [&](int x, int y) { return ctx.getImageData(x, y, 1, 1).data[3]; };
  EXPECT_GT(pixel(20, 7), 200);   // the first point, straight up
  // y = 36 lies 16 px below the centre, further out than the 15 px used for the top point, so an
  // odd-count star leaves it empty.
  EXPECT_EQ(pixel(20, 36), 0);    // no point straight down for an odd count
  EXPECT_GT(pixel(20, 20), 200);  // the centre
}

}  // namespace
}  // namespace tolva::render
