/*
 * Times the colour analysis and the image import on two synthetic worlds. The first is a 2048 x
 * 1024 world painted in the canonical class colours. The second is the same world resampled to
 * 4096 x 2048. canonicalWorld stamps classes into a per-pixel class raster and a separate
 * border-hint mask, then turns each pixel into opaque RGBA. Each benchmark builds its input once,
 * outside the timed loop, so only analyze or importImage is measured.
 */
#include <benchmark/benchmark.h>

#include <random>

#include "core/game/analyze.h"
#include "core/game/importer.h"
#include "core/raster/raster.h"

namespace tolva {
namespace {

// A busy 2048 x 1024 world in canonical colours: continents, mountain chains, forests, lakes, rivers,
// roads, threat zones, points of interest and cities of every tier, with the border hint here and there.
std::vector<uint8_t> canonicalWorld() {
  constexpr int W = 2048, H = 1024;
  // cls holds one class per pixel and starts as ocean everywhere; hint is a separate 0/1 mask, so
  // border strokes never replace a pixel's class.
  Raster cls(W * H, T::OCEAN), hint(W * H, 0);
  // A fixed seed makes every run stamp the same world, so timings from different runs compare.
  std::mt19937 rng(7);
  const auto u = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
  const auto blobs = [&](int n, double rMin, double rMax, uint8_t c, double y0, double y1) {
    for (int i = 0; i < n; ++i) {
      const double x = u(0, W), y = u(y0, y1), rx = u(rMin, rMax), ry = u(rMin, rMax);
      stampEllipse(cls.data(), W, H, x - rx, y - ry, x + rx, y + ry, c, true);
    }
  };
  const auto lines = [&](int n, double len, double r, uint8_t c) {
    for (int i = 0; i < n; ++i) {
      std::vector<Point> pts{{u(0, W), u(100, H - 100)}};
      for (int k = 0; k < 8; ++k) pts.push_back({pts.back().x + u(-len, len), pts.back().y + u(-len, len)});
      stampPolyline(cls.data(), W, H, pts, r, c, true);
    }
  };
  // Land ellipses have radii of 40 to 220 px and centres kept between y 150 and H - 150; the other
  // features use narrower bands, between 200 and H - 200 or 100 and H - 100.
  blobs(40, 40, 220, T::LAND, 150, H - 150);
  blobs(120, 10, 60, T::VEGETATION, 200, H - 200);
  lines(25, 40, 6, T::MOUNTAIN);
  blobs(30, 4, 20, T::WATER, 200, H - 200);
  lines(30, 30, 1.2, T::WATER);
  lines(30, 50, 1.5, T::ROAD);
  blobs(10, 15, 40, T::THREAT, 200, H - 200);
  // The diamond size scales with width against 720: at W = 2048 it is 1.6 * 2048 / 720, about 4.55
  // px.
  for (int i = 0; i < 40; ++i) stampDiamond(cls.data(), W, H, u(0, W), u(200, H - 200), 1.6 * W / 720, T::POI, true);
  // Tiers cycle by i % 4, so the 60 cities give 15 of each tier, each radius scaled by W / 720
  // like the diamonds.
  for (int i = 0; i < 60; ++i)
    stampDisk(cls.data(), W, H, u(0, W), u(200, H - 200), CITY_TIERS[i % 4].r * W / 720, T::CITY, true);
  for (int i = 0; i < 10; ++i) {
    const double x = u(0, W), y = u(200, H - 200);
    stampSegment(hint.data(), W, H, x, y, x + u(-100, 100), y + u(-100, 100), 1.5, 1, true);
  }
  std::vector<uint8_t> rgba(W * H * 4);
  for (int i = 0; i < W * H; ++i) {
    // The hint colour is used only where the class is land and the mask is set; every other pixel
    // takes its class colour.
    const Rgb c = cls[i] == T::LAND && hint[i] ? BORDER_HINT.rgb : FEATURE_BY_CLASS[cls[i]].rgb;
    rgba[4 * i] = c.r;
    rgba[4 * i + 1] = c.g;
    rgba[4 * i + 2] = c.b;
    rgba[4 * i + 3] = 255;
  }
  return rgba;
}

// The same world as a 4096 x 2048 picture with soft, anti-aliased edges, like imported art.
std::vector<uint8_t> pictureWorld() { return resampleRGBA(canonicalWorld().data(), 2048, 1024, 4096, 2048); }

void BM_AnalyzeCanonical2048(benchmark::State& state) {
  const auto rgba = canonicalWorld();
  // DoNotOptimize keeps the result of analyze alive, so the compiler cannot drop the call being
  // timed.
  for (auto _ : state) benchmark::DoNotOptimize(analyze(rgba.data(), 2048, 1024));
}
BENCHMARK(BM_AnalyzeCanonical2048)->Unit(benchmark::kMillisecond);

void BM_AnalyzePicture4096(benchmark::State& state) {
  const auto rgba = pictureWorld();
  for (auto _ : state) benchmark::DoNotOptimize(analyze(rgba.data(), 4096, 2048));
}
BENCHMARK(BM_AnalyzePicture4096)->Unit(benchmark::kMillisecond);

void BM_ImportPicture4096(benchmark::State& state) {
  const auto rgba = pictureWorld();
  for (auto _ : state) benchmark::DoNotOptimize(importImage(rgba.data(), 4096, 2048));
}
BENCHMARK(BM_ImportPicture4096)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tolva
