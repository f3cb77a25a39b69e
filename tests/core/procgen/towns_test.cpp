/*
 * Tests the map-level town layer: buildTown plans a town at a point and writes it into a Map as
 * paths and stamps tagged with a generated town id, removeTown and nearestTown find or drop
 * objects by that tag, generateTownsForMarkers builds towns at city markers, and townObjects reads
 * tagged objects back into a TownLayout. localMap supplies a 2048 by 1024 local map whose road
 * ends at (1000, 500), giving a town built there a road to continue.
 */
#include "core/procgen/towns.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/game/palette.h"

namespace tolva {
namespace {

// A local map of forest, with a road arriving from the west at (1000, 500).
std::shared_ptr<Map> localMap(uint8_t fill = T::VEGETATION) {
  MapParams p;
  p.level = Level::Local;
  p.W = 2048;
  p.H = 1024;
  p.fill = fill;
  p.seed = 3;
  auto map = createMap(p);
  Path road;
  road.id = "road";
  road.kind = "road";
  road.width = 3;
  road.points = {{700, 500}, {800, 500}, {900, 500}, {1000, 500}};
  map->paths.push_back(road);
  return map;
}

Marker city(std::string id, double x, double y, std::optional<std::string> tier = std::nullopt) {
  Marker m;
  m.id = std::move(id);
  m.kind = "city";
  m.x = x;
  m.y = y;
  m.tier = std::move(tier);
  return m;
}

// Counts paths and stamps carrying the tag; markers are not counted.
size_t tagged(const Map& map, const std::string& town) {
  return std::count_if(map.paths.begin(), map.paths.end(), [&](const Path& p) { return p.town == town; }) +
         std::count_if(map.stamps.begin(), map.stamps.end(), [&](const Stamp& s) { return s.town == town; });
}

TEST(Towns, UnitFollowsTheLevelsSymbolScale) {
  auto map = localMap();
  // A 2048-wide local map gives unit 5·1·2.4 = 12, which later distances in this file assume.
  EXPECT_DOUBLE_EQ(townUnit(*map), 5 * 1 * 2.4);
  map->W = 512;  // small maps keep three quarters of the unit
  map->level = Level::Region;
  EXPECT_DOUBLE_EQ(townUnit(*map), 5 * 0.75 * 1.6);
}

TEST(Towns, RoadDirectionsKeepDistinctAnglesOfNearbyRoads) {
  auto map = localMap();
  const double R = 6.5 * townUnit(*map);  // 78: points between 62 and 195 away count
  // Of the road's points only (900, 500) lies in the 62 to 195 band, 100 away; 1000 is too close
  // and 800 and 700 too far, so the one direction is atan2(0, -100) = π, due west. From (1000,
  // 900) every road point is at least 400 away.
  EXPECT_EQ(roadDirections(*map, 1000, 500, R), std::vector<double>{std::atan2(0, -100)});
  EXPECT_TRUE(roadDirections(*map, 1000, 900, R).empty());
}

TEST(Towns, BuildTownTagsEveryObjectAndClearsTheForest) {
  auto map = localMap();
  BuildTownOptions o;
  o.size = "town";
  o.seed = 9;
  const BuiltTown built = buildTown(*map, 1000, 500, o);
  const TownLayout& L = built.layout;
  EXPECT_EQ(built.town.rfind("town_", 0), 0u);
  // Each street, wall, field and building becomes one tagged object, plus one further tagged
  // object.
  EXPECT_EQ(tagged(*map, built.town), L.streets.size() + L.walls.size() + 1 + L.fields.size() + L.buildings.size());
  const Path& wall = *std::find_if(map->paths.begin(), map->paths.end(), [](const Path& p) { return p.kind == "wall"; });
  EXPECT_EQ(wall.gates->size(), L.walls.front().gates.size());
  // The wall path's width is twice the layout wall's half width.
  EXPECT_DOUBLE_EQ(wall.width, 2 * L.walls.front().half);
  const Stamp& house = *std::find_if(map->stamps.begin(), map->stamps.end(), [](const Stamp& s) { return s.kind == "building"; });
  EXPECT_TRUE(house.b && house.face && house.w && house.h);
  // The first main street continues the road from the west.
  const Path& first = *std::find_if(map->paths.begin(), map->paths.end(), [](const Path& p) { return p.kind == "street"; });
  EXPECT_TRUE(first.main);
  EXPECT_LT(first.points[1].x, 1000);
  EXPECT_EQ(map->terrain[500 * 2048 + 1000], T::LAND);
  // A point 2.7·R east of the centre lies beyond the reach of 2.6·R that bounds the returned rect,
  // so forest remains there.
  EXPECT_EQ(map->terrain[500 * 2048 + 1000 + static_cast<int>(2.7 * L.R)], T::VEGETATION);  // beyond the town
  const double reach = 2.6 * L.R;
  // The rect rounds outward: floor on the low corner, ceil on the high one.
  EXPECT_EQ(built.rect, (Rect{std::floor(1000 - reach), std::floor(500 - reach), std::ceil(1000 + reach), std::ceil(500 + reach)}));

  map->markers.push_back(city("c", 1000, 500));
  map->markers.back().town = built.town;
  // Removing the town drops its tagged objects and unlinks the marker, but leaves the road and the
  // cleared terrain.
  removeTown(*map, built.town);
  EXPECT_EQ(tagged(*map, built.town), 0u);
  EXPECT_FALSE(map->markers.back().town);
  EXPECT_EQ(map->paths.size(), 1u);  // the road stays
  EXPECT_EQ(map->terrain[500 * 2048 + 1000], T::LAND);  // cleared forest stays cleared
}

TEST(Towns, NearestTownPicksTheClosestTaggedObject) {
  auto map = localMap(T::LAND);
  EXPECT_FALSE(nearestTown(*map, 100, 100));
  const std::string west = buildTown(*map, 500, 500, {.seed = 1}).town;
  const std::string east = buildTown(*map, 1500, 500, {.seed = 2}).town;
  EXPECT_EQ(nearestTown(*map, 600, 400), west);
  EXPECT_EQ(nearestTown(*map, 1400, 600), east);
}

TEST(Towns, SettlementsAtEveryCityWithoutOne) {
  auto map = localMap(T::LAND);
  // Marker a is a hamlet, b a capital, c has no tier and stands on water, and the fourth already
  // links to a town.
  map->markers = {city("a", 400, 400, "hamlet"), city("b", 1400, 600, "capital"), city("c", 1000, 100)};
  map->markers.push_back(city("linked", 1700, 300));
  map->markers.back().town = "town_old";
  map->terrain[100 * 2048 + 1000] = T::WATER;  // c stands in a lake
  ASSERT_TRUE(hasCityWithoutTown(*map));
  const MaybeRect rect = generateTownsForMarkers(*map, 5);
  ASSERT_TRUE(rect);
  EXPECT_TRUE(map->markers[0].town && map->markers[1].town);
  // c gets no town because its point is water.
  EXPECT_FALSE(map->markers[2].town);
  EXPECT_EQ(map->markers[3].town, "town_old");
  // A capital grows into a walled city; a hamlet into a hamlet without walls.
  const auto walls = [&](const std::string& town) {
    return std::count_if(map->paths.begin(), map->paths.end(), [&](const Path& p) { return p.kind == "wall" && p.town == town; });
  };
  EXPECT_EQ(walls(*map->markers[0].town), 0);
  EXPECT_EQ(walls(*map->markers[1].town), 1);
  // The bounds allow each town's reach of 2.6·R, where R is the size's radius factor times the
  // unit 12.
  EXPECT_LE(rect->x0, 400 - 2.6 * 3.5 * 12);
  EXPECT_GE(rect->x1, 1400 + 2.6 * 15 * 12);
  EXPECT_TRUE(hasCityWithoutTown(*map));  // the one in the lake
  const size_t stamps = map->stamps.size();
  // With only the lake marker left, a second pass builds nothing, returns no rect and adds no
  // stamps.
  EXPECT_FALSE(generateTownsForMarkers(*map, 5));
  EXPECT_EQ(map->stamps.size(), stamps);

  // The same seed builds the same towns.
  auto again = localMap(T::LAND);
  again->markers = {city("a", 400, 400, "hamlet"), city("b", 1400, 600, "capital")};
  generateTownsForMarkers(*again, 5);
  std::vector<Point> first, second;
  for (const Stamp& s : map->stamps) first.push_back({s.x, s.y});
  for (const Stamp& s : again->stamps) second.push_back({s.x, s.y});
  EXPECT_EQ(first, second);
}

TEST(Towns, ObjectsCollectBackIntoLayoutForm) {
  auto map = localMap(T::LAND);
  const TownLayout L = buildTown(*map, 1000, 500, {.size = "town", .seed = 4}).layout;
  const auto everywhere = [](const Point&) { return true; };
  const auto doubled = [](const Point& p) { return Point{2 * p.x, 2 * p.y}; };
  const TownLayout back = townObjects(*map, everywhere, doubled, 2);
  EXPECT_TRUE(back.size.empty());
  ASSERT_EQ(back.buildings.size(), L.buildings.size());
  ASSERT_EQ(back.streets.size(), L.streets.size());
  ASSERT_EQ(back.walls.size(), 1u);
  EXPECT_EQ(back.fields.size(), L.fields.size());
  // Positions and lengths come back doubled, while kinds, main flags and the gate angle carry over
  // unchanged and size stays empty.
  EXPECT_DOUBLE_EQ(back.buildings[0].x, 2 * L.buildings[0].x);
  EXPECT_DOUBLE_EQ(back.buildings[0].w, 2 * L.buildings[0].w);
  EXPECT_EQ(back.buildings[0].kind, L.buildings[0].kind);
  EXPECT_DOUBLE_EQ(back.streets[0].half, 2 * L.streets[0].half);
  EXPECT_EQ(back.streets[0].main, L.streets[0].main);
  EXPECT_DOUBLE_EQ(back.walls[0].gates[0].a, L.walls[0].gates[0].a);
  EXPECT_DOUBLE_EQ(back.plazas[0].r, 2 * L.plazas[0].r);
  double unit = 0;
  // The expected unit is the largest doubled shorter side among the buildings.
  for (const auto& b : L.buildings) unit = std::max(unit, 2 * std::min(b.w, b.h));
  EXPECT_DOUBLE_EQ(back.unit, unit);
  // An area away from the town collects nothing.
  const TownLayout none = townObjects(*map, [](const Point& p) { return p.x < 100; }, doubled, 2);
  EXPECT_TRUE(none.buildings.empty() && none.streets.empty() && none.fields.empty() && none.walls.empty());
}

}  // namespace
}  // namespace tolva
