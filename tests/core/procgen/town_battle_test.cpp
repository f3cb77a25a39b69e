/*
 * Checks the battle-map town generator end to end: generateBattleTown lays a seeded town onto a
 * map from test::battleMap, and the tests then inspect the rooms, terrain, wall raster and stamps
 * it leaves. Three helpers read results back: reachable flood-fills open pixels, doorAndOutward
 * finds where a room's first door sits and which way it faces, and floorAt samples the terrain
 * under a point. Other tests call the lower-level steps directly, applyTownBattle with a
 * hand-built layout and villageStreet with an explicit random source, to pin down nature clearing,
 * furniture placement and map replacement.
 */
#include "core/procgen/town-battle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>

#include "../battle/battle-map.h"
#include "core/battle/rooms.h"
#include "core/document/catalog.h"

namespace tolva {
namespace {

// Pixels reachable from (x, y) through the unwalled pixels of the map as it is, doors standing open.
std::vector<bool> reachable(const Map& map, int x, int y) {
  const Composite c = effectiveLayers(map);
  const Raster& walls = *c.walls;
  std::vector<bool> seen(walls.size(), false);
  // Breadth-first flood over the row-major index y * W + x; the start pixel is marked seen without
  // checking its own wall value.
  std::deque<size_t> queue{static_cast<size_t>(y) * map.W + x};
  seen[queue.front()] = true;
  while (!queue.empty()) {
    const size_t i = queue.front();
    queue.pop_front();
    const int px = static_cast<int>(i % map.W), py = static_cast<int>(i / map.W);
    // Only four neighbours are followed, so two open pixels touching only at a corner are not
    // connected; pixels off the map or under a wall are dropped.
    const auto visit = [&](int nx, int ny) {
      if (nx < 0 || ny < 0 || nx >= map.W || ny >= map.H) return;
      const size_t j = static_cast<size_t>(ny) * map.W + nx;
      if (seen[j] || walls[j]) return;
      seen[j] = true;
      queue.push_back(j);
    };
    visit(px - 1, py);
    visit(px + 1, py);
    visit(px, py - 1);
    visit(px, py + 1);
  }
  return seen;
}

// The door's centre in map pixels and the outward direction of its side.
std::pair<Point, Point> doorAndOutward(const Room& r) {
  const Door& d = r.doors.front();
  // The door's local point is the midpoint of its side before placement: a room 350 wide and 280
  // tall with side "s" gives (0, 140) and len 140. Any side other than n, s or e is treated as
  // west.
  const Point local = d.side == "n" ? Point{0, -r.h / 2} : d.side == "s" ? Point{0, r.h / 2}
                    : d.side == "e" ? Point{r.w / 2, 0}  : Point{-r.w / 2, 0};
  const double len = std::hypot(local.x, local.y);
  const Point door = roomToMap(r, local.x, local.y), centre = roomToMap(r, 0, 0);
  // Dividing the map-space offset from centre to door by the local length gives a unit vector
  // pointing out through that wall, with the room's placement applied by roomToMap.
  return {door, {(door.x - centre.x) / len, (door.y - centre.y) / len}};
}

uint8_t floorAt(const Map& map, Point p) {
  // Truncates both coordinates to the pixel containing p and reads its row-major terrain code.
  return map.terrain[static_cast<size_t>(std::floor(p.y)) * map.W + static_cast<size_t>(std::floor(p.x))];
}

TEST(TownBattle, VillageStreetIsReproducible) {
  // Two maps built from the same seed must match room by room in x and doors, in every terrain
  // pixel and in stamp count.
  auto a = test::battleMap(36 * 70, 24 * 70), b = test::battleMap(36 * 70, 24 * 70);
  generateBattleTown(*a, {.seed = 12});
  generateBattleTown(*b, {.seed = 12});
  ASSERT_EQ(a->rooms.size(), b->rooms.size());
  for (size_t i = 0; i < a->rooms.size(); ++i) {
    EXPECT_EQ(a->rooms[i].x, b->rooms[i].x);
    EXPECT_EQ(a->rooms[i].doors, b->rooms[i].doors);
  }
  EXPECT_EQ(a->terrain, b->terrain);
  EXPECT_EQ(a->stamps.size(), b->stamps.size());
}

TEST(TownBattle, EveryHouseOpensOntoAStreetAndEveryRoomIsReachable) {
  struct Case {
    std::string size;
    double seed;
  };
  for (const Case& c : {Case{"village", 1}, Case{"village", 2}, Case{"hamlet", 3}, Case{"town", 4}}) {
    SCOPED_TRACE(c.size + " " + std::to_string(c.seed));
    auto map = test::battleMap(36 * 70, 24 * 70);
    const TownLayout L = generateBattleTown(*map, {.seed = c.seed, .size = c.size});
    const double g = map->gridPx;
    // One room per laid-out building.
    ASSERT_EQ(map->rooms.size(), L.buildings.size());
    ASSERT_FALSE(map->rooms.empty());
    // Every room centre must be reachable from the map centre through open pixels.
    const std::vector<bool> seen = reachable(*map, map->W / 2, map->H / 2);  // the plaza
    for (const Room& r : map->rooms) {
      ASSERT_EQ(r.doors.size(), 1u);
      ASSERT_TRUE(r.kind);
      // Keeps and temples must get stone floors and wall value 1; every other kind gets wood and
      // 2.
      const bool stone = *r.kind == "keep" || *r.kind == "temple";
      EXPECT_EQ(r.floor, stone ? M::STONE : M::WOOD);
      EXPECT_EQ(r.wall, stone ? 1 : 2);
      EXPECT_TRUE(seen[static_cast<size_t>(std::floor(r.y)) * map->W + static_cast<size_t>(std::floor(r.x))]) << *r.kind;
      // Only houses and shops must front a street; other kinds skip the door check.
      if (*r.kind != "house" && *r.kind != "shop") continue;
      // Within a square outside the door lies the street it fronts.
      const auto [door, out] = doorAndOutward(r);
      bool street = false;
      // Samples every other pixel outward from the door centre, s = 1, 3, 5 and so on up to one
      // grid square g, stopping at the first dirt or stone; with g = 70 that is at most 35
      // samples.
      for (double s = 1; s <= g && !street; s += 2) {
        const uint8_t m = floorAt(*map, {door.x + out.x * s, door.y + out.y * s});
        street = m == M::DIRT || m == M::STONE;
      }
      EXPECT_TRUE(street) << r.x << "," << r.y;
    }
  }
}

TEST(TownBattle, TownWallOpensWhereStreetsPass) {
  auto map = test::battleMap(40 * 70, 40 * 70);
  // A walled town must produce one wall loop whose pixels are set in the raster, while every
  // street point stays at 0, so the wall is open wherever a street runs.
  const TownLayout L = generateBattleTown(*map, {.seed = 5, .size = "town", .walls = "yes"});
  ASSERT_EQ(L.walls.size(), 1u);
  const Raster& walls = *map->walls;
  EXPECT_GT(std::count(walls.begin(), walls.end(), 1), 0);
  for (const TownStreet& s : L.streets)
    for (const Point& p : s.pts) EXPECT_EQ(walls[static_cast<size_t>(std::floor(p.y)) * map->W + static_cast<size_t>(std::floor(p.x))], 0);
  // Main streets of a walled town are paved.
  const TownStreet& main = L.streets.front();
  EXPECT_EQ(floorAt(*map, main.pts[1]), M::STONE);
}

TEST(TownBattle, HousesDisplaceNatureAndGetFurniture) {
  auto map = test::battleMap(36 * 70, 24 * 70);
  TownLayout L;
  L.size = "village";
  TownBuilding house;
  // The house is centred at (700, 700), 5·70 wide and 4·70 tall, so its east edge lies at 700 +
  // 2.5·70; tree t1 stands 0.3·70 beyond that edge and t2 0.7·70 beyond it.
  static_cast<Box&>(house) = {700, 700, 5 * 70, 4 * 70, 0};
  house.kind = "house";
  house.face = std::numbers::pi / 2;  // the street lies south
  L.buildings.push_back(house);
  L.plazas.push_back({1500, 700, 3 * 70});
  map->stamps = {{.id = "t1", .kind = "tree", .x = 700 + 2.8 * 70, .y = 700}, {.id = "t2", .kind = "tree", .x = 700 + 3.2 * 70, .y = 700},
                 {.id = "c", .kind = "chest", .x = 700, .y = 700}};
  // The layout is applied directly, so the house and plaza stay exactly where they are placed
  // here.
  applyTownBattle(*map, L, 3);
  ASSERT_EQ(map->rooms.size(), 1u);
  EXPECT_EQ(map->rooms[0].doors[0].side, "s");
  const auto has = [&](std::string_view id) {
    return std::any_of(map->stamps.begin(), map->stamps.end(), [&](const Stamp& s) { return s.id == id; });
  };
  EXPECT_FALSE(has("t1"));  // within half a square of the house
  EXPECT_TRUE(has("t2"));
  EXPECT_TRUE(has("c"));    // only nature gives way
  // The pre-existing chest "c" is counted too, so more than one means at least one piece was
  // added.
  const auto furniture = std::count_if(map->stamps.begin(), map->stamps.end(), [](const Stamp& s) {
    return s.kind == "bed" || s.kind == "table" || s.kind == "chair" || s.kind == "chest" || s.kind == "barrel";
  });
  EXPECT_GT(furniture, 1);
  // Stamps whose id starts with "st_", apart from the well, must lie within the house's
  // half-extents of 2.5·70 by 2·70.
  for (const Stamp& s : map->stamps)
    if (s.id.rfind("st_", 0) == 0 && s.kind != "well") {
      EXPECT_LT(std::abs(s.x - 700), 2.5 * 70) << s.kind;
      EXPECT_LT(std::abs(s.y - 700), 2 * 70) << s.kind;
    }
  EXPECT_EQ(std::count_if(map->stamps.begin(), map->stamps.end(), [](const Stamp& s) { return s.kind == "well"; }), 1);
  EXPECT_EQ(floorAt(*map, {1500, 700}), M::STONE);
}

TEST(TownBattle, AVillageStreetReplacesTheMapAndGrowsNothingIndoors) {
  // The map starts as stone with a room, a foreign stamp and one wall pixel; villageStreet must
  // overwrite all of them.
  auto map = test::battleMap(36 * 70, 24 * 70, M::STONE);
  map->rooms.push_back(makeRoom(300, 300, 140, 140));
  map->stamps.push_back({.id = "old", .kind = "token"});
  (*map->walls)[10] = 1;
  Mulberry32 rng = mulberry32(9);
  // The generator draws randomness from a callable, here a Mulberry32 stream seeded with 9.
  villageStreet(*map, 3, [&rng] { return rng(); });
  EXPECT_EQ((*map->walls)[10], 0);
  EXPECT_EQ(map->terrain[0], M::GRASS);
  ASSERT_FALSE(map->rooms.empty());
  EXPECT_TRUE(std::none_of(map->stamps.begin(), map->stamps.end(), [](const Stamp& s) { return s.id == "old"; }));
  size_t nature = 0;
  for (const Stamp& s : map->stamps) {
    if (s.kind != "tree" && s.kind != "bush") continue;
    ++nature;
    for (const Room& r : map->rooms) {
      // In room coordinates a stamp is inside when both offsets fall below half the room's width
      // and height.
      const Point p = mapToRoom(r, s.x, s.y);
      EXPECT_FALSE(std::abs(p.x) < r.w / 2 && std::abs(p.y) < r.h / 2) << s.kind << " in a " << *r.kind;
    }
  }
  EXPECT_GT(nature, 0u);
}

TEST(TownBattle, WaterStaysFreeOfHouses) {
  auto map = test::battleMap(36 * 70, 24 * 70);
  for (int y = 0; y < map->H; ++y)
    for (int x = map->W * 2 / 3; x < map->W; ++x) map->terrain[static_cast<size_t>(y) * map->W + x] = M::DEEP;
  generateBattleTown(*map, {.seed = 8});
  ASSERT_FALSE(map->rooms.empty());
  for (const Room& r : map->rooms)
    for (const Point c : {roomToMap(r, -r.w / 2, -r.h / 2), roomToMap(r, r.w / 2, -r.h / 2), roomToMap(r, r.w / 2, r.h / 2),
                          roomToMap(r, -r.w / 2, r.h / 2)})
      EXPECT_LT(c.x, map->W * 2 / 3);
}

}  // namespace
}  // namespace tolva
