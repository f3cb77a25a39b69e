#include "core/error.h"
#include "ui/app-fixture.h"
#include "ui/chrome/toast.h"
#include "ui/view/tolva-layer.h"

namespace tolva::ui {
namespace {

using AppTest = test::AppFixture;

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

TEST_F(AppTest, TheFrameLoopRebuildsTheLayerAfter120QuietMilliseconds) {
  shell->setViewMode(ViewMode::tolva);  // the canonical layer is kept up to date in the game views
  Map* map = shell->map();
  TolvaLayer& layer = shell->tolvaLayer(*map);
  layer.update(true);
  const int version = layer.version();
  map->terrain[0] = T::LAND;
  now = 1000;
  shell->touched(Rect{0, 0, 1, 1});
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
  shell->opts.pathWidth = 7.5;
  EXPECT_DOUBLE_EQ(shell->pathWidth(), 7.5);
}

}  // namespace
}  // namespace tolva::ui
