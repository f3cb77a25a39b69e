// One viewport frame of a 4096 x 2048 planet, 1440 x 900 logical pixels, in the art view and in the
// canonical view.
#include <QApplication>
#include <benchmark/benchmark.h>

#include "core/game/palette.h"
#include "core/procgen/procgen.h"
#include "core/raster/raster.h"
#include "offscreen-app.h"
#include "ui/app/app.h"
#include "ui/chrome/main-window.h"
#include "ui/chrome/shell-style.h"

namespace tolva::ui {
namespace {

App& bigPlanet() {
  static App* app = [] {
    startOffscreenApp<QApplication>();
    auto* a = new App;
    // A stage of exactly 1440 x 900 beside the tool bar and the sidebar, under the top bar.
    a->window().resize(1440 + TOOL_BAR_WIDTH + SIDEBAR_WIDTH, 900 + TOP_BAR_HEIGHT);
    a->window().show();
    GenOptions world;
    world.W = 4096;
    world.seed = 7;
    a->boot(createProject(generateWorld(world)));
    QCoreApplication::processEvents();
    return a;
  }();
  return *app;
}

void frameAt(benchmark::State& state, ViewMode mode, double x, double y, double z) {
  App& app = bigPlanet();
  app.setViewMode(mode);
  app.frame();  // the renderer's first full shading is not part of a frame
  Viewport& view = app.view();
  if (view.vw() != 1440 || view.vh() != 900) state.SkipWithError("the stage is not 1440 x 900");
  if (z > 0)
    view.centerOn(x, y, z);
  else
    view.fit();
  for (auto _ : state) view.render();
}

void BM_FrameAtFit(benchmark::State& state) { frameAt(state, ViewMode::tolva, 0, 0, 0); }
void BM_FrameAtZoom8(benchmark::State& state) { frameAt(state, ViewMode::tolva, 2048, 1024, 8); }
void BM_FrameAcrossTheSeam(benchmark::State& state) { frameAt(state, ViewMode::tolva, 0, 1024, 0.5); }
void BM_ArtFrameAtFit(benchmark::State& state) { frameAt(state, ViewMode::art, 0, 0, 0); }
void BM_ArtFrameAtZoom8(benchmark::State& state) { frameAt(state, ViewMode::art, 2048, 1024, 8); }
void BM_ArtFrameAcrossTheSeam(benchmark::State& state) { frameAt(state, ViewMode::art, 0, 1024, 0.5); }

// A frame while painting: a Ø300 dab of land into the sea (or back), its re-shade and the view
// drawn again, at fit.
void BM_ArtFrameWhilePainting(benchmark::State& state) {
  App& app = bigPlanet();
  app.setViewMode(ViewMode::art);
  app.view().fit();
  app.frame();
  Map& map = *app.map();
  render::RasterArt* art = app.renderer(map);
  const Raster saved = map.terrain;
  bool land = false;
  for (auto _ : state) {
    land = !land;
    art->invalidate(stampDisk(map.terrain.data(), map.W, map.H, 1400, 800, 150, land ? T::LAND : T::OCEAN));
    app.frame();
  }
  map.terrain = saved;
  art->invalidateAll();
  app.frame();
}

BENCHMARK(BM_FrameAtFit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameAtZoom8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameAcrossTheSeam)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArtFrameAtFit)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ArtFrameAtZoom8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ArtFrameAcrossTheSeam)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ArtFrameWhilePainting)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tolva::ui
