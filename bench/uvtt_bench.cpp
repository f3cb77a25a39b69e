// The tabletop export's geometry (blocking raster, wall tracing, portals, lights; no picture) of a
// 40 x 30 square map at 70 px walled into a grid of 5 x 5 square rooms with a door in each wall.
#include <benchmark/benchmark.h>

#include "core/battle/rooms.h"
#include "core/battle/uvtt.h"
#include "core/raster/raster.h"

namespace tolva {
namespace {

struct Dungeon {
  std::shared_ptr<Map> map;
  Composite composite;
  Dungeon() {
    MapParams p;
    p.level = Level::Battle;
    p.W = 40 * 70;
    p.H = 30 * 70;
    map = createMap(p);
    Raster& walls = *map->walls;
    const double t = wallThickness(70), room = 5 * 70;
    for (double x = 0; x <= map->W; x += room)
      stampRect(walls.data(), map->W, map->H, x - t / 2, 0, x + t / 2, map->H - 1, 1);
    for (double y = 0; y <= map->H; y += room)
      stampRect(walls.data(), map->W, map->H, 0, y - t / 2, map->W - 1, y + t / 2, 1);
    composite = effectiveLayers(*map);
    for (double x = room; x < map->W; x += room)
      for (double y = room / 2; y < map->H; y += room) {
        Stamp d;
        d.kind = "door";
        d.x = x;
        d.y = y;
        d.rot = 1.5707963267948966;
        composite.doors.push_back(d);
        Stamp torch;
        torch.kind = "torch";
        torch.x = x - room / 2;
        torch.y = y;
        map->stamps.push_back(torch);
      }
  }
};

void BM_BuildUvtt(benchmark::State& state) {
  static const Dungeon d;
  for (auto _ : state) benchmark::DoNotOptimize(buildUvtt(*d.map, d.composite, ""));
  state.counters["walls"] = static_cast<double>(buildUvtt(*d.map, d.composite, "")["line_of_sight"].size());
}

BENCHMARK(BM_BuildUvtt)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolva
