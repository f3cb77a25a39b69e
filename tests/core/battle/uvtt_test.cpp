#include "core/battle/uvtt.h"

#include <gtest/gtest.h>

#include <numbers>

#include "core/battle/lights.h"
#include "core/battle/rooms.h"
#include "core/document/error.h"
#include "core/raster/raster.h"

namespace tolva {
namespace {

// A 10 x 6 square battle map at 70 px with a 15 px wall across it at y 200..214, broken by a
// one-square gap around x = 350 that a door stamp fills.
struct WalledMap {
  std::shared_ptr<Map> map;
  Composite composite;
  WalledMap() {
    MapParams p;
    p.level = Level::Battle;
    p.W = 700;
    p.H = 420;
    p.name = "Gatehouse";
    map = createMap(p);
    Raster& walls = *map->walls;
    stampRect(walls.data(), map->W, map->H, 0, 200, 314, 214, 1);
    stampRect(walls.data(), map->W, map->H, 386, 200, 699, 214, 1);
    Stamp door;
    door.id = "d";
    door.kind = "door";
    door.x = 350;
    door.y = 207;
    composite = effectiveLayers(*map);
    composite.doors = {door};
  }
  Stamp& door() { return composite.doors[0]; }
  // How far the light at (350, 100) shines straight down, towards the door.
  double reachThroughTheDoor() const {
    const Raster mask = blockerMask(*map, composite);
    const auto polygon = visibilityPolygon(mask.data(), map->W, map->H, 350, 100, 300, 4);
    return polygon[1].y - 100;  // the second of four rays points down
  }
};

TEST(BlockerMask, AClosedDoorBlocksAndAnOpenDoorOrWindowLetsLightThrough) {
  WalledMap m;
  EXPECT_LT(m.reachThroughTheDoor(), 120);  // stopped at the door
  m.door().open = true;
  EXPECT_DOUBLE_EQ(m.reachThroughTheDoor(), 300);
  m.door().open = false;
  m.door().kind = "window";
  EXPECT_DOUBLE_EQ(m.reachThroughTheDoor(), 300);
}

TEST(BlockerMask, TheGapReachesBeyondTheDoorAndTheSealIntoTheStubs) {
  WalledMap m;
  const Raster open = blockerMask(*m.map, m.composite, false), closed = blockerMask(*m.map, m.composite, true);
  const auto at = [&](const Raster& r, int x, int y) { return r[static_cast<size_t>(y) * m.map->W + x]; };
  const double t = wallThickness(70);  // 15
  EXPECT_EQ(t, 15);
  EXPECT_EQ(at(open, static_cast<int>(315 - 1.2 * t) + 1, 207), 0);  // the cut reaches 1.2 t beyond the door's end
  EXPECT_EQ(at(open, static_cast<int>(315 - 1.2 * t) - 2, 207), 1);
  EXPECT_EQ(at(closed, 300, 207), 1);  // the seal reaches back into the stub
  EXPECT_EQ(at(closed, 350, 207), 1);
  EXPECT_EQ(at(closed, 350, 198), 1);  // a centre 8.5 px off the door line: within the seal (0.6 t = 9)
  EXPECT_EQ(at(closed, 350, 197), 0);  // 9.5 px off: beyond it
}

TEST(BuildUvtt, TheDocumentImportersRead) {
  WalledMap m;
  Stamp torch;
  torch.kind = "torch";
  torch.x = 100;
  torch.y = 100;
  torch.scale = 1.5;
  Stamp outside = torch;
  outside.x = -1;
  m.map->stamps = {torch, outside};
  Stamp edge = m.door();
  edge.x = 700;
  edge.kind = "window";
  Stamp beyond = m.door();
  beyond.x = -0.5;
  m.composite.doors = {m.door(), edge, beyond};
  const Json doc = buildUvtt(*m.map, m.composite, "QUJD");
  std::vector<std::string> keys;
  for (const auto& [k, v] : doc.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"format", "resolution", "line_of_sight", "objects_line_of_sight", "portals",
                                             "environment", "lights", "image"}));
  EXPECT_EQ(doc["resolution"].dump(),
            R"({"map_origin":{"x":0,"y":0},"map_size":{"x":10.0,"y":6.0},"pixels_per_grid":70})");
  ASSERT_FALSE(doc["line_of_sight"].empty());
  for (const Json& loop : doc["line_of_sight"]) EXPECT_EQ(loop.front(), loop.back());
  ASSERT_EQ(doc["portals"].size(), 2u);  // the one left of the map is left out, the one on its edge kept
  EXPECT_EQ(doc["portals"][0]["bounds"].dump(), R"([{"x":4.5,"y":2.9571},{"x":5.5,"y":2.9571}])");
  EXPECT_EQ(doc["portals"][0]["closed"], true);
  EXPECT_EQ(doc["portals"][1]["closed"], false);  // a window
  ASSERT_EQ(doc["lights"].size(), 1u);
  EXPECT_EQ(doc["lights"][0]["range"], 6);
  EXPECT_EQ(doc["lights"][0]["color"], "ffffb46b");
  EXPECT_EQ(doc["environment"]["ambient_light"], "ffffffff");
  EXPECT_EQ(doc["image"], "QUJD");

  UvttOptions off;
  off.walls = off.doors = off.lights = false;
  off.night = true;
  const Json bare = buildUvtt(*m.map, m.composite, "", off);
  EXPECT_TRUE(bare["line_of_sight"].empty() && bare["portals"].empty() && bare["lights"].empty());
  EXPECT_EQ(bare["environment"]["ambient_light"], "ff1b2033");
}

TEST(BuildUvtt, AnEmptyMapHasNoWallsAndOtherMapsAreRefused) {
  WalledMap m;
  std::fill(m.map->walls->begin(), m.map->walls->end(), 0);
  m.composite.doors.clear();
  EXPECT_TRUE(buildUvtt(*m.map, m.composite, "")["line_of_sight"].empty());
  m.map->gridPx = 0;
  EXPECT_THROW(buildUvtt(*m.map, m.composite, ""), Error);
  m.map->gridPx = 70;
  m.map->level = Level::Local;
  EXPECT_THROW(buildUvtt(*m.map, m.composite, ""), Error);
}

}  // namespace
}  // namespace tolva
