/*
 * Exercises world generation end to end and its separate passes on small maps. Whole worlds come
 * from generateWorld with fixed seeds. Tests that need the generator's internal fields rebuild
 * them from the same seed in a WorldContext, running buildFields and then computeThresholds, and
 * check rivers, settlements, points of interest and roads against them. Two fixtures share one
 * generated world across their tests. Hand-built fixtures drive single passes directly: addRivers
 * and traceRiver on a synthetic slope, plus simplify, astar, labelGeography and summarizeWorld on
 * tiny inputs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "core/game/analyze.h"
#include "core/document/catalog.h"
#include "core/document/error.h"
#include "core/procgen/procgen-context.h"
#include "core/procgen/procgen-labels.h"
#include "core/procgen/procgen-roads.h"
#include "core/procgen/procgen-settlements.h"
#include "core/procgen/procgen-terrain.h"
#include "core/procgen/procgen.h"
#include "core/game/tolva-render.h"

namespace tolva {
namespace {

// With no mode set this is a planet, so as the record test shows its height comes out as 256.
GenOptions smallPlanet(int64_t seed) {
  GenOptions o;
  o.W = 512;
  o.seed = seed;
  return o;
}

size_t countClass(const Map& map, uint8_t cls) {
  // Counts the pixels of one terrain class across the whole map.
  return static_cast<size_t>(std::count(map.terrain.begin(), map.terrain.end(), cls));
}

// The same map with every record id blanked, so two runs can be compared as a whole.
Map withoutIds(const Map& map) {
  // Two runs of one seed still get different ids, so ids are cleared before the maps are compared
  // with ==.
  Map m = map;
  m.id.clear();
  for (auto& p : m.paths) p.id.clear();
  for (auto& k : m.markers) k.id.clear();
  for (auto& l : m.labels) l.id.clear();
  return m;
}

// The fields of a finished world, rebuilt from its seed exactly as the run made them.
struct Rebuilt {
  // Members are initialised in declaration order, so opt and scratch are ready before ctx is built
  // from them. scratch is a copy, so rebuilding never changes the map under test.
  GenOptions opt;
  Map scratch;
  WorldContext ctx;
  explicit Rebuilt(const Map& map, const GenOptions& o) : opt(o), scratch(map), ctx(scratch, opt) {
    // Running these two passes in this order recomputes fields such as elevation and the sea
    // level, so per-pixel checks can read them.
    buildFields(ctx);
    computeThresholds(ctx);
  }
};

// One planet with the default proportions shared by the tests that only read it, with its fields rebuilt.
class SharedWorld : public ::testing::Test {
 protected:
  // Generated once for the whole suite. Tests must only read world and ref, or later tests would
  // see their changes.
  static void SetUpTestSuite() {
    world = generateWorld(smallPlanet(8));
    ref = std::make_unique<Rebuilt>(*world, smallPlanet(8));
  }
  // Released after the last test so the statics don't outlive the suite.
  static void TearDownTestSuite() {
    ref.reset();
    world.reset();
  }
  static inline std::shared_ptr<Map> world;
  static inline std::unique_ptr<Rebuilt> ref;
};

TEST(GenerateWorld, SameSeedGivesTheSameWorld) {
  for (const Mode mode : {Mode::Planet, Mode::Landmass}) {
    GenOptions o = smallPlanet(1234);
    o.mode = mode;
    o.H = 700;
    const auto a = generateWorld(o);
    const auto b = generateWorld(o);
    // Each run gets a fresh map id even from the same seed.
    EXPECT_NE(a->id, b->id);
    EXPECT_TRUE(withoutIds(*a) == withoutIds(*b)) << toString(mode);
    EXPECT_FALSE(a->paths.empty());
    EXPECT_FALSE(a->markers.empty());
    EXPECT_FALSE(a->labels.empty());
  }
}

TEST(GenerateWorld, MapRecordFollowsTheOptions) {
  GenOptions o = smallPlanet(5);
  o.name = "Testland";
  o.H = 999;  // a planet is always half as high as it is wide
  const auto planet = generateWorld(o);
  EXPECT_EQ(planet->name, "Testland");
  EXPECT_EQ(planet->level, Level::World);
  EXPECT_EQ(planet->mode, Mode::Planet);
  EXPECT_EQ(planet->W, 512);
  // Width 512 gives height 256; the 999 asked for is ignored.
  EXPECT_EQ(planet->H, 256);
  EXPECT_EQ(planet->seed, 5);
  EXPECT_EQ(planet->coverage, (Coverage{1, 1}));

  o.mode = Mode::Landmass;
  o.coverage = {0.5, 0.25};
  // Clearing H leaves the landmass height to the generator.
  o.H.reset();
  const auto landmass = generateWorld(o);
  EXPECT_EQ(landmass->H, 1024);
  EXPECT_EQ(landmass->coverage, (Coverage{0.5, 0.25}));

  GenOptions unseeded;
  unseeded.W = 256;
  const auto fresh = generateWorld(unseeded);
  // Without a seed, one is drawn in [0, 1e9) and recorded on the map.
  EXPECT_GE(fresh->seed, 0);
  EXPECT_LT(fresh->seed, 1000000000);
  EXPECT_EQ(fresh->name, "New world");

  unseeded.W = 0;
  // A zero width throws the document Error type instead of returning an empty map.
  EXPECT_THROW(generateWorld(unseeded), Error);
}

TEST(GenerateWorld, NoLandMakesAnEmptyOcean) {
  GenOptions o = smallPlanet(9);
  o.land = 0;
  const auto map = generateWorld(o);
  // With no land every pixel is ocean, every later pass finds nothing to place, and all land types
  // stay 0.
  EXPECT_EQ(countClass(*map, T::OCEAN), map->terrain.size());
  EXPECT_TRUE(map->paths.empty());
  EXPECT_TRUE(map->markers.empty());
  EXPECT_TRUE(map->labels.empty());
  EXPECT_TRUE(std::all_of(map->biome->begin(), map->biome->end(), [](uint8_t b) { return b == 0; }));
}

TEST(GenerateWorld, ZeroSharesMakeNoMountainsOrForest) {
  GenOptions o = smallPlanet(21);
  // Each share is zeroed on its own while the other class must still appear, which shows that a
  // zero share removes only its own class.
  o.mountains = 0;
  const auto bare = generateWorld(o);
  EXPECT_EQ(countClass(*bare, T::MOUNTAIN), 0u);
  EXPECT_GT(countClass(*bare, T::VEGETATION), 0u);

  o.mountains = 0.14;
  o.forest = 0;
  const auto treeless = generateWorld(o);
  EXPECT_EQ(countClass(*treeless, T::VEGETATION), 0u);
  EXPECT_GT(countClass(*treeless, T::MOUNTAIN), 0u);
}

TEST(GenerateWorld, BiomesOffLeavesLandTypesAuto) {
  GenOptions o = smallPlanet(3);
  o.biomes = false;
  const auto plain = generateWorld(o);
  EXPECT_TRUE(std::all_of(plain->biome->begin(), plain->biome->end(), [](uint8_t b) { return b == B::AUTO; }));

  o.biomes = true;
  const auto climate = generateWorld(o);
  std::set<uint8_t> kinds(climate->biome->begin(), climate->biome->end());
  // Climate land types include snow, desert and farmland, while grassland does not appear at all
  // for this seed.
  EXPECT_TRUE(kinds.count(B::SNOW) && kinds.count(B::DESERT) && kinds.count(B::FARMLAND));
  EXPECT_FALSE(kinds.count(B::GRASSLAND));
  // Land types never change what the game reads, and water keeps its land type (AUTO here).
  EXPECT_TRUE(withoutIds(*plain).terrain == withoutIds(*climate).terrain);
  for (size_t i = 0; i < climate->terrain.size(); ++i)
    if (climate->terrain[i] == T::OCEAN || climate->terrain[i] == T::WATER) {
      ASSERT_EQ((*climate->biome)[i], 0);
    }
}

TEST_F(SharedWorld, PlanetJoinsAcrossTheSeam) {
  const Map* map = world.get();
  const int W = map->W, H = map->H;
  // Counts the rows where columns a and b hold different classes.
  auto mismatches = [&](int a, int b) {
    int n = 0;
    for (int y = 0; y < H; ++y) n += map->terrain[y * W + a] != map->terrain[y * W + b];
    return n;
  };
  // The seam is no rougher than any neighbouring pair of columns inside the map.
  int inside = 0;
  // Every hundredth interior column pair is sampled and the roughest kept; the seam is allowed two
  // mismatches more.
  for (int x = 100; x < W - 100; x += 100) inside = std::max(inside, mismatches(x, x + 1));
  EXPECT_LE(mismatches(W - 1, 0), inside + 2);

  // River points lie a fixed 1.6 cells apart. A wrap-around jump at the seam would fail this, so
  // river points stay continuous across it.
  const double step = 1.6 * cellPx(*map);
  for (const auto& p : map->paths) {
    if (p.kind != "river") continue;
    for (size_t i = 1; i < p.points.size(); ++i)
      ASSERT_NEAR(std::hypot(p.points[i].x - p.points[i - 1].x, p.points[i].y - p.points[i - 1].y), step, 1e-9);
  }
}

// Every step of every kept river lowers the elevation it was traced on.
void expectRiversRunDownhill(const Map& map, const WorldContext& ctx) {
  int rivers = 0;
  for (const auto& p : map.paths) {
    if (p.kind != "river") continue;
    ++rivers;
    EXPECT_GE(p.points.size(), 6u);
    // rfind from position 0 can only match at the start, so this is a prefix test for "R. ".
    EXPECT_EQ(p.name.rfind("R. ", 0), 0u);
    // Rivers are 1.1 cells wide, with a floor of 2 pixels.
    EXPECT_EQ(p.width, std::max(2.0, 1.1 * ctx.cpx));
    // Each step must be strictly lower, so a flat step fails as well as a rise.
    for (size_t i = 1; i < p.points.size(); ++i)
      ASSERT_LT(ctx.elevation.at(p.points[i].x, p.points[i].y), ctx.elevation.at(p.points[i - 1].x, p.points[i - 1].y));
  }
  EXPECT_GT(rivers, 4);
}

TEST_F(SharedWorld, RiversRunStrictlyDownhill) { expectRiversRunDownhill(*world, ref->ctx); }

TEST(GenerateWorld, LandmassRiversRunStrictlyDownhill) {
  GenOptions o = smallPlanet(77);
  o.mode = Mode::Landmass;
  o.H = 512;
  o.rivers = 40;
  const auto map = generateWorld(o);
  // The temporary Rebuilt lives until the end of the full expression, so its ctx stays valid for
  // the whole call.
  expectRiversRunDownhill(*map, Rebuilt(*map, o).ctx);
}

TEST(GenerateWorld, LandmassGathersLandInTheMiddle) {
  GenOptions o = smallPlanet(4);
  o.mode = Mode::Landmass;
  o.H = 768;
  const auto map = generateWorld(o);
  const int W = map->W, H = map->H;
  size_t edgeLand = 0, edge = 0;
  for (int x = 0; x < W; ++x)
    for (int y : {0, H - 1}) edge++, edgeLand += map->terrain[y * W + x] != T::OCEAN;
  // Fewer than one edge pixel in twenty may be land.
  EXPECT_LT(edgeLand, edge / 20);
  EXPECT_EQ(map->terrain[0], T::OCEAN);
  EXPECT_EQ(map->terrain[static_cast<size_t>(H) * W - 1], T::OCEAN);
  EXPECT_NE(map->terrain[static_cast<size_t>(H / 2) * W + W / 2], T::OCEAN);
}

TEST_F(SharedWorld, SettlementsAreSpacedAndRanked) {
  const Map* map = world.get();
  const auto landPx = static_cast<double>(map->terrain.size() - countClass(*map, T::OCEAN) - countClass(*map, T::WATER));
  // Spacing grows with the land each of the 24 cities would get: for 48000 land pixels, 48000 / 24
  // = 2000, its square root is about 44.7, and times 0.55 that is about 24.6 pixels, unless 8
  // cells is larger.
  const double minSep = std::max(8 * ref->ctx.cpx, 0.55 * std::sqrt(landPx / 24));
  std::vector<const Marker*> cities;
  for (const auto& m : map->markers)
    if (m.kind == "city") cities.push_back(&m);
  ASSERT_EQ(cities.size(), 24u);
  for (size_t i = 0; i < cities.size(); ++i) {
    EXPECT_FALSE(cities[i]->name.empty());
    // Cities are listed in rank order, so index i decides its tier.
    EXPECT_EQ(*cities[i]->tier, settlementTier(static_cast<int>(i), 24));
    const uint8_t cls = ref->ctx.at(cities[i]->x, cities[i]->y);
    EXPECT_TRUE(cls == T::LAND || cls == T::VEGETATION);
    // dist2 is a squared distance, so it is compared against minSep squared.
    for (size_t j = 0; j < i; ++j)
      EXPECT_GT(ref->ctx.dist2({cities[i]->x, cities[i]->y}, {cities[j]->x, cities[j]->y}), minSep * minSep);
  }
  const auto s = summarizeWorld(*map);
  // By the tier boundaries below, 24 ranks give 3 capitals, 7 cities, 8 towns and 6 hamlets; the
  // summary lists them hamlet first and capital last.
  EXPECT_EQ(s.cities, (std::array<int, 4>{6, 8, 7, 3}));
}

TEST(GenerateWorld, TiersFollowRank) {
  EXPECT_EQ(settlementTier(0, 1), "capital");
  EXPECT_EQ(settlementTier(0, 3), "capital");
  EXPECT_EQ(settlementTier(1, 3), "city");
  EXPECT_EQ(settlementTier(2, 3), "town");
  // For 24 settlements the tier changes at ranks 3, 10 and 18. With 3 settlements each tier up to
  // town gets one.
  const std::pair<int, std::string_view> ranks24[] = {
      {0, "capital"}, {2, "capital"}, {3, "city"}, {9, "city"}, {10, "town"}, {17, "town"}, {18, "hamlet"}, {23, "hamlet"}};
  for (const auto& [i, tier] : ranks24) EXPECT_EQ(settlementTier(i, 24), tier) << i;
}

TEST_F(SharedWorld, PointsOfInterestKeepTheirDistance) {
  const Map* map = world.get();
  // The squared form of a 5-cell spacing.
  const double sep2 = 25 * ref->ctx.cpx * ref->ctx.cpx;
  int pois = 0;
  for (size_t i = 0; i < map->markers.size(); ++i) {
    const Marker& m = map->markers[i];
    if (m.kind != "poi") continue;
    ++pois;
    EXPECT_TRUE(ref->ctx.isLand(m.x, m.y));
    EXPECT_NE(std::find(POI_ICONS.begin(), POI_ICONS.end(), *m.icon), POI_ICONS.end());
    EXPECT_FALSE(m.name.empty());
    // j runs over every earlier marker, cities included, so a point of interest also keeps its
    // distance from any settlement listed before it.
    for (size_t j = 0; j < i; ++j)
      EXPECT_GT(ref->ctx.dist2({m.x, m.y}, {map->markers[j].x, map->markers[j].y}), sep2);
  }
  EXPECT_EQ(pois, 14);
}

TEST_F(SharedWorld, RoadsJoinSettlementsOverLand) {
  const Map* map = world.get();
  // The road grid cell is 1.5 cells rounded half up, and at least 3 pixels: cpx 2 gives floor(3.5)
  // = 3, and cpx 4 gives 6.
  const int g = std::max(3, static_cast<int>(std::floor(1.5 * ref->ctx.cpx + 0.5)));
  const double W = map->W;
  const auto isTown = [&](Point p) {
    return std::any_of(map->markers.begin(), map->markers.end(), [&](const Marker& m) {
      // mod(dx + W / 2, W) - W / 2 folds the x difference to within half a width either way, so an
      // endpoint written one map width off across the seam still matches its town.
      return m.kind == "city" && m.y == p.y && std::abs(mod(p.x - m.x + W / 2, W) - W / 2) < 1e-9;
    });
  };
  int roads = 0;
  for (const auto& p : map->paths) {
    if (p.kind != "road") continue;
    ++roads;
    EXPECT_TRUE(p.name.empty());
    EXPECT_EQ(p.width, std::max(2.0, ref->ctx.cpx));
    EXPECT_TRUE(isTown(p.points.front()));
    EXPECT_TRUE(isTown(p.points.back()));
    for (size_t i = 1; i + 1 < p.points.size(); ++i) {
      const Point q = p.points[i];
      // Cell centres lie at (col + 0.5) * g. x is reduced modulo W first because route points may
      // run past the seam.
      const double col = mod(q.x, W) / g - 0.5, row = q.y / g - 0.5;
      EXPECT_NEAR(col, std::round(col), 1e-9) << "interior points are cell centres";
      EXPECT_EQ(row, std::round(row));
      EXPECT_TRUE(ref->ctx.isLand(q.x, q.y));
    }
    // No step jumps more than half the map width, so a road crossing the seam stays continuous
    // instead of leaping back.
    for (size_t i = 1; i < p.points.size(); ++i) EXPECT_LE(std::abs(p.points[i].x - p.points[i - 1].x), W / 2);
  }
  EXPECT_GE(roads, 10);
}

TEST(GenerateWorld, RoadsNeedTwoSettlements) {
  GenOptions o = smallPlanet(8);
  o.roads = false;
  const auto roadless = generateWorld(o);
  EXPECT_EQ(summarizeWorld(*roadless).roads, 0);
  o.roads = true;
  // With one settlement there is nothing to connect, so no roads are made even with roads on.
  o.cities = 1;
  const auto lonely = generateWorld(o);
  EXPECT_EQ(summarizeWorld(*lonely).roads, 0);
  EXPECT_EQ(summarizeWorld(*lonely).cities[3], 1) << "a single settlement is a capital";
}

TEST(GenerateWorld, NamesOffLeavesEverythingUnnamed) {
  GenOptions o = smallPlanet(8);
  o.names = false;
  const auto map = generateWorld(o);
  EXPECT_TRUE(map->labels.empty());
  for (const auto& p : map->paths) EXPECT_TRUE(p.name.empty());
  for (const auto& m : map->markers) EXPECT_TRUE(m.name.empty());
  // Markers are still placed; only their names are left empty.
  EXPECT_FALSE(map->markers.empty());
}

// The default planet of seed 7, the world the shell falls back to at start-up.
class SeedSeven : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    GenOptions o;
    o.seed = 7;
    // Only the seed is set; every other option keeps its default, including the 24 cities counted
    // below.
    world = generateWorld(o);
  }
  static void TearDownTestSuite() { world.reset(); }
  static inline std::shared_ptr<Map> world;
};

TEST_F(SeedSeven, EveryCityPoolsToAGameCity) {
  // The world is rendered to an image and read back by the game analyser, whose pooled cells must
  // show a city under each marker.
  const auto image = tolvaRender(*world);
  const auto result = analyze(image.rgba.data(), image.W, image.H);
  for (const auto& w : result.warnings) {
    EXPECT_NE(w.code, "city-small") << w.msg;
    EXPECT_NE(w.code, "city-big") << w.msg;
  }
  const auto& cells = result.view.pooled;
  int cities = 0;
  for (const auto& m : world->markers) {
    if (m.kind != "city") continue;
    ++cities;
    // Marker pixels scale to pooled cells and truncate: x 100 on a map 1000 wide with 200 cells
    // gives column 20.
    const int cx = static_cast<int>(m.x * cells.cw / world->W), cy = static_cast<int>(m.y * cells.ch / world->H);
    EXPECT_EQ(cells.cells[static_cast<size_t>(cy) * cells.cw + cx], T::CITY) << m.name;
  }
  EXPECT_EQ(cities, 24);
}

// Names come last in each step, so these pin the whole sequence of draws up to the sea labels.
TEST_F(SeedSeven, PinnedNames) {
  std::vector<std::string> capitals, pois, rivers;
  for (const auto& m : world->markers) {
    // Three capitals match the three top ranks out of 24.
    if (m.tier == "capital") capitals.push_back(m.name);
    if (m.kind == "poi") pois.push_back(m.name);
  }
  for (const auto& p : world->paths)
    if (p.kind == "river") rivers.push_back(p.name);
  EXPECT_EQ(capitals, (std::vector<std::string>{"Dunilheim", "Corris", "Rosrin"}));
  ASSERT_FALSE(rivers.empty());
  EXPECT_EQ(rivers.front(), "R. Pelarford");
  ASSERT_FALSE(pois.empty());
  EXPECT_EQ(pois.front(), "Moreth Tower");
  ASSERT_EQ(world->labels.size(), 8u);
  EXPECT_EQ(world->labels.front().text, "Halvia Reach");
  EXPECT_EQ(world->labels[5].text, "Gulf of Calmere");
  EXPECT_EQ(world->labels[5].style, "sea");
}

// A slope falling westward at 0.5 per pixel down to a flat floor west of X0, on a map of one game cell per
// pixel (river steps of 1.6 px): a river starting 5 to 6 px up the slope takes four steps down and
// stalls on the floor.
struct Basin : ::testing::Test {
  GenOptions opt;
  std::shared_ptr<Map> map;
  // ctx is built from *map and opt and declared after them, so it is destroyed before either.
  std::unique_ptr<WorldContext> ctx;
  static constexpr double X0 = 60;
  static constexpr int W = 180, H = 90;

  void SetUp() override {
    MapParams p;
    p.mode = Mode::Landmass;
    p.W = W;
    p.H = H;
    p.coverage = Coverage{0.25, 0.25};  // 180 game cells across
    p.fill = T::LAND;
    p.seed = 3;
    map = createMap(p);
    ctx = std::make_unique<WorldContext>(*map, opt);
    ASSERT_EQ(ctx->cpx, 1);
    // Coarse samples fall every 2 pixels: column k sits at x = 2k with value max(0, (x - X0) / 2),
    // so x = 80 has elevation 10 and everything west of 60 is 0.
    ctx->elevation = CoarseField::sized(W, H, 2, false);
    for (size_t k = 0; k < ctx->elevation.v.size(); ++k)
      ctx->elevation.v[k] = static_cast<float>(std::max(0.0, (static_cast<double>(k % ctx->elevation.gw) * 2 - X0) / 2));
    ctx->seaLevel = 1000;  // only mountains can be river sources
    // A mountain column at x = 65, rows 10 to 79, holds the only possible river sources.
    for (int y = 10; y < 80; ++y) map->terrain[y * W + static_cast<int>(X0) + 5] = T::MOUNTAIN;
  }
};

TEST_F(Basin, RiverCutShortLeavesALakeButNoPath) {
  opt.rivers = 1;
  // The single river starts on the mountain column and stalls on the floor. As traced in the next
  // test, it stops there with too few points to keep.
  addRivers(*ctx);
  EXPECT_TRUE(map->paths.empty());
  EXPECT_TRUE(ctx->riverPts.empty());
  EXPECT_GT(countClass(*map, T::WATER), 5u);
  for (size_t i = 0; i < map->terrain.size(); ++i)
    if (map->terrain[i] == T::WATER) {
      // The water lies no more than 4 pixels east of X0, around where the river stalled.
      ASSERT_LT(static_cast<double>(i % W), X0 + 4) << "the lake lies where it stalled";
    }
}

TEST_F(Basin, RiverOfFivePointsStopsAtTheFloor) {
  // Traced from x = 65.5 in steps of 1.6: 63.9, 62.3, 60.7, then 59.1, which is past X0 on the
  // flat floor where no step goes lower, so five points.
  const auto pts = traceRiver(*ctx, {X0 + 5.5, 30.5});
  ASSERT_EQ(pts.size(), 5u);
  EXPECT_LT(pts.back().x, X0);
  EXPECT_GT(countClass(*map, T::WATER), 0u);

  // From further up the slope the river is long enough to keep, and it ends on the flat floor.
  const auto longer = traceRiver(*ctx, {X0 + 20.5, 60.5});
  // 20.5 pixels of slope at 1.6 pixels a step leave room for about 12 steps, well over the six
  // points a kept river needs.
  EXPECT_GE(longer.size(), 6u);
}

TEST(Simplify, KeepsEndsAndDropsNearPoints) {
  const std::vector<Point> two{{0, 0}, {5, 5}};
  // With nothing between the two points there is nothing to drop, so they come back unchanged.
  EXPECT_EQ(simplify(two, 1), two);
  const std::vector<Point> straight{{0, 0}, {1, 0.2}, {2, -0.3}, {3, 0}};
  // Each middle point lies within 0.5 of the line between the ends, so only the ends remain.
  EXPECT_EQ(simplify(straight, 0.5), (std::vector<Point>{{0, 0}, {3, 0}}));
  const std::vector<Point> corner{{0, 0}, {1, 0.1}, {2, 2}, {3, 4}, {4, 4.1}};
  EXPECT_EQ(simplify(corner, 0.5), (std::vector<Point>{{0, 0}, {1, 0.1}, {3, 4}, {4, 4.1}}));
  const std::vector<Point> loop{{0, 0}, {2, 1}, {0, 0}};  // coincident ends measure every point as 0 away
  EXPECT_EQ(simplify(loop, 0.1), (std::vector<Point>{{0, 0}, {0, 0}}));
}

TEST(AStar, RoutesAroundWaterAndAcrossTheSeam) {
  // Twenty by ten cells of 4 pixels each; W is the full 80-pixel width used for wrapping.
  const int gw = 20, gh = 10, g = 4, W = gw * g;
  std::vector<float> cost(gw * gh, 1);
  const float water = std::numeric_limits<float>::infinity();
  for (int y = 0; y < gh - 1; ++y) cost[y * gw + 8] = water;  // a wall with a gap at the bottom row

  const auto route = astar(cost, gw, gh, g, {2, 2}, {62, 2}, false, W);
  ASSERT_TRUE(route);
  EXPECT_EQ(route->front(), (Point{2, 2}));
  EXPECT_EQ(route->back(), (Point{62, 2}));
  // (34, 38) is the centre of cell (8, 9), the gap in the wall: 8 * 4 + 2 and 9 * 4 + 2.
  EXPECT_TRUE(std::any_of(route->begin(), route->end(), [](Point p) { return p.x == 34 && p.y == 38; }));
  for (size_t i = 1; i + 1 < route->size(); ++i) {
    const Point p = (*route)[i];
    // Interior points never sit on a water cell.
    EXPECT_EQ(cost[static_cast<int>(p.y / g) * gw + static_cast<int>(p.x / g)], 1);
  }

  // Wrapping, the short way from the last column to the first crosses the seam and stays continuous.
  const auto seam = astar(cost, gw, gh, g, {78, 10}, {1, 10}, true, W);
  ASSERT_TRUE(seam);
  // Cells 19 and 0 are neighbours when wrapping, so the goal at x = 1 comes out as 81, one width
  // further east, which keeps the route continuous.
  EXPECT_EQ(*seam, (std::vector<Point>{{78, 10}, {81, 10}}));

  // (1, 1) and (2, 2) both fall in cell (0, 0).
  EXPECT_FALSE(astar(cost, gw, gh, g, {1, 1}, {2, 2}, false, W)) << "one cell";
  // (33, 1) lies in column 8, row 0, inside the wall.
  EXPECT_FALSE(astar(cost, gw, gh, g, {33, 1}, {2, 2}, false, W)) << "start in water";
  // Closing the gap leaves no way from the west side to the east.
  cost[(gh - 1) * gw + 8] = water;
  EXPECT_FALSE(astar(cost, gw, gh, g, {2, 2}, {62, 2}, false, W)) << "cut off";
}

TEST(LabelGeography, RegionsOnLargeLandSeasFarFromIt) {
  MapParams p;
  p.W = 1024;
  p.fill = T::LAND;
  auto land = createMap(p);
  // One generator serves both maps, so the ocean labels depend on the draws the first call used.
  Mulberry32 rng(1);
  labelGeography(*land, rng, true);
  ASSERT_EQ(land->labels.size(), 1u) << "one region, and no sea on an all-land map";
  EXPECT_EQ(land->labels[0].style, "region");
  // Region text is sized W / 45.
  EXPECT_EQ(land->labels[0].size, 1024 / 45.0);

  p.fill = T::OCEAN;
  auto sea = createMap(p);
  for (int y = 500; y < 504; ++y)
    for (int x = 500; x < 504; ++x) sea->terrain[y * 1024 + x] = T::LAND;  // a speck far below 0.4%
  labelGeography(*sea, rng, true);
  ASSERT_EQ(sea->labels.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const Label& l = sea->labels[i];
    EXPECT_EQ(l.style, "sea");
    EXPECT_EQ(l.size, 1024 / 70.0);
    // Sea labels are sized W / 70. Each one is kept within the middle 80% of the 512-pixel height
    // and more than a fifth of the width away from the others.
    EXPECT_GE(l.y, 0.1 * 512);
    EXPECT_LE(l.y, 0.9 * 512);
    for (size_t j = 0; j < i; ++j)
      EXPECT_GT(std::hypot(l.x - sea->labels[j].x, l.y - sea->labels[j].y), 0.2 * 1024);
  }
}

TEST(WorldSummary, CountsRecordsByKind) {
  MapParams p;
  p.W = 64;
  auto map = createMap(p);
  // The capital lands in the last slot and the city with no tier in the second.
  map->markers = {{.kind = "city", .tier = "capital"}, {.kind = "city"}, {.kind = "poi"}};
  // A path kind other than road or river counts toward neither total.
  map->paths = {{.kind = "road"}, {.kind = "river"}, {.kind = "wall"}};
  map->labels.resize(2);
  const auto s = summarizeWorld(*map);
  EXPECT_EQ(s.W, 64);
  // With no height given, a map 64 wide comes out 32 high.
  EXPECT_EQ(s.H, 32);
  EXPECT_EQ(s.cities, (std::array<int, 4>{0, 1, 0, 1}));
  EXPECT_EQ(s.roads, 1);
  EXPECT_EQ(s.rivers, 1);
  EXPECT_EQ(s.pois, 1);
  EXPECT_EQ(s.labels, 2);
}

}  // namespace
}  // namespace tolva
