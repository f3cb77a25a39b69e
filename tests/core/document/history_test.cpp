/*
 * Tests the undo history. begin snapshots a map, touch widens the box of changed pixels, and
 * commit stores per-layer byte patches of that box, plus before and after vector snapshots when
 * names, settings or object lists changed. undo and redo apply an entry and report the map id, the
 * rect and whether vectors changed through the callback given to History. The tests also cover
 * empty commits, auto-commit of an open edit, entry and byte limits, structural entries, and maps
 * that are removed or replaced.
 */
#include "core/document/history.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/raster/brush.h"
#include "core/raster/raster.h"

namespace tolva {
namespace {

// One record per callback call: the map id, which is absent for structural entries, the restored
// rect, and whether vectors were restored.
struct Applied {
  std::optional<std::string> mapId;
  MaybeRect rect;
  bool vectors;
};

// A project with one map and a history that records what it applies.
class HistoryTest : public ::testing::Test {
 protected:
  // The root is a 200 x 100 world map filled with ocean; as a planet it wraps at the left and
  // right edges.
  HistoryTest() : project(createProject(mapOf(Level::World, 200, 100))) {}

  static std::shared_ptr<Map> mapOf(Level level, int W, int H) {
    MapParams p;
    p.level = level;
    p.W = W;
    p.H = H;
    p.fill = T::OCEAN;
    return createMap(p);
  }
  Map& map() { return project.root(); }

  // One brush stroke, reported as a tool reports it.
  void stroke(Point a, Point b, double r, uint8_t val) {
    // brushStroke returns the box it touched, which goes straight to touch. Wrap follows the map,
    // so strokes past the right edge continue at the left.
    history.touch(brushStroke(map().terrain.data(), map().W, map().H, a, b, r, val, {.wrap = wraps(map())}));
  }

  Project project;
  std::vector<Applied> applied;
  // The callback appends each application to applied so tests can check what an undo or redo
  // reported.
  History history{[this](const std::optional<std::string>& id, const MaybeRect& rect, bool vec) {
    applied.push_back({id, rect, vec});
  }};
};

TEST_F(HistoryTest, UndoAndRedoRestoreEveryByte) {
  const Raster before = map().terrain;
  history.begin(map());
  stroke({40, 50}, {90, 60}, 6, T::LAND);
  ASSERT_TRUE(history.commit("Brush"));
  const Raster after = map().terrain;
  ASSERT_NE(after, before);

  const HistoryEntry* e = history.undo(project);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->label, "Brush");
  EXPECT_EQ(map().terrain, before);
  ASSERT_EQ(applied.size(), 1u);
  EXPECT_EQ(applied[0].mapId, map().id);
  // A stroke from (40, 50) to (90, 60) with radius 6 touches x 34..96 and y 44..66, the endpoints
  // widened by the radius.
  EXPECT_EQ(applied[0].rect, (Rect{34, 44, 96, 66}));
  EXPECT_FALSE(applied[0].vectors);
  EXPECT_TRUE(history.undoStack().empty());

  ASSERT_NE(history.redo(project), nullptr);
  EXPECT_EQ(map().terrain, after);
  EXPECT_EQ(history.undo(project)->label, "Brush");
  EXPECT_EQ(history.undo(project), nullptr);
}

TEST_F(HistoryTest, AnEditThatChangesNothingLeavesNoEntry) {
  history.begin(map());
  stroke({10, 10}, {10, 10}, 3, T::LAND);
  history.commit("Brush");
  history.undo(project);
  ASSERT_EQ(history.redoStack().size(), 1u);

  // Painting ocean on ocean: nothing recorded, and the redo stack survives.
  history.begin(map());
  stroke({50, 50}, {60, 50}, 3, T::OCEAN);
  // commit returns false when no byte changed, pushes nothing and leaves the redo stack intact.
  EXPECT_FALSE(history.commit("Brush"));
  EXPECT_TRUE(history.undoStack().empty());
  EXPECT_EQ(history.redoStack().size(), 1u);
  // Nothing pending: nothing to commit.
  EXPECT_FALSE(history.commit());
}

TEST_F(HistoryTest, PatchesCoverOnlyTheTouchedBoxOfChangedLayers) {
  history.begin(map());
  stroke({100, 50}, {120, 50}, 4, T::LAND);
  stroke({120, 50}, {100, 50}, 4, T::LAND);  // back where it started
  ASSERT_TRUE(history.commit("Brush"));
  const HistoryEntry& e = history.undoStack().back();
  // The box is 100 - 4 to 120 + 4 by 50 - 4 to 50 + 4, that is 28 x 8. The patch keeps 224 before
  // bytes, and the entry costs before plus after, 2 * 224.
  EXPECT_EQ(e.rect, (Rect{96, 46, 124, 54}));
  ASSERT_EQ(e.patches.size(), 1u);  // the biome and hint layers did not change
  EXPECT_EQ(e.patches[0].key, "terrain");
  EXPECT_EQ(e.patches[0].before.size(), 28u * 8);
  EXPECT_FALSE(e.vecBefore);
  EXPECT_EQ(*e.bytes, 2 * 28 * 8);
}

TEST_F(HistoryTest, AStrokeAcrossTheSeamRecordsTheFullWidth) {
  ASSERT_TRUE(wraps(map()));
  history.begin(map());
  stroke({196, 30}, {204, 30}, 3, T::LAND);
  history.commit("Brush");
  // A stroke from x 196 to 204 on a 200 px wrapping map covers both sides of the seam, so the
  // recorded box spans the full width, 0..200, over rows 27..33.
  EXPECT_EQ(history.undoStack().back().rect, (Rect{0, 27, 200, 33}));
  EXPECT_EQ(map().terrain[30 * 200 + 2], T::LAND);
  history.undo(project);
  EXPECT_EQ(map().terrain[30 * 200 + 2], T::OCEAN);
  EXPECT_EQ(map().terrain[30 * 200 + 197], T::OCEAN);
}

TEST_F(HistoryTest, PixelsAndObjectsChangedTogetherAreOneEntry) {
  history.begin(map());
  stroke({20, 20}, {30, 20}, 3, T::MOUNTAIN);
  map().stamps.push_back(Stamp{.id = "st_1", .kind = "castle", .x = 25, .y = 20});
  ASSERT_TRUE(history.commit("Edit"));
  ASSERT_EQ(history.undoStack().size(), 1u);
  const HistoryEntry& e = history.undoStack().back();
  ASSERT_TRUE(e.vecBefore && e.vecAfter);
  // An entry's cost is both copies of each patch plus the size of both vector snapshots.
  EXPECT_EQ(*e.bytes, 2 * static_cast<int64_t>(e.patches[0].before.size()) + vectorsBytes(*e.vecBefore) +
                          vectorsBytes(*e.vecAfter));

  history.undo(project);
  EXPECT_TRUE(map().stamps.empty());
  EXPECT_EQ(map().terrain[20 * 200 + 25], T::OCEAN);
  EXPECT_TRUE(applied.back().rect.has_value());
  EXPECT_TRUE(applied.back().vectors);
  history.redo(project);
  ASSERT_EQ(map().stamps.size(), 1u);
  EXPECT_EQ(map().stamps[0].id, "st_1");
  EXPECT_EQ(map().terrain[20 * 200 + 25], T::MOUNTAIN);
}

TEST_F(HistoryTest, VectorOnlyEditsRestoreNameStyleAndLists) {
  history.begin(map());
  map().name = "Renamed";
  map().style = "atlas";
  map().decor.compass = false;
  map().labels.push_back(Label{.id = "lb_1", .text = "Sea", .size = 20, .style = "sea"});
  ASSERT_TRUE(history.commit("Map settings"));
  // No pixel was touched, so the entry has no rect.
  EXPECT_FALSE(history.undoStack().back().rect);
  history.undo(project);
  EXPECT_EQ(map().name, "Untitled");
  EXPECT_EQ(map().style, "parchment");
  EXPECT_TRUE(map().decor.compass);
  EXPECT_TRUE(map().labels.empty());
  EXPECT_FALSE(applied.back().rect);
  EXPECT_TRUE(applied.back().vectors);
}

TEST_F(HistoryTest, UndoCommitsAPendingEditFirst) {
  history.begin(map());
  stroke({10, 10}, {10, 10}, 3, T::LAND);
  history.commit("Brush");
  history.begin(map());
  stroke({50, 50}, {50, 50}, 3, T::LAND);
  // undo first commits the open edit under the label "Edit" and then undoes that one, so the
  // earlier brush stroke stays.
  const HistoryEntry* e = history.undo(project);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->label, "Edit");
  EXPECT_FALSE(history.active());
  EXPECT_EQ(map().terrain[50 * 200 + 50], T::OCEAN);
  EXPECT_EQ(map().terrain[10 * 200 + 10], T::LAND);
  // Beginning a new edit commits the open one as "Edit" as well.
  history.begin(map());
  stroke({70, 50}, {70, 50}, 3, T::LAND);
  // A second begin commits the open edit, and pushing a new entry clears the redo stack.
  history.begin(map());
  EXPECT_EQ(history.undoStack().back().label, "Edit");
  EXPECT_TRUE(history.redoStack().empty());
}

TEST_F(HistoryTest, TheLimitsDropTheOldestAndKeepTheNewest) {
  // 201 one-pixel edits. The oldest, "Dot 0", is dropped, leaving MAX_ENTRIES entries that each
  // cost 2 bytes, one before and one after.
  for (int k = 0; k < 201; ++k) {
    history.begin(map());
    const int x = k % 200, y = k / 200;
    map().terrain[static_cast<size_t>(y * 200 + x)] = T::LAND;
    history.touch(Rect{double(x), double(y), x + 1.0, y + 1.0});
    ASSERT_TRUE(history.commit("Dot " + std::to_string(k)));
  }
  ASSERT_EQ(history.undoStack().size(), History::MAX_ENTRIES);
  EXPECT_EQ(history.undoStack().front().label, "Dot 1");
  EXPECT_EQ(history.undoStack().back().label, "Dot 200");
  EXPECT_EQ(history.bytes(), 200 * 2);

  // Bytes: an entry over the budget stays alone; the next one pushes it out.
  const int64_t huge = History::MAX_BYTES + 1;
  // An entry larger than MAX_BYTES evicts every older entry but is kept alone; the next push then
  // evicts it. A structural entry given no size counts 1024 bytes.
  history.push(structuralEntry(
      "Huge", [] {}, [] {}, huge));
  ASSERT_EQ(history.undoStack().size(), 1u);
  EXPECT_EQ(history.undoStack().back().label, "Huge");
  history.push(structuralEntry(
      "Small", [] {}, [] {}));
  ASSERT_EQ(history.undoStack().size(), 1u);
  EXPECT_EQ(history.undoStack().back().label, "Small");
  EXPECT_EQ(*history.undoStack().back().bytes, 1024);
  EXPECT_EQ(history.bytes(), 1024);
}

TEST_F(HistoryTest, EditsOfADeletedMapAreInertUntilItReturns) {
  MapParams child;
  child.level = Level::Region;
  child.W = 50;
  child.H = 40;
  child.parentId = project.rootId;
  child.frame = Frame{0, 0, 10, 8};
  std::shared_ptr<Map> region = createMap(child);
  const std::string regionId = region->id;

  int undone = 0, redone = 0;
  project.add(region);
  // A structural entry runs the given undo and redo lambdas instead of byte patches: undo removes
  // the region and redo adds it back.
  history.push(structuralEntry(
      "Add detail map",
      [&] {
        ++undone;
        project.remove(regionId);
      },
      [&] {
        ++redone;
        project.add(region);
      }));
  history.begin(*region);
  region->terrain[5] = 7;
  history.touch(Rect{5, 0, 6, 1});
  history.commit("Brush");

  project.remove(regionId);
  // Undoing an entry whose map is absent restores nothing and calls no callback, but the entry
  // still moves to the redo stack so the order holds.
  history.undo(project);  // the brush entry: no map, nothing applied, but it moved
  EXPECT_EQ(region->terrain[5], 7);
  EXPECT_EQ(history.redoStack().size(), 1u);
  EXPECT_TRUE(applied.empty());
  project.add(region);

  history.undo(project);  // the structural entry
  EXPECT_EQ(undone, 1);
  ASSERT_EQ(applied.size(), 1u);
  // Structural entries report no map id and no rect, only that vectors changed.
  EXPECT_FALSE(applied[0].mapId);
  EXPECT_FALSE(applied[0].rect);
  EXPECT_TRUE(applied[0].vectors);
  EXPECT_EQ(project.find(regionId), nullptr);
  history.redo(project);
  EXPECT_EQ(redone, 1);
  // Redo looks the map up by id again, so once it is back the entry applies normally.
  history.redo(project);  // the brush entry again, now that the map is back
  EXPECT_EQ(region->terrain[5], 7);
  EXPECT_EQ(applied.back().mapId, regionId);
}

TEST_F(HistoryTest, APatchNeverWritesPastAReplacedMap) {
  history.begin(map());
  stroke({150, 80}, {190, 90}, 5, T::LAND);
  history.commit("Brush");
  // The map is replaced under the same id by a smaller one.
  auto smaller = mapOf(Level::World, 100, 50);
  // This map keeps the same id at a smaller size. Undo must not write the old 200 x 100 patch into
  // it, so the terrain stays all ocean and no rect is reported.
  smaller->id = map().id;
  project.maps[0] = smaller;
  history.undo(project);
  EXPECT_EQ(smaller->terrain, Raster(100 * 50, T::OCEAN));
  EXPECT_FALSE(applied.back().rect);
}

TEST_F(HistoryTest, ClearForgetsEverything) {
  history.begin(map());
  stroke({10, 10}, {10, 10}, 3, T::LAND);
  history.commit();
  history.begin(map());
  stroke({30, 10}, {30, 10}, 3, T::LAND);
  // clear drops the open edit without restoring it, so the second stroke stays painted and later
  // touches are ignored.
  history.clear();
  EXPECT_FALSE(history.active());
  EXPECT_TRUE(history.undoStack().empty());
  EXPECT_EQ(history.bytes(), 0);
  EXPECT_EQ(map().terrain[10 * 200 + 30], T::LAND);  // nothing restored
  history.touch(Rect{0, 0, 1, 1});                   // ignored
  EXPECT_FALSE(history.commit());
}

TEST(RecordedLayers, FollowTheMapKind) {
  MapParams battle;
  battle.level = Level::Battle;
  battle.W = 10;
  battle.H = 10;
  const auto b = createMap(battle);
  // Battle maps record the walls layer and other maps the biome layer, alongside terrain and hint.
  EXPECT_EQ(recordedLayers(*b), (std::vector<std::string_view>{"terrain", "hint", "walls"}));
  const auto w = createMap({});
  EXPECT_EQ(recordedLayers(*w), (std::vector<std::string_view>{"terrain", "hint", "biome"}));
}

}  // namespace
}  // namespace tolva
