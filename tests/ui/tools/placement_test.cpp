// The object tools through the real window: paths point by point and freehand, city and
// point-of-interest markers, stamps (single, scattered, custom, tokens, footprints) and labels.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <numbers>

#include "core/document/catalog.h"
#include "core/raster/icon-unit.h"
#include "ui/editing-fixture.h"
#include "ui/panels/sidebar.h"
#include "ui/scripted-dialogs.h"

namespace tolva::ui {
namespace {

// Each test runs on the editing fixture's window with scripted dialogs in place of real ones, so
// label prompts can be answered or left unanswered from the test.
class PlacementTest : public test::EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    // The shell takes ownership of the scripted dialogs, and the raw pointer kept in dialogs is
    // usable only while the shell still holds them.
    auto scripted = std::make_unique<test::ScriptedDialogs>();
    dialogs = scripted.get();
    shell->setDialogs(std::move(scripted));
    look(1024, 512, 1);
  }
  // A press and release a tenth of a second after the last one: a double press when close enough.
  void quickClick(QPoint p) {
    now += 100;
    mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
  }
  // A 700 x 490 stone battle map is ten by seven squares of 70 px, and (350, 245) is its middle.
  void battle() {
    install(Level::Battle, 700, 490, M::STONE);
    look(350, 245, 1);
  }
  template <class W>
  W* widget(const QString& name) {
    // findChild returns null when no child has that object name, and the tests check for that
    // before using the widget.
    return shell->window().findChild<W*>(name);
  }
  test::ScriptedDialogs* dialogs = nullptr;
};

// Nothing is written until Enter, because clicks only build the path in progress. The committed
// road is the last undo entry, labelled Road, takes the shell's current path width and becomes the
// selection.
TEST_F(PlacementTest, ClickedPointsBecomeARoadWhenEnterFinishesIt) {
  shell->setTool("path");
  click(at(1000, 500));
  click(at(1050, 520));
  click(at(1050, 520));  // a point on top of the last adds nothing
  EXPECT_TRUE(map().paths.empty());
  key(Qt::Key_Return);
  ASSERT_EQ(map().paths.size(), 1u);
  const Path& road = map().paths[0];
  EXPECT_EQ(road.kind, "road");
  EXPECT_EQ(road.points, (std::vector<Point>{{1000, 500}, {1050, 520}}));
  EXPECT_DOUBLE_EQ(road.width, shell->pathWidth());
  EXPECT_EQ(road.name, "");
  // A road leaves gates unset, unlike the wall in the freehand test below, which gets an empty
  // list.
  EXPECT_FALSE(road.gates);
  EXPECT_EQ(last().label, "Road");
  ASSERT_TRUE(shell->selection);
  EXPECT_EQ(shell->selection->id, road.id);
}

// Each way of ending a path too early leaves no path and no undo entry: Backspace on the only
// point, Enter with one point, and Escape with two.
TEST_F(PlacementTest, UnfinishedPathsAreDiscardedByKeysOrTooFewPoints) {
  shell->setTool("path");
  const size_t entries = undoStack().size();
  click(at(1000, 500));
  key(Qt::Key_Backspace);  // the only point: the path is gone
  key(Qt::Key_Return);     // nothing in progress: Enter is not the tool's
  click(at(1000, 500));
  key(Qt::Key_Return);  // one point makes no path
  click(at(1000, 500));
  click(at(1100, 500));
  key(Qt::Key_Escape);
  EXPECT_TRUE(map().paths.empty());
  EXPECT_EQ(undoStack().size(), entries);
  click(at(1000, 500));
  click(at(1000, 500));  // two points pass the 2-point test before the repeat is dropped
  key(Qt::Key_Return);
  ASSERT_EQ(map().paths.size(), 1u);
  EXPECT_EQ(map().paths[0].points.size(), 1u);
}

// The second point lies 4 px past the seam at x 2048, yet it is stored as 2052 rather than wrapped
// to 4, so the river does not jump across the map. Markers do wrap, as the city test further down
// shows.
TEST_F(PlacementTest, ARiverDrawnOverTheSeamStaysContinuousAndIsNamed) {
  shell->setTool("path");
  shell->opts.pathKind = "river";
  look(2048, 512, 1);
  click(at(2040, 500));
  // The first quickClick adds the second point. The second lands on the same spot 100 ms later,
  // which counts as a double press and finishes the river without Enter.
  quickClick(at(2052, 510));
  quickClick(at(2052, 510));  // the double press finishes
  ASSERT_EQ(map().paths.size(), 1u);
  const Path& river = map().paths[0];
  ASSERT_EQ(river.points.size(), 2u);
  EXPECT_DOUBLE_EQ(river.points[0].x, 2040);
  EXPECT_DOUBLE_EQ(river.points[1].x, 2052);
  // The generated name must begin with the three characters R, full stop and space, and must have
  // something after them.
  EXPECT_EQ(river.name.rfind("R. ", 0), 0u) << river.name;
  EXPECT_GT(river.name.size(), 3u);
  EXPECT_EQ(last().label, "River");
}

// Pointer moves in a drag add points only when far enough apart: from 1000, the 3 px move to 1003
// is dropped, while 1008 and 1020 are kept. Changing the tool commits the wall without Enter.
TEST_F(PlacementTest, DraggingDrawsFreehandAndSwitchingToolsFinishesTheWall) {
  shell->setTool("path");
  shell->opts.pathKind = "wall";
  drag({at(1000, 500), at(1003, 500), at(1008, 500), at(1020, 500)});
  shell->setTool("select");
  ASSERT_EQ(map().paths.size(), 1u);
  EXPECT_EQ(map().paths[0].points, (std::vector<Point>{{1000, 500}, {1008, 500}, {1020, 500}}));
  EXPECT_EQ(map().paths[0].gates, std::vector<Gate>{});
  EXPECT_EQ(last().label, "Wall");
}

// If the point clicked before entering Vale had survived the trip, the click at 1100 would be a
// second point and Enter would commit a path. The empty list shows that the point was dropped.
TEST_F(PlacementTest, EnteringAnotherMapDropsThePathInProgress) {
  Project project = projectOf(Level::World);
  const std::string child = addDetailMap(project, project.rootId, Level::Region, "Vale");
  shell->setProject(std::move(project));
  shell->setTool("path");
  look(1024, 512, 1);
  click(at(1000, 500));
  shell->enterMap(child);
  shell->enterMap(shell->project()->rootId);
  shell->setTool("path");
  look(1024, 512, 1);
  click(at(1100, 500));
  key(Qt::Key_Return);
  EXPECT_TRUE(map().paths.empty());
}

// Both tier and icon are set for each tool, yet only the city keeps the tier and only the point of
// interest keeps the icon. Each click appends one named marker at the clicked point and selects
// it.
TEST_F(PlacementTest, CitiesAndPointsOfInterestArePlacedNamedAndSelected) {
  struct Case {
    const char* tool;
    const char* label;
  };
  for (const Case c : {Case{"city", "City"}, Case{"poi", "Point of interest"}}) {
    shell->setTool(c.tool);
    shell->opts.tier = "capital";
    shell->opts.poiIcon = "cave";
    click(at(900, 400));
    // The reference is taken after the click, since appending can move the vector's elements.
    const Marker& m = map().markers.back();
    EXPECT_EQ(m.kind, c.tool);
    EXPECT_EQ(m.x, 900);
    EXPECT_EQ(m.y, 400);
    EXPECT_FALSE(m.name.empty());
    EXPECT_EQ(m.tier, c.tool == std::string("city") ? std::optional<std::string>("capital") : std::nullopt);
    EXPECT_EQ(m.icon, c.tool == std::string("poi") ? std::optional<std::string>("cave") : std::nullopt);
    EXPECT_EQ(last().label, c.label);
    EXPECT_EQ(shell->selection->id, m.id);
  }
  EXPECT_EQ(map().markers.size(), 2u);
}

// The click at 2060 lies beyond the 2048-wide map, so the stored x wraps to 2060 - 2048 = 12.
TEST_F(PlacementTest, ACityPlacedOnACopyBeyondTheSeamLandsOnThePlanet) {
  shell->setTool("city");
  look(2048, 512, 1);
  click(at(2060, 500));
  EXPECT_DOUBLE_EQ(map().markers.back().x, 12);
}

// With snap on, a barrel clicked at (100, 120) moves to the centre of the square that covers 70 to
// 140 on both axes, which is (105, 105). Jitter is on but leaves the barrel's scale at 1.
TEST_F(PlacementTest, BattleStampsSnapToTheirSquareAndTokensCarryTextAndColour) {
  battle();
  shell->setTool("stamp");
  shell->opts.stampKind = "barrel";
  shell->opts.stampJitter = true;
  click(at(100, 120));
  const Stamp& barrel = map().stamps.back();
  EXPECT_DOUBLE_EQ(barrel.x, 105);
  EXPECT_DOUBLE_EQ(barrel.y, 105);
  EXPECT_DOUBLE_EQ(barrel.scale, 1);  // a barrel does not vary
  EXPECT_EQ(last().label, "Stamp");

  shell->opts.stampKind = "token";
  shell->opts.tokenLabel = "Zo";
  shell->opts.tokenColor = "#112233";
  // With snap off, the token keeps the clicked x of 300.
  shell->opts.snap = false;
  click(at(300, 200));
  const Stamp& token = map().stamps.back();
  EXPECT_EQ(token.label, "Zo");
  EXPECT_EQ(token.color, "#112233");
  EXPECT_DOUBLE_EQ(token.x, 300);
}

// The panel button sets the rotation option. A tree placed afterwards gets at least that rotation
// plus an added turn below 6.28, and a scale between 0.85 and 1.15.
TEST_F(PlacementTest, AQuarterTurnChosenInThePanelTurnsEveryTreeFromThere) {
  battle();
  shell->setTool("stamp");
  shell->opts.stampKind = "tree";
  shell->buildSidebar(SideTab::tool);
  QPushButton* quarter = widget<QPushButton>("opt-stampRot-1");
  ASSERT_NE(quarter, nullptr);
  quarter->click();
  // processEvents lets any queued handler of the click run before the option is read.
  QCoreApplication::processEvents();
  EXPECT_DOUBLE_EQ(shell->opts.stampRot, std::numbers::pi / 2);
  click(at(300, 200));
  const Stamp& tree = map().stamps.back();
  EXPECT_GE(tree.rot, std::numbers::pi / 2);
  EXPECT_LT(tree.rot, std::numbers::pi / 2 + 6.28);
  EXPECT_GE(tree.scale, 0.85);
  EXPECT_LE(tree.scale, 1.15);
}

// With a gap of 77 px, the first drag ends 76 px from its start and adds only the pressed stamp.
// The second drag adds stamps at 100, at 178 (78 px on) and at 256 (78 px past 178), skips 200,
// and makes four in all.
TEST_F(PlacementTest, ScatterWaitsForTheSpacingBeforeTheNextStamp) {
  battle();
  shell->setTool("stamp");
  shell->opts.stampKind = "boulder";  // one square: 70 px, so a gap of 77 px
  shell->opts.stampScatter = true;
  shell->opts.snap = false;
  drag({at(100, 200), at(150, 200), at(176, 200)});
  EXPECT_EQ(map().stamps.size(), 1u);
  drag({at(100, 300), at(178, 300), at(200, 300), at(256, 300)});
  ASSERT_EQ(map().stamps.size(), 4u);
  const Stamp& scattered = map().stamps[2];
  // stamps[2] is the one placed near 178, and scattering moves it at most half the gap, 38.5 px,
  // from there.
  EXPECT_LE(std::hypot(scattered.x - 178, scattered.y - 300), 38.5 + 1e-9);
  EXPECT_EQ(last().label, "Stamp");
  // The count is absolute: two drags give two entries, so the battle map starts with an empty
  // stack.
  EXPECT_EQ(undoStack().size(), 2u);  // one entry per press, however many stamps
}

// A missing picture, whether it is named but not in the project (first pass) or not chosen at all
// (second pass, after the reset), only shows a toast and adds neither a stamp nor an undo entry.
TEST_F(PlacementTest, ACustomStampWithoutAPictureOnlyExplains) {
  shell->setTool("stamp");
  shell->opts.stampKind = "custom";
  const size_t entries = undoStack().size();
  shell->opts.stampAsset = "gone";  // a picture no longer in this project shows nothing either
  for (int n = 0; n < 2; ++n) {
    click(at(900, 400));
    EXPECT_EQ(toastText(), "Import a custom stamp image first (Map tab).");
    EXPECT_TRUE(map().stamps.empty());
    EXPECT_EQ(undoStack().size(), entries);
    shell->opts.stampAsset.reset();
  }

  // Once the project holds an asset called crest, the same click places a custom stamp of size 40
  // with no rotation.
  shell->project()->setAsset("crest", "data:image/png;base64,AAAA");
  shell->opts.stampAsset = "crest";
  click(at(900, 400));
  ASSERT_EQ(map().stamps.size(), 1u);
  EXPECT_EQ(map().stamps[0].asset, "crest");
  EXPECT_EQ(map().stamps[0].size, 40);
  EXPECT_DOUBLE_EQ(map().stamps[0].rot, 0);
}

// With jitter off nothing is randomised, so the rotation stays exactly a quarter turn. The
// footprint is 5 icon units times the scale of 2 times 2, which is 20 units wide and 15 deep.
TEST_F(PlacementTest, OverlandBuildingsGetAFootprintFromTheirSize) {
  shell->setTool("stamp");
  shell->opts.stampKind = "building";
  shell->opts.stampJitter = false;
  shell->opts.stampScale = 2;
  shell->opts.stampRot = std::numbers::pi / 2;
  click(at(900, 400));
  const Stamp& s = map().stamps.back();
  const double w = 5 * iconUnit(map()) * 2 * 2;
  EXPECT_DOUBLE_EQ(*s.w, w);
  EXPECT_DOUBLE_EQ(*s.h, 0.75 * w);
  EXPECT_DOUBLE_EQ(s.rot, std::numbers::pi / 2);
  EXPECT_EQ(s.b, "house");
}

// With no answer queued, the scripted prompt acts as a cancel. An empty answer is treated the same
// way, and neither leaves a label or an undo entry.
TEST_F(PlacementTest, LabelsAskForTheirTextAndACancelLeavesNothing) {
  shell->setTool("label");
  const size_t entries = undoStack().size();
  click(at(900, 400));  // cancelled
  dialogs->promptAnswers.push_back(QString());
  click(at(900, 400));  // empty
  EXPECT_TRUE(map().labels.empty());
  EXPECT_EQ(undoStack().size(), entries);
  ASSERT_EQ(dialogs->prompts.size(), 2u);
  // The second value of each recorded prompt depends on the style: it is The Northern Reach for
  // the starting style and Label once the style is note.
  EXPECT_EQ(dialogs->prompts[0], std::make_pair(QString("Label text"), QString("The Northern Reach")));

  shell->opts.labelStyle = "note";
  shell->opts.labelSize = 40;
  dialogs->promptAnswers.push_back(QString("Old Mill"));
  click(at(900, 400));
  EXPECT_EQ(dialogs->prompts.back().second, "Label");
  ASSERT_EQ(map().labels.size(), 1u);
  const Label& l = map().labels[0];
  EXPECT_EQ(l.text, "Old Mill");
  EXPECT_EQ(l.style, "note");
  EXPECT_DOUBLE_EQ(l.size, 40);
  EXPECT_EQ(last().label, "Label");
  EXPECT_EQ(shell->selection->id, l.id);
}

// After each setTool, the tool tab holds a control named after one of that tool's options. For
// custom stamps, the image list shows none yet because no image has been added in this test.
TEST_F(PlacementTest, TheToolTabOffersEachObjectToolsOptions) {
  struct Case {
    const char* tool;
    const char* control;
  };
  for (const Case c : {Case{"path", "opt-pathKind-river"}, Case{"city", "opt-tier"}, Case{"poi", "opt-poiIcon"},
                       Case{"stamp", "opt-stampKind-castle"}, Case{"label", "opt-labelStyle"}}) {
    shell->setTool(c.tool);
    EXPECT_NE(widget<QWidget>(c.control), nullptr) << c.tool;
  }
  shell->setTool("stamp");
  shell->opts.stampKind = "custom";
  shell->buildSidebar(SideTab::tool);
  auto* images = widget<QComboBox>("opt-stampAsset");
  ASSERT_NE(images, nullptr);
  EXPECT_EQ(images->itemText(0), "none yet");
}

}  // namespace
}  // namespace tolva::ui
