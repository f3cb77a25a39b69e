#include "core/procgen/demo-project.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/document/catalog.h"
#include "core/procgen/child-map.h"

namespace tolva {
namespace {

TEST(DemoProject, AWorldWithARegionTheCapitalsOutskirtsAndTwoBattleMapsThatRepeatFromTheSeed) {
  const Project a = demoProject(42);
  ASSERT_EQ(a.maps.size(), 5u);
  EXPECT_EQ(a.name, "Sunaya campaign");
  const Map &world = *a.maps[0], &region = *a.maps[1], &local = *a.maps[2], &ambush = *a.maps[3],
            &crypt = *a.maps[4];
  EXPECT_EQ(world.name, "Sunaya");
  EXPECT_EQ(world.W, 2048);
  const std::string capital = region.name.substr(0, region.name.size() - std::string(" region").size());
  EXPECT_EQ(region.name, capital + " region");
  EXPECT_EQ(local.name, "Outskirts of " + capital);
  EXPECT_EQ(ambush.name, "Roadside ambush");
  EXPECT_EQ(crypt.name, "Barrow crypt");
  // Each hangs under the one before it, the battle maps under the outskirts, framed inside it.
  EXPECT_EQ(region.parentId, world.id);
  EXPECT_EQ(local.parentId, region.id);
  EXPECT_EQ(ambush.parentId, local.id);
  EXPECT_EQ(crypt.parentId, local.id);
  for (const Map* m : {&region, &local, &ambush, &crypt}) {
    const Map& parent = *a.find(*m->parentId);
    EXPECT_FALSE(detailFrameProblem(parent, *m->frame, m->level)) << m->name;
  }
  EXPECT_EQ(ambush.W, 36 * 70);
  EXPECT_EQ(crypt.W, 32 * 70);
  EXPECT_GT(std::count(crypt.terrain.begin(), crypt.terrain.end(), M::VOID), 0) << "the crypt is a dungeon";
  // The capital on the outskirts map has grown into a settlement of its own.
  const auto capitalMarker = std::find_if(local.markers.begin(), local.markers.end(), [&](const Marker& m) { return m.name == capital; });
  ASSERT_NE(capitalMarker, local.markers.end());
  EXPECT_TRUE(capitalMarker->town);
  EXPECT_TRUE(std::any_of(local.stamps.begin(), local.stamps.end(), [](const Stamp& s) { return s.kind == "building"; }));

  const Project b = demoProject(42);
  for (size_t k = 0; k < a.maps.size(); ++k) {
    EXPECT_EQ(a.maps[k]->terrain, b.maps[k]->terrain) << k;
    EXPECT_EQ(a.maps[k]->frame, b.maps[k]->frame) << k;
    EXPECT_EQ(a.maps[k]->seed, b.maps[k]->seed) << k;
  }
}

// Where the enlarged coast puts the capital's own point in the water (seeds 3, 5 and 11), its town
// grows on the nearest land a few pixels of the region away, and the capital's marker goes with it.
TEST(DemoProject, EverySampleShowsItsCapitalsTown) {
  for (int64_t seed : {3, 5, 11}) {
    const Project p = demoProject(seed);
    const Map &region = *p.maps[1], &local = *p.maps[2];
    const std::string capital = local.name.substr(std::string("Outskirts of ").size());
    const auto marker = std::find_if(local.markers.begin(), local.markers.end(),
                                     [&](const Marker& m) { return m.kind == "city" && m.name == capital; });
    ASSERT_NE(marker, local.markers.end()) << seed;
    ASSERT_TRUE(marker->town) << seed;
    EXPECT_TRUE(std::any_of(local.stamps.begin(), local.stamps.end(),
                            [&](const Stamp& s) { return s.kind == "building" && s.town == marker->town; }))
        << seed;
    const uint8_t ground = local.terrain[static_cast<size_t>(marker->y) * local.W + static_cast<size_t>(marker->x)];
    EXPECT_TRUE(ground == T::LAND || ground == T::VEGETATION) << seed;
    // Still where the region's capital is, give or take the few region pixels it may move.
    const auto onRegion = std::find_if(region.markers.begin(), region.markers.end(),
                                       [&](const Marker& m) { return m.name == capital; });
    ASSERT_NE(onRegion, region.markers.end()) << seed;
    const Point back = childToParent(local, marker->x, marker->y);
    EXPECT_LT(std::hypot(back.x - onRegion->x, back.y - onRegion->y), 6.5) << seed;
  }
}

}  // namespace
}  // namespace tolva
