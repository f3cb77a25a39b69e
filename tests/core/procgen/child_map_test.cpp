/*
 * Exercises createChildMap and its helpers, which cut a frame out of a parent map and build a more
 * detailed child at a chosen or default level. The tests cover the point mapping between child and
 * parent, including across a planet seam, and polyline clipping. They cover the child's size,
 * name, scale and style, and how terrain classes and land types become battle floor materials.
 * They also cover how paths, markers, labels, stamps and towns carry over, and which frames
 * detailFrameProblem rejects.
 */
#include "core/procgen/child-map.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/document/catalog.h"
#include "core/game/palette.h"
#include "core/procgen/towns.h"
#include "core/raster/raster.h"

namespace tolva {
namespace {

// A flat region-level parent of plain land with one road, one city and one label, or a planet.
std::shared_ptr<Map> parentMap(Level level = Level::Region, uint8_t fill = T::LAND) {
  MapParams p;
  p.level = level;
  p.W = 400;
  p.H = 200;
  p.fill = fill;
  // A fixed seed keeps the generated parent the same on every run.
  p.seed = 5;
  p.name = "Dunmoor";
  return createMap(p);
}

int count(const Raster& r, uint8_t v) { return static_cast<int>(std::count(r.begin(), r.end(), v)); }

TEST(ChildMap, MappingBetweenChildAndParentRoundTrips) {
  auto parent = parentMap();
  ChildOptions o;
  o.W = 1024;
  // The frame is 80 parent pixels wide and the child 1024, so one parent pixel is 12.8 child
  // pixels and the child is 40 * 12.8 = 512 tall.
  auto child = createChildMap(*parent, Frame{100, 50, 80, 40}, o);
  // The far corner (1024, 512) is included, so the mapping holds on the frame's outer edge, not
  // only inside it.
  for (const Point p : {Point{0, 0}, Point{512.5, 100}, Point{1024, 512}}) {
    const Point q = childToParent(*child, p.x, p.y);
    const Point back = parentToChild(*child, q.x, q.y);
    EXPECT_NEAR(back.x, p.x, 1e-9);
    EXPECT_NEAR(back.y, p.y, 1e-9);
  }
  EXPECT_EQ(childToParent(*child, 0, 0), (Point{100, 50}));
}

TEST(ChildMap, APlanetPointJustAcrossTheSeamMapsNextToTheFrame) {
  auto world = parentMap(Level::World, T::OCEAN);  // a planet: 400 x 200, wrapping
  ASSERT_TRUE(wraps(*world));
  auto child = createChildMap(*world, Frame{380, 50, 40, 20}, {});
  // The frame runs from x 380 across the seam at 400; parent x 5 is 400 - 380 + 5 = 25 pixels in,
  // which is 25 / 40 of the child width.
  const Point p = parentToChild(*child, 5, 60, world->W);  // 25 parent pixels east of the frame's left side
  EXPECT_NEAR(p.x, 25.0 / 40 * child->W, 1e-9);
  // Unwrapped, x 5 is 375 pixels west of the frame's left side, about -9.4 child widths.
  const Point far = parentToChild(*child, 5, 60);  // without the planet's width: a world away
  EXPECT_LT(far.x, -child->W);
}

TEST(ChildMap, ClipPolylineKeepsWholeSegmentsAndSplitsRuns) {
  const std::vector<Point> out_and_back{{-50, 5}, {-20, 5}, {5, 5}, {5, 30}, {50, 30}, {5, 8}};
  // The first segment lies wholly outside and is dropped. (5, 30) to (50, 30) also lies outside
  // and ends the first run. The last segment re-enters and starts a second run.
  const auto runs = clipPolyline(out_and_back, 0, 0, 10, 10);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0], (std::vector<Point>{{-20, 5}, {5, 5}, {5, 30}}));  // segments are never cut
  EXPECT_EQ(runs[1], (std::vector<Point>{{50, 30}, {5, 8}}));
  EXPECT_TRUE(clipPolyline({{20, 20}, {30, 30}}, 0, 0, 10, 10).empty());
  // A single point has no segment, so it yields no run even when it lies inside the box.
  EXPECT_TRUE(clipPolyline({{5, 5}}, 0, 0, 10, 10).empty());
}

TEST(ChildMap, SizesNamesScalesAndStyles) {
  auto parent = parentMap();
  parent->style = "atlas";
  ChildOptions battle;
  battle.level = Level::Battle;
  auto b = createChildMap(*parent, Frame{10, 10, 60, 42}, battle);
  // With no column count given, a 60-wide frame gets 40 squares, and 42 / 60 of that gives the 28
  // rows.
  EXPECT_EQ(b->W, 2800);  // 40 squares of 70 pixels
  EXPECT_EQ(b->H, 28 * 70);
  EXPECT_EQ(b->gridPx, 70);
  // A battle child takes its own style rather than the parent's atlas style, and it gets a walls
  // layer.
  EXPECT_EQ(b->style, "painted");
  EXPECT_TRUE(b->walls.has_value());
  ChildOptions thin = battle;
  thin.cols = 6;
  // Six columns over a 100 x 2 frame would give well under one row, so the height is held up at
  // four squares.
  EXPECT_EQ(createChildMap(*parent, Frame{0, 0, 100, 2}, thin)->H, 4 * 70);  // at least 4 rows

  auto local = createChildMap(*parent, Frame{0, 0, 300, 2}, {});
  EXPECT_EQ(local->level, Level::Local);
  EXPECT_EQ(local->name, "Local of Dunmoor");
  // At width 2048 a 300 x 2 frame would be under 14 pixels tall, yet the child comes out 64 pixels
  // tall.
  EXPECT_EQ(local->W, 2048);
  EXPECT_EQ(local->H, 64);
  EXPECT_EQ(local->style, "atlas");
  EXPECT_EQ(local->parentId, parent->id);
  // Each child pixel covers 300 / 2048 of a parent pixel, so the kilometre scale shrinks by that
  // factor.
  EXPECT_DOUBLE_EQ(local->kmPerPx, parent->kmPerPx * 300 / 2048);
  ASSERT_TRUE(local->frame);
  EXPECT_EQ(*local->frame, (Frame{0, 0, 300, 2}));
}

TEST(ChildMap, ABattleParentGivesNoWarpAndItsMaterialsUnchanged) {
  MapParams p;
  p.level = Level::Battle;
  p.W = 20 * 70;
  p.H = 10 * 70;
  p.fill = M::GRASS;
  auto parent = createMap(p);
  // The left 700 pixels of the 1400-wide parent are stone and the rest grass.
  stampRect(parent->terrain.data(), parent->W, parent->H, 0, 0, 699, 699, M::STONE);  // left half stone
  auto child = createChildMap(*parent, Frame{0, 0, 1400, 700}, {});
  // A battle parent gives a battle child rather than a finer level.
  EXPECT_EQ(child->level, Level::Battle);
  // Straight halves: no fractal coast at a battle parent's boundary.
  for (int y = 0; y < child->H; y += 37)
    for (int x = 0; x < child->W; x += 41)
      EXPECT_EQ(child->terrain[static_cast<size_t>(y) * child->W + x], x * 1400.0 / child->W < 700 ? M::STONE : M::GRASS);
}

TEST(ChildMap, BattleFloorsFollowClassAndLandType) {
  struct Case {
    uint8_t cls, landType, material;
  };
  // Water, ocean and blight ignore the land type (ocean over snow is still deep water), while
  // land, mountain and vegetation take their floor from it.
  for (const Case c : {Case{T::OCEAN, B::SNOW, M::DEEP}, Case{T::WATER, 0, M::SHALLOW}, Case{T::THREAT, 0, M::BLIGHT},
                       Case{T::LAND, B::SNOW, M::SNOW}, Case{T::LAND, B::DESERT, M::SAND},
                       Case{T::MOUNTAIN, B::BADLANDS, M::ROCK}, Case{T::LAND, B::TUNDRA, M::DIRT},
                       Case{T::MOUNTAIN, 0, M::ROCK}, Case{T::VEGETATION, B::GRASSLAND, M::GRASS}}) {
    auto parent = parentMap(Level::Local, c.cls);
    std::fill(parent->biome->begin(), parent->biome->end(), c.landType);
    ChildOptions o;
    // Six columns keep each child small; every pixel of it must be the one expected material.
    o.cols = 6;
    const auto child = createChildMap(*parent, Frame{100, 50, 60, 60}, o);
    EXPECT_EQ(count(child->terrain, c.material), child->W * child->H)
        << int(c.cls) << "/" << int(c.landType);
  }
  auto farm = parentMap(Level::Local);
  std::fill(farm->biome->begin(), farm->biome->end(), B::FARMLAND);
  ChildOptions o;
  o.cols = 6;
  const auto child = createChildMap(*farm, Frame{100, 50, 60, 60}, o);
  // Stripes 35 rows tall (half a square): grass, then dirt.
  EXPECT_EQ(child->terrain[34 * child->W], M::GRASS);
  EXPECT_EQ(child->terrain[35 * child->W], M::DIRT);
  EXPECT_EQ(child->terrain[70 * child->W], M::GRASS);
}

TEST(ChildMap, OverlandGroundVarietyAndDetailSwitch) {
  auto parent = parentMap(Level::Region, T::VEGETATION);
  // A road band 21 rows tall across the top of a forest parent.
  stampRect(parent->terrain.data(), parent->W, parent->H, 0, 0, 399, 20, T::ROAD);
  ChildOptions plain;
  plain.W = 1024;
  plain.detail = false;
  plain.seed = 3;  // the same warp for both
  auto flat = createChildMap(*parent, Frame{0, 0, 400, 200}, plain);
  EXPECT_EQ(count(flat->terrain, T::ROAD), 0);  // painted roads return as vectors
  // Land appears even though the parent holds only forest and road.
  EXPECT_GT(count(flat->terrain, T::LAND), 0);
  const int forestWithoutDetail = count(flat->terrain, T::VEGETATION);
  ChildOptions detailed = plain;
  detailed.detail = true;
  auto varied = createChildMap(*parent, Frame{0, 0, 400, 200}, detailed);
  // Both children share seed 3 and so the same warp; the drop in forest comes only from the detail
  // pass.
  EXPECT_LT(count(varied->terrain, T::VEGETATION), forestWithoutDetail);  // clearings
}

TEST(ChildMap, PathsMeanderButKeepTheirPointsAndCrossTheFrameEdge) {
  auto parent = parentMap();
  Path road;
  road.id = "r";
  road.kind = "road";
  road.width = 6;
  // Passes 2 parent pixels left of the frame (within 5 % of its width), then in, out and back in.
  road.points = {{98, 40}, {98, 60}, {130, 60}, {130, 150}, {150, 150}, {150, 70}};
  parent->paths.push_back(road);
  ChildOptions o;
  o.W = 1000;
  // The frame is 100 parent pixels across and the child 1000, so parent coordinates scale by 10
  // about the corner (100, 50).
  auto child = createChildMap(*parent, Frame{100, 50, 100, 50}, o);
  // The segment along y 150 lies below the frame and is dropped, which splits the road into two
  // child paths.
  ASSERT_EQ(child->paths.size(), 2u);  // out of the frame and back: two paths
  const auto& first = child->paths[0].points;
  EXPECT_GT(first.size(), 4u);  // subdivided
  // (98, 40) maps to ((98 - 100) * 10, (40 - 50) * 10) = (-20, -100); the original vertices stay
  // among the subdivided points.
  EXPECT_EQ(first.front(), (Point{-20, -100}));
  EXPECT_NE(std::find(first.begin(), first.end(), Point{-20, 100}), first.end());
  EXPECT_DOUBLE_EQ(child->paths[0].width, 7);  // 6 * 10 * 0.25, at most 7 for a road
  // The carried path gets an id of its own instead of the parent's.
  EXPECT_NE(child->paths[0].id, "r");
}

TEST(ChildMap, MarkersInsideAreCarriedAndOnesOutsideAreNot) {
  auto parent = parentMap();
  Marker inside;
  inside.id = "a";
  inside.kind = "city";
  inside.x = 150;
  inside.y = 70;
  inside.name = "Harrow";
  inside.r = 3;
  Marker outside = inside;
  outside.id = "b";
  // x 201 is one pixel past the frame's right side at 200.
  outside.x = 201;
  parent->markers = {inside, outside};
  ChildOptions o;
  o.W = 1000;
  auto child = createChildMap(*parent, Frame{100, 50, 100, 50}, o);
  ASSERT_EQ(child->markers.size(), 1u);
  EXPECT_EQ(child->markers[0].name, "Harrow");
  // (150 - 100) * 10 = 500 in child pixels; the parent's radius is not carried over.
  EXPECT_EQ(child->markers[0].x, 500);
  EXPECT_FALSE(child->markers[0].r);

  ChildOptions battle;
  battle.level = Level::Battle;
  battle.cols = 10;
  auto b = createChildMap(*parent, Frame{100, 50, 100, 50}, battle);
  // A battle child carries no markers.
  EXPECT_TRUE(b->markers.empty());
  EXPECT_EQ(b->terrain[static_cast<size_t>(b->H / 2) * b->W + b->W / 2], M::STONE);  // a paved square
}

// The forest of an overland parent comes out wooded on its battle child; a battle parent's child
// gets only the sparse grass dressing. The scatter follows the child's seed.
TEST(ChildMap, BattleChildrenAreScatteredByTheParentsForest) {
  auto parent = parentMap(Level::Local);
  stampRect(parent->terrain.data(), parent->W, parent->H, 0, 0, 200, 200, T::VEGETATION);  // west half forest
  ChildOptions o;
  o.level = Level::Battle;
  o.seed = 17;
  o.gridPx = 24;
  // At 24 pixels a square, the 200 x 100 frame gives a 960 x 480 child.
  auto child = createChildMap(*parent, Frame{100, 50, 200, 100}, o);  // 960 x 480, forest west of x = 480
  const auto west = std::count_if(child->stamps.begin(), child->stamps.end(), [](const Stamp& s) { return s.x < 480; });
  const auto points = 31 * 15 / 2;  // lattice points on each half
  EXPECT_GT(west, points * 0.6);
  // Most western lattice points get a stamp, while the grassy east gets under 15%.
  EXPECT_LT(static_cast<long>(child->stamps.size()) - west, points * 0.15);
  // The same options and seed must reproduce every stamp position in order.
  auto again = createChildMap(*parent, Frame{100, 50, 200, 100}, o);
  ASSERT_EQ(again->stamps.size(), child->stamps.size());
  for (size_t k = 0; k < child->stamps.size(); ++k)
    EXPECT_EQ((Point{again->stamps[k].x, again->stamps[k].y}), (Point{child->stamps[k].x, child->stamps[k].y}));

  // A child of the battle child sees only grass, so its scatter stays sparse and is made only of
  // bushes and trees.
  auto battle = createChildMap(*child, Frame{0, 0, 480, 480}, o);  // all grass, no class beneath
  EXPECT_LT(battle->stamps.size(), 31u * 31 * 0.15);
  for (const Stamp& s : battle->stamps) EXPECT_TRUE(s.kind == "bush" || s.kind == "tree") << s.kind;
}

TEST(ChildMap, LabelsGrowAndStampsScale) {
  auto parent = parentMap();
  Label l;
  l.text = "Old Road";
  l.x = 150;
  l.y = 70;
  l.size = 12;
  parent->labels = {l};
  Stamp house;
  house.kind = "building";
  house.x = 99;  // outside, but its footprint reaches in
  house.y = 70;
  house.w = 4;
  house.h = 3;
  Stamp tower;
  tower.kind = "tower";
  tower.x = 150;
  tower.y = 60;
  tower.scale = 2;
  parent->stamps = {house, tower};
  ChildOptions o;
  o.W = 1000;
  auto child = createChildMap(*parent, Frame{100, 50, 100, 50}, o);
  ASSERT_EQ(child->labels.size(), 1u);
  // The label grows from 12 to 19.2, a factor of 1.6.
  EXPECT_DOUBLE_EQ(child->labels[0].size, 19.2);
  ASSERT_EQ(child->stamps.size(), 2u);
  // The house's 4-pixel width scales to 40 at ten child pixels per parent pixel, and the tower's
  // scale goes from 2 to 3.
  EXPECT_DOUBLE_EQ(*child->stamps[0].w, 40);
  EXPECT_DOUBLE_EQ(child->stamps[1].scale, 3);
}

// A settlement on the parent: a local child with the towns option builds its own at the city inside;
// a battle child dived into the town inherits its buildings as rooms and its streets as floor.
TEST(ChildMap, TownsAreBuiltInsideOrInheritedAsRooms) {
  auto parent = parentMap(Level::Region);
  Marker city;
  city.id = "mk";
  city.kind = "city";
  city.x = 200;
  city.y = 100;
  parent->markers.push_back(city);
  ChildOptions local;
  local.W = 1024;
  local.seed = 3;
  // Without the towns option the carried city marker gets no town.
  EXPECT_FALSE(createChildMap(*parent, Frame{150, 70, 100, 60}, local)->markers[0].town);
  local.towns = true;
  auto child = createChildMap(*parent, Frame{150, 70, 100, 60}, local);
  ASSERT_TRUE(child->markers[0].town);
  EXPECT_TRUE(std::any_of(child->stamps.begin(), child->stamps.end(), [](const Stamp& s) { return s.kind == "building"; }));

  // The town built at (200, 100) lies inside the battle frame below, which spans x 185 to 215 and
  // y 90 to 110.
  buildTown(*parent, 200, 100, {.size = "town", .seed = 5});
  ChildOptions battle;
  battle.level = Level::Battle;
  battle.seed = 4;
  auto scene = createChildMap(*parent, Frame{185, 90, 30, 20}, battle);
  EXPECT_FALSE(scene->rooms.empty());
  // Inherited streets become stone floor rather than street paths.
  EXPECT_TRUE(std::none_of(scene->paths.begin(), scene->paths.end(), [](const Path& p) { return p.kind == "street"; }));
  EXPECT_GT(std::count(scene->terrain.begin(), scene->terrain.end(), M::STONE), 0);
  for (const Room& r : scene->rooms) EXPECT_TRUE(r.kind);
  // Far from the town nothing is inherited.
  EXPECT_TRUE(createChildMap(*parent, Frame{10, 10, 30, 20}, battle)->rooms.empty());
}

TEST(ChildMap, FrameProblems) {
  auto region = parentMap();
  auto world = parentMap(Level::World, T::OCEAN);
  auto battle = parentMap(Level::Battle);
  struct Case {
    const Map& parent;
    Frame frame;
    Level level;
    bool ok;
  };
  // On the 400 x 200 region, a zero or negative size, a frame past the right or bottom edge, a
  // negative x and a same-level child are all refused. On the planet a frame may cross the seam
  // but must start before x 400. A battle parent refuses this battle frame.
  for (const Case& c : {Case{*region, {10, 10, 50, 50}, Level::Local, true},
                        Case{*region, {10, 10, 50, 50}, Level::Battle, true},
                        Case{*region, {10, 10, 0, 50}, Level::Local, false},
                        Case{*region, {10, 10, 50, -5}, Level::Local, false},
                        Case{*region, {380, 10, 50, 50}, Level::Local, false},
                        Case{*region, {-1, 10, 50, 50}, Level::Local, false},
                        Case{*region, {10, 180, 50, 50}, Level::Local, false},
                        Case{*region, {10, 10, 50, 50}, Level::Region, false},
                        Case{*world, {380, 10, 50, 50}, Level::Region, true},  // across the seam
                        Case{*world, {400, 10, 50, 50}, Level::Region, false},
                        Case{*battle, {10, 10, 50, 50}, Level::Battle, false}}) {
    EXPECT_EQ(!detailFrameProblem(c.parent, c.frame, c.level).has_value(), c.ok)
        << c.frame.x << "," << c.frame.y << " " << c.frame.w << "x" << c.frame.h;
  }
}

}  // namespace
}  // namespace tolva
