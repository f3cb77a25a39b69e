/*
 * Tests the durable file writer: writing twice leaves only the second content, with no leftover
 * ".partial" file, including for a bare file name in the working folder. Tests that syncing a
 * missing file throws Error. Tests that a refused write keeps the old file, and that a folder at
 * the target path is left intact. Each test gets a fresh temporary folder from the fixture.
 */
#include "platform/durable-file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/document/error.h"
#include "core/document/file-io.h"
#include "read-only-folder.h"

namespace tolva::platform {
namespace {

namespace fs = std::filesystem;

class DurableFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // Random seed plus test name keeps each test and each run in its own folder.
    dir = fs::temp_directory_path() /
          ("tolva-durable-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears leftovers from an earlier run with the same seed.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    // A locked folder may not be removable, so its rights (and immutable flag) are restored before
    // remove_all.
    test::ReadOnlyFolder(dir / "locked").unlock();
    fs::remove_all(dir);
  }
  fs::path dir;
};

TEST_F(DurableFile, ReplacesTheTargetWithSyncedBytes) {
  const std::string target = (dir / "a.json").string();
  writeFileDurably(target, "first");
  writeFileDurably(target, "second");
  EXPECT_EQ(readFile(target), "second");
  EXPECT_FALSE(fs::exists(target + ".partial"));
  // A bare file name syncs the working folder.
  const fs::path before = fs::current_path();
  fs::current_path(dir);
  writeFileDurably("bare.txt", "x");
  fs::current_path(before);
  EXPECT_EQ(readFile((dir / "bare.txt").string()), "x");
}

TEST_F(DurableFile, SyncOfAMissingFileFails) {
  EXPECT_THROW(syncToDisk((dir / "missing.json").string()), Error);
}

TEST_F(DurableFile, AReadOnlyFolderKeepsTheOldFile) {
  test::ReadOnlyFolder folder(dir / "locked");
  writeFileDurably(folder.path("map.json"), "old");
  // lock() returns false when this user can still create files there, such as root without an
  // immutable flag.
  if (!folder.lock()) GTEST_SKIP() << "this user can write into any folder";
  try {
    writeFileDurably(folder.path("map.json"), "new");
    FAIL() << "the write into a read-only folder succeeded";
  } catch (const Error& e) {
    // The error message must name the file it failed on.
    EXPECT_NE(std::string(e.what()).find("map.json"), std::string::npos) << e.what();
  }
  EXPECT_EQ(readFile(folder.path("map.json")), "old");
  EXPECT_FALSE(fs::exists(folder.path("map.json.partial")));
}

TEST_F(DurableFile, AFolderInTheWayStaysAFolder) {
  // The folder has content, so it cannot be silently replaced or removed.
  fs::create_directories(dir / "out.png" / "inside");
  EXPECT_THROW(writeFileDurably((dir / "out.png").string(), "png"), Error);
  EXPECT_TRUE(fs::is_directory(dir / "out.png" / "inside"));
  EXPECT_FALSE(fs::exists(dir / "out.png.partial"));
}

}  // namespace
}  // namespace tolva::platform
