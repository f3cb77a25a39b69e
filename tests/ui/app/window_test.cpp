/*
 * Tests the main window through its widgets and keys, as a user would reach them. Top-bar buttons
 * are enabled only once their command is registered. The export menu and the style list enable
 * entries by the root map's level. The view-mode buttons, breadcrumbs and sidebar help follow the
 * current map. Timing is checked with the real toast timer, and the busy overlay must come and go
 * around work that throws. The helpers find top-bar buttons by id and read an opened drop-down as
 * text and enabled state, closing it again.
 */
#include <QAbstractItemView>
#include <QComboBox>
#include <QStandardItemModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

#include "core/document/error.h"
#include "ui/app-fixture.h"
#include "ui/chrome/busy-overlay.h"
#include "ui/panels/sidebar.h"
#include "ui/chrome/toast.h"
#include "ui/chrome/top-bar.h"
#include "ui/tools/tools.h"

namespace tolva::ui {
namespace {

using test::AppFixture;
using WindowTest = AppFixture;

QPushButton* barButton(App& app, const char* id) { return app.window().topBar()->button(id); }

// The drop-down opened by clicking `button`, as the entries a user sees.
struct ShownItem {
  QString text;
  bool enabled;
};
// Returns an empty list when the click opens no popup. The menu is closed before returning, so
// later clicks do not land on a leftover popup.
std::vector<ShownItem> openMenu(App& app, const char* button) {
  QTest::mouseClick(barButton(app, button), Qt::LeftButton);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  std::vector<ShownItem> items;
  if (!menu) return items;
  for (QAction* a : menu->actions()) items.push_back({a->text(), a->isEnabled()});
  menu->close();
  return items;
}

TEST_F(WindowTest, IsNamedAndSizedAndShowsTheFirstRunWorld) {
  MainWindow& w = shell->window();
  EXPECT_EQ(w.size(), QSize(1440, 900));
  EXPECT_EQ(w.minimumSize(), QSize(1000, 640));
  EXPECT_FALSE(w.windowIcon().isNull());
  EXPECT_EQ(w.windowTitle(), "New world · Tolva Map Builder");
  const Map* map = shell->map();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->W, 2048);
  EXPECT_EQ(map->H, 1024);
  // The first-run world is all ocean.
  EXPECT_TRUE(std::all_of(map->terrain.begin(), map->terrain.end(), [](uint8_t c) { return c == T::OCEAN; }));
  EXPECT_TRUE(w.toast()->isVisible());
  EXPECT_TRUE(w.toast()->text().startsWith("A blank world to start from."));
  EXPECT_FALSE(w.busy()->isVisible());
  // The stage sits 52 px from the left and 46 px from the top, with 300 px kept on the right: 1088
  // × 854 in a 1440 × 900 window.
  EXPECT_EQ(w.stage()->geometry(), QRect(52, 46, 1440 - 52 - 300, 900 - 46));
}

TEST_F(WindowTest, TopBarButtonsAreDisabledUntilTheirCommandsExist) {
  // A fresh world has nothing to undo or redo, and its root has no parent to go up to.
  for (const char* id : {"btn-undo", "btn-redo", "btn-up"}) EXPECT_FALSE(barButton(*shell, id)->isEnabled()) << id;
  for (const char* id : {"btn-new", "btn-open", "btn-save", "btn-import", "btn-export", "btn-fit"})
    EXPECT_TRUE(barButton(*shell, id)->isEnabled()) << id;
  EXPECT_EQ(barButton(*shell, "btn-open")->toolTip(), "Open project (Ctrl+O)");

  int opened = 0;
  // Registering the command enables the button. Both the click and Ctrl+O run it, so the count
  // reaches 2.
  shell->addCommand("openProject", [&] { ++opened; });
  ASSERT_TRUE(barButton(*shell, "btn-open")->isEnabled());
  QTest::mouseClick(barButton(*shell, "btn-open"), Qt::LeftButton);
  QTest::keyClick(&shell->window(), Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(opened, 2);
}

TEST_F(WindowTest, MenusListRegisteredCommandsWithTheirDisabledStates) {
  int exported = 0;
  // The three export commands share one counter, so the final check only shows that a single item
  // ran.
  for (const char* id : {"exportTolva", "exportVtt", "saveProjectAs"}) shell->addCommand(id, [&] { ++exported; });
  ASSERT_TRUE(barButton(*shell, "btn-export")->isEnabled());

  auto items = openMenu(*shell, "btn-export");  // on a world map
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0].text, "Tolva Map PNG…");
  EXPECT_TRUE(items[0].enabled);
  EXPECT_EQ(items[1].text, "Labels sidecar JSON");
  EXPECT_EQ(items[2].text, "Art PNG of this map…");
  EXPECT_TRUE(items[2].enabled);
  EXPECT_EQ(items[3].text, "Battle map for Foundry VTT (.dd2vtt)…");
  // The Foundry VTT entry is disabled while the root is a world map.
  EXPECT_FALSE(items[3].enabled);
  EXPECT_EQ(items[4].text, "Project file (.tolvamap.json)");

  // With a battle-map root the enabled states flip: the world-map entries are disabled and the VTT
  // entry is enabled.
  shell->setProject(projectOf(Level::Battle, 1400, 980));
  items = openMenu(*shell, "btn-export");
  ASSERT_EQ(items.size(), 5u);
  EXPECT_FALSE(items[0].enabled);  // the root is not a world map
  EXPECT_FALSE(items[1].enabled);
  EXPECT_TRUE(items[3].enabled);

  // Choosing an enabled item closes the menu and runs it.
  QTest::mouseClick(barButton(*shell, "btn-export"), Qt::LeftButton);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  // The menu opens at the button's bottom-left corner, 4 px lower.
  EXPECT_EQ(menu->pos(), barButton(*shell, "btn-export")->mapToGlobal(QPoint(0, barButton(*shell, "btn-export")->height() + 4)));
  // Clicks the centre of the fourth entry, the one enabled on a battle map.
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions()[3]).center());
  EXPECT_EQ(exported, 1);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(WindowTest, ViewModeButtonsAndStyleChoiceFollowTheMap) {
  QList<QPushButton*> modes = shell->window().topBar()->findChild<QWidget*>("viewmodes")->findChildren<QPushButton*>();
  ASSERT_EQ(modes.size(), 4);
  EXPECT_EQ(modes[0]->text(), "Art");
  EXPECT_TRUE(modes[0]->isEnabled());
  EXPECT_EQ(modes[0]->toolTip(), "Fantasy art view (`)");
  EXPECT_TRUE(modes[0]->property("active").toBool());  // a world map opens in the art view
  EXPECT_EQ(shell->view().mode, ViewMode::art);
  // The third button selects the pixels view. The backquote steps below then go pixels → cells →
  // art → tolva.
  QTest::mouseClick(modes[2], Qt::LeftButton);
  EXPECT_EQ(shell->view().mode, ViewMode::pixels);
  // The backquote key cycles through the views the map has.
  QTest::keyClick(&shell->window(), '`');
  EXPECT_EQ(shell->view().mode, ViewMode::cells);
  QTest::keyClick(&shell->window(), '`');
  EXPECT_EQ(shell->view().mode, ViewMode::art);
  QTest::keyClick(&shell->window(), '`');
  EXPECT_EQ(shell->view().mode, ViewMode::tolva);

  // The styles the renderer draws can be chosen; the others stay listed, disabled.
  QComboBox* style = shell->window().topBar()->styleChoice();
  ASSERT_EQ(style->count(), 5);
  EXPECT_TRUE(style->isEnabled());
  EXPECT_EQ(style->currentData().toString(), "parchment");
  auto* items = qobject_cast<QStandardItemModel*>(style->model());
  ASSERT_NE(items, nullptr);
  // On a world map only the first three of the five styles are enabled.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(items->item(i)->isEnabled(), i < 3) << i;

  // Choosing one restyles the map as an undoable edit and returns to the art view.
  style->showPopup();
  // One step down from parchment and Return picks painted.
  QTest::keyClick(style->view(), Qt::Key_Down);
  QTest::keyClick(style->view(), Qt::Key_Return);
  EXPECT_EQ(shell->map()->style, "painted");
  EXPECT_EQ(shell->view().mode, ViewMode::art);
  EXPECT_EQ(shell->history.undoStack().back().label, "Style");
  ASSERT_TRUE(shell->frame());
  // After a frame, the map's renderer draws the new style.
  EXPECT_EQ(shell->renderer(*shell->map())->style, "painted");
  shell->undo();
  EXPECT_EQ(shell->map()->style, "parchment");
  EXPECT_EQ(style->currentData().toString(), "parchment");

  shell->setProject(projectOf(Level::Battle, 1400, 980));
  // The battle project's own style, painted, is shown in the list.
  EXPECT_EQ(style->currentData().toString(), "painted");
  // Battle maps offer their own styles: painted, ink, night and sci-fi are drawn, the aerial look not yet.
  EXPECT_TRUE(style->isEnabled());
  ASSERT_EQ(style->count(), 5);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(items->item(i)->isEnabled(), style->itemData(i).toString() != "satellite") << i;
  EXPECT_EQ(shell->view().mode, ViewMode::art);
  modes = shell->window().topBar()->findChild<QWidget*>("viewmodes")->findChildren<QPushButton*>();
  // A battle map offers only the Art view; the other three mode buttons are disabled.
  for (int n = 1; n < 4; ++n) EXPECT_FALSE(modes[n]->isEnabled());
}

TEST_F(WindowTest, CrumbsLeadFromTheRootToTheCurrentMap) {
  Project p = projectOf(Level::World);
  MapParams region;
  region.name = "Harrow region";
  region.level = Level::Region;
  region.parentId = p.rootId;
  region.frame = Frame{100, 100, 200, 120, {}};
  const std::string regionId = p.add(createMap(region)).id;
  // Opens the project directly on the region, so the title and the last crumb name the region.
  shell->setProject(std::move(p), regionId);
  EXPECT_EQ(shell->window().windowTitle(), "Harrow region · Tolva Map Builder");
  auto crumbs = shell->window().topBar()->findChild<QWidget*>("crumbs")->findChildren<QToolButton*>();
  ASSERT_EQ(crumbs.size(), 2);
  EXPECT_EQ(crumbs[0]->toolTip(), "World");
  EXPECT_EQ(crumbs[1]->toolTip(), "Region");
  EXPECT_TRUE(crumbs[1]->property("active").toBool());
  EXPECT_EQ(shell->view().mode, ViewMode::art);
  // The first crumb returns to the root world, named Sunaya.
  QTest::mouseClick(crumbs[0], Qt::LeftButton);
  EXPECT_EQ(shell->map()->name, "Sunaya");
  EXPECT_EQ(shell->view().mode, ViewMode::art);
}

TEST_F(WindowTest, SidebarTabsAndTheStaticHelp) {
  Sidebar* sidebar = shell->window().sidebar();
  EXPECT_TRUE(sidebar->tabButton(SideTab::tool)->property("active").toBool());
  QTest::mouseClick(sidebar->tabButton(SideTab::help), Qt::LeftButton);
  EXPECT_EQ(shell->sideTab, SideTab::help);
  EXPECT_TRUE(sidebar->tabButton(SideTab::help)->property("active").toBool());
  QStringList texts;
  for (QLabel* l : sidebar->body()->findChildren<QLabel*>()) texts << l->text();
  // Each wanted string must be a label's whole text, since QStringList::contains matches entire
  // entries.
  for (const char* wanted : {"How it fits together", "Tolva Map colour contract", "Shortcuts", "otherwise", "50%",
                             "40,90,200", "cycle Art → Tolva → Game views", "Ctrl+E"})
    EXPECT_TRUE(texts.contains(wanted)) << wanted;
}

TEST_F(WindowTest, HelpKeysAndHintsNameOnlyToolsAndCommandsThatExist) {
  // The first-run toast of the boot.
  EXPECT_EQ(shell->window().toast()->text().contains("Sample atlas"), shell->hasCommand("openSample"));
  shell->buildSidebar(SideTab::help);
  QStringList texts;
  for (QLabel* l : shell->window().sidebar()->body()->findChildren<QLabel*>()) texts << l->text();
  for (const Tool& t : TOOLS) {
    // A tool's key is listed in upper case. It must appear exactly when the tool is built.
    const QString key = QString::fromUtf8(t.key.data(), static_cast<qsizetype>(t.key.size())).toUpper();
    EXPECT_EQ(texts.contains(key), t.built()) << t.id;
  }
  const QString all = texts.join('\n');
  EXPECT_EQ(all.contains("(D)"), TOOLS["detail"]->built());
  EXPECT_EQ(all.contains("City tool"), TOOLS["city"]->built());
  shell->hintDeeper();
  // The deeper-map hint names the detail tool only when that tool is built.
  EXPECT_EQ(shell->window().toast()->text().contains("Detail map tool"), TOOLS["detail"]->built());
  // A key of a tool that does not exist yet does nothing.
  for (const Tool& t : TOOLS) {
    if (t.built()) continue;
    // Brush is selected again before each key, so a key that changed the tool would show as a
    // different tool.
    shell->setTool("brush");
    QTest::keyClick(&shell->window(), t.key.front());
    EXPECT_EQ(shell->tool, "brush") << t.id;
  }
}

TEST_F(WindowTest, ToastStaysSixtyMillisecondsPerCharacterAtLeastTwoAndAHalfSeconds) {
  // 100 characters × 60 ms = 6000 ms. 10 characters give 600 ms, which is raised to the 2500 ms
  // floor.
  EXPECT_EQ(toastDuration(QString(100, 'x')), 6000);
  EXPECT_EQ(toastDuration(QString(10, 'x')), 2500);
  Toast* toast = shell->window().toast();
  shell->toast(QString(100, 'x'));
  EXPECT_EQ(toast->timer().interval(), 6000);
  EXPECT_TRUE(toast->timer().isActive());
  shell->toast("Short");  // replaces the shown one and restarts the timer
  EXPECT_EQ(toast->text(), "Short");
  EXPECT_EQ(toast->timer().interval(), 2500);
  // The toast is at most 70% of the stage's width.
  EXPECT_LE(toast->width(), static_cast<int>(stage()->width() * 0.7));
  // After 2000 ms the 2500 ms toast must still show, and it must be hidden within the next 3000
  // ms.
  QTest::qWait(2000);  // the real timer runs
  EXPECT_TRUE(toast->isVisible());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !toast->isVisible(); }, 3000));
}

TEST_F(WindowTest, BusyOverlayIsPaintedBeforeTheWorkAndHiddenAfterAFailure) {
  BusyOverlay* busy = shell->window().busy();
  bool shownDuringWork = false;
  shell->addCommand("openProject", [&] {
    // The overlay must already be showing with the message when the work runs. The thrown Error
    // must hide it again and become the toast.
    shell->runBusy("Classifying pixels with Tolva rules…", [&] {
      shownDuringWork = busy->isVisible() && busy->message() == "Classifying pixels with Tolva rules…";
      throw Error("The file is not a project.");
    });
  });
  QTest::keyClick(&shell->window(), Qt::Key_O, Qt::ControlModifier);
  EXPECT_TRUE(shownDuringWork);
  EXPECT_FALSE(busy->isVisible());
  EXPECT_EQ(shell->window().toast()->text(), "The file is not a project.");
  // With no message the overlay reads "Working…"; it is switched off again so later steps see no
  // overlay.
  shell->busy();
  EXPECT_EQ(busy->message(), "Working…");
  shell->busyOff();
}

TEST_F(WindowTest, IdleFramesDrawNothing) {
  // The first frame draws whatever is pending; a second with no change draws nothing.
  shell->frame();
  EXPECT_FALSE(shell->frame());
  // Marking the document as not edited still makes the next frame draw, and leaves `edited` false.
  shell->markEdited(false);
  EXPECT_TRUE(shell->frame());
  EXPECT_FALSE(shell->edited);
}

}  // namespace
}  // namespace tolva::ui
