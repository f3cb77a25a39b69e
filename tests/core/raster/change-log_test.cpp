#include "core/raster/change-log.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace tolva {
namespace {

// The areas visited from `from` to `to`, or nothing when the log cannot lead there.
std::optional<std::vector<int>> follow(const ChangeLog<int, int>& log, int from, int to) {
  std::vector<int> areas;
  if (!log.follow(from, to, [&](int a) { areas.push_back(a); })) return std::nullopt;
  return areas;
}

TEST(ChangeLog, LeadsFromAKeyToALaterOneOnlyThroughUnbrokenChanges) {
  ChangeLog<int, int> log(3);
  log.record(1, 2, 10);
  log.record(2, 3, 20);
  log.record(5, 6, 50);  // 3 -> 5 went unrecorded
  using Areas = std::optional<std::vector<int>>;
  EXPECT_EQ(follow(log, 1, 3), Areas(std::vector<int>{10, 20}));
  EXPECT_EQ(follow(log, 2, 3), Areas(std::vector<int>{20}));
  EXPECT_EQ(follow(log, 5, 6), Areas(std::vector<int>{50}));
  EXPECT_EQ(follow(log, 6, 6), Areas(std::vector<int>{}));  // already there
  EXPECT_EQ(follow(log, 1, 6), std::nullopt);                // across the gap
  EXPECT_EQ(follow(log, 0, 3), std::nullopt);                // from a key never recorded
  EXPECT_EQ(follow(log, 1, 2), Areas(std::vector<int>{10}));                 // not past the key asked for

  log.record(6, 7, 60);  // forgets 1 -> 2
  EXPECT_EQ(follow(log, 1, 3), std::nullopt);
  EXPECT_EQ(follow(log, 2, 3), Areas(std::vector<int>{20}));
}

}  // namespace
}  // namespace tolva
