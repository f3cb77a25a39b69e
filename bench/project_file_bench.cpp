// Saving and opening a full-size world: 4096 x 2048 with blob-shaped terrain and land types, a
// few border hints and a few hundred vector records.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "core/document/project-file.h"

namespace tolva {
namespace {

// Mixes x, y and seed into 32 bits with no state, so the same arguments always give the same hash.
uint32_t hashAt(int x, int y, uint32_t seed) {
  uint32_t h = seed ^ (static_cast<uint32_t>(x) * 374761393u) ^ (static_cast<uint32_t>(y) * 668265263u);
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

// Scales the low 24 bits into [0, 1). For example, 0x800000 gives 0.5.
double unit(uint32_t h) { return (h & 0xFFFFFF) / 16777216.0; }

// Bilinear value noise with a lattice every `cell` pixels: smooth blobs, long equal runs.
double valueNoise(int x, int y, int cell, uint32_t seed) {
  // Lattice cell and fraction within it. For example, x = 300 with cell = 256 gives gx = 1 and fx
  // = 44/256 ≈ 0.17. Because / and % truncate toward zero, this holds only for nonnegative
  // coordinates.
  const int gx = x / cell, gy = y / cell;
  const double fx = (x % cell) / static_cast<double>(cell), fy = (y % cell) / static_cast<double>(cell);
  const double a = unit(hashAt(gx, gy, seed)), b = unit(hashAt(gx + 1, gy, seed));
  const double c = unit(hashAt(gx, gy + 1, seed)), d = unit(hashAt(gx + 1, gy + 1, seed));
  // Blends the four corner values. At fx = fy = 0 it returns a exactly, so neighbouring cells meet
  // without jumps.
  return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}

std::shared_ptr<Map> realisticWorld() {
  auto world = createMap({.name = "Bench world", .W = 4096, .seed = 7});
  const int W = world->W, H = world->H;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      // The weights sum to 1, so e stays within [0, 1).
      const double e =
          0.6 * valueNoise(x, y, 256, 1) + 0.3 * valueNoise(x, y, 64, 2) + 0.1 * valueNoise(x, y, 16, 3);
      const double wet = valueNoise(x, y, 128, 4);
      uint8_t cls = T::OCEAN;
      // Above 0.72 is mountain. From 0.5 to 0.72, wetness chooses vegetation (above 0.6), water
      // (below 0.2) or land. Everything else stays ocean.
      if (e > 0.72)
        cls = T::MOUNTAIN;
      else if (e > 0.5)
        cls = wet > 0.6 ? T::VEGETATION : (wet < 0.2 ? T::WATER : T::LAND);
      const size_t i = static_cast<size_t>(y) * W + x;
      world->terrain[i] = cls;
      (*world->biome)[i] = cls == T::OCEAN ? 0 : static_cast<uint8_t>(valueNoise(x, y, 200, 5) * 10);
      // Hints fall only on land pixels of every 700th column, which keeps them few.
      world->hint[i] = (x % 700 == 0 && cls != T::OCEAN) ? 1 : 0;
    }
  for (int k = 0; k < 300; ++k) {
    const double x = unit(hashAt(k, 0, 9)) * W, y = unit(hashAt(k, 1, 9)) * H;
    // Positions come from hashing k with seed 9, so every build places the markers identically.
    // Only towns carry a tier.
    world->markers.push_back({.id = uid("mk"),
                              .kind = k % 3 ? "city" : "poi",
                              .x = x,
                              .y = y,
                              .name = "Place " + std::to_string(k),
                              .tier = k % 3 ? "town" : std::optional<std::string>()});
  }
  for (int k = 0; k < 200; ++k) {
    Path path{.id = uid("path"),
              .kind = k % 2 ? "road" : "river",
              .width = 2,
              .name = "Route " + std::to_string(k)};
    double x = unit(hashAt(k, 2, 9)) * W, y = unit(hashAt(k, 3, 9)) * H;
    for (int j = 0; j < 24; ++j) {
      path.points.push_back({x, y});
      // Each step moves between −20 and +20 on each axis, unclamped, so a path may leave the map.
      x += unit(hashAt(k, j, 10)) * 40 - 20;
      y += unit(hashAt(k, j, 11)) * 40 - 20;
    }
    world->paths.push_back(std::move(path));
  }
  for (int k = 0; k < 100; ++k)
    world->labels.push_back({.id = uid("lb"),
                             .text = "Region " + std::to_string(k),
                             .x = unit(hashAt(k, 4, 9)) * W,
                             .y = unit(hashAt(k, 5, 9)) * H,
                             .size = 24,
                             .style = "region"});
  return world;
}

const Project& benchProject() {
  // Built once on first use, outside any timed loop, and shared by every benchmark here.
  static const Project project = createProject(realisticWorld());
  return project;
}

void BM_SaveAndOpenWorld(benchmark::State& state) {
  const Project& project = benchProject();
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = serializeProject(project);
    const Project loaded = parseProject(text);
    // Records the text length of the last iteration, which is the same each time.
    bytes = text.size();
    benchmark::DoNotOptimize(loaded.maps.data());
  }
  state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SaveAndOpenWorld)->Unit(benchmark::kMillisecond);

void BM_SaveWorld(benchmark::State& state) {
  const Project& project = benchProject();
  for (auto _ : state) benchmark::DoNotOptimize(serializeProject(project));
}
BENCHMARK(BM_SaveWorld)->Unit(benchmark::kMillisecond);

void BM_OpenWorld(benchmark::State& state) {
  // Serialised once before the loop, so only parsing is timed.
  const std::string text = serializeProject(benchProject());
  for (auto _ : state) benchmark::DoNotOptimize(parseProject(text).maps.data());
}
BENCHMARK(BM_OpenWorld)->Unit(benchmark::kMillisecond);

void BM_RleTerrain(benchmark::State& state) {
  const Raster& terrain = benchProject().root().terrain;
  // Decoding is given the raster's own size. The bytes processed count one encode and decode round
  // trip per iteration.
  for (auto _ : state) benchmark::DoNotOptimize(rleDecode(rleEncode(terrain), terrain.size()).data());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * terrain.size()));
}
BENCHMARK(BM_RleTerrain)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolva
