/*
 * Exercises the map document model. The tests pin createMap's defaults and how level, mode, size,
 * coverage and explicit parameters set dimensions, scale, grid and which layers exist. They also
 * cover the level table and its string conversions and predicates, decor defaults, marker radii
 * measured in game cells, planet latitude and longitude, uid uniqueness across threads, and
 * Project's bookkeeping of maps in insertion order and of assets by id.
 */
#include "core/document/doc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

#include "core/document/error.h"

namespace tolva {
namespace {

TEST(CreateMap, DefaultsToAPlanetWorld) {
  const auto m = createMap();
  EXPECT_TRUE(m->id.starts_with("map_"));
  EXPECT_EQ(m->name, "Untitled");
  EXPECT_EQ(m->level, Level::World);
  EXPECT_EQ(m->mode, Mode::Planet);
  EXPECT_EQ(m->W, 2048);
  EXPECT_EQ(m->H, 1024);
  EXPECT_EQ(m->coverage, (Coverage{1, 1}));
  EXPECT_EQ(m->style, "parchment");
  // 19.53125 is 40000 / 2048, so a default planet spans 40000 km across its width.
  EXPECT_EQ(m->kmPerPx, 19.53125);
  EXPECT_EQ(m->gridPx, 0);
  EXPECT_EQ(m->terrain, Raster(2048 * 1024, 0));
  EXPECT_EQ(m->hint, Raster(2048 * 1024, 0));
  // A world map has a biome layer and no walls layer; the battle test below shows the reverse.
  EXPECT_FALSE(m->walls);
  ASSERT_TRUE(m->biome);
  EXPECT_EQ(m->biome->size(), 2048u * 1024u);
  EXPECT_EQ(m->decor, defaultDecor(Level::World));
  EXPECT_FALSE(m->parentId);
  EXPECT_FALSE(m->frame);
  EXPECT_FALSE(m->reference);
  EXPECT_FALSE(m->rev);
  // The seed is drawn from the range [0, 1000000000).
  EXPECT_GE(m->seed, 0);
  EXPECT_LT(m->seed, 1000000000);
  EXPECT_TRUE(m->paths.empty() && m->markers.empty() && m->labels.empty() && m->stamps.empty() &&
              m->rooms.empty());
}

TEST(CreateMap, BattleMapsCarryWallsAndAGrid) {
  // Only the level is set here; the mode, scale, style, grid and decor follow from the battle
  // level.
  const auto m = createMap({.level = Level::Battle});
  EXPECT_EQ(m->mode, Mode::Flat);
  EXPECT_EQ(m->W, 2048);
  EXPECT_EQ(m->H, 1024);
  EXPECT_EQ(m->gridPx, 70);
  EXPECT_EQ(m->kmPerPx, 1);
  EXPECT_EQ(m->style, "painted");
  EXPECT_EQ(m->decor.grid, "square");
  EXPECT_EQ(m->decor.gridOpacity, 0.35);
  EXPECT_FALSE(m->decor.compass);
  EXPECT_FALSE(m->decor.scaleBar);
  EXPECT_FALSE(m->decor.frame);
  EXPECT_TRUE(m->decor.vignette);
  EXPECT_FALSE(m->biome);
  ASSERT_TRUE(m->walls);
  EXPECT_EQ(*m->walls, Raster(2048 * 1024, 0));
}

TEST(CreateMap, SizesAndScales) {
  struct Case {
    const char* what;
    MapParams params;
    int W, H;
    double kmPerPx, cellPx;
  };
  // Worked numbers: a planet forces its height to half the width rounded, so 1001 gives 501;
  // region sizes round to the nearest pixel, so 100.5 gives 101 and 50.4 gives 50; a landmass
  // covering 0.5 of the globe across 1000 px gives 40000 * 0.5 / 1000 = 20 km per px and a cell of
  // 1000 / 360 px.
  const Case cases[] = {
      {"landmass world", {.mode = Mode::Landmass, .W = 2048, .H = 1000}, 2048, 1000, 5.859375, 2048.0 / 216},
      {"landmass coverage",
       {.mode = Mode::Landmass, .W = 1000, .coverage = Coverage{0.5, 0.2}},
       1000,
       1024,
       40000 * 0.5 / 1000,
       1000.0 / 360},
      {"planet height follows width", {.W = 1001, .H = 10}, 1001, 501, 40000.0 / 1001, 1001.0 / 720},
      {"sizes rounded", {.level = Level::Region, .W = 100.5, .H = 50.4}, 101, 50, 1, 2},
      {"region cell", {.level = Level::Region, .W = 1440, .H = 720}, 1440, 720, 1, 4},
      {"given scale", {.level = Level::Local, .kmPerPx = 0.25}, 2048, 1024, 0.25, 2048.0 / 360},
  };
  // Each case checks size, scale, cell size and that the terrain buffer holds exactly W * H bytes.
  for (const auto& c : cases) {
    const auto m = createMap(c.params);
    EXPECT_EQ(m->W, c.W) << c.what;
    EXPECT_EQ(m->H, c.H) << c.what;
    EXPECT_DOUBLE_EQ(m->kmPerPx, c.kmPerPx) << c.what;
    EXPECT_DOUBLE_EQ(cellPx(*m), c.cellPx) << c.what;
    EXPECT_EQ(m->terrain.size(), static_cast<size_t>(c.W) * c.H) << c.what;
  }
}

TEST(CreateMap, TakesEveryGivenParameter) {
  const Frame frame{10, 20, 30, 15, Json::object()};
  const auto m = createMap({.name = "Keep",
                            .level = Level::Battle,
                            .W = 40,
                            .H = 30,
                            .fill = 3,
                            .parentId = "map_parent",
                            .frame = frame,
                            .gridPx = 50,
                            .style = "night",
                            .seed = 1234});
  EXPECT_EQ(m->name, "Keep");
  // fill sets every terrain byte, here all 1200 of a 40 x 30 map.
  EXPECT_EQ(m->terrain, Raster(40 * 30, 3));
  EXPECT_EQ(m->parentId, "map_parent");
  EXPECT_EQ(m->frame, frame);
  EXPECT_EQ(m->gridPx, 50);
  EXPECT_EQ(m->style, "night");
  EXPECT_EQ(m->seed, 1234);
}

TEST(Levels, TableAndPredicates) {
  EXPECT_EQ(levelInfo(Level::World).next, Level::Region);
  EXPECT_EQ(levelInfo(Level::Local).next, Level::Battle);
  EXPECT_FALSE(levelInfo(Level::Battle).next);
  EXPECT_EQ(levelInfo(Level::Battle).name, "Battle map");
  // Every level must survive a round trip through its string form, and its depth must equal its
  // enum value.
  for (const auto& info : LEVELS) {
    EXPECT_EQ(levelFromString(toString(info.level)), info.level);
    EXPECT_EQ(levelInfo(info.level).depth, static_cast<int>(info.level));
  }
  for (Mode mode : {Mode::Planet, Mode::Landmass, Mode::Flat})
    EXPECT_EQ(modeFromString(toString(mode)), mode);
  EXPECT_FALSE(levelFromString("galaxy"));
  // Mode names are case-sensitive, so "Planet" is refused.
  EXPECT_FALSE(modeFromString("Planet"));

  struct Case {
    Level level;
    Mode mode;
    bool tolva, battle, wraps;
  };
  // Only world maps count as tolva maps, only battle maps as battle, and only a world in planet
  // mode wraps.
  const Case cases[] = {
      {Level::World, Mode::Planet, true, false, true},
      {Level::World, Mode::Landmass, true, false, false},
      {Level::Region, Mode::Planet, false, false, false},
      {Level::Battle, Mode::Flat, false, true, false},
  };
  for (const auto& c : cases) {
    Map m;
    m.level = c.level;
    m.mode = c.mode;
    EXPECT_EQ(isTolvaMap(m), c.tolva);
    EXPECT_EQ(isBattle(m), c.battle);
    EXPECT_EQ(wraps(m), c.wraps);
  }
}

// A planet ignores its stored coverage and always reports the whole globe.
TEST(Levels, CoverageOfAPlanetIsTheWholeGlobe) {
  Map m;
  m.mode = Mode::Planet;
  m.coverage = {0.4, 0.2};
  EXPECT_EQ(coverageOf(m), (Coverage{1, 1}));
  m.mode = Mode::Landmass;
  EXPECT_EQ(coverageOf(m), (Coverage{0.4, 0.2}));
}

TEST(Decor, ReadersGiveTheDocumentedDefaults) {
  Decor d = defaultDecor(Level::Region);
  EXPECT_EQ(d.grid, "none");
  EXPECT_EQ(d.gridOpacity, 0.25);
  EXPECT_EQ(d.gridSize, 64);
  EXPECT_TRUE(d.compass && d.scaleBar && d.frame && d.icons && d.labels && d.cityNames);
  EXPECT_TRUE(d.cloudsOrDefault());
  EXPECT_FALSE(d.nightOrDefault());
  // The roofs default depends on the style: on for satellite, off for painted. An explicit false
  // set below overrides it.
  EXPECT_TRUE(d.roofsOrDefault("satellite"));
  EXPECT_FALSE(d.roofsOrDefault("painted"));
  EXPECT_TRUE(d.sensorOrDefault());
  EXPECT_EQ(d.seasonOrDefault(), "summer");
  EXPECT_EQ(d.sunOrDefault(), 315);
  EXPECT_EQ(d.shadowOrDefault(), 1);
  EXPECT_EQ(d.hexOrientOrDefault(), "pointy");
  EXPECT_EQ(d.hexOffsetOrDefault(), "odd");
  EXPECT_FALSE(d.gridLabelsOrDefault());
  EXPECT_FALSE(d.gridMiles);

  d.roofs = false;
  d.sensor = false;
  d.season = "winter";
  EXPECT_FALSE(d.roofsOrDefault("satellite"));
  EXPECT_FALSE(d.sensorOrDefault());
  EXPECT_EQ(d.seasonOrDefault(), "winter");
}

TEST(MarkerRadius, TierRadiusOrOwnRadiusInGameCells) {
  const auto planet = createMap({.W = 2048});
  // A planet 2048 px wide has 720 cells across, so one cell is 2048 / 720 px.
  const double cell = 2048.0 / 720;
  struct Case {
    const char* what;
    Marker marker;
    double cells;
  };
  // Radii in cells: a capital is 4, a hamlet 1.4, a missing or unknown tier counts as a town at 2,
  // and a point of interest is 1.6. A marker's own r replaces any of these.
  const Case cases[] = {
      {"capital", {.kind = "city", .tier = "capital"}, 4},
      {"hamlet", {.kind = "city", .tier = "hamlet"}, 1.4},
      {"missing tier counts as town", {.kind = "city"}, 2},
      {"unknown tier counts as town", {.kind = "city", .tier = "metropolis"}, 2},
      {"own radius wins", {.kind = "city", .tier = "capital", .r = 0.9}, 0.9},
      {"point of interest", {.kind = "poi", .icon = "ruin"}, 1.6},
      {"point of interest with radius", {.kind = "poi", .r = 3}, 3},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(markerRadius(*planet, c.marker), c.cells * cell) << c.what;

  const auto local = createMap({.level = Level::Local, .W = 500, .H = 500});
  // A 500 px local map would get a smaller cell, but cellPx is held at 2, so the radius is 1.6 * 2
  // = 3.2.
  EXPECT_DOUBLE_EQ(markerRadius(*local, {.kind = "poi"}), 1.6 * 2);  // cellPx never below 2
}

TEST(LatLon, OnlyPlanetsHaveCoordinates) {
  const auto planet = createMap({.W = 2048});
  // Latitude runs from 90 at the top to -90 at the bottom and longitude from -180 at the left to
  // 180 at the right, so the centre (1024, 512) is (0, 0).
  EXPECT_EQ(latLon(*planet, 0, 0), (LatLon{90, -180}));
  EXPECT_EQ(latLon(*planet, 1024, 512), (LatLon{0, 0}));
  EXPECT_EQ(latLon(*planet, 2048, 1024), (LatLon{-90, 180}));
  EXPECT_FALSE(latLon(*createMap({.mode = Mode::Landmass}), 0, 0));
  EXPECT_FALSE(latLon(*createMap({.level = Level::Region}), 0, 0));
}

// An id is the prefix, an underscore, then at least ten lowercase base-36 characters.
TEST(Uid, PrefixedBase36AndUnique) {
  const std::string id = uid("map");
  ASSERT_EQ(id.rfind("map_", 0), 0u) << id;
  EXPECT_GE(id.size() - 4, 10u) << id;
  EXPECT_TRUE(std::all_of(id.begin() + 4, id.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); }))
      << id;
  EXPECT_TRUE(uid().starts_with("id_"));

  // Many ids in the same millisecond, from several threads at once, never collide.
  std::vector<std::vector<std::string>> made(4);
  // Each thread appends only to its own vector, so the only shared work is inside uid itself.
  std::vector<std::thread> threads;
  for (auto& ids : made)
    threads.emplace_back([&ids] {
      for (int i = 0; i < 5000; ++i) ids.push_back(uid("mk"));
    });
  for (auto& t : threads) t.join();
  // Far more ids than one process makes; the counter keeps them apart however the random digits fall.
  std::set<std::string> unique;
  // 4 threads times 5000 ids must give 20000 distinct strings.
  for (const auto& ids : made) unique.insert(ids.begin(), ids.end());
  EXPECT_EQ(unique.size(), 20000u);
}

TEST(Project, KeepsMapsInInsertionOrder) {
  auto world = createMap({.name = "Aerth", .W = 64});
  Map* worldPtr = world.get();
  // createProject names the project after its root map unless a name is given, as the "Campaign"
  // call below shows.
  Project p = createProject(world);
  EXPECT_EQ(p.name, "Aerth");
  EXPECT_EQ(p.format, "tolva-map-builder");
  EXPECT_EQ(p.version, 1);
  EXPECT_TRUE(p.assets.empty());
  EXPECT_EQ(&p.root(), worldPtr);
  EXPECT_EQ(createProject(createMap(), "Campaign").name, "Campaign");

  const Frame frame{0, 0, 8, 4, Json::object()};
  // add returns a reference to the stored map, so b, c and a stay valid for the pointer
  // comparisons below.
  Map& b = p.add(createMap(
      {.name = "b", .level = Level::Region, .W = 8, .H = 4, .parentId = worldPtr->id, .frame = frame}));
  Map& c = p.add(
      createMap({.name = "c", .level = Level::Local, .W = 8, .H = 4, .parentId = b.id, .frame = frame}));
  Map& a = p.add(createMap(
      {.name = "a", .level = Level::Region, .W = 8, .H = 4, .parentId = worldPtr->id, .frame = frame}));
  // Children come back in insertion order, so b comes before a even though their names sort the
  // other way.
  EXPECT_EQ(childrenOf(p, worldPtr->id), (std::vector<Map*>{&b, &a}));
  // The const overload returns const pointers.
  EXPECT_EQ(childrenOf(std::as_const(p), b.id), (std::vector<const Map*>{&c}));
  EXPECT_TRUE(childrenOf(p, c.id).empty());

  EXPECT_EQ(p.find(c.id), &c);
  EXPECT_EQ(p.find("nope"), nullptr);
  const std::string bId = b.id;
  // remove reports true when it deletes a map and false when the id is already gone.
  EXPECT_TRUE(p.remove(bId));
  EXPECT_FALSE(p.remove(bId));
  EXPECT_EQ(p.find(bId), nullptr);
  EXPECT_EQ(p.maps.size(), 3u);

  // root() throws Error when rootId names no map, rather than returning null.
  p.rootId = "gone";
  EXPECT_THROW(p.root(), Error);
}

TEST(Project, AssetsReplaceByIdAndKeepOrder) {
  Project p;
  // Setting an existing id replaces its value in place, so b keeps the first position with its new
  // data.
  p.setAsset("b", "data:1");
  p.setAsset("a", "data:2");
  p.setAsset("b", "data:3");
  ASSERT_EQ(p.assets.size(), 2u);
  EXPECT_EQ(p.assets[0], (std::pair<std::string, std::string>{"b", "data:3"}));
  EXPECT_EQ(*p.findAsset("a"), "data:2");
  EXPECT_EQ(p.findAsset("c"), nullptr);
}

}  // namespace
}  // namespace tolva
