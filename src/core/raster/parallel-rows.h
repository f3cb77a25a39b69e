// Splitting row-wise image work between threads.
#pragma once

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace tolva {

// The pixel count below which a second thread costs more than it saves.
inline constexpr long long PARALLEL_MIN_PIXELS = 1 << 16;

// The threads worth starting for one large job.
inline int coreCount() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

// Calls work(begin, end) on `threads` consecutive bands of rows [0, rows); the calling thread
// takes the first band. `pixels` is the amount of work, so small jobs stay on one thread.
template <class Work>
void forRowBands(int rows, int threads, long long pixels, Work&& work) {
  if (pixels < PARALLEL_MIN_PIXELS) threads = 1;
  threads = std::clamp(threads, 1, std::max(1, rows));
  std::vector<std::thread> helpers;
  for (int t = 1; t < threads; ++t)
    helpers.emplace_back([&work, rows, threads, t] { work(rows * t / threads, rows * (t + 1) / threads); });
  work(0, rows / threads);
  for (auto& h : helpers) h.join();
}

// Calls work(k) once for every share k of [0, shares), on up to `threads` threads (the calling
// thread among them), each taking the next share nobody has taken: a thread the system holds back
// or a share slower than the rest leaves the remainder to the others, where fixed bands would
// wait for it. `pixels` is the amount of work, so small jobs stay on one thread.
template <class Work>
void forEachShare(int shares, int threads, long long pixels, Work&& work) {
  if (pixels < PARALLEL_MIN_PIXELS) threads = 1;
  threads = std::clamp(threads, 1, std::max(1, shares));
  std::atomic<int> next{0};
  const auto run = [&] {
    for (int k = next++; k < shares; k = next++) work(k);
  };
  std::vector<std::thread> helpers;
  for (int t = 1; t < threads; ++t) helpers.emplace_back(run);
  run();
  for (auto& h : helpers) h.join();
}

}  // namespace tolva
