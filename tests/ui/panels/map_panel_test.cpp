// The Map tab through its widgets: the view switches and the atlas tree.
#include "ui/panels/map-panel.h"

#include <QCheckBox>
#include <QPushButton>

#include "ui/files-fixture.h"
#include "ui/panels/sidebar.h"

namespace tolva::ui {
namespace {

// Opens a world project holding the region "Vale", which holds the local map "Ford", and shows the
// Map tab by clicking its own tab button, so each test starts in the panel's atlas view.
class MapPanelTest : public test::FilesFixture {
 protected:
  void SetUp() override {
    FilesFixture::SetUp();
    // Set before the project is installed, so the setProject call below already meets an autosave
    // with no store path.
    shell->autosave().setStorePath(std::nullopt);
    Project project = projectOf(Level::World);
    region = addDetailMap(project, project.rootId, Level::Region, "Vale");
    local = addDetailMap(project, region, Level::Local, "Ford");
    shell->setProject(std::move(project));
    shell->window().sidebar()->tabButton(SideTab::map)->click();
  }

  template <class W>
  W* find(const QString& name) {
    // Searches only the sidebar body, so widgets elsewhere in the window are never matched;
    // returns nullptr when nothing has that object name.
    return shell->window().sidebar()->body()->findChild<W*>(name);
  }
  QPushButton* rowButton(const std::string& id, const char* which) {
    // Atlas rows are named "atlas-" plus the map id. A missing row or button gives nullptr, which
    // lets tests assert that a row or button is absent.
    QWidget* row = find<QWidget>(QString::fromStdString("atlas-" + id));
    return row ? row->findChild<QPushButton*>(which) : nullptr;
  }

  std::string region, local;
};

TEST_F(MapPanelTest, TheSwitchesChangeWhatTheViewShows) {
  QCheckBox* children = find<QCheckBox>("show-children");
  QCheckBox* dive = find<QCheckBox>("show-autoDive");
  ASSERT_TRUE(children && dive);
  EXPECT_EQ(children->accessibleName(), "Detail maps");
  children->click();
  // The wrapped label beside a switch toggles it too, as a check box's own text would.
  QLabel* diveLabel = dive->parentWidget()->findChild<QLabel*>();
  ASSERT_TRUE(diveLabel);
  EXPECT_EQ(diveLabel->text(), "Scroll-zoom dives into / out of detail maps");
  // Both switches start on: the first click on the box and the second on its label each turn one
  // off.
  QTest::mouseClick(diveLabel, Qt::LeftButton);
  EXPECT_FALSE(shell->layers.children);
  EXPECT_FALSE(shell->settings.autoDive);
}

TEST_F(MapPanelTest, TheAtlasEntersAndDeletesMaps) {
  ASSERT_TRUE(rowButton(local, "atlas-open"));
  EXPECT_FALSE(rowButton(shell->project()->rootId, "atlas-delete"));  // the root stays
  rowButton(local, "atlas-open")->click();
  // Pending events run before the checks, so whatever the click posted to the event loop has taken
  // effect.
  QCoreApplication::processEvents();
  EXPECT_EQ(shell->mapId, local);
  EXPECT_TRUE(rowButton(local, "atlas-open")->property("active").toBool());

  dialogs->confirmAnswers = {true};
  rowButton(region, "atlas-delete")->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(dialogs->confirms.back(), "Delete \"Vale\" and 1 detail map(s) inside it?");
  // Deleting Vale also removes Ford inside it, leaving only the root. Ford was the open map, so
  // the view falls back to the root.
  EXPECT_EQ(shell->project()->maps.size(), 1u);
  EXPECT_EQ(shell->mapId, shell->project()->rootId);
  EXPECT_FALSE(rowButton(region, "atlas-open"));
}

TEST_F(MapPanelTest, AddADetailMapPicksTheDetailTool) {
  find<QPushButton>("atlas-add")->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(shell->tool, "detail");
}

}  // namespace
}  // namespace tolva::ui
