// The overland renderer on generated worlds: a full update (coast distance and shading), the
// incremental re-shade after a 300 px dab, and placing the terrain symbols.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>

#include "generated-world.h"
#include "core/raster/raster.h"
#include "render/overland/overland-art.h"

namespace tolva::render {
namespace {

void BM_FullUpdate(benchmark::State& state) {
  Map& map = generatedWorld(static_cast<int>(state.range(0)));
  OverlandArt art(map, frozenClock);
  for (auto _ : state) {
    art.invalidateAll();
    art.update();
  }
}

// A 300 px dab of land drawn back and forth over a coast: the distance window, the shading and
// the copy to the canvas, in each style (parchment, painted, atlas).
void BM_DabReshade(benchmark::State& state) {
  Map& map = generatedWorld(2048);
  const std::string style = map.style;
  map.style = std::array{"parchment", "painted", "atlas"}[static_cast<size_t>(state.range(0))];
  state.SetLabel(map.style);
  OverlandArt art(map, frozenClock);
  art.update();
  Raster saved = map.terrain;
  bool land = false;
  for (auto _ : state) {
    land = !land;
    const Rect r = stampDisk(map.terrain.data(), map.W, map.H, 700, 400, 150, land ? T::LAND : T::OCEAN);
    art.invalidate(r);
    art.update();
  }
  map.terrain = saved;
  map.style = style;
}

void BM_SymbolPlacement(benchmark::State& state) {
  Map& map = generatedWorld(2048);
  OverlandArt art(map, frozenClock);
  art.update();
  for (auto _ : state) art.rebuildIcons();
  state.counters["symbols"] = static_cast<double>(art.symbols.size());
}

BENCHMARK(BM_FullUpdate)->Arg(2048)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DabReshade)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SymbolPlacement)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tolva::render
