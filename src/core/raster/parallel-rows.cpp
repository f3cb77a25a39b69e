#include "core/raster/parallel-rows.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace tolva {

namespace {

// One call of runShares, on the caller's stack.
struct Job {
  const std::function<void(int)>& work;
  int shares;
  int helpers;               // how many helpers may join
  std::atomic<int> next{0};  // the next share to take
  std::atomic<int> done{0};  // shares finished
  int inside = 0;            // helpers working on the job; guarded by the pool's mutex
};

// Takes and runs shares until none is left; true when this thread finished the last one.
bool takeShares(Job& job) {
  bool last = false;
  for (int k = job.next++; k < job.shares; k = job.next++) {
    job.work(k);
    last = ++job.done == job.shares;
  }
  return last;
}

// Helper threads that sleep between jobs. Started on first use and left running to the end of
// the process: they hold nothing but the pool, which is never destroyed, so there is no exit
// order to get wrong.
class Pool {
 public:
  explicit Pool(int helpers) {
    for (int t = 0; t < helpers; ++t) std::thread([this] { serve(); }).detach();
  }

  // Runs the job with the helpers; false, running nothing, when another job has them.
  bool run(Job& job) {
    {
      std::lock_guard lock(mutex_);
      if (job_) return false;
      job_ = &job;
      ++generation_;
    }
    wake_.notify_all();
    takeShares(job);
    std::unique_lock lock(mutex_);
    // Shares a helper took are still being worked; helpers that come later find none left.
    finished_.wait(lock, [&] { return job.done.load() == job.shares; });
    job_ = nullptr;
    finished_.wait(lock, [&] { return job.inside == 0; });
    return true;
  }

 private:
  void serve() {
    uint64_t seen = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return job_ && generation_ != seen; });
      seen = generation_;
      Job& job = *job_;
      if (job.inside >= job.helpers) continue;
      ++job.inside;
      lock.unlock();
      const bool last = takeShares(job);
      lock.lock();
      --job.inside;
      if (last || job.inside == 0) finished_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_, finished_;
  Job* job_ = nullptr;
  uint64_t generation_ = 0;
};

Pool& pool() {
  static Pool* const p = new Pool(coreCount() - 1);
  return *p;
}

}  // namespace

void runShares(int shares, int threads, const std::function<void(int)>& work) {
  threads = std::clamp(threads, 1, std::max(1, shares));
  Job job{work, shares, threads - 1};
  if (threads > 1 && pool().run(job)) return;
  for (int k = 0; k < shares; ++k) work(k);
}

}  // namespace tolva
