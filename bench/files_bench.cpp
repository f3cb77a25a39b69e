// Saving, reopening and autosaving a 4096 x 2048 generated world through the window, and the
// game's-eye check of a 2048 x 1024 world: how long after its timer fires the reply is shown, and
// what a frame costs while the worker runs.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/procgen/procgen.h"
#include "offscreen-app.h"
#include "ui/app/app.h"
#include "ui/files/autosave.h"
#include "ui/chrome/dialogs.h"
#include "ui/view/game-check.h"
#include "ui/chrome/main-window.h"
#include "ui/panels/sidebar.h"
#include "ui/view/tolva-layer.h"

namespace tolva::ui {
namespace {

// Every file dialog answers with the one bench file.
class BenchDialogs : public Dialogs {
 public:
  explicit BenchDialogs(std::string path) : path_(std::move(path)) {}
  std::optional<std::string> saveFile(const QString&, const FileFilter&) override { return path_; }
  std::optional<std::string> openFile(const FileFilter&) override { return path_; }
  void alert(const QString& text) override { qFatal("unexpected message: %s", qPrintable(text)); }
  bool confirm(const QString&) override { return true; }
  std::optional<FormValues> form(const QString&, std::vector<FormField>, const QString&) override { return {}; }
  std::optional<QString> prompt(const QString&, const QString&) override { return {}; }

 private:
  std::string path_;
};

App& appWith(int width) {
  static std::map<int, App*> apps;
  if (App* found = apps[width]) return *found;
  startOffscreenApp<QApplication>();
  auto* app = new App;
  app->autosave().setStorePath(std::nullopt);
  app->setDialogs(std::make_unique<BenchDialogs>(QDir::temp().filePath("files_bench.tolvamap.json").toStdString()));
  app->window().resize(1440, 900);
  app->window().show();
  GenOptions world;
  world.W = width;
  world.seed = 7;
  app->boot(createProject(generateWorld(world)));
  QCoreApplication::processEvents();
  apps[width] = app;
  return *app;
}

void BM_SaveWorld4096(benchmark::State& state) {
  App& app = appWith(4096);
  for (auto _ : state) {
    app.edited = true;
    app.runCommand("saveProject");
    if (app.edited) state.SkipWithError("the save failed");
  }
}

void BM_OpenWorld4096(benchmark::State& state) {
  App& app = appWith(4096);
  app.runCommand("saveProject");
  for (auto _ : state) {
    app.runCommand("openProject");
    if (!app.filePath) state.SkipWithError("the open failed");
  }
}

// The autosave of the same world into a store of its own: serialising and one committed write.
void BM_AutosaveWorld4096(benchmark::State& state) {
  App& app = appWith(4096);
  const std::string store = QDir::temp().filePath("files_bench.db").toStdString();
  std::filesystem::remove(store);
  app.autosave().setStorePath(store);
  for (auto _ : state) app.autosave().save();
  app.autosave().setStorePath(std::nullopt);
  std::filesystem::remove(store);
}

bool checking(App& app) { return app.window().sidebar()->checkBadge()->text() == QStringLiteral("…"); }

// From the check timer's firing (runCheck) after an edit to the reply shown in the badge.
void BM_CheckArrives2048(benchmark::State& state) {
  App& app = appWith(2048);
  for (auto _ : state) {
    app.tolvaLayer(*app.map()).invalidate();  // as the edit did
    app.gameCheck().runCheck();
    while (checking(app)) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
}

// One frame of the canonical view while the worker is checking the map.
void BM_FrameDuringCheck2048(benchmark::State& state) {
  App& app = appWith(2048);
  app.setViewMode(ViewMode::tolva);
  for (auto _ : state) {
    state.PauseTiming();
    QCoreApplication::processEvents();
    if (!checking(app)) app.gameCheck().runCheck();
    state.ResumeTiming();
    app.view().render();
  }
}

BENCHMARK(BM_SaveWorld4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenWorld4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutosaveWorld4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckArrives2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameDuringCheck2048)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolva::ui
