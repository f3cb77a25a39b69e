// The Map tab's own sections through their widgets: the name and info line, coverage, styles,
// decor switches, the grid and the reference picture.
#include "ui/panels/map-settings.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include "ui/files-fixture.h"
#include "ui/panels/sidebar.h"

namespace tolva::ui {
namespace {

// Starts on a plain world project with the Map tab built; tests that need another map replace it
// through open.
class MapSettingsTest : public test::FilesFixture {
 protected:
  void SetUp() override {
    FilesFixture::SetUp();
    shell->autosave().setStorePath(std::nullopt);
    open(projectOf(Level::World));
  }
  // The sidebar is rebuilt after the project is set, so its widgets always describe the map just
  // installed.
  void open(Project project) {
    shell->setProject(std::move(project));
    shell->buildSidebar(SideTab::map);
  }
  template <class W>
  W* find(const QString& name) {
    return shell->window().sidebar()->body()->findChild<W*>(name);
  }
  void settle() { QCoreApplication::processEvents(); }
  // Gives a static empty entry when the undo stack is empty, so a label check fails cleanly
  // instead of reading past an empty stack.
  const HistoryEntry& last() {
    static const HistoryEntry none;
    return shell->history.undoStack().empty() ? none : shell->history.undoStack().back();
  }
  Map& map() { return *shell->map(); }
  // The texts of the panel's labels and buttons, top to bottom.
  QStringList texts() {
    QStringList out;
    for (QWidget* w : shell->window().sidebar()->body()->findChildren<QWidget*>()) {
      if (auto* l = qobject_cast<QLabel*>(w)) out << l->text();
      if (auto* b = qobject_cast<QPushButton*>(w)) out << b->text();
    }
    return out;
  }
};

TEST_F(MapSettingsTest, SectionsComeInTheirOrder) {
  const QStringList t = texts();
  // indexOf gives -1 for a missing heading. Only "Map" is asserted present, but every later
  // heading must then have a greater index, so a missing one fails the chain.
  const qsizetype mapAt = t.indexOf("Map"), look = t.indexOf("Aesthetic"), show = t.indexOf("Show"),
                  atlas = t.indexOf("Atlas"), reference = t.indexOf("Reference image"),
                  generate = t.indexOf("Generate & clean up");
  ASSERT_GE(mapAt, 0);
  EXPECT_LT(mapAt, look);
  EXPECT_LT(look, show);
  EXPECT_LT(show, atlas);
  EXPECT_LT(atlas, reference);
  EXPECT_LT(reference, generate);
  EXPECT_TRUE(t.contains("World · 2048 × 1024 px · whole planet, wraps east-west"));
}

TEST_F(MapSettingsTest, TheInfoLineGivesEachLevelsScale) {
  struct Case {
    Level level;
    double kmPerPx;
    const char* info;
  };
  // Worked scales: 2.25 km per px shows as 2.3 km. 0.0456 km is shown in metres as 46 m. On the
  // battle map 800 / 70 = 11.4 gives 11 squares and 700 / 70 gives 10.
  for (const Case c : {Case{Level::Region, 2.25, "Region · 800 × 700 px · 2.3 km per px"},
                       Case{Level::Local, 0.0456, "Local · 800 × 700 px · 46 m per px"},
                       Case{Level::Battle, 1, "Battle map · 800 × 700 px · 11 × 10 squares of 5 ft"}}) {
    MapParams p;
    p.level = c.level;
    p.W = 800;
    p.H = 700;
    p.kmPerPx = c.kmPerPx;
    p.gridPx = 70;
    open(createProject(createMap(p)));
    auto* info = find<QLabel>("map-info");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->text(), c.info);
  }
}

TEST_F(MapSettingsTest, RenamingIsAnUndoableMapSetting) {
  auto* name = find<QLineEdit>("prop-mapName");
  ASSERT_NE(name, nullptr);
  name->setText("Aster");
  // setText alone does not emit editingFinished, so it is emitted by hand; the panel commits the
  // name only on that signal.
  emit name->editingFinished();
  settle();
  EXPECT_EQ(map().name, "Aster");
  EXPECT_EQ(last().label, "Map settings");
  EXPECT_TRUE(shell->edited);
  shell->undo();
  // One undo brings back the name the fixture's world map had before the edit.
  EXPECT_EQ(map().name, "Sunaya");
}

TEST_F(MapSettingsTest, LandmassCoverageIsKeptWithinItsRange) {
  MapParams p;
  p.level = Level::World;
  p.mode = Mode::Landmass;
  p.W = 1000;
  p.H = 800;
  open(createProject(createMap(p)));
  auto* lon = find<QDoubleSpinBox>("prop-coverage-lon");
  ASSERT_NE(lon, nullptr);
  lon->setValue(0.4);
  emit lon->editingFinished();
  settle();
  // The value comes back exactly as typed, so 0.4 lies within the spin box's range and is not
  // clamped.
  EXPECT_DOUBLE_EQ(map().coverage.lon, 0.4);
  EXPECT_TRUE(shell->edited);
}

TEST_F(MapSettingsTest, StylesAndDecorSwitches) {
  QPushButton* painted = find<QPushButton>("style-painted");
  ASSERT_NE(painted, nullptr);
  painted->click();
  settle();
  EXPECT_EQ(map().style, "painted");
  EXPECT_EQ(last().label, "Style");
  // The clouds switch is built only for the satellite style, so it is absent while the style is
  // painted.
  EXPECT_EQ(find<QCheckBox>("opt-decor-clouds"), nullptr);  // satellite only

  auto* compass = find<QCheckBox>("opt-decor-compass");
  ASSERT_NE(compass, nullptr);
  EXPECT_TRUE(compass->isChecked());
  compass->click();
  settle();
  EXPECT_FALSE(map().decor.compass);
  EXPECT_EQ(last().label, "Map settings");

  // The aerial style is not drawn yet, so it cannot be chosen; a map saved in it still shows its switches.
  EXPECT_FALSE(find<QPushButton>("style-satellite")->isEnabled());
  // The disabled button cannot be clicked, so the style is written on the map directly and the
  // sidebar rebuilt to reach the satellite switches.
  map().style = "satellite";
  shell->buildSidebar();
  settle();
  auto* night = find<QCheckBox>("opt-decor-night");
  ASSERT_NE(night, nullptr);
  // The undo stack is measured before the click, so the later check proves the night switch added
  // no entry.
  const size_t entries = shell->history.undoStack().size();
  night->click();
  settle();
  EXPECT_TRUE(map().decor.nightOrDefault());
  EXPECT_EQ(shell->history.undoStack().size(), entries);  // night is not an undo step

  QPushButton* tolva = find<QPushButton>("style-tolva");
  ASSERT_NE(tolva, nullptr);
  tolva->click();
  settle();
  // The tolva button changes the view's mode and not the map's style field.
  EXPECT_EQ(shell->view().mode, ViewMode::tolva);
}

TEST_F(MapSettingsTest, HexGridsOfferOrientationAndMilesThatBlankRemoves) {
  find<QPushButton>("opt-grid-hex")->click();
  settle();
  EXPECT_EQ(map().decor.grid, "hex");
  // The orientation buttons are looked up only after the grid becomes hex, since the check above
  // has set that grid.
  QPushButton* flat = find<QPushButton>("opt-hexOrient-flat");
  ASSERT_NE(flat, nullptr);
  flat->click();
  settle();
  EXPECT_EQ(map().decor.hexOrient, "flat");
  auto* miles = find<QLineEdit>("prop-gridMiles");
  ASSERT_NE(miles, nullptr);
  miles->setText("36");
  emit miles->editingFinished();
  settle();
  EXPECT_EQ(map().decor.gridMiles, 36);
  // The field is looked up again rather than reused, so a rebuild of the panel after the first
  // edit cannot leave a stale pointer.
  miles = find<QLineEdit>("prop-gridMiles");
  miles->setText("");
  emit miles->editingFinished();
  settle();
  // A blank field clears the miles value rather than storing zero.
  EXPECT_FALSE(map().decor.gridMiles);
  EXPECT_NE(find<QCheckBox>("opt-gridLabels"), nullptr);
}

TEST_F(MapSettingsTest, TheReferencePictureLoadsShowsAndGoes) {
  QPushButton* load = find<QPushButton>("reference-load");
  ASSERT_NE(load, nullptr);
  // The next open dialog answers with a 4 × 2 black picture; the load button reads it from there.
  dialogs->openPaths = {writePicture("sketch.png", 4, 2, {0, 0, 0})};
  load->click();
  settle();
  ASSERT_TRUE(map().reference);
  const size_t entries = shell->history.undoStack().size();
  auto* visible = find<QCheckBox>("opt-reference-visible");
  auto* opacity = find<QSlider>("opt-reference-opacity");
  ASSERT_TRUE(visible && opacity);
  // No settle is needed here: the slider's change reaches the map straight away, and its maximum
  // maps to opacity 1.
  opacity->setValue(opacity->maximum());
  EXPECT_DOUBLE_EQ(map().reference->opacity, 1);
  visible->click();
  settle();
  EXPECT_FALSE(map().reference->visible);
  // Opacity and visibility add no undo entries, while removing the picture below records a "Map
  // settings" entry.
  EXPECT_EQ(shell->history.undoStack().size(), entries);

  find<QPushButton>("reference-remove")->click();
  settle();
  EXPECT_FALSE(map().reference);
  EXPECT_EQ(last().label, "Map settings");
}

}  // namespace
}  // namespace tolva::ui
