/*
 * Checks the selection helpers on a bare region map. hitTest takes a map point and a zoom and
 * returns the item under it, or nothing. It puts ground stamps under buildings whatever their list
 * order, and labels ahead of the markers beneath them. A path hit gives its first near vertex, or
 * else the whole segment. deleteSelected and moveSelected take the same type, id and optional
 * vertex that a hit carries, so a vertex hit can be passed straight back to them.
 */
#include "ui/tools/selection.h"

#include <gtest/gtest.h>

#include <numbers>

#include "core/document/doc.h"

namespace tolva::ui {
namespace {

// A fresh 2048 x 1024 region map for each test, so items pushed in one test never reach another.
std::shared_ptr<Map> region() {
  MapParams p;
  p.level = Level::Region;
  p.W = 2048;
  p.H = 1024;
  return createMap(p);
}

TEST(HitTest, GroundStampsLieUnderEverythingElse) {
  auto map = region();
  // A field listed after the building it surrounds.
  map->stamps.push_back(Stamp{.id = "house", .kind = "building", .x = 100, .y = 100, .w = 10, .h = 8});
  map->stamps.push_back(Stamp{.id = "field", .kind = "field", .x = 100, .y = 100, .w = 80, .h = 50});
  // (102, 101) lies inside both the house and the field, and the house wins although the field was
  // pushed last.
  EXPECT_EQ(hitTest(*map, {102, 101}, 1)->id, "house");
  EXPECT_EQ(hitTest(*map, {130, 110}, 1)->id, "field");
  // A footprint is a rotated rectangle, edges included.
  map->stamps.push_back(
      Stamp{.id = "barn", .kind = "building", .x = 300, .y = 300, .rot = std::numbers::pi / 2, .w = 40, .h = 10});
  // A quarter turn makes the 40 px side run along y. (300, 320) then sits exactly on the end edge
  // and counts, while (320, 300) lies beyond the 5 px half-width.
  EXPECT_EQ(hitTest(*map, {300, 320}, 1)->id, "barn");
  EXPECT_FALSE(hitTest(*map, {320, 300}, 1));
}

TEST(HitTest, LabelsUseAStrictUnrotatedBox) {
  auto map = region();
  // "Bay" in the sea style at size 20: half-width 3 * 20 * 0.55 / 2 = 16.5, half-height 14.
  map->labels.push_back(Label{.id = "lb", .text = "Bay", .x = 500, .y = 500, .size = 20, .rot = 1, .style = "sea"});
  // rot is 1, yet the box stays axis-aligned: (516, 513) is inside both half-extents of 16.5 and
  // 14.
  EXPECT_TRUE(hitTest(*map, {516, 513}, 1));
  // The strict box excludes its own edge: x = 516.5 equals the half-width and y = 514 the
  // half-height, so both miss.
  EXPECT_FALSE(hitTest(*map, {516.5, 500}, 1));
  EXPECT_FALSE(hitTest(*map, {500, 514}, 1));
  // Labels come before the markers under them.
  map->markers.push_back(Marker{.id = "mk", .kind = "poi", .x = 500, .y = 500});
  EXPECT_EQ(hitTest(*map, {500, 500}, 1)->type, "label");
}

TEST(HitTest, PathsOfferTheirFirstNearVertexElseTheSegment) {
  auto map = region();
  map->paths.push_back(Path{.id = "road", .kind = "road", .width = 2, .points = {{0, 0}, {100, 0}, {100, 4}}});
  // Tolerance 8 / z: at zoom 2, 4 map pixels; vertices 1 and 2 are both near (100, 2): the first wins.
  EXPECT_EQ(hitTest(*map, {100, 2}, 2)->vertex, 1);
  const auto onSegment = hitTest(*map, {50, 3}, 2);
  ASSERT_TRUE(onSegment);
  EXPECT_EQ(onSegment->type, "path");
  EXPECT_FALSE(onSegment->vertex);
  // The segment takes the same 4 px tolerance: a point 3 px off the line hits, and one 5 px off
  // misses.
  EXPECT_FALSE(hitTest(*map, {50, 5}, 2));
}

TEST(DeleteSelected, AVertexGoesOnlyWhileThePathKeepsTwoPoints) {
  auto map = region();
  map->paths.push_back(Path{.id = "road", .points = {{0, 0}, {10, 0}, {20, 0}}});
  // Dropping vertex 1 of three leaves two points, and the path stays.
  deleteSelected(*map, {"path", "road", 1});
  ASSERT_EQ(map->paths.size(), 1u);
  EXPECT_EQ(map->paths[0].points, (std::vector<Point>{{0, 0}, {20, 0}}));
  // A two-point path cannot lose a vertex, so deleting one removes the whole path.
  deleteSelected(*map, {"path", "road", 0});
  EXPECT_TRUE(map->paths.empty());
}

TEST(MoveSelected, MovesAVertexOrTheWholePath) {
  auto map = region();
  map->paths.push_back(Path{.id = "road", .points = {{0, 0}, {10, 0}}});
  moveSelected(*map, {"path", "road", 1}, 2, 3);
  EXPECT_EQ(map->paths[0].points, (std::vector<Point>{{0, 0}, {12, 3}}));
  // With no vertex the offset goes to every point, including the one already moved.
  moveSelected(*map, {"path", "road", std::nullopt}, 1, 1);
  EXPECT_EQ(map->paths[0].points, (std::vector<Point>{{1, 1}, {13, 4}}));
}

}  // namespace
}  // namespace tolva::ui
