/*
 * Checks CheckWorker, which queues posted CheckRequests and checks them off the calling thread,
 * and runCheck, which turns a single request into a reply. wait blocks for the next reply and poll
 * returns one only if it is ready. A failed check comes back as a reply with an error string. The
 * constructor's callback runs once per reply.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "core/game/check-worker.h"
#include "core/document/error.h"

namespace tolva {
namespace {

// Builds an opaque W x H planet-mode picture filled with {40, 90, 200}, a blue the classify rules
// read as ocean.
CheckRequest oceanRequest(uint64_t id, int W, int H) {
  std::vector<uint8_t> rgba(static_cast<size_t>(W) * H * 4);
  for (size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = 40;
    rgba[i + 1] = 90;
    rgba[i + 2] = 200;
    rgba[i + 3] = 255;
  }
  return {id, "map_a", std::move(rgba), W, H, Mode::Planet, {}};
}

// Replies come back in posting order. The byte-count mismatch (8192 bytes, not 64 * 33 * 4) and
// the empty picture become error replies with empty results rather than stopping the worker. Once
// all four replies are taken, poll returns nothing and wait throws Error.
TEST(CheckWorker, RepliesToEveryRequestInOrderAndTurnsFailuresIntoReplies) {
  std::atomic<int> wakeups = 0;
  auto worker = std::make_unique<CheckWorker>([&] { ++wakeups; });
  EXPECT_FALSE(worker->poll());
  worker->post(oceanRequest(1, 64, 32));
  CheckRequest broken = oceanRequest(2, 64, 32);
  broken.H = 33;  // the bytes no longer cover the picture
  worker->post(std::move(broken));
  worker->post(oceanRequest(3, 0, 0));  // analyze itself refuses
  worker->post(oceanRequest(4, 100, 40));

  const CheckReply r1 = worker->wait();
  EXPECT_EQ(r1.id, 1u);
  EXPECT_EQ(r1.mapId, "map_a");
  EXPECT_FALSE(r1.error);
  ASSERT_EQ(r1.result.warnings.size(), 1u);
  EXPECT_EQ(r1.result.warnings[0].code, "empty");
  EXPECT_EQ(r1.result.view.pooled.cells.size(), 720u * 360);
  EXPECT_EQ(r1.result.stats.cells.k, 4);

  const CheckReply r2 = worker->wait();
  EXPECT_EQ(r2.id, 2u);
  ASSERT_TRUE(r2.error);
  EXPECT_EQ(*r2.error, "The picture holds 8192 bytes, not 64 x 33 x 4.");
  EXPECT_TRUE(r2.result.warnings.empty());

  const CheckReply r3 = worker->wait();
  EXPECT_EQ(r3.id, 3u);
  ASSERT_TRUE(r3.error);
  EXPECT_EQ(*r3.error, "The picture is empty.");

  const CheckReply r4 = worker->wait();
  EXPECT_EQ(r4.id, 4u);
  EXPECT_FALSE(r4.error);
  EXPECT_EQ(r4.result.warnings[0].code, "aspect");

  EXPECT_FALSE(worker->poll());
  EXPECT_THROW(worker->wait(), Error);
  worker.reset();  // the last wake-up call may still be running until the thread is joined
  EXPECT_EQ(wakeups, 4);
}

TEST(CheckWorker, PollingPicksUpRepliesWithoutBlocking) {
  CheckWorker worker;
  worker.post(oceanRequest(7, 32, 16));
  std::optional<CheckReply> reply;
  while (!(reply = worker.poll())) std::this_thread::yield();
  EXPECT_EQ(reply->id, 7u);
  EXPECT_FALSE(reply->error);
}

// The worker is destroyed with five requests still queued; the destructor must join its thread
// without hanging.
TEST(CheckWorker, DestroyingWithWorkQueuedJoinsCleanly) {
  CheckWorker worker;
  for (uint64_t id = 1; id <= 5; ++id) worker.post(oceanRequest(id, 64, 32));
}

TEST(RunCheck, FailureOfAnyKindBecomesAFailureReply) {
  CheckRequest huge = oceanRequest(9, 4, 2);
  huge.W = -3;
  // A negative width becomes an error reply that keeps the request's id instead of escaping as an
  // exception.
  const CheckReply r = runCheck(std::move(huge));
  EXPECT_EQ(r.id, 9u);
  EXPECT_TRUE(r.error);
}

}  // namespace
}  // namespace tolva
