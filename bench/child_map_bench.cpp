// Detail maps: a 2048-wide region framed on a generated 2048 x 1024 world, and a 2048-wide local map
// with its towns framed on that region, as the sample atlas makes them.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/procgen/child-map.h"
#include "core/procgen/procgen.h"

namespace tolva {
namespace {

struct Atlas {
  std::shared_ptr<Map> world, region;
  Point city{};  // the first city, which the frames are centred on
  Atlas() {
    GenOptions g;
    g.seed = 42;
    world = generateWorld(g);
    for (const Marker& m : world->markers)
      if (m.kind == "city") {
        city = {m.x, m.y};
        break;
      }
    region = createChildMap(*world, frameOn(*world, city, 220, 140), regionOptions());
  }
  static Frame frameOn(const Map& map, Point p, double w, double h) {
    return {std::clamp(p.x - w / 2, 0.0, map.W - w), std::clamp(p.y - h / 2, 0.0, map.H - h), w, h, {}};
  }
  static ChildOptions regionOptions() {
    ChildOptions o;
    o.W = 2048;
    o.seed = 5;
    return o;
  }
};

const Atlas& atlas() {
  static const Atlas a;
  return a;
}

void BM_RegionFromWorld(benchmark::State& state) {
  const Atlas& a = atlas();
  const Frame frame = Atlas::frameOn(*a.world, a.city, 220, 140);
  for (auto _ : state) benchmark::DoNotOptimize(createChildMap(*a.world, frame, Atlas::regionOptions()));
}

void BM_LocalWithTowns(benchmark::State& state) {
  const Atlas& a = atlas();
  const Frame frame{a.region->W / 2.0 - 130, a.region->H / 2.0 - 85, 260, 170, {}};
  ChildOptions o;
  o.W = 2048;
  o.seed = 6;
  o.towns = true;
  size_t stamps = 0;
  for (auto _ : state) {
    const auto local = createChildMap(*a.region, frame, o);
    stamps = local->stamps.size();
  }
  state.counters["stamps"] = static_cast<double>(stamps);
}

BENCHMARK(BM_RegionFromWorld)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LocalWithTowns)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolva
