// Settlements through the real window: the town tool and its panel, building at every city, and the
// village street of the Map tab, each one undo step.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include "core/document/catalog.h"
#include "core/game/palette.h"
#include "ui/editing-fixture.h"
#include "ui/panels/sidebar.h"

namespace tolva::ui {
namespace {

// Each test starts from a local map of plain land that holds one city marker, "Ford", at (1000,
// 500). It edits through the shell, its sidebar and the undo stack, never through the generators
// directly.
class TownsTest : public test::EditingTest {
 protected:
  // A local map of open land with a city at (1000, 500), seen at zoom 1.
  void SetUp() override {
    EditingTest::SetUp();
    install(Level::Local, 2048, 1024, T::LAND);
    map().markers.push_back({.id = "mk_c", .kind = "city", .x = 1000, .y = 500, .name = "Ford"});
    look(1000, 500, 1);
  }
  // Finds a sidebar widget by object name. QPushButton is the default type because most of the
  // buttons looked up are push buttons.
  template <class W = QPushButton>
  W* find(const char* name) {
    return shell->window().sidebar()->body()->findChild<W*>(name);
  }
  // Counts stamps of one kind, e.g. "building" or "field", as a measure of what a generated town
  // added.
  size_t count(std::string_view kind) {
    return std::count_if(map().stamps.begin(), map().stamps.end(), [&](const Stamp& s) { return s.kind == kind; });
  }
  size_t streets() {
    return std::count_if(map().paths.begin(), map().paths.end(), [](const Path& p) { return p.kind == "street"; });
  }
};

TEST_F(TownsTest, AClickGrowsASettlementForTheCityAndOneUndoTakesItAway) {
  shell->setTool("town");
  // The undo depth before the click, so the test can prove the whole town came in as a single
  // entry.
  const size_t entries = undoStack().size();
  click(at(1010, 505));
  ASSERT_GT(count("building"), 0u);
  EXPECT_GT(streets(), 0u);
  ASSERT_TRUE(map().markers[0].town);
  // The last stamp carries the same town id as the city marker, which ties the settlement to the
  // city it was grown for.
  EXPECT_EQ(map().stamps.back().town, map().markers[0].town);
  EXPECT_EQ(undoStack().size(), entries + 1);
  EXPECT_EQ(last().label, "Generate town");
  EXPECT_EQ(toastText(), "Village: " + QString::number(count("building")) +
                             " buildings. Click again for a different layout (Ctrl+Z first), Alt+click removes one.");

  // Undo must take away the buildings, the streets and the marker's town link together, and redo
  // must bring them back.
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(count("building"), 0u);
  EXPECT_EQ(streets(), 0u);
  EXPECT_FALSE(map().markers[0].town);
  key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_GT(count("building"), 0u);
  EXPECT_TRUE(map().markers[0].town);
}

TEST_F(TownsTest, AltClickRemovesTheNearestTownOrSaysThereIsNone) {
  shell->setTool("town");
  // No town exists yet, so Alt+click only shows the toast and pushes no "Remove town" entry.
  click(at(1010, 505), Qt::AltModifier);
  EXPECT_EQ(toastText(), "No generated town here.");
  EXPECT_NE(last().label, "Remove town");

  // Two towns: a village at the city, and a hamlet at (1400, 500) on open land. The Alt+click at
  // (1390, 510) is nearest the hamlet, so only that one goes.
  click(at(1000, 500));
  shell->opts.townSize = "hamlet";
  click(at(1400, 500));
  const size_t both = count("building");
  click(at(1390, 510), Qt::AltModifier);
  EXPECT_EQ(last().label, "Remove town");
  EXPECT_LT(count("building"), both);
  EXPECT_TRUE(map().markers[0].town) << "the village by the city stays";
  // Every remaining stamp lies west of x = 1250, so nothing of the hamlet at x = 1400 is left.
  EXPECT_TRUE(std::all_of(map().stamps.begin(), map().stamps.end(), [](const Stamp& s) { return s.x < 1250; }));
}

TEST_F(TownsTest, TheContextMenuGrowsASettlementUnderThePointer) {
  // A right-button press with no movement opens the context menu at (1300, 500), 300 px east of
  // the city.
  drag({at(1300, 500)}, {}, Qt::RightButton);  // open land, away from the city
  const std::vector<QString> entries = test::menuEntries();
  EXPECT_NE(std::find(entries.begin(), entries.end(), "Grow a settlement here"), entries.end());
  ASSERT_TRUE(test::choose("Grow a settlement here"));
  EXPECT_EQ(shell->tool, "town");
  EXPECT_EQ(last().label, "Generate town");
  EXPECT_GT(count("building"), 0u);
  // The new settlement stays unlinked because the city is too far away to take it, which leaves
  // the marker without a town.
  EXPECT_FALSE(map().markers[0].town) << "the city is too far away to take it";
}

TEST_F(TownsTest, ThePanelSetsSizeWallsAndFieldsAndBuildsAtEveryCity) {
  shell->setTool("town");
  shell->buildSidebar(SideTab::tool);
  ASSERT_NE(find("opt-townSize-city"), nullptr);
  find("opt-townSize-city")->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(shell->opts.townSize, "city");
  auto* walls = find<QComboBox>("opt-townWalls");
  ASSERT_NE(walls, nullptr);
  walls->setCurrentIndex(walls->findData("no"));
  // setCurrentIndex alone does not emit activated in Qt, so the test emits it itself, as a user's
  // pick would.
  emit walls->activated(walls->currentIndex());
  EXPECT_EQ(shell->opts.townWalls, "no");
  auto* fields = find<QCheckBox>("opt-townFields");
  ASSERT_NE(fields, nullptr);
  // The checkbox starts checked, so one click turns fields off.
  fields->click();
  EXPECT_FALSE(shell->opts.townFields);
  click(at(1000, 500));
  EXPECT_EQ(count("field"), 0u);
  EXPECT_TRUE(std::none_of(map().paths.begin(), map().paths.end(), [](const Path& p) { return p.kind == "wall"; }));
  EXPECT_TRUE(toastText().startsWith("City: "));

  // Every city has its settlement now: the button only says so.
  shell->buildSidebar(SideTab::tool);
  // The first click already gave the only city its settlement. The button must now show a toast
  // and push nothing onto the undo stack.
  const size_t entries = undoStack().size();
  find("townsForCities")->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(toastText(), "No cities without a settlement on this map. Place a City marker first, or use the Town tool.");
  EXPECT_EQ(undoStack().size(), entries);

  // Two new cities without settlements, of different tiers, so one button press must build at
  // both.
  map().markers.push_back({.id = "mk_2", .kind = "city", .x = 400, .y = 300, .tier = "hamlet"});
  map().markers.push_back({.id = "mk_3", .kind = "city", .x = 1600, .y = 700, .tier = "capital"});
  const size_t before = map().stamps.size();
  shell->buildSidebar(SideTab::tool);
  find("townsForCities")->click();
  QCoreApplication::processEvents();
  // Both settlements arrive as one undo entry, and one Ctrl+Z restores the stamp count from before
  // either was built.
  EXPECT_EQ(undoStack().size(), entries + 1);
  EXPECT_EQ(last().label, "Build settlements");
  EXPECT_TRUE(map().markers[1].town && map().markers[2].town);
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(map().stamps.size(), before);
  EXPECT_FALSE(map().markers[1].town || map().markers[2].town);
}

TEST_F(TownsTest, TheMapTabOffersSettlementsOnRegionAndLocalMaps) {
  shell->buildSidebar(SideTab::map);
  ASSERT_NE(find("townsForCities"), nullptr);
  find("townsForCities")->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(last().label, "Build settlements");
  EXPECT_TRUE(map().markers[0].town);
  shell->buildSidebar(SideTab::map);
  find("townTool")->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(shell->tool, "town");

  // A world map: both settlement buttons must be absent from the Map tab.
  install(Level::World, 2048, 1024, T::LAND);
  shell->buildSidebar(SideTab::map);
  EXPECT_EQ(find("townsForCities"), nullptr);
  EXPECT_EQ(find("townTool"), nullptr);
}

// A battle map of grass. There the town tool makes rooms instead of stamps, and the Map tab offers
// a village street.
class BattleTownsTest : public test::EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    install(Level::Battle, 36 * 70, 24 * 70, M::GRASS);
    look(18 * 70, 12 * 70, 0.5);
  }
};

TEST_F(BattleTownsTest, TheTownToolBuildsRoomsThatOneUndoRemoves) {
  shell->setTool("town");
  shell->buildSidebar(SideTab::tool);
  // Battle maps have no "build at every city" button in the tool panel.
  EXPECT_EQ(shell->window().sidebar()->body()->findChild<QPushButton*>("townsForCities"), nullptr);
  click(at(18 * 70, 12 * 70));
  ASSERT_FALSE(map().rooms.empty());
  EXPECT_EQ(last().label, "Generate town");
  EXPECT_TRUE(toastText().startsWith("Village: " + QString::number(map().rooms.size()) + " buildings."));
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(map().rooms.empty());
  // After undo every terrain cell is grass again, so whatever the rooms painted into the terrain
  // is undone with them.
  EXPECT_EQ(std::count(map().terrain.begin(), map().terrain.end(), M::GRASS), static_cast<std::ptrdiff_t>(map().terrain.size()));
}

TEST_F(BattleTownsTest, TheMapTabReplacesTheMapWithAVillageStreetInOneStep) {
  // One old room and one old stamp, so the test can show that the village replaces them and that
  // undo brings them back.
  map().rooms.push_back(Room{.id = "room_old", .x = 300, .y = 300, .w = 140, .h = 140});
  map().stamps.push_back(Stamp{.id = "st_old", .kind = "barrel", .x = 100, .y = 100});
  shell->buildSidebar(SideTab::map);
  auto* village = shell->window().sidebar()->body()->findChild<QPushButton*>("village");
  ASSERT_NE(village, nullptr);
  EXPECT_EQ(village->accessibleName(), "Generate a village street (replaces this map)");
  village->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(last().label, "Generate village");
  ASSERT_FALSE(map().rooms.empty());
  EXPECT_TRUE(std::none_of(map().rooms.begin(), map().rooms.end(), [](const Room& r) { return r.id == "room_old"; }));
  EXPECT_TRUE(std::none_of(map().stamps.begin(), map().stamps.end(), [](const Stamp& s) { return s.id == "st_old"; }));
  key(Qt::Key_Z, Qt::ControlModifier);
  // Undo restores exactly the old state: one room, "room_old", and one stamp.
  ASSERT_EQ(map().rooms.size(), 1u);
  EXPECT_EQ(map().rooms[0].id, "room_old");
  EXPECT_EQ(map().stamps.size(), 1u);
}

}  // namespace
}  // namespace tolva::ui
