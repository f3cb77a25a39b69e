/*
 * Runs picture checks off the calling thread. `runCheck` checks the byte count, calls `analyze`
 * and turns any exception into a failure reply. The worker thread takes requests from one queue,
 * runs each without holding the mutex, then queues the reply and decrements `outstanding_` under
 * the mutex. Callers collect replies with `poll` or `wait`.
 */
#include "core/game/check-worker.h"

#include <algorithm>
#include <exception>

#include "core/document/error.h"

namespace tolva {

CheckReply runCheck(CheckRequest request) {
  CheckReply reply{request.id, std::move(request.mapId), {}, std::nullopt};
  try {
    // Sizes are multiplied as size_t so large pictures cannot overflow int; for example, a 2 x 3
    // picture needs 24 bytes.
    const size_t need = static_cast<size_t>(std::max(0, request.W)) * static_cast<size_t>(std::max(0, request.H)) * 4;
    if (request.rgba.size() != need)
      throw Error("The picture holds " + std::to_string(request.rgba.size()) + " bytes, not " +
                  std::to_string(request.W) + " x " + std::to_string(request.H) + " x 4.");
    AnalyzeResult r = analyze(request.rgba.data(), request.W, request.H, {request.mode, request.coverage});
    // Only the CheckResult part moves into the reply; the per-pixel class raster is dropped with
    // `r`.
    reply.result = std::move(static_cast<CheckResult&>(r));
  } catch (const std::exception& e) {
    reply.error = e.what();
  } catch (...) {
    reply.error = "unknown failure";
  }
  return reply;
}

CheckWorker::CheckWorker(std::function<void()> onReply) : onReply_(std::move(onReply)), thread_([this] { run(); }) {}

CheckWorker::~CheckWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // A running check is not in the queue, so it still finishes before `run` next sees
    // `stopping_`.
    requests_.clear();
  }
  requested_.notify_one();
  thread_.join();
}

void CheckWorker::post(CheckRequest request) {
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(std::move(request));
    ++outstanding_;
  }
  requested_.notify_one();
}

std::optional<CheckReply> CheckWorker::poll() {
  std::lock_guard lock(mutex_);
  if (replies_.empty()) return std::nullopt;
  CheckReply reply = std::move(replies_.front());
  replies_.pop_front();
  return reply;
}

CheckReply CheckWorker::wait() {
  std::unique_lock lock(mutex_);
  if (replies_.empty() && outstanding_ == 0) throw Error("No check is running.");
  replied_.wait(lock, [this] { return !replies_.empty(); });
  CheckReply reply = std::move(replies_.front());
  replies_.pop_front();
  return reply;
}

void CheckWorker::run() {
  for (;;) {
    CheckRequest request;
    {
      std::unique_lock lock(mutex_);
      requested_.wait(lock, [this] { return stopping_ || !requests_.empty(); });
      if (stopping_) return;
      request = std::move(requests_.front());
      requests_.pop_front();
    }
    // The lock is released here so `post` and `poll` are not held up during analysis.
    CheckReply reply = runCheck(std::move(request));
    {
      std::lock_guard lock(mutex_);
      replies_.push_back(std::move(reply));
      --outstanding_;
    }
    replied_.notify_all();
    // This runs after the lock is released, so the callback may call `poll` without deadlocking.
    if (onReply_) onReply_();
  }
}

}  // namespace tolva
