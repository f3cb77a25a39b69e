/*
 * Tests rooms, shapes laid over a battle map's painted layers. makeRoom builds one from a centre,
 * size and options, and rasterRoom writes its floor and wall ring into given rasters.
 * effectiveLayers composites all rooms over the map without changing the painted layers, caches
 * the result and lists doors, while bakeRoom writes a room into the map for good.
 */
#include "core/battle/rooms.h"

#include <gtest/gtest.h>

#include <numbers>

#include "core/battle/battle-map.h"
#include "core/document/catalog.h"
#include "core/raster/raster.h"

namespace tolva {
namespace {

// A 12 x 10 square battle map at 70 px, painted grass with no walls.
std::shared_ptr<Map> field() { return test::battleMap(12 * 70, 10 * 70); }

uint8_t at(const Raster& r, const Map& m, int x, int y) { return r[static_cast<size_t>(y) * m.W + x]; }

// A 4 x 3-square room centred at (420, 350): edges at x 280 / 560 and y 245 / 455; walls 15 px.
Room hall(std::optional<int> floor = M::STONE) {
  RoomOptions o;
  o.floor = floor;
  return makeRoom(420, 350, 280, 210, o);
}

TEST(Rooms, ARoomWritesItsFloorUnderTheWholeRingAndItsWallAsARing) {
  auto m = field();
  const Room r = hall();
  Raster t = m->terrain, w = *m->walls;
  rasterRoom(*m, r, t, w);
  // The 15 px ring is centred on each room edge, 280 - 7.5 = 272.5 to 287.5 on the west, and a
  // pixel belongs to it when its centre x + 0.5 falls inside, ends included.
  struct Case {
    int x, y;
    uint8_t floor, wall;
  } cases[] = {
      {271, 350, M::GRASS, 0},  // beyond the ring's outer edge at 272.5
      {272, 350, M::STONE, 1},  // the ring's outermost column: its centre lies on that edge
      {287, 350, M::STONE, 1},  // its innermost: the centre 287.5 lies on the inner edge
      {288, 350, M::STONE, 0},  // the interior starts
      {420, 350, M::STONE, 0},
      {420, 237, M::STONE, 1},  // the north ring's outer row
      {420, 236, M::GRASS, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(at(t, *m, c.x, c.y), c.floor) << c.x << "," << c.y;
    EXPECT_EQ(at(w, *m, c.x, c.y), c.wall) << c.x << "," << c.y;
  }
}

TEST(Rooms, ARoomWithoutFloorKeepsThePaintedGroundAndClearsWallsInside) {
  auto m = field();
  stampRect(m->walls->data(), m->W, m->H, 400, 300, 440, 400, 2);
  const Composite c = effectiveLayers(*(m->rooms.push_back(hall(std::nullopt)), m));
  EXPECT_EQ(at(*c.terrain, *m, 280, 350), M::GRASS);
  EXPECT_EQ(at(*c.walls, *m, 280, 350), 1);
  EXPECT_EQ(at(*c.walls, *m, 420, 350), 0);
  EXPECT_EQ(at(*m->walls, *m, 420, 350), 2) << "the painted layer is untouched";
}

TEST(Rooms, ADoorCutsAOneSquareGapThroughTheWholeRing) {
  auto m = field();
  Room r = hall();
  // A north door at t 0.5 sits at (420, 245); its gap is one square wide, so it reaches 35 px
  // either side of x 420.
  r.doors.push_back({"n", 0.5});
  Raster t = m->terrain, w = *m->walls;
  rasterRoom(*m, r, t, w);
  for (int y = 238; y <= 252; ++y) {
    EXPECT_EQ(at(w, *m, 386, y), 0) << y;  // centre 386.5, 33.5 from the door's centre
    EXPECT_EQ(at(w, *m, 454, y), 0) << y;
    EXPECT_EQ(at(w, *m, 455, y), 1) << y;  // centre 455.5 is 35.5 away: outside the gap
    EXPECT_EQ(at(w, *m, 384, y), 1) << y;
  }
  const Stamp d = roomDoorStamp(*m, r, r.doors[0], 0);
  EXPECT_EQ(d.id, r.id + ":d0");
  EXPECT_EQ(d.kind, "door");
  EXPECT_DOUBLE_EQ(d.x, 420);
  EXPECT_DOUBLE_EQ(d.y, 245);
  EXPECT_EQ(d.roomId, r.id);
}

TEST(Rooms, DoorStampsOnTheSidesAreTurnedAcrossTheWall) {
  auto m = field();
  RoomOptions o;
  o.rot = std::numbers::pi / 2;  // the width now runs down the map
  Room r = makeRoom(420, 350, 280, 210, o);
  // Door fields run side, position along it, then the open and window flags; the window flag
  // yields a window stamp.
  r.doors = {{"e", 0.5, true}, {"s", 0.25, false, true}};
  const Stamp e = roomDoorStamp(*m, r, r.doors[0], 0), s = roomDoorStamp(*m, r, r.doors[1], 1);
  EXPECT_NEAR(e.x, 420, 1e-9);
  EXPECT_NEAR(e.y, 490, 1e-9);
  EXPECT_NEAR(e.rot, std::numbers::pi, 1e-12);
  EXPECT_TRUE(e.open);
  EXPECT_EQ(s.kind, "window");
  EXPECT_NEAR(s.x, 420 - 105, 1e-9);
  // With the room turned a quarter turn, the south side lies 105 px west of the centre, and t 0.25
  // lands 70 px above it: -140 + 0.25 * 280.
  EXPECT_NEAR(s.y, 350 - 70, 1e-9);
}

TEST(Rooms, NearestSidePrefersTheFirstOfTiedSidesAndKeepsDoorsOutOfCorners) {
  const Room r = hall();
  struct Case {
    double x, y;
    std::string_view side;
    double t;
  } cases[] = {
      {280, 245, "n", 0.1},  // the north-west corner: n, w tie
      {560, 455, "s", 0.9},
      {420, 250, "n", 0.5},
      {555, 300, "e", 55.0 / 210 + 0},
      {285, 420, "w", 175.0 / 210},
  };
  for (const Case& c : cases) {
    const SidePoint s = nearestSide(r, c.x, c.y);
    EXPECT_EQ(s.side, c.side) << c.x << "," << c.y;
    // Raw t is clamped into [0.1, 0.9], so a corner's raw 0 becomes 0.1; east and west measure t
    // down from the north edge at y 245.
    EXPECT_NEAR(s.t, std::clamp(c.t, 0.1, 0.9), 1e-12) << c.x << "," << c.y;
  }
}

TEST(Rooms, LaterRoomsWinWhereTheyOverlap) {
  auto m = field();
  m->rooms.push_back(hall());
  RoomOptions o;
  o.floor = M::WOOD;
  // Its 140 px interior spans x 490 to 630, covering the first room's east wall at 560.
  m->rooms.push_back(makeRoom(560, 350, 140, 140, o));  // its interior covers the first room's east wall
  const Composite c = effectiveLayers(*m);
  EXPECT_EQ(at(*c.terrain, *m, 560, 350), M::WOOD);
  EXPECT_EQ(at(*c.walls, *m, 560, 350), 0);
  EXPECT_EQ(at(*c.walls, *m, 283, 350), 1);
}

TEST(Rooms, TheCompositeFollowsPaintingAndRoomEditsButWithoutRoomsIsTheMapItself) {
  auto m = field();
  Composite bare = effectiveLayers(*m);
  // Without rooms the composite points at the map's own layers rather than at a copy.
  EXPECT_EQ(bare.terrain.get(), &m->terrain);
  EXPECT_EQ(bare.walls.get(), &*m->walls);

  m->rooms.push_back(hall(std::nullopt));
  Composite c = effectiveLayers(*m);
  EXPECT_EQ(effectiveLayers(*m).terrain.get(), c.terrain.get()) << "cached";
  stampRect(m->terrain.data(), m->W, m->H, 400, 340, 440, 360, M::SHALLOW);
  // After painting, rev is bumped before the composite is read again.
  m->rev = m->rev.value_or(0) + 1;
  c = effectiveLayers(*m);
  EXPECT_EQ(at(*c.terrain, *m, 420, 350), M::SHALLOW);
  m->rooms[0].floor = M::TILE;
  c = effectiveLayers(*m);
  EXPECT_EQ(at(*c.terrain, *m, 420, 350), M::TILE);
  const Map copy = *m;
  EXPECT_FALSE(copy.cache.rooms) << "a copy starts without its original's cache";
}

TEST(Rooms, TheCompositeListsStampDoorsThenRoomDoors) {
  auto m = field();
  Room r = hall();
  r.doors = {{"n", 0.5}, {"w", 0.5, false, true}};
  m->rooms.push_back(r);
  Stamp d;
  d.id = "plain";
  d.kind = "door";
  m->stamps.push_back(d);
  Stamp barrel;
  barrel.kind = "barrel";
  m->stamps.push_back(barrel);
  const Composite c = effectiveLayers(*m);
  ASSERT_EQ(c.doors.size(), 3U);
  // Stamp doors come first in stamp order and the barrel is left out; room doors follow in door
  // order, windows included.
  EXPECT_EQ(c.doors[0].id, "plain");
  EXPECT_EQ(c.doors[1].id, r.id + ":d0");
  EXPECT_EQ(c.doors[2].kind, "window");
}

TEST(Rooms, BakingLeavesDoorStampsAndTheLayersTheCompositeShowed) {
  auto m = field();
  Room r = hall();
  r.doors = {{"n", 0.5, true}, {"w", 0.5, false, true}};
  m->rooms.push_back(r);
  const Composite before = effectiveLayers(*m);
  const Raster terrain = *before.terrain, walls = *before.walls;
  // Baking drops the room, leaves just its two door stamps, and writes into the painted layers
  // exactly what the composite showed before.
  bakeRoom(*m, m->rooms[0]);
  EXPECT_TRUE(m->rooms.empty());
  ASSERT_EQ(m->stamps.size(), 2U);
  for (const Stamp& s : m->stamps) EXPECT_EQ(s.kind, "door");
  EXPECT_TRUE(m->stamps[0].open);
  EXPECT_EQ(m->terrain, terrain);
  EXPECT_EQ(*m->walls, walls);
}

TEST(Rooms, TokensStayBehindWhenARoomMovesAndStampsOnTheWallToo) {
  auto m = field();
  const Room r = hall();
  const std::pair<std::string, Point> stamps[] = {
      {"token", {420, 350}}, {"barrel", {400, 340}}, {"crate", {280, 350}}, {"chest", {600, 350}}};
  for (const auto& [kind, p] : stamps) {
    Stamp s;
    s.kind = kind;
    s.x = p.x;
    s.y = p.y;
    m->stamps.push_back(s);
  }
  // Only the barrel at index 1 counts; the centre token, the crate on the west wall and the chest
  // past the east edge are left out.
  EXPECT_EQ(stampsInRoom(*m, r), std::vector<size_t>{1});
}

TEST(Rooms, BoundsHoldARotatedRoomAndItsWalls) {
  auto m = field();
  RoomOptions o;
  o.rot = 0.7;
  const Room r = makeRoom(100, 100, 280, 210, o);
  const Rect b = roomBounds(*m, r);
  // 175 is the half-diagonal of the 280 x 210 room, the farthest a corner reaches under any
  // rotation; 15 and 2 more pixels are added before rounding outward.
  EXPECT_EQ(b.x0, std::floor(100 - (175 + 15 + 2)));
  EXPECT_EQ(b.y1, std::ceil(100 + (175 + 15 + 2)));
  Raster t = m->terrain, w = *m->walls;
  rasterRoom(*m, r, t, w);  // reaches off the map's top-left corner without writing out of bounds
  EXPECT_NE(std::find(w.begin(), w.begin() + m->W, 1), w.begin() + m->W) << "the ring is cut by the top edge";
}

}  // namespace
}  // namespace tolva
