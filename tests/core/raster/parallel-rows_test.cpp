/*
 * Checks runShares, which calls a job once for each share index using a given thread count, and
 * forRowBands, which splits rows into bands that are each handed to a callback. Counting into
 * atomics catches skipped and repeated indices alike, and the jobs must also finish when nested or
 * started from two threads at once.
 */
#include "core/raster/parallel-rows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace tolva {
namespace {

// Each share's count after a job; every entry must be 1.
std::vector<int> countShares(int shares, int threads) {
  // Shares may run on different threads at the same time, so each one counts into its own atomic;
  // the vector is sized up front because atomics cannot be moved.
  std::vector<std::atomic<int>> runs(static_cast<size_t>(shares));
  runShares(shares, threads, [&](int k) { ++runs[static_cast<size_t>(k)]; });
  std::vector<int> out;
  for (auto& r : runs) out.push_back(r.load());
  return out;
}

TEST(RunShares, RunsEveryShareOnceWhateverTheThreads) {
  // The cases include zero shares, more threads than shares and a single thread.
  for (const auto& [shares, threads] : std::vector<std::pair<int, int>>{{0, 2}, {1, 4}, {2, 2}, {37, 2}, {500, 8}, {5, 1}})
    EXPECT_EQ(countShares(shares, threads), std::vector<int>(static_cast<size_t>(shares), 1))
        << shares << " shares on " << threads << " threads";
}

TEST(RunShares, JobsFromInsideASharesAndFromTwoThreadsAtOnceBothFinish) {
  std::atomic<int> inner{0};
  // A job started from inside a share must still finish; 8 outer shares each add 10, so 80.
  runShares(8, 2, [&](int) { runShares(10, 2, [&](int) { ++inner; }); });
  EXPECT_EQ(inner.load(), 80);

  std::atomic<long long> sum{0};
  const auto job = [&] {
    for (int round = 0; round < 200; ++round) runShares(16, 2, [&](int k) { sum += k; });
  };
  std::thread other(job);
  job();
  other.join();
  // Each round adds 0 + 1 + ... + 15 = 120; 200 rounds on each of two threads give 48000.
  EXPECT_EQ(sum.load(), 2LL * 200 * (15 * 16 / 2));
}

TEST(ForRowBands, CoversTheRowsOnceAndKeepsSmallJobsInOneBand) {
  std::vector<std::atomic<int>> rows(100);
  std::atomic<int> bands{0};
  forRowBands(100, 3, PARALLEL_MIN_PIXELS, [&](int b, int e) {
    ++bands;
    for (int y = b; y < e; ++y) ++rows[static_cast<size_t>(y)];
  });
  EXPECT_EQ(bands.load(), 3);
  for (auto& r : rows) EXPECT_EQ(r.load(), 1);

  bands = 0;
  // With a size one below PARALLEL_MIN_PIXELS, all 100 rows come back as a single band.
  forRowBands(100, 3, PARALLEL_MIN_PIXELS - 1, [&](int b, int e) {
    ++bands;
    EXPECT_EQ(b, 0);
    EXPECT_EQ(e, 100);
  });
  EXPECT_EQ(bands.load(), 1);
}

}  // namespace
}  // namespace tolva
