/*
 * Times the steps that turn pictures into game classes and back: classifying RGBA pixels, finding
 * border hints, pooling class blocks, rendering a map's canonical image, and running gameView with
 * its resample, classify and hint steps. syntheticTerrain makes a class raster whose palette
 * colours feed classifyPixels, and noisePicture gives arbitrary bytes instead. busyPlanet puts
 * that terrain, random paths and markers on a created map for the render benchmarks, whose output
 * then feeds the gameView ones. Each input is built before its timed loop, and fixed seeds give
 * every run the same data.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/game/classify.h"
#include "core/document/doc.h"
#include "core/game/game-view.h"
#include "core/game/palette.h"
#include "core/raster/raster.h"
#include "core/game/tolva-render.h"

namespace tolva {
namespace {

// A world-like class raster: smooth continents of ocean and land with forests, mountains,
// lakes and threat zones, so blocks are mostly uniform with ragged edges between areas.
Raster syntheticTerrain(int W, int H) {
  // The size is widened to size_t before multiplying, so W * H cannot overflow int.
  Raster t(static_cast<size_t>(W) * H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      // u makes one full turn across the width. Every term multiplies u by a whole number, so e
      // and m match at the left and right edges and the raster wraps without a seam.
      const double u = 6.2832 * x / W, v = 3.1416 * y / H;
      // Three octaves with amplitudes 1, 0.5 and 0.25 keep e within ±1.75. Its sign alone splits
      // ocean from land.
      const double e = std::sin(3 * u) * std::sin(2 * v) + 0.5 * std::sin(7 * u + 1) * std::cos(5 * v) +
                       0.25 * std::sin(23 * u + 13 * v);
      const double m = std::sin(11 * u + 2) * std::sin(9 * v + 1);
      // Each later test needs c still to be LAND, so the first match wins. For example, e = 1.4
      // with m = 0.21 skips vegetation and mountain, becomes WATER, and then misses the thin
      // THREAT band.
      uint8_t c = e < 0 ? T::OCEAN : T::LAND;
      if (c == T::LAND && m > 0.6) c = T::VEGETATION;
      if (c == T::LAND && m < -0.7) c = T::MOUNTAIN;
      if (c == T::LAND && e > 1.3) c = T::WATER;
      if (c == T::LAND && m > 0.2 && m < 0.22) c = T::THREAT;
      t[static_cast<size_t>(y) * W + x] = c;
    }
  return t;
}

// Each class value indexes FEATURE_BY_CLASS, so cls may hold only valid class ids. The output is
// one opaque palette colour per pixel.
std::vector<uint8_t> canonicalColours(const Raster& cls) {
  std::vector<uint8_t> rgba(cls.size() * 4);
  for (size_t i = 0; i < cls.size(); ++i) {
    const Rgb c = FEATURE_BY_CLASS[cls[i]].rgb;
    rgba[4 * i] = c.r;
    rgba[4 * i + 1] = c.g;
    rgba[4 * i + 2] = c.b;
    rgba[4 * i + 3] = 255;
  }
  return rgba;
}

// Noise is the worst case for anything that caches colours; the kernel does not care.
std::vector<uint8_t> noisePicture(size_t pixels) {
  std::vector<uint8_t> rgba(pixels * 4);
  // A fixed seed makes every run classify the same bytes.
  uint32_t s = 12345;
  for (auto& b : rgba) {
    s = s * 1664525u + 1013904223u;
    // Only the top byte of each linear congruential step is kept, because its low bits repeat with
    // short periods.
    b = static_cast<uint8_t>(s >> 24);
  }
  return rgba;
}

void BM_ClassifyPixels(benchmark::State& state) {
  const int W = 4096, H = 2048;
  // Argument 0 classifies exact palette colours of the synthetic terrain. Argument 1 classifies
  // noise.
  const auto rgba = state.range(0) ? noisePicture(size_t{W} * H) : canonicalColours(syntheticTerrain(W, H));
  Raster out(size_t{W} * H);
  for (auto _ : state) {
    classifyPixels(rgba.data(), out.size(), out.data());
    benchmark::DoNotOptimize(out.data());
  }
  // Items are pixels, so the report reads as pixels per second.
  state.SetItemsProcessed(state.iterations() * W * H);
}
BENCHMARK(BM_ClassifyPixels)->Arg(0)->Arg(1)->ArgName("noise")->Unit(benchmark::kMillisecond);

void BM_BorderHintPixels(benchmark::State& state) {
  const int W = 4096, H = 2048;
  const auto rgba = noisePicture(size_t{W} * H);
  Raster out(size_t{W} * H);
  for (auto _ : state) {
    borderHintPixels(rgba.data(), out.size(), out.data());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * W * H);
}
BENCHMARK(BM_BorderHintPixels)->Unit(benchmark::kMillisecond);

void BM_PoolBlocks(benchmark::State& state) {
  // With k = 4, the 2880 x 1440 raster pools into 720 x 360 blocks.
  const int W = 2880, H = 1440, k = 4;
  const Raster cls = syntheticTerrain(W, H);
  Raster hint(cls.size());
  // 2880 is not a multiple of 97, so the marked pixels shift column from row to row.
  for (size_t i = 0; i < hint.size(); i += 97) hint[i] = 1;
  for (auto _ : state) benchmark::DoNotOptimize(poolBlocks(cls.data(), hint.data(), W, H, k));
}
BENCHMARK(BM_PoolBlocks)->Unit(benchmark::kMillisecond);

// A 4096 x 2048 planet with 200 roads and rivers and 300 cities and points of interest.
std::shared_ptr<Map> busyPlanet() {
  MapParams p;
  p.W = 4096;
  p.seed = 7;
  auto map = createMap(p);
  // The created map's terrain is replaced, so rendering sees the same wrapping continents as the
  // other benchmarks.
  map->terrain = syntheticTerrain(map->W, map->H);
  for (size_t i = 0; i < map->hint.size(); i += 4099) map->hint[i] = 1;
  uint32_t s = 99;
  // next takes the top 24 bits of the state as a fraction in [0, 1) and scales it to [lo, hi). For
  // example, s >> 8 = 8388608 gives 0.5, the midpoint.
  auto next = [&](double lo, double hi) {
    s = s * 1664525u + 1013904223u;
    return lo + (s >> 8) / 16777216.0 * (hi - lo);
  };
  for (int i = 0; i < 200; ++i) {
    Path path;
    path.kind = i % 2 ? "road" : "river";
    path.width = next(2, 8);
    Point pt{next(0, map->W), next(0, map->H)};
    for (int j = 0; j < 12; ++j) {
      path.points.push_back(pt);
      // Only y is clamped to the map, so a path's x may walk past either edge.
      pt = {pt.x + next(-60, 60), std::clamp(pt.y + next(-40, 40), 0.0, map->H * 1.0)};
    }
    map->paths.push_back(std::move(path));
  }
  const char* tiers[] = {"hamlet", "town", "city", "capital"};
  for (int i = 0; i < 300; ++i) {
    Marker m;
    // One marker in three (i = 0, 3, 6, …) is a poi, which gives 100 pois and 200 cities. Every
    // marker, poi or not, gets a tier from the cycle.
    m.kind = i % 3 ? "city" : "poi";
    m.x = next(0, map->W);
    m.y = next(0, map->H);
    m.tier = tiers[i % 4];
    map->markers.push_back(std::move(m));
  }
  return map;
}

void BM_TolvaRender(benchmark::State& state) {
  const auto map = busyPlanet();
  for (auto _ : state) benchmark::DoNotOptimize(tolvaRender(*map));
}
BENCHMARK(BM_TolvaRender)->Unit(benchmark::kMillisecond);

// As the canonical layer rebuilds: into the buffers of the previous image.
void BM_TolvaRenderReusing(benchmark::State& state) {
  const auto map = busyPlanet();
  // The first render allocates the image. The loop then only refills its buffers.
  TolvaImage img = tolvaRender(*map);
  for (auto _ : state) {
    tolvaRender(*map, img);
    benchmark::DoNotOptimize(img.rgba.data());
  }
}
BENCHMARK(BM_TolvaRenderReusing)->Unit(benchmark::kMillisecond);

// gameView of a 4096 x 2048 picture, then its steps one by one to show where the time goes.
void BM_GameView(benchmark::State& state) {
  const auto img = tolvaRender(*busyPlanet());
  for (auto _ : state) benchmark::DoNotOptimize(gameView(img.rgba.data(), img.W, img.H, {1, 1}));
}
BENCHMARK(BM_GameView)->Unit(benchmark::kMillisecond);

void BM_GameViewResample(benchmark::State& state) {
  const auto img = tolvaRender(*busyPlanet());
  for (auto _ : state) benchmark::DoNotOptimize(resampleRGBA(img.rgba.data(), img.W, img.H, 2880, 1440));
}
BENCHMARK(BM_GameViewResample)->Unit(benchmark::kMillisecond);

void BM_GameViewClassifyAndHints(benchmark::State& state) {
  const auto img = tolvaRender(*busyPlanet());
  const auto work = resampleRGBA(img.rgba.data(), img.W, img.H, 2880, 1440);
  // There is one class byte per pixel, and the resampled buffer holds four bytes per pixel.
  Raster cls(work.size() / 4), hint(cls.size());
  for (auto _ : state) {
    classifyPixels(work.data(), cls.size(), cls.data());
    borderHintPixels(work.data(), hint.size(), hint.data());
    benchmark::DoNotOptimize(hint.data());
  }
}
BENCHMARK(BM_GameViewClassifyAndHints)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolva
