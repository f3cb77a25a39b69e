// Editing through the real window: pointer drags on the stage, keys, the context menu and the
// Tool tab, checked against the brush rules and the undo history.
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "core/raster/brush.h"
#include "core/document/catalog.h"
#include "core/game/palette.h"
#include "core/raster/raster.h"
#include "ui/editing-fixture.h"
#include "ui/files/autosave.h"
#include "ui/chrome/toast.h"
#include "ui/tools/tools.h"
#include "ui/chrome/top-bar.h"

namespace tolva::ui {
namespace {

using test::BattleTest;
using test::EditingTest;
using test::choose;
using test::menuEntries;

TEST_F(EditingTest, AStrokeChangesExactlyTheBrushPixelsAndOneUndoRestoresThem) {
  look(600, 500, 2);
  shell->opts.feature = "land";
  // A size of 21 is a radius of 10.5, the radius expectedStroke is given below.
  shell->opts.size = 21;
  const Raster before = map().terrain;
  const std::vector<QPoint> pts{at(560, 480), at(575, 490), at(601, 493), at(640, 520), at(641, 560)};
  // The expected raster is built apart from the window from the same screen points, wrapping
  // east-west as the world map does.
  const Raster expect = expectedStroke(pts, 10.5, T::LAND, {.wrap = true});
  drag(pts);
  EXPECT_EQ(map().terrain, expect);
  // The whole drag is one undo entry, however many points it passed through.
  ASSERT_EQ(undoStack().size(), 1u);
  EXPECT_EQ(last().label, "Brush");
  EXPECT_TRUE(bar("btn-undo")->isEnabled());
  EXPECT_FALSE(bar("btn-redo")->isEnabled());

  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(map().terrain, before);
  EXPECT_EQ(toastText(), "Undo: Brush");
  EXPECT_FALSE(bar("btn-undo")->isEnabled());
  EXPECT_TRUE(bar("btn-redo")->isEnabled());
  key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(map().terrain, expect);
  EXPECT_EQ(toastText(), "Redo: Brush");
}

TEST_F(EditingTest, AStrokeAcrossThePlanetSeamPaintsBothEdges) {
  look(2048, 512, 2);
  shell->opts.size = 10;
  // Points at 2050 and 2070 lie past the 2048-px width and wrap to 2 and 22 on the west edge.
  const std::vector<QPoint> pts{at(2030, 500), at(2050, 505), at(2070, 510)};
  const Raster expect = expectedStroke(pts, 5, T::LAND, {.wrap = true});
  drag(pts);
  EXPECT_EQ(map().terrain, expect);
  EXPECT_EQ(terrainAt(2040, 502), T::LAND);
  EXPECT_EQ(terrainAt(10, 507), T::LAND);
  // The stroke spans y 500 to 510 with radius 5, giving rows 495 to 515. It crosses the seam, so
  // the entry's rect covers the full width.
  EXPECT_EQ(last().rect, (Rect{0, 495, 2048, 515}));
  shell->undo();
  EXPECT_EQ(terrainAt(10, 507), T::OCEAN);
}

TEST_F(EditingTest, OnlyPaintOverProtectsTheChosenClasses) {
  struct Case {
    const char* protect;
    std::vector<uint8_t> paintable;
  } cases[] = {{"none", {T::LAND, T::WATER, T::OCEAN}},
               {"land", {T::LAND, T::WATER}},
               {"sea", {T::OCEAN}},
               {"keep-water", {T::LAND}}};
  for (const Case& c : cases) {
    install(Level::World, 2048, 1024, T::OCEAN);
    // Columns below 1000 become land and 1000 to 1019 water; the rest stays ocean. The stroke from
    // 980 to 1040 crosses all three.
    for (int y = 0; y < 1024; ++y)
      for (int x = 0; x < 1020; ++x) map().terrain[static_cast<size_t>(y) * 2048 + x] = x < 1000 ? T::LAND : T::WATER;
    look(1000, 500, 2);
    shell->opts.feature = "mountain";
    shell->opts.protect = c.protect;
    shell->opts.size = 10;
    const Raster before = map().terrain;
    const std::vector<QPoint> pts{at(980, 500), at(1010, 502), at(1040, 500)};
    const Raster reach = expectedStroke(pts, 5, T::MOUNTAIN, {.wrap = true});
    drag(pts);
    for (size_t i = 0; i < before.size(); ++i) {
      const bool allowed = std::count(c.paintable.begin(), c.paintable.end(), before[i]) > 0;
      // A pixel turns to mountain only where the stroke reaches it and its old class is paintable
      // under the case's protection; every other pixel keeps its old value.
      const uint8_t want = reach[i] == T::MOUNTAIN && allowed ? T::MOUNTAIN : before[i];
      ASSERT_EQ(map().terrain[i], want) << c.protect << " at " << i % 2048 << "," << i / 2048;
    }
  }
}

TEST_F(EditingTest, FillFloodsAcrossTheSeamAndIgnoresProtection) {
  install(Level::World, 2048, 1024, T::LAND);
  // A 21-row ocean band runs from x 2000 across the seam to x 47, with land everywhere else.
  for (int y = 300; y < 321; ++y)
    for (int x = 0; x < 2048; ++x)
      if (x >= 2000 || x < 48) map().terrain[static_cast<size_t>(y) * 2048 + x] = T::OCEAN;
  look(24, 310, 2);
  shell->opts.feature = "water";
  // Protecting land leaves only land and water paintable, ocean excluded, yet the fill below still
  // turns the ocean band to water.
  shell->opts.protect = "land";
  type('g');
  ASSERT_EQ(shell->tool, "fill");
  click(at(10, 310));
  EXPECT_EQ(terrainAt(10, 310), T::WATER);
  EXPECT_EQ(terrainAt(2040, 320), T::WATER);
  EXPECT_EQ(terrainAt(1000, 310), T::LAND);
  EXPECT_EQ(std::count(map().terrain.begin(), map().terrain.end(), T::OCEAN), 0);
  ASSERT_EQ(undoStack().size(), 1u);
  EXPECT_EQ(last().label, "Fill");
  // The band wraps across the seam, so the rect takes the full width and rows 300 to 320.
  EXPECT_EQ(last().rect, (Rect{0, 300, 2048, 321}));
  // Filling with the value already there changes nothing and records nothing.
  click(at(10, 310));
  EXPECT_EQ(undoStack().size(), 1u);
}

// A 400 x 300 region of land with a square of mountains centred on (200, 150).
class ModesTest : public EditingTest {
 protected:
  // The square covers x and y from the centre minus side / 2 up to, not including, the centre plus
  // side / 2: side 8 covers x 196 to 203.
  void block(int side) {
    install(Level::Region, 400, 300, T::LAND);
    for (int y = 150 - side / 2; y < 150 + side / 2; ++y)
      for (int x = 200 - side / 2; x < 200 + side / 2; ++x)
        map().terrain[static_cast<size_t>(y) * 400 + x] = T::MOUNTAIN;
    look(200, 150, 2);
    shell->opts.feature = "mountain";
    shell->opts.size = 60;  // radius 30: grow and shrink step three times per position
  }
  // Chooses the brush mode with the Tool tab's button.
  void chooseMode(const char* mode) {
    // Each mode has its button named "opt-brushMode-" plus the mode, the same name the click is
    // checked against.
    auto* button = shell->window().findChild<QPushButton*>(QStringLiteral("opt-brushMode-") + mode);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(shell->opts.brushMode, mode);
  }
  long mountains() { return std::count(map().terrain.begin(), map().terrain.end(), T::MOUNTAIN); }
};

TEST_F(ModesTest, AClickOfGrowDilatesTheSquareSixSteps) {
  block(8);
  chooseMode("grow");
  click(at(200, 150));
  // A click dabs twice, each dab three steps: every pixel within 6 steps (4-neighbour) of the square.
  EXPECT_EQ(mountains(), 64 + 2 * 6 * (8 + 8) + 2 * 6 * 5);
  // 196 is the square's left column: 6 steps out, 190 is mountain and 189 stays land.
  EXPECT_EQ(terrainAt(196 - 6, 150), T::MOUNTAIN);
  EXPECT_EQ(terrainAt(196 - 7, 150), T::LAND);
  EXPECT_EQ(last().label, "Brush");
}

TEST_F(ModesTest, AClickOfShrinkErodesSixRings) {
  block(20);
  chooseMode("shrink");
  click(at(200, 150));
  // The 20-wide square spans 190 to 209. Eroding 6 rings leaves 196 to 203, an 8 × 8 square.
  EXPECT_EQ(mountains(), 8 * 8);
  EXPECT_EQ(terrainAt(196, 146), T::MOUNTAIN);
  EXPECT_EQ(terrainAt(195, 150), T::LAND);
}

TEST_F(ModesTest, SmoothTakesOnlyTheCorners) {
  block(8);
  chooseMode("smooth");
  click(at(200, 150));
  // Smoothing the 8 × 8 square removes only its four corner pixels, 64 − 4 = 60; (196, 146) is one
  // corner, and its neighbour (197, 146) stays.
  EXPECT_EQ(mountains(), 60);
  EXPECT_EQ(terrainAt(196, 146), T::LAND);
  EXPECT_EQ(terrainAt(197, 146), T::MOUNTAIN);
}

TEST_F(EditingTest, UndoAndRedoReachAcrossMapSwitches) {
  Project p = projectOf(Level::World);
  MapParams region;
  region.name = "Harrow";
  region.level = Level::Region;
  region.W = 600;
  region.H = 400;
  region.parentId = p.rootId;
  region.frame = Frame{100, 100, 60, 40, {}};
  const std::string regionId = p.add(createMap(region)).id;
  const std::string worldId = p.rootId;
  shell->setProject(std::move(p));
  shell->opts.size = 12;

  look(600, 500, 2);
  drag({at(590, 500), at(620, 505)});
  const Raster worldPainted = map().terrain;
  shell->enterMap(regionId);
  look(300, 200, 1);
  shell->opts.feature = "vegetation";
  drag({at(280, 200), at(330, 220)});
  const Raster regionPainted = map().terrain;
  shell->enterMap(worldId);
  // Both strokes sit in one history although each was on a different map, and the world map is
  // open again.
  ASSERT_EQ(undoStack().size(), 2u);

  Project& project = *shell->project();
  key(Qt::Key_Z, Qt::ControlModifier);  // the region's stroke, from the world map
  // The first undo, taken from the world map, empties the region's raster back to all zeros while
  // the world keeps its stroke.
  EXPECT_EQ(project.find(regionId)->terrain, Raster(600 * 400, 0));
  EXPECT_EQ(project.find(worldId)->terrain, worldPainted);
  key(Qt::Key_Z, Qt::ControlModifier);
  // The second undo takes the world stroke too; this map held no land before it.
  EXPECT_EQ(std::count(map().terrain.begin(), map().terrain.end(), T::LAND), 0);
  EXPECT_FALSE(bar("btn-undo")->isEnabled());
  key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(map().terrain, worldPainted);
  // Ctrl+Shift+Z redoes as Ctrl+Y does, reaching the region stroke from the world map.
  key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(project.find(regionId)->terrain, regionPainted);
  EXPECT_FALSE(bar("btn-redo")->isEnabled());
}

TEST_F(EditingTest, AStrokeStillOpenWhenTheMapChangesIsCommitted) {
  Project p = projectOf(Level::World);
  MapParams region;
  region.level = Level::Region;
  region.parentId = p.rootId;
  region.frame = Frame{100, 100, 60, 40, {}};
  const std::string regionId = p.add(createMap(region)).id;
  shell->setProject(std::move(p));
  look(600, 500, 2);
  now += 1000;
  // A press with no release leaves the stroke open while the map changes.
  mouse(QEvent::MouseButtonPress, at(600, 500), Qt::LeftButton, Qt::LeftButton);
  shell->enterMap(regionId);
  ASSERT_EQ(undoStack().size(), 1u);
  // Leaving the map commits the open stroke as one entry labelled "Edit".
  EXPECT_EQ(last().label, "Edit");
}

TEST_F(EditingTest, DeleteRemovesTheSelectedMarkerAndUndoBringsItBack) {
  map().markers.push_back(Marker{.id = "mk_a", .kind = "city", .x = 2045, .y = 512, .name = "Osk"});
  look(0, 512, 2);
  type('v');
  ASSERT_EQ(shell->tool, "select");
  // The marker at x 2045 is 5 px from x 2 across the seam, close enough to be hit.
  click(at(2, 512));  // across the seam from the marker at W - 3
  ASSERT_TRUE(shell->selection);
  EXPECT_EQ(shell->selection->id, "mk_a");
  key(Qt::Key_Delete);
  EXPECT_TRUE(map().markers.empty());
  // Deleting the selected marker also clears the selection.
  EXPECT_FALSE(shell->selection);
  EXPECT_EQ(last().label, "Delete");
  key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_EQ(map().markers.size(), 1u);
  EXPECT_EQ(map().markers[0].id, "mk_a");
  EXPECT_EQ(map().markers[0].name, "Osk");
}

TEST_F(EditingTest, SelectDragsAMarkerAcrossTheSeamAndFoldsItBack) {
  map().markers.push_back(Marker{.id = "mk_a", .kind = "poi", .x = 2040, .y = 512, .name = "Cave"});
  look(2048, 512, 2);
  shell->setTool("select");
  drag({at(2040, 512), at(2050, 512), at(2060, 520)});
  ASSERT_EQ(map().markers.size(), 1u);
  // The drag moves the marker by 20, from 2040 to 2060, which folds back by the 2048-px width to
  // 12.
  EXPECT_DOUBLE_EQ(map().markers[0].x, 12);
  EXPECT_DOUBLE_EQ(map().markers[0].y, 520);
  EXPECT_EQ(last().label, "Move");
  // A click without moving changes nothing and records nothing.
  click(at(2060, 520));
  EXPECT_EQ(undoStack().size(), 1u);
}

TEST_F(EditingTest, AClickThatMovesNothingLeavesUndoAndTheProjectAlone) {
  map().markers.push_back(Marker{.id = "mk_a", .kind = "city", .x = 600, .y = 500});
  look(600, 500, 2);
  shell->setTool("select");
  click(at(600, 500));
  ASSERT_TRUE(shell->selection);
  EXPECT_TRUE(undoStack().empty());
  EXPECT_FALSE(bar("btn-undo")->isEnabled());
  // Selecting alone does not mark the project edited.
  EXPECT_FALSE(shell->edited);
}

TEST_F(EditingTest, KeysChooseOnlyToolsTheMapOffers) {
  struct Case {
    Level level;
    char key;
    // Keys a map does not offer leave the brush in place: 'w' on a world map, or 'y' and 'n' on a
    // battle map.
    const char* tool;  // the tool afterwards, starting from the brush
  } cases[] = {
      {Level::World, 'y', "biome"},  {Level::World, 'n', "hint"},   {Level::World, 'w', "brush"},
      {Level::World, 'q', "brush"},  {Level::Battle, 'w', "wall"},  {Level::Battle, 'y', "brush"},
      {Level::Battle, 'n', "brush"}, {Level::Region, 'n', "brush"}, {Level::Region, 'h', "pan"},
  };
  for (const Case& c : cases) {
    install(c.level, 700, 490, 0);
    shell->setTool("brush");
    type(c.key);
    EXPECT_EQ(shell->tool, c.tool) << static_cast<int>(c.level) << " " << c.key;
  }
  // A tool the map does not offer gives way to the brush on entering it.
  install(Level::Battle, 700, 490, 0);
  type('w');
  install(Level::World, 700, 350, 0);
  EXPECT_EQ(shell->tool, "brush");
  // The tool bar offers the same tools.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  std::vector<QString> shown;
  for (auto* b : shell->window().toolBar()->findChildren<QToolButton*>()) shown.push_back(b->objectName());
  EXPECT_NE(std::find(shown.begin(), shown.end(), "tool-hint"), shown.end());
  EXPECT_EQ(std::find(shown.begin(), shown.end(), "tool-wall"), shown.end());
}

TEST_F(EditingTest, NumberKeysPickAFeatureOrMaterialAndTheBrush) {
  install(Level::Battle, 700, 490, 0);
  shell->setTool("select");
  // On a battle map '9' picks lava and switches to the brush; on a world map it picks city and
  // leaves the fill tool as it was.
  type('9');
  EXPECT_EQ(shell->opts.material, "lava");
  EXPECT_EQ(shell->tool, "brush");
  install(Level::World, 700, 350, 0);
  shell->setTool("fill");
  type('9');
  EXPECT_EQ(shell->opts.feature, "city");
  EXPECT_EQ(shell->tool, "fill");
  // [ and ] scale the brush, rounded, within 1 to 400.
  shell->opts.size = 14;
  type(']');
  EXPECT_EQ(shell->opts.size, 18);
  type('[');
  EXPECT_EQ(shell->opts.size, 14);
  shell->opts.size = 390;
  // 390 scaled up passes the limit, so the size stops at 400.
  type(']');
  EXPECT_EQ(shell->opts.size, 400);
}

TEST_F(BattleTest, ShiftClickContinuesAWallFromTheLastStrokeOnlyOnThatMap) {
  type('w');
  ASSERT_EQ(shell->tool, "wall");
  drag({at(105, 105), at(175, 105), at(245, 105)});
  EXPECT_EQ(wallAt(175, 105), 1);
  // The first stroke ended at (245, 105), so the wall runs straight down from there to the click.
  click(at(245, 315), Qt::ShiftModifier);  // straight down from the stroke's end
  EXPECT_EQ(wallAt(245, 210), 1);
  EXPECT_EQ(wallAt(245, 315), 1);
  EXPECT_EQ(last().label, "Wall brush");

  // On another map the same Shift+click starts at the click itself.
  install(Level::Battle, 700, 490, M::STONE);
  look(350, 245, 1);
  // The last stroke belongs to the other map, so Shift+click here marks only the clicked spot and
  // (245, 250) stays clear.
  click(at(245, 315), Qt::ShiftModifier);
  EXPECT_EQ(wallAt(245, 315), 1);
  EXPECT_EQ(wallAt(245, 250), 0);
}

TEST_F(BattleTest, AShiftDragDrawsAFreshLineSnappedToHalfSquaresAnd45Degrees) {
  shell->setTool("wall");
  drag({at(105, 105), at(140, 105)});
  // Shift+drag from (212, 212): ends snap to (210, 210) and near 45 degrees the end lies on it.
  drag({at(212, 212), at(300, 260), at(352, 352)}, Qt::ShiftModifier);
  EXPECT_EQ(wallAt(280, 280), 1);
  EXPECT_EQ(wallAt(175, 157), 0);  // nothing joins the earlier stroke's end at (140, 105)
}

TEST_F(BattleTest, TheEraserClearsWallsUnderARoundCapsuleWhateverItsShape) {
  // Every wall cell starts as 2, so any cell the eraser reaches reads 0 afterwards.
  std::fill(map().walls->begin(), map().walls->end(), 2);
  shell->setTool("eraser");
  shell->opts.brushShape = "square";
  shell->opts.eraseTo = "void";
  shell->opts.size = 14;
  // Size 14 is a half-width of 7. (356, 251) lies inside the square, but sqrt(72) ≈ 8.5 from the
  // centre puts it outside the disk; (353, 242), at about 4.2, is inside both.
  click(at(350, 245));
  EXPECT_EQ(terrainAt(350 + 6, 245 + 6), M::VOID);  // inside the square
  EXPECT_EQ(wallAt(350 + 6, 245 + 6), 2);           // outside the disk
  EXPECT_EQ(wallAt(350 + 3, 245 - 3), 0);
  EXPECT_EQ(last().patches.size(), 2u);  // floor and walls in one entry
  // The same eraser now fills the floor with grass instead of void.
  shell->opts.eraseTo = "grass";
  click(at(200, 200));
  EXPECT_EQ(terrainAt(200, 200), M::GRASS);
}

TEST_F(BattleTest, DragCornersSnapToGridLinesAndAClickOfShapePaintsNothing) {
  shell->setTool("shape");
  shell->opts.shape = "rect";
  shell->opts.material = "lava";
  // A click with no drag gives an empty shape and records nothing.
  click(at(100, 100));
  EXPECT_TRUE(undoStack().empty());
  drag({at(80, 60), at(200, 130), at(215, 150)});
  // (80, 60) snaps to (70, 70), (215, 150) to (210, 140).
  EXPECT_EQ(terrainAt(70, 70), M::LAVA);
  // On the 70-px grid the rect covers x 70 to 209 and y 70 to 139, so (69, 70) and (210, 100) stay
  // stone.
  EXPECT_EQ(terrainAt(209, 139), M::LAVA);
  EXPECT_EQ(terrainAt(69, 70), M::STONE);
  EXPECT_EQ(terrainAt(210, 100), M::STONE);
  EXPECT_EQ(last().label, "Shape");

  // On a hex grid corners stay where they were dragged.
  map().decor.grid = "hex";
  drag({at(300, 300), at(333, 333)});
  EXPECT_EQ(terrainAt(300, 300), M::LAVA);
  EXPECT_EQ(terrainAt(332, 332), M::LAVA);
  EXPECT_EQ(terrainAt(333, 300), M::STONE);
}

TEST_F(EditingTest, ALineClickPaintsTheDiskAndShiftTurnsLinesBy15Degrees) {
  look(600, 500, 2);
  shell->setTool("line");
  shell->opts.size = 9;
  Raster expect = map().terrain;
  // Size 9 is a disk of radius 4.5, stamped with wrapping as the world map paints.
  stampDisk(expect.data(), 2048, 1024, 600, 500, 4.5, T::LAND, true);
  click(at(600, 500));
  EXPECT_EQ(map().terrain, expect);
  EXPECT_EQ(last().label, "Line");
  // From (500, 400) towards a point 10 degrees below east: laid onto 15 degrees.
  drag({at(500, 400), at(500 + 98.5, 400 + 17.4)}, Qt::ShiftModifier);
  // The drag is about 10.0° below east and about 100.0 px long. Laid onto 15°, its end lands near
  // (596.6, 425.9), while the unsnapped end (598, 417) stays ocean.
  const double L = std::hypot(98.5, 17.4), q = std::numbers::pi / 12;
  EXPECT_EQ(terrainAt(static_cast<int>(500 + L * std::cos(q)), static_cast<int>(400 + L * std::sin(q))), T::LAND);
  EXPECT_EQ(terrainAt(598, 417), T::OCEAN);
}

TEST_F(EditingTest, AltAtThePressErasesHintsForTheWholeStroke) {
  // Every hint cell starts at 1, so any cell the stroke reaches reads 0 afterwards.
  std::fill(map().hint.begin(), map().hint.end(), 1);
  look(600, 500, 2);
  type('n');
  shell->opts.hintSize = 4;
  // Alt is let go after the press; the stroke keeps erasing.
  drag({at(580, 500), at(600, 500), at(620, 500)}, Qt::AltModifier, Qt::LeftButton, Qt::NoModifier);
  EXPECT_EQ(map().hint[500 * 2048 + 615], 0);
  // With hint size 4, x 615 is within the stroke ending at 620 while x 640 is not.
  EXPECT_EQ(map().hint[500 * 2048 + 640], 1);
  EXPECT_EQ(last().label, "Region border suggestion");
  // The Alt state goes back off once the key has been released.
  EXPECT_FALSE(shell->alt);
}

TEST_F(EditingTest, LandTypeFillColoursAConnectedAreaOfOneTerrain) {
  for (int y = 400; y < 420; ++y)
    for (int x = 600; x < 640; ++x)
      map().terrain[static_cast<size_t>(y) * 2048 + x] = x < 620 ? T::LAND : T::VEGETATION;
  look(620, 410, 2);
  shell->setTool("biome");
  shell->opts.biomeFill = true;
  shell->opts.biome = B::SNOW;
  // Clicking ocean colours nothing and records nothing.
  click(at(300, 300));  // ocean: nothing
  EXPECT_TRUE(undoStack().empty());
  click(at(605, 405));
  const Raster& biome = *map().biome;
  EXPECT_EQ(biome[405 * 2048 + 619], B::SNOW);
  EXPECT_EQ(biome[405 * 2048 + 620], B::AUTO);
  // The fill stays inside the 20 × 20 land block and stops at the vegetation border.
  EXPECT_EQ(std::count(biome.begin(), biome.end(), B::SNOW), 20 * 20);
  EXPECT_EQ(last().rect, (Rect{600, 400, 620, 420}));

  // Brushing puts land types on land only.
  shell->opts.biomeFill = false;
  shell->opts.biome = B::DESERT;
  shell->opts.size = 30;
  // Radius 15 from x 640 reaches vegetation at 630 and ocean at 645; only the vegetation takes the
  // land type.
  click(at(640, 410));
  EXPECT_EQ(biome[410 * 2048 + 630], B::DESERT);
  EXPECT_EQ(biome[410 * 2048 + 645], B::AUTO);  // ocean
  EXPECT_EQ(last().label, "Land type");
}

TEST_F(EditingTest, TheStatusLineNamesWhatLiesUnderThePointer) {
  map().terrain[300 * 2048 + 1536] = T::VEGETATION;
  (*map().biome)[300 * 2048 + 1536] = B::SWAMP;
  look(1536, 300, 2);
  mouse(QEvent::MouseMove, at(1536, 300), Qt::NoButton, Qt::NoButton);
  auto* status = stage()->findChild<QLabel*>("status");
  ASSERT_NE(status, nullptr);
  // Worked position: 300 / 1024 of the height gives 90 − 52.7 = 37.3°N, and 1536 / 2048 · 360 −
  // 180 gives 90°E.
  EXPECT_EQ(status->text(), "1536, 300 px · Vegetation · Swamp / marsh · 37.3°N 90.0°E · game cell 540, 105 · 200%");
  look(100, 0, 2);
  mouse(QEvent::MouseMove, at(100.5, -20), Qt::NoButton, Qt::NoButton);
  // Off the map, the line keeps only the position, with 100.5 shown as 100, and the zoom.
  EXPECT_EQ(status->text(), "100, -20 px · 200%");

  install(Level::Battle, 700, 490, M::SAND);
  (*map().walls)[100 * 700 + 150] = 1;
  look(350, 245, 1);
  mouse(QEvent::MouseMove, at(150, 100), Qt::NoButton, Qt::NoButton);
  // Squares are counted from 1 on the 70-px grid: 150 / 70 falls in the third column and 100 / 70
  // in the second row.
  EXPECT_EQ(status->text(), "150, 100 px · Sand + wall · square 3, 2 · 100%");

  // The camera moving under a still pointer brings the line up to date with the next frame.
  type('f');
  shell->frame();
  const QString fitZoom = QStringLiteral(" · %1%").arg(std::lround(view().cam.z * 100));
  EXPECT_TRUE(status->text().endsWith(fitZoom)) << status->text().toStdString();
  QWheelEvent wheel(QPointF(at(150, 100)), stage()->mapToGlobal(QPointF(at(150, 100))), {}, {0, 120}, Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  // Zooming with the wheel changes the percentage, and the line follows at the next frame without
  // the pointer moving.
  QApplication::sendEvent(stage(), &wheel);
  shell->frame();
  EXPECT_TRUE(status->text().endsWith(QStringLiteral(" · %1%").arg(std::lround(view().cam.z * 100))))
      << status->text().toStdString();
  EXPECT_FALSE(status->text().endsWith(fitZoom));
}

TEST_F(EditingTest, TheContextMenuActsOnTheObjectUnderThePointer) {
  map().stamps.push_back(Stamp{.id = "st_a", .kind = "castle", .x = 600, .y = 500});
  look(600, 500, 2);
  // A right drag of 5 px or more pans and opens nothing.
  const Camera cam = view().cam;
  // A right drag of 6 px is past the 5-px threshold, so it pans and opens no menu.
  drag({at(600, 500), at(600, 500) + QPoint(6, 0)}, {}, Qt::RightButton);
  EXPECT_EQ(menuEntries().size(), 0u);
  EXPECT_NE(view().cam, cam);

  look(600, 500, 2);
  // A one-point right drag is a right click, here 1 px from the stamp, so the stamp is selected
  // and its menu shown.
  drag({at(601, 500)}, {}, Qt::RightButton);
  ASSERT_TRUE(shell->selection);
  EXPECT_EQ(menuEntries(), (std::vector<QString>{"Edit properties", "Duplicate", "Rotate 90°", "Bring to front",
                                                 "Send to back", "", "Delete"}));
  ASSERT_TRUE(choose("Duplicate"));
  ASSERT_EQ(map().stamps.size(), 2u);
  EXPECT_EQ(shell->selection->id, map().stamps[1].id);
  // The copy is placed 20 px to the right of the original and becomes the selection.
  EXPECT_DOUBLE_EQ(map().stamps[1].x, 600 + 20 * 1.0);
  EXPECT_EQ(last().label, "Duplicate");

  drag({at(600, 500)}, {}, Qt::RightButton);
  ASSERT_TRUE(choose("Rotate 90°"));
  EXPECT_DOUBLE_EQ(map().stamps[0].rot, std::numbers::pi / 2);
  // The two undos revert the rotation and then the duplicate.
  key(Qt::Key_Z, Qt::ControlModifier);
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(map().stamps.size(), 1u);

  // Nothing under the pointer on a world map: only what can be done there.
  drag({at(300, 300)}, {}, Qt::RightButton);
  EXPECT_EQ(menuEntries(), (std::vector<QString>{"Add a city here", "Add a point of interest here", "Add a label here",
                                                 "", "Fit map to view"}));
  ASSERT_TRUE(choose("Add a city here"));
  EXPECT_EQ(shell->tool, "city");
  ASSERT_EQ(map().markers.size(), 1u);
  EXPECT_DOUBLE_EQ(map().markers[0].x, 300);
  EXPECT_EQ(last().label, "City");
}

TEST_F(BattleTest, TheContextMenuPlacesStampsOnSquareCentres) {
  // Battle placement snaps to the square's centre: (100, 130) lies in the 70-px square from 70 to
  // 140 on both axes, whose centre is (105, 105).
  drag({at(100, 130)}, {}, Qt::RightButton);
  ASSERT_TRUE(choose("Place a torch here"));
  ASSERT_EQ(map().stamps.size(), 1u);
  EXPECT_EQ(map().stamps[0].kind, "torch");
  EXPECT_DOUBLE_EQ(map().stamps[0].x, 105);
  EXPECT_DOUBLE_EQ(map().stamps[0].y, 105);
  EXPECT_EQ(last().label, "Place");
}

TEST_F(EditingTest, TheToolTabSetsOptionsWithoutStateOfItsOwn) {
  shell->setTool("brush");
  auto* slider = shell->window().findChild<QSlider*>("opt-size");
  ASSERT_NE(slider, nullptr);
  // Slider positions start at 0 for size 1, so position 39 is size 40.
  slider->setValue(39);  // values 1..300 from position 0
  EXPECT_EQ(shell->opts.size, 40);
  EXPECT_EQ(shell->window().findChild<QSlider*>("opt-size"), slider);  // not rebuilt while sliding
  EXPECT_EQ(shell->window().findChild<QLabel*>("opt-size-value")->text(), "40");

  // The density slider exists only for the spray shape, and it appears with 35% once spray is
  // chosen.
  EXPECT_EQ(shell->window().findChild<QSlider*>("opt-density"), nullptr);
  QTest::mouseClick(shell->window().findChild<QPushButton*>("opt-brushShape-spray"), Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(shell->opts.brushShape, "spray");
  ASSERT_NE(shell->window().findChild<QSlider*>("opt-density"), nullptr);
  EXPECT_EQ(shell->window().findChild<QLabel*>("opt-density-value")->text(), "35%");
  EXPECT_TRUE(shell->window().findChild<QPushButton*>("opt-brushShape-spray")->property("active").toBool());

  QTest::mouseClick(shell->window().findChild<QPushButton*>("opt-feature-road"), Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(shell->opts.feature, "road");
  bool tip = false;
  for (auto* l : shell->window().sidebar()->findChildren<QLabel*>())
    tip = tip || l->text() ==
                     "Tip: the Road / river tool makes named, movable objects that are always sized "
                     "correctly for the game.";
  // The tip is expected exactly when the path tool reports itself built.
  EXPECT_EQ(tip, TOOLS["path"]->built());  // a tool is named only once it exists
  // Each feature's tooltip ends with its exact colour.
  EXPECT_TRUE(shell->window().findChild<QPushButton*>("opt-feature-mountain")->toolTip().endsWith(" RGB 140, 90, 50"))
      << shell->window().findChild<QPushButton*>("opt-feature-mountain")->toolTip().toStdString();

  // The region-border note shows the hint colour's swatch beside it.
  shell->setTool("hint");
  QCoreApplication::processEvents();
  auto* swatch = shell->window().sidebar()->findChild<QLabel*>("hint-swatch");
  ASSERT_NE(swatch, nullptr);
  EXPECT_TRUE(swatch->isVisible());
  // The swatch is grabbed and sampled at its centre, scaled by the device pixel ratio to reach the
  // matching image pixel.
  EXPECT_EQ(swatch->grab().toImage().pixelColor(swatch->width() / 2 * swatch->devicePixelRatio(),
                                                swatch->height() / 2 * swatch->devicePixelRatio()),
            QColor(240, 100, 60));

  install(Level::Battle, 700, 490, 0);
  shell->setTool("wall");
  // The wall tool shows no size slider until erasing walls is switched on.
  EXPECT_EQ(shell->window().findChild<QSlider*>("opt-size"), nullptr);
  shell->window().findChild<QCheckBox*>("opt-wallErase")->setChecked(true);
  QCoreApplication::processEvents();
  EXPECT_TRUE(shell->opts.wallErase);
  EXPECT_NE(shell->window().findChild<QSlider*>("opt-size"), nullptr);
}

// Pixels of the last frame within `radius` logical pixels of `centre` that differ between two frames.
int changedAround(const QImage& a, const QImage& b, QPoint centre, int radius, double dpr) {
  // Logical coordinates are scaled by dpr to sample device pixels, giving (2 · radius + 1)²
  // samples around the centre.
  int n = 0;
  for (int y = centre.y() - radius; y <= centre.y() + radius; ++y)
    for (int x = centre.x() - radius; x <= centre.x() + radius; ++x)
      if (a.pixel(int(x * dpr), int(y * dpr)) != b.pixel(int(x * dpr), int(y * dpr))) ++n;
  return n;
}

TEST_F(EditingTest, TheLinePreviewIsDrawnInTheFeatureColour) {
  // Drawn over the canonical ocean, the blend below can be checked against the ocean's catalogue
  // colour.
  shell->setViewMode(ViewMode::tolva);  // over the canonical ocean, whose colour is known
  look(600, 500, 2);
  shell->setTool("line");
  shell->opts.feature = "mountain";
  shell->opts.size = 20;
  now += 1000;
  mouse(QEvent::MouseButtonPress, at(550, 500), Qt::LeftButton, Qt::LeftButton);
  mouse(QEvent::MouseMove, at(650, 500), Qt::NoButton, Qt::LeftButton);
  // The frame is rendered and read between the move and the release, while the line preview is
  // still shown.
  view().render();
  const QPoint mid = at(600, 500);
  const QColor seen = view().canvas().image().pixelColor(int(mid.x() * view().dpr), int(mid.y() * view().dpr));
  mouse(QEvent::MouseButtonRelease, at(650, 500), Qt::LeftButton, Qt::NoButton);
  // Mountain brown over the ocean at 85%.
  const Rgb m = FEATURE_BY_ID["mountain"]->rgb, sea = FEATURE_BY_ID["ocean"]->rgb;
  // Each channel is 85% mountain over 15% ocean, allowing 3 for rounding.
  EXPECT_NEAR(seen.red(), m.r * 0.85 + sea.r * 0.15, 3);
  EXPECT_NEAR(seen.green(), m.g * 0.85 + sea.g * 0.15, 3);
  EXPECT_NEAR(seen.blue(), m.b * 0.85 + sea.b * 0.15, 3);
}

TEST_F(EditingTest, PreviewsAndTheSelectionAreDrawnOverTheMap) {
  map().markers.push_back(Marker{.id = "mk_a", .kind = "city", .x = 600, .y = 500, .name = "Osk"});
  look(600, 500, 2);
  shell->opts.size = 30;
  mouse(QEvent::MouseMove, at(700, 450), Qt::NoButton, Qt::NoButton);
  view().render();
  const QImage withBrush = view().canvas().image().copy();
  shell->setTool("pan");
  view().render();
  const QImage plain = view().canvas().image().copy();
  // The brush outline around the pointer changes many pixels, while the marker area far from it is
  // drawn the same under both tools.
  EXPECT_GT(changedAround(withBrush, plain, at(700, 450), 34, view().dpr), 40);
  EXPECT_EQ(changedAround(withBrush, plain, at(600, 500), 20, view().dpr), 0);

  shell->select(Selection{"marker", "mk_a", std::nullopt});
  view().render();
  // Selecting the marker changes more than 40 pixels around it compared with the plain frame.
  EXPECT_GT(changedAround(view().canvas().image(), plain, at(600, 500), 22, view().dpr), 40);
}

}  // namespace
}  // namespace tolva::ui
