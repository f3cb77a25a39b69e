// The overland symbol layer on generated worlds: placing every symbol and drawing it into the
// layer, as after an edit pause or a style switch.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "generated-world.h"
#include "render/icons/overland-icons.h"
#include "render/overland/land-looks.h"
#include "render/overland/overland-art.h"

namespace tolva::render {
namespace {

void BM_IconLayerRebuild(benchmark::State& state) {
  Map& map = generatedWorld(static_cast<int>(state.range(0)));
  const char* styles[] = {"parchment", "painted", "atlas"};
  map.style = styles[state.range(1)];
  OverlandArt art(map, frozenClock);
  art.update();
  for (auto _ : state) {
    art.rebuildIcons();
    benchmark::DoNotOptimize(art.iconLayer()->image());  // with all drawing finished
  }
  state.counters["symbols"] = static_cast<double>(art.symbols.size());
  state.SetLabel(styles[state.range(1)]);
}

// One symbol at the size a 2048-wide world draws it, over and over on a small surface.
void BM_OneSymbol(benchmark::State& state) {
  const char* styles[] = {"parchment", "painted", "atlas"};
  const char* style = styles[state.range(1)];
  art::Canvas2D ctx(64, 64);
  double seed = 1;
  for (auto _ : state) {
    switch (state.range(0)) {
      case 0: drawMountain(ctx, 32, 50, 16, style, ++seed); break;
      case 1: drawTree(ctx, 32, 50, 6.5, style, ++seed); break;
      case 2: drawTuft(ctx, 32, 50, 4, style); break;
      default: drawBiomeIcon(ctx, "mesa", 32, 50, 4.2, style); break;
    }
  }
  const char* kinds[] = {"mountain", "tree", "tuft", "mesa"};
  state.SetLabel(std::string(kinds[state.range(0)]) + " " + style);
}

BENCHMARK(BM_OneSymbol)->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IconLayerRebuild)
    ->ArgsProduct({{2048, 4096}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()  // the layer is drawn in bands on every core
    ->UseRealTime();

}  // namespace
}  // namespace tolva::render
