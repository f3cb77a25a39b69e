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

// Walls of every shape over a map whose size is not a whole number of blocks: a ring, a pillar,
// thin diagonal and upright lines, scattered single pixels.
std::vector<uint8_t> clutteredMask(int W, int H) {
  std::vector<uint8_t> mask(static_cast<size_t>(W) * H, 0);
  const auto set = [&](int x, int y) {
    if (x >= 0 && y >= 0 && x < W && y < H) mask[static_cast<size_t>(y) * W + x] = 1;
  };
  for (int i = 20; i < 180; ++i) set(i, 20), set(i, 140), set(20, i - 20), set(180, i - 20);
  for (int y = 60; y < 75; ++y)
    for (int x = 90; x < 97; ++x) set(x, y);
  for (int i = 0; i < 80; ++i) set(230 + i, 10 + i), set(260, 100 + i / 2);
  for (int i = 0; i < 60; ++i) set((i * 97) % W, (i * 61) % H);
  return mask;
}

TEST(VisibilityPolygon, LeapingOverOpenSpaceChangesNoRayEnd) {
  const int W = 317, H = 203;  // neither a whole number of blocks
  const std::vector<uint8_t> empty(static_cast<size_t>(W) * H, 0), cluttered = clutteredMask(W, H);
  struct Case {
    double x, y, r;
    int rays;
  };
  const std::vector<Case> cases{
      {100.5, 80.25, 140, 720},  // inside the ring, rays through its wall and off the map
      {250, 150, 400, 720},      // reach beyond the whole map
      {1, 1, 60, 360},           // in a corner
      {316.9, 202.9, 90, 720},   // on the last pixel
      {93, 65, 50, 720},         // standing in the pillar
      {200, 100.3, 0.5, 16},     // reach under one step
      {150, 100, 0, 8},          // no reach
  };
  for (const auto* mask : {&empty, &cluttered}) {
    const OpenSpace open = openSpace(mask->data(), W, H);
    for (const Case& c : cases)
      EXPECT_EQ(visibilityPolygon(mask->data(), open, W, H, c.x, c.y, c.r, c.rays),
                visibilityPolygon(mask->data(), W, H, c.x, c.y, c.r, c.rays))
          << c.x << "," << c.y << " r " << c.r;
  }
}

TEST(OpenSpace, CountsBlocksToTheNearestWallOrEdge) {
  const int W = 8 * 9, H = 8 * 5 + 3;  // the bottom row of blocks is cut by the edge
  std::vector<uint8_t> mask(static_cast<size_t>(W) * H, 0);
  mask[static_cast<size_t>(17) * W + 5] = 1;  // in block (0, 2)
  const OpenSpace o = openSpace(mask.data(), W, H);
  ASSERT_EQ(o.cols, 9);
  ASSERT_EQ(o.rows, 6);
  const auto at = [&](int bx, int by) { return o.clear[static_cast<size_t>(by) * o.cols + bx]; };
  EXPECT_EQ(at(0, 2), 0);  // holds the blocked pixel
  EXPECT_EQ(at(1, 2), 1);
  EXPECT_EQ(at(4, 2), 3);  // the cut bottom row is 3 blocks down
  EXPECT_EQ(at(4, 1), 2);  // the top edge is 2 blocks up
  EXPECT_EQ(at(4, 5), 0);  // cut by the edge
  EXPECT_EQ(at(8, 0), 1);  // against the outside
}

}  // namespace
}  // namespace tolva
