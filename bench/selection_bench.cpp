// Picking under the pointer and rebuilding the sidebar for a selection on a busy 4096 x 2048
// planet: 150 cities, 200 roads and rivers and 100 labels.
#include <QApplication>
#include <benchmark/benchmark.h>

#include <algorithm>

#include "core/procgen/noise.h"
#include "core/procgen/procgen.h"
#include "offscreen-app.h"
#include "ui/app/app.h"
#include "ui/chrome/main-window.h"
#include "ui/chrome/shell-style.h"

namespace tolva::ui {
namespace {

constexpr size_t CITIES = 150, PATHS = 200, LABELS = 100;

// The generated world, topped up with winding paths, cities and labels at seeded places.
std::shared_ptr<Map> busyWorld() {
  GenOptions o;
  o.W = 4096;
  o.seed = 7;
  o.cities = static_cast<int>(CITIES);
  std::shared_ptr<Map> map = generateWorld(o);
  Mulberry32 rng(11);
  const auto at = [&] { return Point{rng() * map->W, rng() * map->H}; };
  const auto cities = [&] {
    return std::count_if(map->markers.begin(), map->markers.end(), [](const Marker& m) { return m.kind == "city"; });
  };
  for (size_t n = 0; static_cast<size_t>(cities()) < CITIES; ++n) {
    const Point q = at();
    map->markers.push_back(Marker{.id = "mk" + std::to_string(n), .kind = "city", .x = q.x, .y = q.y, .name = "City"});
  }
  for (size_t n = 0; map->paths.size() < PATHS; ++n) {
    Path p{.id = "path" + std::to_string(n), .kind = n % 3 ? "road" : "river", .width = 4};
    Point q = at();
    for (int k = 0; k < 24; ++k) {
      p.points.push_back(q);
      q = {q.x + (rng() - 0.5) * 80, q.y + (rng() - 0.5) * 80};
    }
    map->paths.push_back(std::move(p));
  }
  for (size_t n = 0; map->labels.size() < LABELS; ++n) {
    const Point q = at();
    map->labels.push_back(Label{.id = "lb" + std::to_string(n), .text = "The Northern Reach", .x = q.x, .y = q.y,
                                .size = 28, .style = "region"});
  }
  return map;
}

App& busyApp() {
  static App* app = [] {
    startOffscreenApp<QApplication>();
    auto* a = new App;
    a->window().resize(1440 + TOOL_BAR_WIDTH + SIDEBAR_WIDTH, 900 + TOP_BAR_HEIGHT);
    a->window().show();
    a->boot(createProject(busyWorld()));
    a->setTool("select");
    QCoreApplication::processEvents();
    return a;
  }();
  return *app;
}

// A pointer sweeping the map at the fitted zoom and at 4x: one hit test per move.
void hitTestAt(benchmark::State& state, double z) {
  App& app = busyApp();
  const Map& map = *app.map();
  app.view().centerOn(map.W / 2.0, map.H / 2.0, z);
  Mulberry32 rng(3);
  std::vector<Point> moves(4096);
  for (Point& p : moves) p = {rng() * map.W, rng() * map.H};
  size_t k = 0;
  for (auto _ : state) benchmark::DoNotOptimize(app.hitTest(moves[k++ % moves.size()]));
}

void BM_HitTestAtFit(benchmark::State& state) { hitTestAt(state, 0.3); }
void BM_HitTestAtZoom4(benchmark::State& state) { hitTestAt(state, 4); }

// Selecting an object rebuilds the Tool tab with its properties, as every edit of it does too.
void BM_SidebarForSelection(benchmark::State& state) {
  App& app = busyApp();
  const Map& map = *app.map();
  const std::vector<Selection> picks{{"marker", map.markers.front().id, std::nullopt},
                                     {"path", map.paths.front().id, std::nullopt},
                                     {"label", map.labels.front().id, std::nullopt}};
  app.buildSidebar(SideTab::tool);
  app.frame();  // the renderer's first full shading is not part of a rebuild
  size_t k = 0;
  for (auto _ : state) {
    app.select(picks[k++ % picks.size()]);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the old panels go
  }
}

BENCHMARK(BM_HitTestAtFit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HitTestAtZoom4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SidebarForSelection)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tolva::ui
