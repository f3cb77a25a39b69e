/*
 * Times the procedural noise primitives: building a 4096 x 2048 noise field at three sampling
 * steps, reading such a field pixel by pixel, hashing every pixel, and single fbm and mulberry32
 * calls.
 */
#include <benchmark/benchmark.h>

#include "core/procgen/noise.h"

namespace tolva {
namespace {

void BM_NoiseField(benchmark::State& state) {
  // The step comes from the arguments 8, 4 and 3.
  const int step = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(noiseField(4096, 2048, 42, 6, 3, step));
}
BENCHMARK(BM_NoiseField)->Arg(8)->Arg(4)->Arg(3)->Unit(benchmark::kMillisecond);

// Per-pixel reads of a field over a whole 4096 x 2048 map.
void BM_NoiseFieldReads(benchmark::State& state) {
  const NoiseField f = noiseField(4096, 2048, 42);
  for (auto _ : state) {
    // The sum keeps every read live so the loop cannot be dropped.
    double s = 0;
    for (int y = 0; y < 2048; ++y)
      for (int x = 0; x < 4096; ++x) s += f.at(x, y);
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_NoiseFieldReads)->Unit(benchmark::kMillisecond);

// Per-pixel grain over a whole map row by row.
void BM_Hash2Map(benchmark::State& state) {
  for (auto _ : state) {
    double s = 0;
    for (int y = 0; y < 2048; ++y)
      for (int x = 0; x < 4096; ++x) s += hash2(x, y, 7);
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_Hash2Map)->Unit(benchmark::kMillisecond);

void BM_Fbm(benchmark::State& state) {
  const Noise3 noise = makeNoise3(1);
  double x = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fbm(noise, x, 0.7, 0.1));
    // x moves each iteration so each call samples a fresh point.
    x += 0.013;
  }
}
BENCHMARK(BM_Fbm);

void BM_Mulberry32(benchmark::State& state) {
  auto random = mulberry32(1);
  for (auto _ : state) benchmark::DoNotOptimize(random());
}
BENCHMARK(BM_Mulberry32);

}  // namespace
}  // namespace tolva
