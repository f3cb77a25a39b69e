/*
 * Tests file name helpers and atomic writes. safeName reduces a name to letters, digits,
 * underscore and dash, and fileName and fileStem split a path. writeFileAtomic writes a ".partial"
 * sibling, passes it to a caller-given sync function, then renames it over the target. Each
 * failure here, whether a blocked rename, a missing folder or a failed sync, throws Error and
 * leaves the old target and no partial file behind.
 */
#include "core/document/file-io.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/document/error.h"

namespace tolva {
namespace {

TEST(SafeName, KeepsLettersDigitsUnderscoreAndDash) {
  // Empty or all-symbol names fall back to "map". Runs of other bytes collapse to one underscore,
  // and underscores are trimmed from the ends while dashes stay.
  const std::pair<const char*, const char*> cases[] = {
      {"Sunaya campaign", "Sunaya_campaign"},
      {"", "map"},
      {"***", "map"},
      {"__a  b__", "a_b"},
      {"Ærø – north/south", "r_north_south"},  // each run of other bytes is one "_"
      {"-dash-", "-dash-"},
      {"x.tolvamap.json", "x_tolvamap_json"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(safeName(in), out) << in;
}

TEST(FileNames, NameAndStem) {
  // Both backslash and slash separators are handled.
  EXPECT_EQ(fileName("C:\\maps\\tree.png"), "tree.png");
  EXPECT_EQ(fileName("/home/a/b.tolvamap.json"), "b.tolvamap.json");
  EXPECT_EQ(fileStem("tree.png"), "tree");
  // A leading dot does not start an extension, so the stem is the whole name.
  EXPECT_EQ(fileStem(".hidden"), ".hidden");
}

// This sync does nothing, so these tests do not depend on flushing to disk.
void noSync(const std::string&) {}

TEST(WriteFileAtomic, ReplacesWholeOrLeavesTheTargetAlone) {
  namespace fs = std::filesystem;
  // The gtest random seed in the folder name keeps separate runs from sharing files.
  const fs::path dir = fs::temp_directory_path() / ("tolva-file-io-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::create_directories(dir);
  const std::string target = (dir / "a.json").string();
  writeFileAtomic(target, "first", noSync);
  writeFileAtomic(target, "second", noSync);
  EXPECT_EQ(readFile(target), "second");
  EXPECT_FALSE(fs::exists(target + ".partial"));

  // A folder in the way of the rename: the write fails with a reason and the folder stays.
  const std::string blocked = (dir / "blocked").string();
  fs::create_directories(fs::path(blocked) / "inside");
  // A folder already at the target path makes the rename fail.
  EXPECT_THROW(writeFileAtomic(blocked, "x", noSync), Error);
  EXPECT_TRUE(fs::is_directory(blocked));
  EXPECT_FALSE(fs::exists(blocked + ".partial"));
  EXPECT_THROW(writeFileAtomic((dir / "missing" / "b.json").string(), "x", noSync), Error);
  fs::remove_all(dir);
}

TEST(WriteFileAtomic, AFailedSyncIsAFailedWriteAndTheOldFileStays) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("tolva-file-sync-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::create_directories(dir);
  const std::string target = (dir / "a.json").string();
  writeFileAtomic(target, "old", noSync);
  std::string synced;
  // This sync records the path it was given and then throws, to show which file is synced and that
  // the error reaches the caller.
  const auto failing = [&](const std::string& path) {
    synced = path;
    throw Error("sync failed (Input/output error)");
  };
  try {
    writeFileAtomic(target, "new", failing);
    ADD_FAILURE() << "a failed sync counted as a save";
  } catch (const Error& e) {
    // The error message is prefixed with the target path.
    EXPECT_EQ(std::string(e.what()), target + ": sync failed (Input/output error)");
  }
  EXPECT_EQ(synced, target + ".partial");  // the new bytes are synced before they replace the old
  EXPECT_EQ(readFile(target), "old");
  EXPECT_FALSE(fs::exists(target + ".partial"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tolva
