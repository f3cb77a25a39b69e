/*
 * Drives a booted App through map switching, stamp-kind fallback, view-mode rules, the caching of
 * per-map layers and renderers, and the frame loop's timed rebuilds. Each test starts from the
 * fixture's shown window and swaps projects in with setProject. The App reads the fixture's now as
 * its clock, so time moves only when a test assigns or adds to now, which lets the quiet pauses be
 * stepped to the exact millisecond.
 */
#include "core/document/error.h"
#include "core/raster/raster.h"
#include "render/overland/overland-art.h"
#include "ui/app-fixture.h"
#include "ui/chrome/toast.h"
#include "ui/view/tolva-layer.h"

namespace tolva::ui {
namespace {

using AppTest = test::AppFixture;

// On a battle map castle and unknown kinds become tree, and back on the world map they come out as
// castle; compass and custom survive both moves, and an unknown map id throws Error.
TEST_F(AppTest, StampKindFallsBackByMapKind) {
  Project p = projectOf(Level::World);
  const std::string battleId = addBattleMap(p);
  const std::string rootId = p.rootId;
  shell->setProject(std::move(p));

  struct Case {
    const char* kind;
    const char* onBattle;
    const char* backOnWorld;
  } cases[] = {{"castle", "tree", "castle"}, {"compass", "compass", "compass"}, {"custom", "custom", "custom"},
               {"no-such-kind", "tree", "castle"}};
  for (const Case& c : cases) {
    shell->opts.stampKind = c.kind;
    shell->enterMap(battleId);
    EXPECT_EQ(shell->opts.stampKind, c.onBattle) << c.kind;
    shell->enterMap(rootId);
    EXPECT_EQ(shell->opts.stampKind, c.backOnWorld) << c.kind;
  }
  EXPECT_THROW(shell->enterMap("map_gone"), Error);
}

TEST_F(AppTest, EnteringAMapSwitchesViewAndCamera) {
  Project p = projectOf(Level::World);
  MapParams local;
  local.level = Level::Local;
  local.parentId = p.rootId;
  local.frame = Frame{10, 10, 50, 35, {}};
  const std::string localId = p.add(createMap(local)).id;
  shell->setProject(std::move(p));
  shell->setViewMode(ViewMode::pixels);
  shell->enterMap(localId, Camera{5, 6, 2});
  EXPECT_EQ(shell->view().mode, ViewMode::art);
  EXPECT_EQ(shell->view().cam, (Camera{5, 6, 2}));
  shell->setViewMode(ViewMode::tolva);  // refused away from world maps
  EXPECT_EQ(shell->view().mode, ViewMode::art);
  EXPECT_EQ(shell->window().toast()->text(), "Only the world map exports to Tolva Map.");
}

// The cache is keyed by the map record itself, not its ids: a copy with the same ids gets a fresh
// layer bound to the new record.
TEST_F(AppTest, CanonicalLayersAreCachedPerMapRecord) {
  const Map* map = shell->map();
  TolvaLayer& layer = shell->tolvaLayer(*map);
  EXPECT_EQ(&shell->tolvaLayer(*map), &layer);
  // Same ids, another record (the project loaded again): a fresh layer.
  Project again = createProject(std::make_shared<Map>(*map));
  shell->setProject(std::move(again));
  EXPECT_NE(&shell->tolvaLayer(*shell->map()).map(), map);
  EXPECT_EQ(&shell->tolvaLayer(*shell->map()).map(), shell->map());
}

// Only marker, path and all edits, or a touched raster rectangle, make the canonical layer stale;
// label, stamp, decor, room and none still mark the project edited, while touched with no
// rectangle does not.
TEST_F(AppTest, EditsInvalidateTheCanonicalLayerOnlyWhenTheyReachIt) {
  TolvaLayer& layer = shell->tolvaLayer(*shell->map());
  layer.update(true);
  shell->touched(std::nullopt);
  EXPECT_FALSE(layer.stale());
  EXPECT_FALSE(shell->edited);
  for (const char* kind : {"label", "stamp", "decor", "room", "none"}) {
    shell->vectorsChanged(kind);
    EXPECT_FALSE(layer.stale()) << kind;
  }
  EXPECT_TRUE(shell->edited);
  for (const char* kind : {"marker", "path", "all"}) {
    layer.update(true);
    shell->vectorsChanged(kind);
    EXPECT_TRUE(layer.stale()) << kind;
  }
  layer.update(true);
  shell->touched(Rect{0, 0, 4, 4});
  EXPECT_TRUE(layer.stale());
}

TEST_F(AppTest, TheArtViewReshadesOnlyWhatAnEditTouchedAndTheSymbolsFollowAfterAPause) {
  Map* map = shell->map();
  auto* art = dynamic_cast<render::OverlandArt*>(shell->renderer(*map));
  ASSERT_NE(art, nullptr);
  EXPECT_EQ(shell->renderer(*map), art);  // kept for the same map record
  shell->frame();
  // The version counts reshade passes, so one brush commit must raise it by exactly one.
  const uint64_t shaded = art->version;
  const art::ImageData before = art->canvas.getImageData(0, 0, map->W, map->H);

  now += 1000;
  shell->history.begin(*map);
  // stampDisk returns the rectangle it painted around (300, 200) with radius 20, and touched marks
  // that rectangle dirty.
  shell->touched(stampDisk(map->terrain.data(), map->W, map->H, 300, 200, 20, T::LAND));
  shell->history.commit("Brush");
  ASSERT_TRUE(art->dirty);
  EXPECT_TRUE(shell->frame());
  EXPECT_FALSE(art->dirty);
  EXPECT_EQ(art->version, shaded + 1);
  EXPECT_TRUE(art->iconsDirty) << "symbols wait for a quiet pause";
  // Pixels beyond the dab's reach are left as they were; the island shows.
  const art::ImageData after = art->canvas.getImageData(0, 0, map->W, map->H);
  const auto px = [&](const art::ImageData& d, int x, int y) { return d.data[(static_cast<size_t>(y) * map->W + x) * 4]; };
  EXPECT_NE(px(after, 300, 200), px(before, 300, 200));
  // Rows 0 to 99 lie well above the dab, which spans about y 180 to 220, so their bytes must match
  // exactly.
  EXPECT_EQ(std::vector<uint8_t>(after.data.begin(), after.data.begin() + 4 * map->W * 100),
            std::vector<uint8_t>(before.data.begin(), before.data.begin() + 4 * map->W * 100));
  // 221 ms after the edit is long enough for the symbol pause to end and the icons to be rebuilt.
  now += 221;
  EXPECT_TRUE(shell->frame());
  EXPECT_FALSE(art->iconsDirty);

  // Undo re-shades the restored rectangle.
  shell->undo();
  EXPECT_TRUE(shell->frame());
  EXPECT_EQ(art->canvas.getImageData(0, 0, map->W, map->H).data, before.data);

  // Another project gets fresh renderers.
  shell->setProject(projectOf(Level::World));
  EXPECT_NE(shell->renderer(*shell->map()), nullptr);
  EXPECT_TRUE(shell->frame());
}

TEST_F(AppTest, TheFrameLoopRebuildsTheLayerAfter120QuietMilliseconds) {
  shell->setViewMode(ViewMode::tolva);  // the canonical layer is kept up to date in the game views
  Map* map = shell->map();
  TolvaLayer& layer = shell->tolvaLayer(*map);
  layer.update(true);
  const int version = layer.version();
  map->terrain[0] = T::LAND;
  now = 1000;
  shell->touched(Rect{0, 0, 1, 1});
  // At 119 ms after the touch the layer must not rebuild, and at 120 ms it must, so the quiet
  // period is counted inclusively.
  now = 1119;
  shell->frame();
  EXPECT_EQ(layer.version(), version);
  now = 1120;
  EXPECT_TRUE(shell->frame());
  EXPECT_EQ(layer.version(), version + 1);
  EXPECT_EQ(layer.out()->cls[0], T::LAND);
  EXPECT_EQ(layer.canvas().image().pixelColor(0, 0), QColor(255, 255, 255));
  EXPECT_EQ(layer.pixels().image().pixelColor(0, 0), QColor(236, 228, 205));  // land's preview colour
  EXPECT_FALSE(shell->frame());  // nothing changed since
}

TEST_F(AppTest, PathWidthByKindAndLevel) {
  // The cell is the world width over 720, so for a 2048-wide world a river is max(2, 2.844 * 1.1)
  // = 3.13 px wide.
  const double cell = 2048.0 / 720;
  struct Case {
    const char* kind;
    double world, battle;
  } cases[] = {{"river", std::max(2.0, cell * 1.1), 6}, {"wall", 2, 3}, {"road", cell, 4}};
  for (const Case& c : cases) {
    shell->opts.pathKind = c.kind;
    shell->setProject(projectOf(Level::World));
    EXPECT_DOUBLE_EQ(shell->pathWidth(), c.world) << c.kind;
    shell->setProject(projectOf(Level::Battle, 700, 700));
    EXPECT_DOUBLE_EQ(shell->pathWidth(), c.battle) << c.kind;
  }
  // An explicit pathWidth overrides the defaults by kind and level.
  shell->opts.pathWidth = 7.5;
  EXPECT_DOUBLE_EQ(shell->pathWidth(), 7.5);
}

}  // namespace
}  // namespace tolva::ui
