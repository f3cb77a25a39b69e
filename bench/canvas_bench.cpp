#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <array>
#include <cmath>
#include <random>

#include "art/canvas.h"

namespace tolva::art {
namespace {

void ensureGuiApp() {
  if (QGuiApplication::instance()) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "canvas-bench";
  static char* argv[] = {name, nullptr};
  static QGuiApplication app(argc, argv);
}

// Icon-sized stars, 20 vertices each, scattered over the surface.
struct Icon {
  double x, y, r;
  Color color;
  std::array<QPointF, 20> points;
};

std::vector<Icon> scatterIcons(int count, int w, int h) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(0, 1);
  std::vector<Icon> icons(count);
  for (auto& i : icons) {
    i = {u(rng) * w, u(rng) * h, 4 + 8 * u(rng),
         Color{static_cast<uint8_t>(255 * u(rng)), static_cast<uint8_t>(255 * u(rng)), 90, 0.4 + 0.6 * u(rng)}, {}};
    for (int k = 0; k < 20; ++k) {
      const double a = k * M_PI / 10, r = k % 2 ? i.r * 0.5 : i.r;
      i.points[k] = QPointF(i.x + r * std::cos(a), i.y + r * std::sin(a));
    }
  }
  return icons;
}

void BM_FillSmallPaths(benchmark::State& state) {
  ensureGuiApp();
  Canvas2D ctx(2048, 1024);
  const auto icons = scatterIcons(10000, 2048, 1024);
  for (auto _ : state) {
    for (const auto& i : icons) {
      ctx.setFillStyle(i.color);
      ctx.beginPath();
      ctx.moveTo(i.points[0].x(), i.points[0].y());
      for (int k = 1; k < 20; ++k) ctx.lineTo(i.points[k].x(), i.points[k].y());
      ctx.closePath();
      ctx.fill();
    }
    benchmark::DoNotOptimize(ctx.image().constBits());
  }
}
BENCHMARK(BM_FillSmallPaths)->Unit(benchmark::kMillisecond);

void BM_ShadowedFill(benchmark::State& state) {
  ensureGuiApp();
  Canvas2D ctx(512, 512);
  ctx.setShadowColor("rgba(0,0,0,0.5)");
  ctx.setShadowBlur(8);
  ctx.setShadowOffsetX(3);
  ctx.setShadowOffsetY(4);
  ctx.setFillStyle("#c8b9a2");
  for (auto _ : state) {
    ctx.beginPath();
    ctx.arc(256, 256, 100, 0, 2 * M_PI);
    ctx.fill();
  }
  benchmark::DoNotOptimize(ctx.image().constBits());
}
BENCHMARK(BM_ShadowedFill)->Unit(benchmark::kMillisecond);

void BM_BlurFilter(benchmark::State& state) {
  ensureGuiApp();
  Canvas2D source(2048, 1024);
  for (const auto& i : scatterIcons(3000, 2048, 1024)) {
    source.setFillStyle(i.color);
    source.fillRect(i.x, i.y, 3 * i.r, 2 * i.r);
  }
  Canvas2D ctx(2048, 1024);
  ctx.setFilter("blur(4px)");
  for (auto _ : state) {
    ctx.clearRect(0, 0, 2048, 1024);
    ctx.drawImage(source, 0, 0);
  }
  benchmark::DoNotOptimize(ctx.image().constBits());
}
BENCHMARK(BM_BlurFilter)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tolva::art
