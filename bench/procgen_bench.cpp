// generateWorld with the defaults at two planet widths. Besides the time, each run reports the peak
// heap in use during one generation, as a multiple of the map's own rasters (terrain, hints, land types).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "core/procgen/procgen.h"

namespace {

// Heap accounting: every allocation carries its size in a header so frees can be subtracted.
constexpr size_t HEADER = alignof(std::max_align_t);
std::atomic<size_t> liveBytes{0}, peakBytes{0};

void* track(size_t n) {
  auto* base = static_cast<unsigned char*>(std::malloc(n + HEADER));
  if (!base) throw std::bad_alloc();
  *reinterpret_cast<size_t*>(base) = n;
  const size_t now = liveBytes.fetch_add(n) + n;
  size_t peak = peakBytes.load();
  while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
  }
  return base + HEADER;
}

void untrack(void* p) {
  if (!p) return;
  auto* base = static_cast<unsigned char*>(p) - HEADER;
  liveBytes.fetch_sub(*reinterpret_cast<size_t*>(base));
  std::free(base);
}

}  // namespace

void* operator new(size_t n) { return track(n); }
void* operator new[](size_t n) { return track(n); }
void operator delete(void* p) noexcept { untrack(p); }
void operator delete[](void* p) noexcept { untrack(p); }
void operator delete(void* p, size_t) noexcept { untrack(p); }
void operator delete[](void* p, size_t) noexcept { untrack(p); }

namespace {

void BM_GenerateWorld(benchmark::State& state) {
  tolva::GenOptions options;
  options.W = static_cast<int>(state.range(0));
  options.seed = 7;
  double peak = 0;
  for (auto _ : state) {
    const size_t before = liveBytes.load();
    peakBytes.store(before);
    auto map = tolva::generateWorld(options);
    benchmark::DoNotOptimize(map->terrain.data());
    peak = static_cast<double>(peakBytes.load() - before);
  }
  const double rasters = 3.0 * options.W * (options.W / 2);
  state.counters["peak_MB"] = peak / (1024 * 1024);
  state.counters["peak_x_rasters"] = peak / rasters;
}

BENCHMARK(BM_GenerateWorld)->Arg(2048)->Arg(4096)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
