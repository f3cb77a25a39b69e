// A booted application window on the offscreen platform, with a clock the test moves by hand.
#pragma once

#include <QTest>
#include <gtest/gtest.h>

#include "core/document/doc.h"
#include "ui/app/app.h"
#include "ui/chrome/main-window.h"
#include "ui/view/stage.h"
#include "ui/ui-test-app.h"

namespace tolva::ui::test {

class AppFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::test::app();
    shell = std::make_unique<App>([this] { return now; });
    shell->window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shell->window()));
    shell->window().activateWindow();
    shell->boot();
    QCoreApplication::processEvents();
  }
  void TearDown() override { shell.reset(); }

  // A project holding one map of the given level (a planet for world maps).
  static Project projectOf(Level level, int W = 2048, int H = 1024) {
    MapParams p;
    p.name = level == Level::World ? "Sunaya" : "Crypt";
    p.level = level;
    p.W = W;
    p.H = H;
    return createProject(createMap(p));
  }

  // Adds a 1400 x 980 battle map framed in the root map and returns its id.
  static std::string addBattleMap(Project& project) {
    MapParams battle;
    battle.name = "Ambush";
    battle.level = Level::Battle;
    battle.W = 1400;
    battle.H = 980;
    battle.parentId = project.rootId;
    battle.frame = Frame{10, 10, 50, 35, {}};
    return project.add(createMap(battle)).id;
  }

  // Adds a 400 x 250 map of `level` under `parent`, framed at `frame`, and returns its id.
  static std::string addDetailMap(Project& project, const std::string& parent, Level level, const std::string& name,
                                  Frame frame = Frame{10, 10, 100, 60, {}}) {
    MapParams p;
    p.name = name;
    p.level = level;
    p.W = 400;
    p.H = 250;
    p.parentId = parent;
    p.frame = std::move(frame);
    return project.add(createMap(p)).id;
  }

  Stage* stage() { return shell->window().stage(); }
  Viewport& view() { return shell->view(); }

  double now = 0;
  std::unique_ptr<App> shell;
};

}  // namespace tolva::ui::test
