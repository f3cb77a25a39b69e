#include "ui/view/game-check.h"

#include <QLabel>
#include <QPushButton>

#include "core/game/palette.h"
#include "ui/app-fixture.h"
#include "ui/panels/check-panel.h"
#include "ui/panels/sidebar.h"
#include "ui/chrome/toast.h"

namespace tolva::ui {
namespace {

class GameCheckTest : public test::AppFixture {
 protected:
  GameCheck& check() { return shell->gameCheck(); }
  QLabel* badge() { return shell->window().sidebar()->checkBadge(); }

  // Waits for the pending timer to fire and for the reply to the request it made.
  void settle() {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !check().timer().isActive(); }, 3000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return badge()->text() != "…"; }, 5000));
  }
  QStringList texts() {
    QStringList all;
    for (QLabel* l : shell->window().sidebar()->body()->findChildren<QLabel*>()) all << l->text();
    return all;
  }
};

TEST_F(GameCheckTest, EnteringAWorldMapChecksItSoon) {
  EXPECT_EQ(check().timer().interval(), GameCheck::ENTER_MS);  // booting entered the first-run world
  settle();
  EXPECT_EQ(check().checkSeq(), 1u);
  // An all-ocean planet has only the info "empty": nothing to fix.
  const CheckResult* r = check().result(shell->map()->id);
  ASSERT_EQ(r->warnings.size(), 1u);
  EXPECT_EQ(r->warnings[0].code, "empty");
  EXPECT_EQ(badge()->text(), "✓");
  EXPECT_EQ(badge()->property("cls").toString(), "ok");
}

TEST_F(GameCheckTest, TheGameCellsViewWithoutAResultStartsACheck) {
  settle();
  check().clear();  // no result for this map, nothing on its way
  shell->setViewMode(ViewMode::cells);
  EXPECT_EQ(check().checkSeq(), 2u);
  ASSERT_TRUE(QTest::qWaitFor([&] { return check().result(shell->map()->id) != nullptr; }, 5000));
  shell->setViewMode(ViewMode::tolva);
  shell->setViewMode(ViewMode::cells);  // a result is there: no new check
  EXPECT_EQ(check().checkSeq(), 2u);
}

TEST_F(GameCheckTest, TwoEditsHalfASecondApartGiveOneCheck) {
  settle();
  shell->markEdited();
  QTest::qWait(500);
  shell->markEdited();
  EXPECT_EQ(check().timer().interval(), GameCheck::QUIET_MS);
  EXPECT_GT(check().timer().remainingTime(), 800);  // restarted by the second edit
  QTest::qWait(500);
  EXPECT_EQ(check().checkSeq(), 1u);  // the first edit's timer never fired
  settle();
  EXPECT_EQ(check().checkSeq(), 2u);
  QTest::qWait(200);
  EXPECT_EQ(check().checkSeq(), 2u);
  EXPECT_FALSE(check().timer().isActive());

  shell->touched(std::nullopt);  // nothing changed: no check, no autosave
  EXPECT_FALSE(check().timer().isActive());
}

TEST_F(GameCheckTest, OnlyTheReplyToTheNewestRequestIsApplied) {
  settle();
  const std::string id = shell->map()->id;
  const CheckResult* before = check().result(id);
  check().runCheck();
  check().runCheck();
  EXPECT_EQ(badge()->text(), "…");
  // A reply to the first of the two requests arrives late and is dropped.
  CheckReply stale{check().checkSeq() - 1, id, {}, std::nullopt};
  stale.result.warnings.push_back({WarningLevel::Error, "aspect", "stale", std::nullopt});
  check().onCheck(stale);
  EXPECT_EQ(check().result(id), before);
  EXPECT_EQ(badge()->text(), "…");

  CheckReply failed{check().checkSeq(), id, {}, std::string("boom")};
  check().onCheck(failed);
  EXPECT_EQ(shell->window().toast()->text(), "Check failed, see console");
  EXPECT_EQ(check().result(id), before);  // the previous result stays shown
  EXPECT_EQ(badge()->text(), "…");

  CheckReply newest{check().checkSeq(), id, {}, std::nullopt};
  newest.result.warnings = {{WarningLevel::Info, "off-palette", "i", std::nullopt},
                            {WarningLevel::Warn, "faint", "w", std::nullopt},
                            {WarningLevel::Error, "aspect", "e", Point{1, 2}}};
  check().onCheck(newest);
  EXPECT_EQ(check().result(id)->warnings.size(), 3u);
  EXPECT_EQ(badge()->text(), "2");
  EXPECT_EQ(badge()->property("cls").toString(), "warn");
  // The replies of the two real requests come in later still; only the newest counts.
  QTest::qWait(300);
}

TEST_F(GameCheckTest, CheckTabShowsTheResultAndItsPlaces) {
  // A 2048 x 1000 planet: the game wants 2:1, and land cut off at the left edge makes a seam.
  MapParams p;
  p.name = "Squat";
  p.W = 2048;
  p.H = 1000;
  p.mode = Mode::Landmass;  // createMap makes planets 2:1; the mode is set below
  auto map = createMap(p);
  map->mode = Mode::Planet;
  for (int y = 0; y < map->H; ++y)
    for (int x = 0; x < 300; ++x) map->terrain[static_cast<size_t>(y) * map->W + x] = T::LAND;
  shell->setProject(createProject(std::move(map)));
  shell->buildSidebar(SideTab::check);
  EXPECT_TRUE(texts().contains("Checking…"));
  settle();

  const QStringList shown = texts();
  EXPECT_TRUE(shown.contains("Game's-eye check"));
  const CheckResult* r = check().result(shell->map()->id);
  const int problems = problemCount(r->warnings);
  ASSERT_GE(problems, 2);
  EXPECT_TRUE(shown.contains(QStringLiteral("%1 problem(s) to look at").arg(problems)));
  EXPECT_TRUE(shown.contains(QStringLiteral("Game grid %1 × %2 cells (k=%3). %4 city marker(s) detected.")
                                 .arg(r->stats.cells.w)
                                 .arg(r->stats.cells.h)
                                 .arg(r->stats.cells.k)
                                 .arg(r->stats.cities)));
  EXPECT_TRUE(shown.contains("A whole-planet map must be exactly 2:1; this one is 2048x1000."));
  EXPECT_TRUE(shown.contains("⛔"));
  EXPECT_TRUE(shown.contains("Coverage: painted pixels → game cells"));
  EXPECT_EQ(badge()->text(), QString::number(problems));

  // Every placed warning has a link; the seam's centres its place in the game-cells view.
  QWidget* body = shell->window().sidebar()->body();
  const QList<QPushButton*> links = body->findChildren<QPushButton*>("check-show");
  QPushButton* seamLink = nullptr;
  const Warning* seam = nullptr;
  qsizetype placed = 0;
  for (const Warning& w : r->warnings) {
    if (!w.at) continue;
    if (w.code == "seam") {
      seam = &w;
      seamLink = links.value(placed);
    }
    ++placed;
  }
  EXPECT_EQ(links.size(), placed);
  ASSERT_NE(seamLink, nullptr);
  const double zoom = std::max(view().cam.z, view().fitZoom() * 6);
  QTest::mouseClick(seamLink, Qt::LeftButton);
  EXPECT_EQ(view().mode, ViewMode::cells);
  EXPECT_DOUBLE_EQ(view().cam.z, zoom);
  const Point centre = view().toMap(view().vw() / 2, view().vh() / 2);
  EXPECT_NEAR(centre.x, seam->at->x, 1e-6);
  EXPECT_NEAR(centre.y, seam->at->y, 1e-6);

  // The game cells are the result's pooled cells, made once per result.
  const art::Canvas2D* cells = check().cellsImage(*shell->map());
  ASSERT_NE(cells, nullptr);
  EXPECT_EQ(cells->width(), r->stats.cells.w);
  EXPECT_EQ(check().cellsImage(*shell->map()), cells);
  EXPECT_TRUE(shell->frame());

  QPushButton* recheck = body->findChild<QPushButton*>("check-recheck");
  ASSERT_NE(recheck, nullptr);
  const uint64_t seq = check().checkSeq();
  QTest::mouseClick(recheck, Qt::LeftButton);
  EXPECT_EQ(check().checkSeq(), seq + 1);
  EXPECT_TRUE(body->findChild<QPushButton*>("check-export")->property("primary").toBool());
  settle();
}

TEST_F(GameCheckTest, ArtOnlyMapsPointToTheWorldMap) {
  Project p = projectOf(Level::World);
  const std::string battleId = addBattleMap(p);
  const std::string rootId = p.rootId;
  settle();
  const uint64_t seq = check().checkSeq();
  shell->setProject(std::move(p), battleId);
  shell->markEdited();
  QTest::qWait(GameCheck::QUIET_MS + 100);
  EXPECT_EQ(check().checkSeq(), seq);  // only world maps are checked
  EXPECT_EQ(check().cellsImage(*shell->map()), nullptr);
  shell->buildSidebar(SideTab::check);
  EXPECT_TRUE(texts().contains(
      "This is a battle map: it is art-only. Only the world map (top of the atlas) exports to Tolva Map."));
  QTest::mouseClick(shell->window().sidebar()->body()->findChild<QPushButton*>("check-root"), Qt::LeftButton);
  EXPECT_EQ(shell->mapId, rootId);
  EXPECT_TRUE(check().timer().isActive());
}

}  // namespace
}  // namespace tolva::ui
