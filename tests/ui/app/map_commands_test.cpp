// Detail maps through the real window: the detail tool and its form, deleting subtrees with undo,
// diving in and out by the wheel, and the Up button.
#include "core/document/catalog.h"
#include "ui/app/map-commands.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QWheelEvent>
#include <cmath>

#include "core/game/palette.h"
#include "core/procgen/child-map.h"
#include "ui/chrome/top-bar.h"
#include "ui/files-fixture.h"

namespace tolva::ui {
namespace {

// Drives the real shell with synthetic Qt events sent to the stage. The helpers turn map
// coordinates into stage pixels through the current view.
class MapCommandsTest : public test::FilesFixture {
 protected:
  // A land planet of 2048 x 1024 with the named city Harrow at (500, 300) and an unnamed one at
  // (900, 600); no autosave is written.
  void SetUp() override {
    FilesFixture::SetUp();
    shell->autosave().setStorePath(std::nullopt);
    MapParams p;
    p.name = "Sunaya";
    p.W = 2048;
    p.H = 1024;
    p.fill = T::LAND;
    auto world = createMap(p);
    world->markers.push_back({.id = "mk_h", .kind = "city", .x = 500, .y = 300, .name = "Harrow"});
    world->markers.push_back({.id = "mk_u", .kind = "city", .x = 900, .y = 600});
    shell->setProject(createProject(world));
  }

  // A map of `level` under `parent`, framed at `f`, added straight to the table.
  std::string addChild(const std::string& parent, Level level, const std::string& name, Frame f) {
    return addDetailMap(*shell->project(), parent, level, name, std::move(f));
  }

  // Rounds to the nearest pixel rather than truncating: a screen x of 500.6 becomes 501, so the
  // event lands on the pixel closest to the map point.
  QPoint at(double x, double y) {
    const Point s = view().toScreen(x, y);
    return QPoint(static_cast<int>(std::lround(s.x)), static_cast<int>(std::lround(s.y)));
  }
  void mouse(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held) {
    // The global position comes from the stage itself, so the event carries a consistent local and
    // screen position.
    QMouseEvent e(type, QPointF(pos), stage()->mapToGlobal(QPointF(pos)), button, held, Qt::NoModifier);
    QApplication::sendEvent(stage(), &e);
  }
  void drag(QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton) {
    // Moves the fixture's `now` forward by 1000 for each drag, so drags made one after another are
    // apart in time.
    now += 1000;
    mouse(QEvent::MouseButtonPress, from, button, button);
    // When `to == from` no move is sent, which turns the drag into a plain click; the context-menu
    // test relies on this.
    if (to != from) mouse(QEvent::MouseMove, to, Qt::NoButton, button);
    mouse(QEvent::MouseButtonRelease, to, button, Qt::NoButton);
  }
  // One notch of the wheel at a stage point: positive zooms in.
  void wheel(QPointF pos, int notches) {
    // 120 units of angle delta make one wheel step in Qt. Only the vertical component is set, and
    // a negative `notches` zooms out.
    QWheelEvent e(pos, stage()->mapToGlobal(pos), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(stage(), &e);
  }
  // Drags a frame between two map points with the detail tool.
  void frameWithTool(Point a, Point b) {
    shell->setTool("detail");
    // Centres on the midpoint at zoom 2, so both corners of the frame are on the stage before
    // dragging.
    view().centerOn((a.x + b.x) / 2, (a.y + b.y) / 2, 2);
    drag(at(a.x, a.y), at(b.x, b.y));
  }
  size_t mapCount() { return shell->project()->maps.size(); }
  // New maps are appended, so the last entry is the one just created.
  const Map& newest() { return *shell->project()->maps.back(); }
  QPushButton* bar(const char* id) { return shell->window().topBar()->button(id); }
};

TEST_F(MapCommandsTest, TheDetailToolMakesAChildThatOneUndoRemoves) {
  // Queues the answer to the next form: width 1024, then accept.
  dialogs->acceptForm([](FormValues& v) { v.set("W", 1024.0); });
  // The frame spans x 460–560 and y 280–340, so it contains Harrow at (500, 300).
  frameWithTool({460, 280}, {560, 340});
  ASSERT_EQ(dialogs->forms.size(), 1u);
  EXPECT_EQ(dialogs->forms[0].title, "New detail map");
  EXPECT_EQ(dialogs->forms[0].ok, "Create");
  ASSERT_EQ(mapCount(), 2u);
  const Map& child = newest();
  EXPECT_EQ(child.level, Level::Region);
  EXPECT_EQ(child.parentId, shell->project()->rootId);
  EXPECT_EQ(child.W, 1024);
  ASSERT_TRUE(child.frame);
  // Compared within 1 px, because the corners went through screen pixels rounded at zoom 2.
  EXPECT_NEAR(child.frame->x, 460, 1);
  EXPECT_NEAR(child.frame->w, 100, 1);
  EXPECT_EQ(child.name, "Harrow");  // the named city inside the frame
  EXPECT_EQ(toastText(), "Created \"Harrow\". Scroll-zoom into its frame to dive in.");
  EXPECT_EQ(shell->history.undoStack().back().label, "Add detail map");
  EXPECT_TRUE(shell->edited);

  // The whole creation is one history entry: one undo takes the map count from 2 back to 1, and
  // redo restores it.
  bar("btn-undo")->click();
  EXPECT_EQ(mapCount(), 1u);
  bar("btn-redo")->click();
  EXPECT_EQ(mapCount(), 2u);
}

TEST_F(MapCommandsTest, TheFormOffersOnlyDeeperLevelsAndBattleSettingsForBattleMaps) {
  const std::vector<FormField> fields = detailFields(shell->project()->root());
  FormValues v = test::formDefaults(fields);
  // A field counts as shown if it has no `show` predicate or the predicate accepts the current
  // values. A key that is not in the list counts as hidden.
  auto shown = [&](const std::string& key) {
    for (const FormField& f : fields)
      if (f.key == key) return !f.show || f.show(v);
    return false;
  };
  ASSERT_EQ(fields[0].options.size(), 3u);  // region, local, battle
  EXPECT_EQ(v.text("level"), "region");
  EXPECT_TRUE(shown("W") && shown("towns") && !shown("cols") && !shown("gridPx") && !shown("content"));
  EXPECT_TRUE(v.checked("towns"));
  // Switching the level to battle re-evaluates the predicates on the same values, swapping the
  // size fields for the grid ones.
  v.set("level", std::string("battle"));
  EXPECT_TRUE(!shown("W") && !shown("towns") && shown("cols") && shown("gridPx") && shown("content"));
}

TEST_F(MapCommandsTest, DetailMapsAreNamedAndSizedAsTheFormSays) {
  // Battle maps are 70 px per column, so 6 columns give a width of 6 × 70 = 420.
  const auto small = [](FormValues& v) {
    v.set("level", std::string("battle"));
    v.set("cols", 6.0);
  };
  struct Case {
    double x, y, w, h;
    std::function<void(FormValues&)> answer;
    std::string name;
    int W;
  } cases[] = {
      {480, 290, 40, 28, small, "Harrow encounter", 6 * 70},
      // The unnamed city gives no name: the level's name and the parent's next child number.
      {880, 590, 40, 28, small, "Battle map 2", 6 * 70},
      // 120 squares of 70 px would be 8400 px wide: 58 squares keep it within 4096.
      {100, 100, 60, 30,
       [](FormValues& v) {
         v.set("level", std::string("battle"));
         v.set("cols", 120.0);
       },
       "Battle map 3", 58 * 70},
      {100, 700, 60, 30,
       [](FormValues& v) {
         v.set("level", std::string("local"));
         v.set("name", std::string("Fens"));
         v.set("W", 1024.0);
       },
       "Fens", 1024},
  };
  // Each case adds another child to the root, so the battle maps are numbered 2 and 3 in turn. The
  // first, named after Harrow, still takes a number.
  for (const Case& c : cases) {
    dialogs->acceptForm(c.answer);
    // Calls createDetail directly with a frame, skipping the tool's drag, but the queued form is
    // still shown and answered.
    createDetail(*shell, Frame{c.x, c.y, c.w, c.h, {}});
    EXPECT_EQ(newest().name, c.name);
    EXPECT_EQ(newest().W, c.W) << c.name;
  }
}

TEST_F(MapCommandsTest, ABattleDetailMapStartsFromTheAreaADungeonOrBlankGrass) {
  struct Case {
    std::string content;
    bool dungeon, allGrass;
  } cases[] = {{"dungeon:classic", true, false}, {"blank", false, true}, {"village", false, false}};
  for (const Case& c : cases) {
    dialogs->acceptForm([&](FormValues& v) {
      v.set("level", std::string("battle"));
      v.set("cols", 20.0);
      v.set("content", c.content);
    });
    createDetail(*shell, Frame{100, 100, 60, 40, {}});
    const Map& m = newest();
    // Cells of the new map are counted by terrain value: any VOID cell marks a dungeon, and every
    // cell GRASS marks a blank map.
    const auto grass = std::count(m.terrain.begin(), m.terrain.end(), M::GRASS);
    EXPECT_EQ(std::count(m.terrain.begin(), m.terrain.end(), M::VOID) > 0, c.dungeon) << c.content;
    // std::count returns a signed count, so the size is cast to compare without a sign mismatch.
    EXPECT_EQ(grass == static_cast<std::ptrdiff_t>(m.terrain.size()), c.allGrass) << c.content;
    if (c.allGrass) {
      EXPECT_TRUE(m.stamps.empty());
    }
    // The village is drawn from a fresh seed, and a street twenty squares long may leave no room
    // for a house; the other contents never make rooms.
    if (c.content != "village") {
      EXPECT_TRUE(m.rooms.empty()) << c.content;
    }
  }
}

TEST_F(MapCommandsTest, ALocalDetailMapBuildsSettlementsAtItsCitiesUnlessUnticked) {
  for (const bool towns : {true, false}) {
    dialogs->acceptForm([&](FormValues& v) {
      v.set("level", std::string("local"));
      v.set("W", 1024.0);
      v.set("towns", towns);
    });
    // The frame spans x 460–540 and y 270–330, which holds Harrow but not the unnamed city, so
    // exactly one marker carries down.
    createDetail(*shell, Frame{460, 270, 80, 60, {}});
    const Map& m = newest();
    ASSERT_EQ(m.markers.size(), 1u);
    // The ticked case must give the marker town data and building stamps; the unticked case must
    // give neither.
    EXPECT_EQ(m.markers[0].town.has_value(), towns);
    EXPECT_EQ(std::any_of(m.stamps.begin(), m.stamps.end(), [](const Stamp& s) { return s.kind == "building"; }), towns);
  }
}

TEST_F(MapCommandsTest, ARefusedFrameIsToldAndChangesNothing) {
  // The frame is 2 px wide and 50 px tall.
  frameWithTool({600, 300}, {602, 350});  // too thin to be meant
  EXPECT_EQ(toastText(), "Drag a rectangle to frame the detail map.");

  const Frame outside{1000, 1000, 80, 60, {}};
  // The expected message is taken from detailFrameProblem itself rather than spelled out, then
  // compared with the toast.
  const auto problem = detailFrameProblem(shell->project()->root(), outside, Level::Region);
  ASSERT_TRUE(problem);
  // An answer is queued, yet no form appears: the frame is refused before the form would be shown.
  dialogs->acceptForm();
  createDetail(*shell, outside);
  EXPECT_EQ(toastText(), QString::fromStdString(*problem));
  EXPECT_EQ(mapCount(), 1u);
  EXPECT_TRUE(dialogs->forms.empty());
  EXPECT_TRUE(shell->history.undoStack().empty());
}

TEST_F(MapCommandsTest, DeletingARegionTakesItsLocalMapsAndOneUndoBringsAllBack) {
  const std::string root = shell->project()->rootId;
  const std::string region = addChild(root, Level::Region, "Vale", {100, 100, 200, 120, {}});
  const std::string other = addChild(root, Level::Region, "Coast", {600, 100, 200, 120, {}});
  const std::string a = addChild(region, Level::Local, "Ford", {10, 10, 50, 30, {}});
  const std::string b = addChild(region, Level::Local, "Mill", {100, 100, 50, 30, {}});
  const std::vector<std::string> order{root, region, other, a, b};
  auto ids = [&] {
    std::vector<std::string> out;
    for (const auto& m : shell->project()->maps) out.push_back(m->id);
    return out;
  };
  // The subtree holds the region itself plus its two local maps, while the sibling Coast is left
  // out.
  EXPECT_EQ(subtreeOf(*shell->project(), region).size(), 3u);

  // The first confirm is declined and the second accepted, so only the second deleteMap removes
  // anything.
  dialogs->confirmAnswers = {false, true};
  deleteMap(*shell, region);  // cancelled
  EXPECT_EQ(ids(), order);
  deleteMap(*shell, region);
  ASSERT_EQ(dialogs->confirms.size(), 2u);
  // The "2 detail map(s)" count is the subtree size minus the region being deleted.
  EXPECT_EQ(dialogs->confirms[1], "Delete \"Vale\" and 2 detail map(s) inside it?");
  EXPECT_EQ(ids(), (std::vector<std::string>{root, other}));
  EXPECT_EQ(shell->history.undoStack().back().label, "Delete map");

  bar("btn-undo")->click();
  EXPECT_EQ(ids(), order);  // back in their places, so the frames draw in the same order
  bar("btn-redo")->click();
  EXPECT_EQ(ids(), (std::vector<std::string>{root, other}));
}

TEST_F(MapCommandsTest, ParentLinksThatFormALoopStillGiveAFiniteSubtree) {
  // A broken file: Vale's parent is Ford and Ford's parent is Vale.
  const std::string vale = addChild(shell->project()->rootId, Level::Region, "Vale", {100, 100, 200, 120, {}});
  const std::string ford = addChild(vale, Level::Local, "Ford", {10, 10, 50, 30, {}});
  shell->project()->find(vale)->parentId = ford;
  // Each map is counted once even though the parent links circle, so the walk ends with both maps.
  EXPECT_EQ(subtreeOf(*shell->project(), vale).size(), 2u);
}

TEST_F(MapCommandsTest, DeletingTheCurrentMapEntersItsParent) {
  const std::string region = addChild(shell->project()->rootId, Level::Region, "Vale", {100, 100, 200, 120, {}});
  const std::string local = addChild(region, Level::Local, "Ford", {10, 10, 50, 30, {}});
  shell->enterMap(local);
  dialogs->confirmAnswers = {true};
  deleteMap(*shell, local);
  EXPECT_EQ(dialogs->confirms.back(), "Delete \"Ford\"?");
  // With the current map gone, the shell moves to its parent region.
  EXPECT_EQ(shell->mapId, region);
  bar("btn-undo")->click();
  EXPECT_TRUE(shell->project()->find(local));
  // Undo brings the map back without moving the shell off the region.
  EXPECT_EQ(shell->mapId, region);
}

TEST_F(MapCommandsTest, TheContextMenuDeletesTheDetailMapUnderThePointer) {
  const std::string region = addChild(shell->project()->rootId, Level::Region, "Vale", {100, 100, 200, 120, {}});
  shell->setTool("pan");
  view().centerOn(200, 160, 2);
  // A right-button press and release on the same point, with the pan tool, opens the stage's
  // context menu.
  drag(at(200, 160), at(200, 160), Qt::RightButton);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_TRUE(menu);
  QAction* remove = nullptr;
  for (QAction* a : menu->actions())
    if (a->text() == "Delete detail map \"Vale\"…") remove = a;
  ASSERT_TRUE(remove);
  // The popup is closed before the action is triggered, so the confirm dialog is not raised under
  // an open menu.
  menu->close();
  dialogs->confirmAnswers = {true};
  remove->trigger();
  EXPECT_FALSE(shell->project()->find(region));
}

TEST_F(MapCommandsTest, TheWheelDivesIntoAFrameAndClimbsBackOut) {
  const std::string root = shell->project()->rootId;
  const std::string region = addChild(root, Level::Region, "Vale", {300, 200, 200, 125, {}});
  view().fit();
  const QPointF pointer(view().vw() * 0.4, view().vh() * 0.45);
  // Put parent point (420, 270) under the pointer.
  const double z0 = view().cam.z;
  // The camera's x and y are the map point at the stage's top-left, so the point under the pointer
  // is cam + pointer / z. Setting cam.x = 420 − pointer.x / z0 makes that 420.
  view().cam = {420 - pointer.x() / z0, 270 - pointer.y() / z0, z0};
  // At most 60 notches are sent, and the loop stops at the first notch that enters another map.
  for (int n = 0; n < 60 && shell->mapId == root; ++n) wheel(pointer, 1);
  ASSERT_EQ(shell->mapId, region);
  // The frame fills more than the view, and the same ground stays under the pointer.
  const Map& child = *shell->map();
  // cam.z × child.W is the child's on-screen width; it must be at least 1.15 times the view width.
  EXPECT_GE(view().cam.z * child.W, view().vw() * 1.15);
  const Point inside = view().toMap(pointer.x(), pointer.y());
  // Maps the child point under the pointer back into parent coordinates, to check the dive kept
  // the same ground under the pointer.
  const Point there = childToParent(child, inside.x, inside.y);
  EXPECT_NEAR(there.x, 420, 0.5);
  EXPECT_NEAR(there.y, 270, 0.5);

  // The child's fit zoom is taken before climbing out, as the reference for the exit zoom.
  const double childFit = view().fitZoom();
  for (int n = 0; n < 80 && shell->mapId == region; ++n) wheel(pointer, -1);
  ASSERT_EQ(shell->mapId, root);
  EXPECT_LT(view().cam.z * 200 / child.W, childFit * 0.72);  // the zoom in child pixels went below 0.72 of its fit
  const Point back = view().toMap(pointer.x(), pointer.y());
  EXPECT_NEAR(back.x, 420, 0.5);
  EXPECT_NEAR(back.y, 270, 0.5);
}

TEST_F(MapCommandsTest, AFrameAcrossThePlanetsSeamIsDivedIntoFromItsWestEdgePart) {
  const std::string root = shell->project()->rootId;
  // The frame spans x 1990–2110 on a 2048-wide planet, so its east part wraps around to x 0–62.
  const std::string region = addChild(root, Level::Region, "Strait", {1990, 300, 120, 75, {}});
  const QPointF pointer(view().vw() / 2, view().vh() / 2);
  view().centerOn(30, 330, view().fitZoom());  // x 30 is x 2078 of the frame's east part
  for (int n = 0; n < 60 && shell->mapId == root; ++n) wheel(pointer, 1);
  ASSERT_EQ(shell->mapId, region);
  const Point inside = view().toMap(pointer.x(), pointer.y());
  // The pointer sits at frame x 2078, which is 88 of its 120 px, so the child x must be 88 / 120 ×
  // W, about 0.73 W.
  EXPECT_NEAR(inside.x, (2078.0 - 1990) / 120 * shell->map()->W, 1);
}

TEST_F(MapCommandsTest, WithoutAutoDiveTheWheelOnlyZooms) {
  const std::string root = shell->project()->rootId;
  addChild(root, Level::Region, "Vale", {300, 200, 200, 125, {}});
  shell->settings.autoDive = false;
  view().centerOn(400, 260, view().fitZoom());
  const QPointF middle(view().vw() / 2, view().vh() / 2);
  // Sixty notches are enough to reach the zoom limit; further notches stay clamped there.
  for (int n = 0; n < 60; ++n) wheel(middle, 1);
  EXPECT_EQ(shell->mapId, root);
  EXPECT_EQ(view().cam.z, view().maxZoom());
}

TEST_F(MapCommandsTest, UpEntersTheParentZoomedOnTheChildsFrame) {
  const std::string root = shell->project()->rootId;
  const std::string region = addChild(root, Level::Region, "Vale", {300, 200, 200, 120, {}});
  // The root has no parent, so Up starts disabled.
  EXPECT_FALSE(bar("btn-up")->isEnabled());
  shell->enterMap(region);
  ASSERT_TRUE(bar("btn-up")->isEnabled());
  bar("btn-up")->click();
  EXPECT_EQ(shell->mapId, root);
  // The parent opens at 2.2 times its fit zoom.
  EXPECT_DOUBLE_EQ(view().cam.z, view().fitZoom() * 2.2);
  const Point centre = view().toMap(view().vw() / 2, view().vh() / 2);
  // The view centres on the frame's centre, (300 + 200 / 2, 200 + 120 / 2) = (400, 260).
  EXPECT_NEAR(centre.x, 400, 1e-6);
  EXPECT_NEAR(centre.y, 260, 1e-6);
}

}  // namespace
}  // namespace tolva::ui
