// The background check: one worker thread that runs `analyze` on pictures handed to it and hands the
// results back. Requests and replies move through two queues; the picture's storage moves in with a
// request and the cell rasters move out with its reply, so the threads never share data.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/game/analyze.h"

namespace tolva {

struct CheckRequest {
  uint64_t id = 0;  // sequence id: the caller applies only the reply to its newest request
  std::string mapId;
  std::vector<uint8_t> rgba;  // the canonical image, W * H * 4 bytes
  int W = 0, H = 0;
  Mode mode = Mode::Planet;
  Coverage coverage;
};

// A reply, or a failure reply when `error` is set (then `result` is empty).
struct CheckReply {
  uint64_t id = 0;
  std::string mapId;
  CheckResult result;
  std::optional<std::string> error;
};

class CheckWorker {
 public:
  // `onReply` runs on the worker thread each time a reply has been queued. It is only a wake-up call
  // (the window posts itself an event and then polls); it must not block or touch the document.
  explicit CheckWorker(std::function<void()> onReply = {});
  // Drops the requests not yet started, lets the running one finish and joins the thread.
  ~CheckWorker();
  CheckWorker(const CheckWorker&) = delete;
  CheckWorker& operator=(const CheckWorker&) = delete;

  // Queues a request; every request gets exactly one reply, in order.
  void post(CheckRequest request);
  // The oldest queued reply, if any; never blocks.
  std::optional<CheckReply> poll();
  // Blocks until a reply is queued and takes it. Throws Error when no request is outstanding, since
  // no reply could ever come.
  CheckReply wait();

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable requested_, replied_;
  std::deque<CheckRequest> requests_;
  std::deque<CheckReply> replies_;
  int outstanding_ = 0;  // requests posted and not yet replied to
  bool stopping_ = false;
  std::function<void()> onReply_;
  std::thread thread_;  // started last, once every member it uses exists
};

// Runs one request: the reply, or the failure reply when anything throws. What the worker does with
// each request, callable without a thread.
CheckReply runCheck(CheckRequest request);

}  // namespace tolva
