// Diving into a detail map: entering a 2048-wide region of a generated world and drawing its first
// frame in the art view, its renderer made afresh as on a first visit.
#include <QApplication>
#include <benchmark/benchmark.h>

#include "core/procgen/child-map.h"
#include "core/procgen/procgen.h"
#include "offscreen-app.h"
#include "ui/app/app.h"
#include "ui/chrome/main-window.h"
#include "ui/chrome/shell-style.h"

namespace tolva::ui {
namespace {

void BM_DiveIntoRegion(benchmark::State& state) {
  startOffscreenApp<QApplication>();
  App app;
  app.window().resize(1440 + TOOL_BAR_WIDTH + SIDEBAR_WIDTH, 900 + TOP_BAR_HEIGHT);
  app.window().show();
  GenOptions g;
  g.seed = 42;
  Project project = createProject(generateWorld(g));
  ChildOptions o;
  o.W = 2048;
  o.seed = 5;
  const std::string regionId = project.add(createChildMap(project.root(), Frame{900, 300, 220, 140, {}}, o)).id;
  app.boot(std::move(project));
  QCoreApplication::processEvents();
  app.frame();
  for (auto _ : state) {
    state.PauseTiming();
    app.enterMap(app.project()->rootId);
    app.frame();
    // A fresh record of the same map: its renderer is made again, as on a first visit.
    for (auto& m : app.project()->maps)
      if (m->id == regionId) m = std::make_shared<Map>(*m);
    state.ResumeTiming();
    app.enterMap(regionId);
    app.frame();
  }
}

BENCHMARK(BM_DiveIntoRegion)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tolva::ui
