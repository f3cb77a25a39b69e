// Editing a generated 4096 x 2048 planet through the application: a brush dab with everything an edit
// reports, an undo edit's begin and commit, undoing a whole-map fill, and what a stroke costs the
// history in memory.
#include <QApplication>
#include <benchmark/benchmark.h>

#include <cmath>

#include "core/raster/brush.h"
#include "core/document/history.h"
#include "core/procgen/procgen.h"
#include "core/raster/raster.h"
#include "offscreen-app.h"
#include "ui/app/app.h"
#include "ui/files/autosave.h"

namespace tolva::ui {
namespace {

App& bigPlanet() {
  static App* app = [] {
    startOffscreenApp<QApplication>();
    auto* a = new App;
    a->autosave().setStorePath(std::nullopt);
    // A generated world, so that the vector snapshots carry its roads, rivers, cities and labels.
    GenOptions world;
    world.W = 4096;
    world.seed = 7;
    a->boot(createProject(generateWorld(world)));
    return a;
  }();
  return *app;
}

// A freehand stroke of `moves` pointer moves, as the brush tool paints it, reported as it goes.
MaybeRect stroke(App& app, Map& map, uint8_t val, double r, int moves) {
  MaybeRect box;
  Point last{1000, 1000};
  for (int k = 0; k <= moves; ++k) {
    const Point p{1000 + 8.0 * k, 1000 + 60 * std::sin(k * 0.1)};
    const MaybeRect rect = brushStroke(map.terrain.data(), map.W, map.H, last, p, r, val, {.wrap = true});
    app.touched(rect);
    box = unionRect(box, rect);
    last = p;
  }
  return box;
}

// One dab of diameter 300, reported to the application: the canonical layer's invalidation, the
// pending edit's rectangle, the edited mark.
void BM_BrushDab300(benchmark::State& state) {
  App& app = bigPlanet();
  Map& map = *app.map();
  app.history.begin(map);
  uint8_t val = T::LAND;
  for (auto _ : state) {
    const Point p{2048, 1024};
    app.touched(brushStroke(map.terrain.data(), map.W, map.H, p, p, 150, val, {.wrap = true}));
    val = val == T::LAND ? T::MOUNTAIN : T::LAND;
  }
  app.history.commit("Brush");
}
BENCHMARK(BM_BrushDab300)->Unit(benchmark::kMillisecond);

// history.begin (a copy of every layer) plus the commit of a 100-move stroke.
void BM_BeginAndCommitStroke(benchmark::State& state) {
  App& app = bigPlanet();
  Map& map = *app.map();
  uint8_t val = T::LAND;
  for (auto _ : state) {
    app.history.begin(map);
    state.PauseTiming();
    stroke(app, map, val, 20, 100);
    state.ResumeTiming();
    benchmark::DoNotOptimize(app.history.commit("Brush"));
    val = val == T::LAND ? T::VEGETATION : T::LAND;
  }
}
BENCHMARK(BM_BeginAndCommitStroke)->Unit(benchmark::kMillisecond);

// Undo of a fill that changed every pixel, as the user's Ctrl+Z runs it.
void BM_UndoFullMapFill(benchmark::State& state) {
  App& app = bigPlanet();
  Map& map = *app.map();
  app.history.begin(map);
  const uint8_t to = map.terrain[0] == T::LAND ? T::OCEAN : T::LAND;
  std::fill(map.terrain.begin(), map.terrain.end(), map.terrain[0]);
  app.touched(floodFill(map.terrain.data(), map.W, map.H, 0, 0, to, true));
  app.history.commit("Fill");
  for (auto _ : state) {
    app.undo();
    state.PauseTiming();
    app.redo();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_UndoFullMapFill)->Unit(benchmark::kMillisecond);

// The bytes a committed 100-move stroke holds, over its bounding box (per changed layer).
void BM_StrokeMemory(benchmark::State& state) {
  App& app = bigPlanet();
  Map& map = *app.map();
  double ratio = 0;
  uint8_t val = T::LAND;
  for (auto _ : state) {
    app.history.begin(map);
    const Rect box = *clipRect(stroke(app, map, val, 20, 100), map.W, map.H);
    app.history.commit("Brush");
    const HistoryEntry& e = app.history.undoStack().back();
    const double area = (box.x1 - box.x0) * (box.y1 - box.y0);
    ratio = static_cast<double>(*e.bytes) / (area * static_cast<double>(e.patches.size()));
    val = val == T::LAND ? T::VEGETATION : T::LAND;
  }
  state.counters["bytes_per_bbox_px_per_layer"] = ratio;
}
BENCHMARK(BM_StrokeMemory)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace tolva::ui
