#include "core/battle/lights.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolva {
namespace {

std::shared_ptr<Map> battleMap(int cols, int rows) {
  MapParams p;
  p.level = Level::Battle;
  p.W = cols * 70;
  p.H = rows * 70;
  return createMap(p);
}

TEST(Lights, StampsThatShineAndTheirReach) {
  auto m = battleMap(10, 10);
  Stamp torch;
  torch.kind = "torch";
  torch.x = 100;
  torch.y = 120;
  torch.scale = 1.5;
  Stamp chair;
  chair.kind = "chair";
  Stamp fire;
  fire.kind = "campfire";
  m->stamps = {torch, chair, fire};
  const auto lights = lightSources(*m);
  ASSERT_EQ(lights.size(), 2u);
  EXPECT_DOUBLE_EQ(lights[0].r, 420);  // 4 squares x 1.5 on a 70 px grid
  EXPECT_EQ(lights[0].color, "ffffb46b");
  EXPECT_EQ(lights[1].kind, "campfire");
  EXPECT_DOUBLE_EQ(lights[1].r, 6 * 70);
}

TEST(Lights, ADoorIsOneSquareAlongItsRotation) {
  auto m = battleMap(10, 10);
  Stamp door;
  door.kind = "door";
  door.x = 200;
  door.y = 100;
  const auto [a, b] = doorSegment(*m, door);
  EXPECT_EQ(a, (Point{165, 100}));
  EXPECT_EQ(b, (Point{235, 100}));
  door.rot = std::acos(0.0);  // upright
  door.scale = 2;
  const auto [c, d] = doorSegment(*m, door);
  EXPECT_NEAR(c.y, 30, 1e-9);
  EXPECT_NEAR(d.y, 170, 1e-9);
  EXPECT_NEAR(c.x, 200, 1e-9);
}

TEST(VisibilityPolygon, OpenGroundWallsAndTheMapEdge) {
  const int W = 200, H = 100;
  std::vector<uint8_t> mask(W * H, 0);
  // No wall within reach: a regular polygon of radius r.
  const auto open = visibilityPolygon(mask.data(), W, H, 100, 50, 30);
  ASSERT_EQ(open.size(), 720u);
  for (const Point& p : open) EXPECT_NEAR(std::hypot(p.x - 100, p.y - 50), 30, 1e-9);
  // A wall 10 pixels east: the ray due east stops 3 pixels into it.
  for (int y = 0; y < H; ++y) mask[static_cast<size_t>(y) * W + 110] = 1;
  const auto walled = visibilityPolygon(mask.data(), W, H, 100, 50, 30, 4);
  EXPECT_NEAR(walled[0].x, 110.5 + 3, 0.75);  // the first sample inside column 110, plus 3
  EXPECT_NEAR(walled[2].x, 70, 1e-9);         // due west: open to the full reach
  // Due north leaves the map: the ray ends at the first sample beyond the edge.
  const auto edge = visibilityPolygon(mask.data(), W, H, 100, 5, 30, 4);
  EXPECT_LT(edge[3].y, 0);
  EXPECT_GT(edge[3].y, -0.75);
  // A light on a blocked pixel lights a disc of 3 pixels.
  const auto buried = visibilityPolygon(mask.data(), W, H, 110.5, 50, 30, 8);
  for (const Point& p : buried) EXPECT_NEAR(std::hypot(p.x - 110.5, p.y - 50), 3, 1e-9);
}

}  // namespace
}  // namespace tolva
