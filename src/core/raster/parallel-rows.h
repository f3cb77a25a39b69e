// Splitting row-wise image work between threads.
#pragma once

#include <algorithm>
#include <functional>
#include <thread>

namespace tolva {

// The pixel count below which a second thread costs more than it saves.
inline constexpr long long PARALLEL_MIN_PIXELS = 1 << 16;

// The threads worth starting for one large job.
inline int coreCount() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

// Calls work(k) once for every share k of [0, shares), on up to `threads` threads (the calling
// thread among them), each taking the next share nobody has taken. The helpers are kept waiting
// between jobs, and the caller never waits for one that has not started: a helper the system holds
// back just leaves its shares to the caller. A call made while another job runs (from a second
// thread, or from inside a share) runs on its own thread alone.
void runShares(int shares, int threads, const std::function<void(int)>& work);

// runShares for a job of `pixels` pixels: small jobs stay on the calling thread.
template <class Work>
void forEachShare(int shares, int threads, long long pixels, Work&& work) {
  runShares(shares, pixels < PARALLEL_MIN_PIXELS ? 1 : threads, work);
}

// Calls work(begin, end) on `threads` consecutive bands of rows [0, rows), shared out as by
// forEachShare.
template <class Work>
void forRowBands(int rows, int threads, long long pixels, Work&& work) {
  const int bands = pixels < PARALLEL_MIN_PIXELS ? 1 : std::clamp(threads, 1, std::max(1, rows));
  runShares(bands, bands, [&](int t) { work(rows * t / bands, rows * (t + 1) / bands); });
}

}  // namespace tolva
