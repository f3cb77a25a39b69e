// Battle-map generators on a 40 x 30 square map at 70 px (2800 x 2100): the classic dungeon (reset,
// halls, corridors, walls, dressing), the automatic walls alone and the natural scatter.
#include <benchmark/benchmark.h>

#include "core/battle/auto-walls.h"
#include "core/battle/dungeon.h"
#include "core/battle/scatter.h"
#include "core/procgen/noise.h"

namespace tolva {
namespace {

std::shared_ptr<Map> battleMap() {
  MapParams p;
  p.level = Level::Battle;
  p.W = 40 * 70;
  p.H = 30 * 70;
  p.seed = 7;
  return createMap(p);
}

void BM_GenerateDungeon(benchmark::State& state) {
  auto map = battleMap();
  int64_t seed = 0;
  size_t halls = 0;
  for (auto _ : state) halls = generateDungeon(*map, ++seed).size();
  state.counters["halls"] = static_cast<double>(halls);
}
BENCHMARK(BM_GenerateDungeon)->Unit(benchmark::kMillisecond);

void BM_AutoWalls(benchmark::State& state) {
  auto map = battleMap();
  generateDungeon(*map);
  for (auto _ : state) {
    autoWalls(*map, 1);
    benchmark::DoNotOptimize(map->walls->data());
  }
}
BENCHMARK(BM_AutoWalls)->Unit(benchmark::kMillisecond);

void BM_Scatter(benchmark::State& state) {
  auto map = battleMap();
  for (auto _ : state) {
    map->stamps.clear();
    auto rng = mulberry32(3);
    scatterBattleDressing(*map, [&rng] { return rng(); });
  }
  state.counters["stamps"] = static_cast<double>(map->stamps.size());
}
BENCHMARK(BM_Scatter)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolva
