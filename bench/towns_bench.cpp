// Settlement generation: the largest size grown on a local map, a settlement at each of 24 cities
// of a 2048-wide local map, and a village street on a 36 x 24 square battle map at 70 px.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>

#include "core/document/catalog.h"
#include "core/game/palette.h"
#include "core/procgen/town-battle.h"
#include "core/procgen/towns.h"

namespace tolva {
namespace {

// A fresh 2048 x 1400 local map filled with vegetation, seed 7, built anew on each call; the first
// two benchmarks start from it.
std::shared_ptr<Map> localMap() {
  MapParams p;
  p.level = Level::Local;
  p.W = 2048;
  p.H = 1400;
  p.fill = T::VEGETATION;
  p.seed = 7;
  return createMap(p);
}

void BM_BuildCity(benchmark::State& state) {
  auto map = localMap();
  int64_t seed = 0;
  size_t buildings = 0;
  for (auto _ : state) {
    // Removing the previous build's paths and stamps is kept out of the timing, so each iteration
    // grows its town on the same bare map.
    state.PauseTiming();
    map->paths.clear();
    map->stamps.clear();
    state.ResumeTiming();
    // The town sits at the map's centre (2048 / 2, 1400 / 2), and ++seed makes a different city
    // each iteration; the counter keeps the last one's building count.
    buildings = buildTown(*map, 1024, 700, {.size = "city", .seed = ++seed}).layout.buildings.size();
  }
  state.counters["buildings"] = static_cast<double>(buildings);
}
BENCHMARK(BM_BuildCity)->Unit(benchmark::kMillisecond);

void BM_TownsFor24Cities(benchmark::State& state) {
  auto blank = localMap();
  constexpr std::array<const char*, 4> tiers{"hamlet", "town", "city", "capital"};
  for (int k = 0; k < 24; ++k) {
    Marker m;
    m.id = "mk" + std::to_string(k);
    m.kind = "city";
    // Six columns by four rows: k = 7 gives (510, 525), and the last, k = 23, gives (1870, 1225),
    // still inside 2048 x 1400.
    m.x = 170 + (k % 6) * 340;
    m.y = 175 + (k / 6) * 350;
    // The tiers cycle with k, so each size gets six cities: k = 5 is a "town".
    m.tier = tiers[static_cast<size_t>(k) % tiers.size()];
    blank->markers.push_back(m);
  }
  double seed = 0;
  size_t stamps = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // An untimed copy, so every run starts from the 24 markers with no towns generated yet.
    Map map = *blank;
    state.ResumeTiming();
    generateTownsForMarkers(map, ++seed);
    stamps = map.stamps.size();
  }
  state.counters["stamps"] = static_cast<double>(stamps);
}
BENCHMARK(BM_TownsFor24Cities)->Unit(benchmark::kMillisecond);

void BM_GenerateBattleTown(benchmark::State& state) {
  MapParams p;
  p.level = Level::Battle;
  // 36 and 24 squares at 70 px make 2520 x 1680.
  p.W = 36 * 70;
  p.H = 24 * 70;
  p.gridPx = 70;
  p.fill = M::GRASS;
  auto map = createMap(p);
  double seed = 0;
  size_t rooms = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Terrain, walls, rooms and stamps go back to plain grass without timing, so each generation
    // starts on an empty field.
    std::fill(map->terrain.begin(), map->terrain.end(), M::GRASS);
    std::fill(map->walls->begin(), map->walls->end(), 0);
    map->rooms.clear();
    map->stamps.clear();
    state.ResumeTiming();
    generateBattleTown(*map, {.seed = ++seed});
    rooms = map->rooms.size();
  }
  state.counters["rooms"] = static_cast<double>(rooms);
}
BENCHMARK(BM_GenerateBattleTown)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolva
