/*
 * Times raster primitives on a 4096 x 2048 map: RGBA resampling down and up to 2880 x 1440,
 * nearest resampling of a class raster, a brush segment across the wrap seam, a whole-map flood
 * fill, majority smoothing and connected components. blotches turns a noise field into a class map
 * so that fills and components meet real boundaries.
 */
#include <benchmark/benchmark.h>

#include "core/procgen/noise.h"
#include "core/raster/raster.h"

namespace tolva {
namespace {

constexpr int W = 4096, H = 2048;

// A full-size world-like picture: blotchy classes so fills and components have real work to do.
Raster blotches(int classes) {
  const NoiseField f = noiseField(W, H, 3, 12, 3, 8);
  Raster r(static_cast<size_t>(W) * H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      r[static_cast<size_t>(y) * W + x] = static_cast<uint8_t>((f.at(x, y) * 0.5 + 0.5) * classes) % classes;
  return r;
}

void BM_ResampleRGBA_GameEye(benchmark::State& state) {
  std::vector<uint8_t> src(static_cast<size_t>(W) * H * 4);
  // A multiplicative scramble of the index gives varied bytes, the same on every run.
  for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i * 2654435761u >> 24);
  for (auto _ : state) benchmark::DoNotOptimize(resampleRGBA(src.data(), W, H, 2880, 1440));
}
BENCHMARK(BM_ResampleRGBA_GameEye)->Unit(benchmark::kMillisecond);

void BM_ResampleRGBA_Grow(benchmark::State& state) {
  // A uniform 2048 x 1024 picture is enlarged here rather than shrunk.
  std::vector<uint8_t> src(static_cast<size_t>(2048) * 1024 * 4, 128);
  for (auto _ : state) benchmark::DoNotOptimize(resampleRGBA(src.data(), 2048, 1024, 2880, 1440));
}
BENCHMARK(BM_ResampleRGBA_Grow)->Unit(benchmark::kMillisecond);

void BM_ResampleNearest(benchmark::State& state) {
  const Raster src(static_cast<size_t>(W) * H, 1);
  for (auto _ : state) benchmark::DoNotOptimize(resampleNearest(src.data(), W, H, 2880, 1440));
}
BENCHMARK(BM_ResampleNearest)->Unit(benchmark::kMillisecond);

// One pointer-move's worth of brush: a stroke segment of a 24-pixel brush across the seam.
void BM_StampSegmentWrapped(benchmark::State& state) {
  Raster r(static_cast<size_t>(W) * H, 0);
  ByteFilter f;
  f.allow.fill(true);
  for (auto _ : state)
    benchmark::DoNotOptimize(stampSegment(r.data(), W, H, W - 30.0, 500, W + 40.0, 530, 24, 1, true, &f));
}
BENCHMARK(BM_StampSegmentWrapped)->Unit(benchmark::kMicrosecond);

void BM_FloodFillWholeMap(benchmark::State& state) {
  Raster r(static_cast<size_t>(W) * H, 0);
  uint8_t v = 0;
  for (auto _ : state) {
    // The fill value alternates, so each fill writes a value the map does not yet hold.
    v ^= 1;
    benchmark::DoNotOptimize(floodFill(r.data(), W, H, 10, 10, v, true));
  }
}
BENCHMARK(BM_FloodFillWholeMap)->Unit(benchmark::kMillisecond);

void BM_MajoritySmooth(benchmark::State& state) {
  const Raster src = blotches(9);
  Raster r;
  for (auto _ : state) {
    state.PauseTiming();
    // The copy is untimed, so every smoothing starts from the same unsmoothed input.
    r = src;
    state.ResumeTiming();
    majoritySmooth(r.data(), W, H, 1, true);
  }
}
BENCHMARK(BM_MajoritySmooth)->Unit(benchmark::kMillisecond);

void BM_Components(benchmark::State& state) {
  Raster mask = blotches(2);
  for (auto _ : state) benchmark::DoNotOptimize(components(mask.data(), W, H, true));
}
BENCHMARK(BM_Components)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolva
