#include "core/procgen/label-placement.h"

#include <gtest/gtest.h>

#include "core/document/map-layout.h"
#include "core/procgen/child-map.h"
#include "core/procgen/procgen.h"

namespace tolva {
namespace {

std::shared_ptr<Map> landMap(int W, int H, Mode mode = Mode::Landmass) {
  MapParams p;
  p.mode = mode;
  p.W = W;
  p.H = H;
  p.fill = T::LAND;
  p.seed = 1;
  return createMap(p);
}

Label label(std::string id, std::string text, double x, double y, double size, std::string style = "region") {
  return Label{.id = std::move(id), .text = std::move(text), .x = x, .y = y, .size = size, .style = std::move(style)};
}

// No two labels overlap, and none covers a place name or a settlement's mark.
void expectRoomy(const Map& map, const std::string& what) {
  const double period = wraps(map) ? map.W : 0;
  for (size_t a = 0; a < map.labels.size(); ++a) {
    const Rect box = labelBox(map.labels[a]);
    for (size_t b = a + 1; b < map.labels.size(); ++b)
      EXPECT_FALSE(overlaps(box, labelBox(map.labels[b]), period))
          << what << ": " << map.labels[a].text << " / " << map.labels[b].text;
    for (const Marker& m : map.markers)
      for (const Rect& r : markerBoxes(map, m))
        EXPECT_FALSE(overlaps(box, r, period)) << what << ": " << map.labels[a].text << " over " << m.name;
  }
}

struct Case {
  const char* name;
  int W, H;
  std::vector<Label> labels;
  std::vector<Marker> markers;
  bool secondMoved, secondShrunk;  // whether the second label left its spot, and at a smaller size
};

TEST(PlaceLabels, ClearSpotsStayAndCrowdedOnesMoveOrShrink) {
  const Case cases[] = {
      {"apart", 1000, 800, {label("a", "Westmarch", 300, 200, 20), label("b", "Eastmarch", 300, 500, 20)}, {}, false, false},
      {"same spot", 1000, 800, {label("a", "Westmarch", 300, 300, 20), label("b", "Eastmarch", 300, 300, 20)}, {}, true, false},
      {"over a name", 1000, 800,
       {label("a", "Far Sea", 500, 600, 16, "sea"), label("b", "Harrowgate", 330, 300, 20)},
       {Marker{.id = "mk", .kind = "city", .x = 300, .y = 300, .name = "Harrowgate Keep", .tier = "capital"}},
       true, false},
      // A strip too low for two at full size: the second fits below the first at a smaller size.
      {"a low strip", 400, 70,
       {label("a", "Westmarch Reach", 200, 24, 20), label("b", "Eastmarch Reach", 200, 24, 20)}, {}, true, true},
  };
  for (const Case& c : cases) {
    auto map = landMap(c.W, c.H);
    map->decor.compass = map->decor.scaleBar = false;
    map->labels = c.labels;
    map->markers = c.markers;
    placeLabels(*map);
    ASSERT_EQ(map->labels.size(), 2u) << c.name;
    expectRoomy(*map, c.name);
    EXPECT_EQ(map->labels[0], c.labels[0]) << c.name << ": the first label keeps its spot";
    const Label& second = map->labels[1];
    EXPECT_EQ(second.x != c.labels[1].x || second.y != c.labels[1].y, c.secondMoved) << c.name;
    EXPECT_EQ(second.size < c.labels[1].size, c.secondShrunk) << c.name;
    EXPECT_EQ(second.text, c.labels[1].text) << c.name;
  }
}

TEST(PlaceLabels, ALabelWithNoRoomAnywhereIsLeftOut) {
  auto map = landMap(300, 60);
  map->decor.compass = map->decor.scaleBar = false;
  map->labels = {label("a", "The Long Reach", 150, 30, 18), label("b", "The Other Reach", 150, 30, 18)};
  placeLabels(*map);
  ASSERT_EQ(map->labels.size(), 1u);
  EXPECT_EQ(map->labels[0].id, "a");
}

TEST(PlaceLabels, LabelsKeepInsideTheFrameAndOutOfTheDecorCorners) {
  auto map = landMap(1000, 600);
  map->kmPerPx = 5;
  const double inset = 4 * frameThickness(*map);
  const Rect rose = compassBox(compassAt(*map, Corner::bottomLeft));
  map->labels = {label("edge", "Northreach", 10, 10, 20), label("rose", "Southmoor", rose.x0 + 40, rose.y0 + 30, 20)};
  placeLabels(*map);
  ASSERT_EQ(map->labels.size(), 2u);
  for (const Label& l : map->labels) {
    const Rect b = labelBox(l);
    EXPECT_GE(b.x0, inset) << l.text;
    EXPECT_GE(b.y0, inset) << l.text;
    EXPECT_FALSE(overlaps(b, rose, 0)) << l.text;
  }
}

// On a planet a label moves off the seam when a spot near its own is clear of it, since pictures of
// the map split it between their edges; one too long to clear it stays and makes room across it.
TEST(PlaceLabels, OnAPlanetLabelsKeepOffTheSeamWhereTheyCan) {
  auto map = landMap(1024, 512, Mode::Planet);
  map->decor.compass = map->decor.scaleBar = false;
  const double inset = 4 * frameThickness(*map);
  map->labels = {label("long", "The Endless Northern Reaches of the World", 0, 100, 30),
                 label("a", "Seamreach", 1020, 300, 24), label("b", "Dawnmoor", 10, 100, 24)};
  placeLabels(*map);
  ASSERT_EQ(map->labels.size(), 3u);
  expectRoomy(*map, "planet");
  EXPECT_EQ(map->labels[0].x, 0);  // wider than the map: across the seam it stays
  for (const Label& l : {map->labels[1], map->labels[2]}) {
    const Rect b = labelBox(l);
    EXPECT_GE(b.x0, inset) << l.text;
    EXPECT_LE(b.x1, 1024 - inset) << l.text;
  }
}

// Generated worlds and the detail maps made from them letter without overlaps, and one seed
// always gives the same labels.
TEST(PlaceLabels, GeneratedWorldsAndTheirDetailMapsLetterWithoutOverlaps) {
  for (int64_t seed : {3, 4, 5}) {
    GenOptions o;
    o.W = 1024;
    o.seed = seed;
    const auto world = generateWorld(o);
    const std::string what = "seed " + std::to_string(seed);
    EXPECT_FALSE(world->labels.empty()) << what;
    expectRoomy(*world, what);
    const auto again = generateWorld(o);
    ASSERT_EQ(again->labels.size(), world->labels.size()) << what;
    for (size_t k = 0; k < world->labels.size(); ++k) {
      EXPECT_EQ(again->labels[k].text, world->labels[k].text) << what;
      EXPECT_EQ(again->labels[k].x, world->labels[k].x) << what;
      EXPECT_EQ(again->labels[k].size, world->labels[k].size) << what;
    }
    // A region over the first region label and the places around it.
    const Label& l = world->labels.front();
    ChildOptions c;
    c.W = 1024;
    c.seed = 9;
    c.towns = false;
    const double fx = std::clamp(l.x - 150, 0.0, world->W - 300.0), fy = std::clamp(l.y - 90, 0.0, world->H - 180.0);
    const auto region = createChildMap(*world, Frame{fx, fy, 300, 180}, c);
    expectRoomy(*region, what + " region");
  }
}

}  // namespace
}  // namespace tolva
