/*
 * Tests the SQLite-backed key-value store and the autosave store built on it. KvStore is checked
 * for value round-tripping, prefix listing, removal, transaction rollback and refusal of a newer
 * schema or a non-file path. AutosaveStore keeps one current entry plus the newest five entries of
 * other projects, keyed by root id. Those tests drive it with entries stamped with explicit times,
 * so the order of the lists follows from those times.
 */
#include "ui/files/autosave-store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QTemporaryDir>
#include <algorithm>

#include "core/document/error.h"

namespace tolva::ui {
namespace {

class AutosaveStoreTest : public ::testing::Test {
 protected:
  std::string path() const { return (dir.path() + "/tolva-map-builder.db").toStdString(); }

  static AutosaveEntry entry(const std::string& root, int64_t at, const std::string& text = "{}") {
    // The entry fields are text, map id root + "-map", time, name "Project " + root and root id;
    // the tests read these back to identify entries.
    return {text, root + "-map", at, "Project " + root, root};
  }

  // Runs one SQL statement outside the store, as another program would.
  void sql(const char* statement) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path().c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, statement, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }

  QTemporaryDir dir;
};

TEST_F(AutosaveStoreTest, KeyValuesRoundTripAnyText) {
  KvStore kv(path());
  using namespace std::string_literals;
  // The s suffix keeps the embedded NUL and all the text after it in the value, so the round trip
  // must preserve all of its bytes, quotes and SQL-like text.
  const std::string awkward = "it's \"quoted\"; DROP TABLE kv; --\n\0 and on"s;
  kv.put("a'b", awkward);
  kv.put("other:x", "1");
  kv.put("other:y", "2");
  kv.put("otherwise", "3");
  EXPECT_EQ(kv.get("a'b"), awkward);
  EXPECT_EQ(kv.get("missing"), std::nullopt);
  // A prefix match: "otherwise" shares the letters but not the colon, so it is left out.
  EXPECT_EQ(kv.keys("other:"), (std::vector<std::string>{"other:x", "other:y"}));
  kv.remove("other:x");
  EXPECT_EQ(kv.keys("other:"), (std::vector<std::string>{"other:y"}));
  EXPECT_THROW(kv.transaction([&] {
    kv.put("half", "done");
    throw Error("stop");
  }),
               Error);
  // The exception from the body rolls back the transaction, so "half" is never stored.
  EXPECT_EQ(kv.get("half"), std::nullopt);
}

TEST_F(AutosaveStoreTest, SchemaVersionOneAndNewerRefused) {
  { KvStore kv(path()); }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &s, nullptr);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(s, 0), 1);
  sqlite3_finalize(s);
  sqlite3_close(db);

  sql("PRAGMA user_version = 2");
  EXPECT_THROW(KvStore{path()}, Error);
  // Opening a folder as a store must throw Error rather than succeed.
  EXPECT_THROW(KvStore{dir.path().toStdString()}, Error);  // a folder is no store
}

TEST_F(AutosaveStoreTest, ReplacedProjectsAreKeptNewestFive) {
  AutosaveStore store(path());
  EXPECT_EQ(store.current(), std::nullopt);
  // Eight projects in turn, the first one saved twice: seven others, of which the newest five stay.
  store.put(entry("p0", 100, "first"));
  store.put(entry("p0", 150, "second"));
  for (const char* root : {"p1", "p2", "p3", "p4", "p5", "p6", "p7"})
    store.put(entry(root, 100 + 100 * (root[1] - '0')));
  ASSERT_TRUE(store.current());
  EXPECT_EQ(store.current()->rootId, "p7");

  const auto others = store.others();
  std::vector<std::string> names;
  for (const auto& o : others) names.push_back(o.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Project p6", "Project p5", "Project p4", "Project p3", "Project p2"}));
  EXPECT_EQ(others.front().at, 700);

  // The last listed entry is the oldest kept one, p2.
  const auto p2 = store.other(others.back().key);
  ASSERT_TRUE(p2);
  EXPECT_EQ(p2->mapId, "p2-map");
  EXPECT_EQ(store.other("autosave"), std::nullopt);  // only other projects are listed

  // Working on a listed project again takes it off the list.
  store.put(entry("p4", 900));
  names.clear();
  for (const auto& o : store.others()) names.push_back(o.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Project p7", "Project p6", "Project p5", "Project p3", "Project p2"}));
}

TEST_F(AutosaveStoreTest, UnreadableEntriesAreReportedNotFatal) {
  { AutosaveStore store(path()); }
  // A raw row under the current entry's key whose value is not JSON, written behind the store's
  // back.
  sql("INSERT INTO kv (key, value) VALUES ('autosave', 'not json')");
  AutosaveStore store(path());
  EXPECT_THROW(store.current(), std::exception);
  store.put(entry("fresh", 5));  // the broken entry is dropped, not kept as another project
  EXPECT_EQ(store.current()->rootId, "fresh");
  EXPECT_TRUE(store.others().empty());
}

}  // namespace
}  // namespace tolva::ui
