/*
 * Checks where the compass rose and scale bar are placed around a map's lettering, and the boxes
 * that lettering takes up. Each decor case builds a fresh map, changes it, and asks decorPlaces
 * for both positions. Where a case names a corner, the position must equal compassAt or scaleBarAt
 * for that corner. Whatever happens, the decor boxes must not overlap any box from letteringBoxes,
 * or each other. The second test checks labelBox centring and turning, how many boxes markerBoxes
 * gives, and how overlaps wraps across a planet's seam.
 */
#include "core/document/map-layout.h"

#include <gtest/gtest.h>

#include <functional>

namespace tolva {
namespace {

// A fresh map is made for every case, so one case's labels and markers never leak into the next.
std::shared_ptr<Map> flatMap() {
  MapParams p;
  p.mode = Mode::Landmass;
  p.W = 1200;
  p.H = 800;
  p.kmPerPx = 3;
  return createMap(p);
}

// All test labels share the id, size and style; only position and text vary, so only the
// lettering's place matters.
Label label(double x, double y, std::string text = "Southmoor Reach") {
  return Label{.id = "lb", .text = std::move(text), .x = x, .y = y, .size = 24, .style = "region"};
}

// Lettering a whole band along the top or bottom edge, over every corner there.
void fillEdge(Map& map, double y) {
  // On the 1200-wide map, x runs 100, 430, 760 and 1090: four labels spanning the band from the
  // left corner to the right.
  for (double x = 100; x < map.W; x += 330) map.labels.push_back(label(x, y));
}

TEST(DecorPlaces, TheRoseAndBarTakeCornersNoLetteringCovers) {
  const auto m = flatMap();
  // These are the unslid corner positions on an empty map; the cases put lettering right on top of
  // them.
  const CompassPlace bl = compassAt(*m, Corner::bottomLeft);
  // scaleBarAt returns an optional; it is dereferenced here because the flat map is expected to
  // have room for a bar.
  const ScaleBarPlace br = *scaleBarAt(*m, Corner::bottomRight);
  struct Case {
    const char* name;
    std::function<void(Map&)> setUp;
    std::optional<Corner> rose, bar;  // the corner each keeps unslid, when it stays in one
    bool hasRose = true, hasBar = true;
  };
  // A corner left empty while the has-flag stays true means the piece is still drawn, but moved
  // off its plain corner spot.
  const Case cases[] = {
      {"empty", [](Map&) {}, Corner::bottomLeft, Corner::bottomRight},
      {"a label on the rose", [&](Map& map) { map.labels.push_back(label(bl.x, bl.y)); }, std::nullopt, Corner::bottomRight},
      {"a name under the bar",
       [&](Map& map) {
         // The mark sits 20 px left of the bar, and a city's name box starts to the right of its
         // mark, so the name runs under the bar.
         map.markers.push_back(Marker{.id = "mk", .kind = "city", .x = br.x - 20, .y = br.y, .name = "Harrowgate Keep"});
       },
       Corner::bottomLeft, std::nullopt},
      {"hidden labels take no room",
       [&](Map& map) {
         map.labels.push_back(label(bl.x, bl.y));
         // With labels hidden, the label on the rose must not push the rose away.
         map.decor.labels = false;
       },
       Corner::bottomLeft, Corner::bottomRight},
      {"lettering along both edges",
       [](Map& map) {
         // Two rows near the top and two near the bottom fill every corner, so neither piece has
         // anywhere to go and both are dropped.
         fillEdge(map, 40);
         fillEdge(map, 110);
         fillEdge(map, map.H - 40);
         fillEdge(map, map.H - 110);
       },
       std::nullopt, std::nullopt, false, false},
      {"switched off",
       [](Map& map) { map.decor.compass = map.decor.scaleBar = false; }, std::nullopt, std::nullopt, false, false},
  };
  for (const Case& c : cases) {
    auto map = flatMap();
    c.setUp(*map);
    const DecorPlaces at = decorPlaces(*map);
    EXPECT_EQ(at.compass.has_value(), c.hasRose) << c.name;
    EXPECT_EQ(at.scaleBar.has_value(), c.hasBar) << c.name;
    if (c.rose) {
      ASSERT_TRUE(at.compass) << c.name;
      EXPECT_EQ(at.compass->x, compassAt(*map, *c.rose).x) << c.name;
      EXPECT_EQ(at.compass->y, compassAt(*map, *c.rose).y) << c.name;
    }
    if (c.bar) {
      ASSERT_TRUE(at.scaleBar) << c.name;
      EXPECT_EQ(at.scaleBar->x, scaleBarAt(*map, *c.bar)->x) << c.name;
      EXPECT_EQ(at.scaleBar->y, scaleBarAt(*map, *c.bar)->y) << c.name;
    }
    // Wherever they went, they cover no lettering and not each other.
    std::vector<Rect> decor;
    if (at.compass) decor.push_back(compassBox(*at.compass));
    if (at.scaleBar) decor.push_back(scaleBarBox(*at.scaleBar));
    for (const Rect& d : decor) {
      for (const Rect& r : letteringBoxes(*map)) EXPECT_FALSE(overlaps(d, r, 0)) << c.name;
    }
    // Overlap between the two pieces is only tested when both are placed.
    EXPECT_FALSE(decor.size() == 2 && overlaps(decor[0], decor[1], 0)) << c.name;
  }
}

TEST(MapLayout, BoxesHoldTheirLettering) {
  auto map = flatMap();
  const Label l = label(600, 400, "Abc");
  const Rect box = labelBox(l);
  EXPECT_NEAR((box.x0 + box.x1) / 2, 600, 1e-9);  // centred on its point
  EXPECT_NEAR((box.y0 + box.y1) / 2, 400, 1e-9);
  Label turned = l;
  // acos(-1) is pi, so this is a quarter turn; the turned box's width and height must swap
  // exactly.
  turned.rot = std::acos(-1) / 2;  // upright text turned a quarter: tall and narrow
  const Rect tall = labelBox(turned);
  EXPECT_NEAR(tall.y1 - tall.y0, box.x1 - box.x0, 1e-9);
  EXPECT_NEAR(tall.x1 - tall.x0, box.y1 - box.y0, 1e-9);

  // A capital's name starts right of its mark; an unnamed place has only its mark.
  const Marker capital{.id = "c", .kind = "city", .x = 100, .y = 100, .name = "Osk", .tier = "capital"};
  const auto boxes = markerBoxes(*map, capital);
  // The first box holds the capital's mark and the second its name.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_GT(boxes[1].x0, 100);
  EXPECT_EQ(markerBoxes(*map, Marker{.kind = "poi", .x = 5, .y = 5}).size(), 1u);
  // Across a planet's seam the two ends of the map meet.
  EXPECT_TRUE(overlaps({-10, 0, 10, 10}, {1190, 0, 1200, 10}, 1200));
  EXPECT_FALSE(overlaps({-10, 0, 10, 10}, {1190, 0, 1200, 10}, 0));
}

}  // namespace
}  // namespace tolva
