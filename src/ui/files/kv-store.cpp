/*
 * Keeps text keys and text values in one SQLite table. The constructor does several things before
 * any other call: it refuses anything but a regular file, opens or creates the file, creates the
 * table when the schema number is below the current one, and checks the pages. Each get, put,
 * remove and keys call then prepares its own Statement, binds its values and steps it. Statement
 * turns busy or locked results into StoreBusy and every other SQLite failure into Error.
 * transaction wraps several calls in one write lock that commits or rolls back as a unit.
 */
#include "ui/files/kv-store.h"

#include <sqlite3.h>

#include <filesystem>

#include "core/document/error.h"

namespace tolva::ui {

namespace {

// One prepared statement; every value reaches SQLite as a bound parameter.
class Statement {
 public:
  // A failed prepare throws from the constructor, so the destructor never runs for it. A query
  // naming a missing table fails here, which verify relies on.
  Statement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) fail();
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& bind(int n, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the string_view need not outlive the call.
    if (sqlite3_bind_text64(stmt_, n, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK) fail();
    return *this;
  }
  Statement& bind(int n, int64_t value) {
    if (sqlite3_bind_int64(stmt_, n, value) != SQLITE_OK) fail();
    return *this;
  }
  // True while a row is available.
  bool step() {
    // Busy and locked results get their own exception type so a caller can tell them apart. Any
    // result other than a row or done is a failure.
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) throw StoreBusy(std::string("autosave store: ") + sqlite3_errmsg(db_));
    if (rc != SQLITE_DONE) fail();
    return false;
  }
  std::string text(int column) const {
    // Reads the column as raw bytes with their length, so zero bytes inside the value are kept. A
    // NULL column gives an empty string.
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
    return bytes ? std::string(bytes, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
  }
  int64_t integer(int column) const { return sqlite3_column_int64(stmt_, column); }

 private:
  [[noreturn]] void fail() const { throw Error(std::string("autosave store: ") + sqlite3_errmsg(db_)); }

  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace

KvStore::KvStore(const std::string& path) {
  // A folder, pipe or device in its place would fail late or block the first read: refuse it here.
  std::error_code error;
  const auto kind = std::filesystem::status(path, error).type();
  // A path that does not exist yet is allowed, because SQLITE_OPEN_CREATE makes the file below.
  if (kind != std::filesystem::file_type::not_found && kind != std::filesystem::file_type::regular)
    throw Error(path + ": not a regular file");
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    // On failure SQLite may still return a handle that carries the message and must be closed. A
    // null handle means none could be allocated.
    const std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    throw Error(path + ": " + reason);
  }
  try {
    // Another window of the program may be writing at the same moment.
    sqlite3_busy_timeout(db_, 2000);
    if (sqlite3_db_readonly(db_, "main") == 1) throw Error(path + ": the file cannot be written");
    Statement version(db_, "PRAGMA user_version");
    version.step();
    const int64_t found = version.integer(0);
    // A fresh file has user_version 0, so it gets the table. A file at the current version skips
    // creation. A higher number means a layout this code does not know.
    if (found > SCHEMA_VERSION)
      throw Error(path + ": written by a newer version (schema " + std::to_string(found) + ")");
    if (found < SCHEMA_VERSION)
      transaction([this] {
        exec("CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)");
        exec("PRAGMA user_version = 1");
      });
    verify(path);
  } catch (...) {
    sqlite3_close(db_);
    throw;
  }
}

KvStore::~KvStore() { sqlite3_close(db_); }

void KvStore::verify(const std::string& path) {
  Statement check(db_, "PRAGMA quick_check");
  // quick_check gives the single row "ok" for a sound file. Any other text, or no row at all,
  // counts as damage.
  if (!check.step() || check.text(0) != "ok") throw Error(path + ": the file is damaged");
  // This fails at prepare when the kv table is missing, which turns a file without the table into
  // an Error.
  Statement table(db_, "SELECT count(*) FROM kv");
  table.step();
}

void KvStore::exec(const char* sql) {
  Statement statement(db_, sql);
  while (statement.step()) {
  }
}

std::optional<std::string> KvStore::get(std::string_view key) {
  Statement s(db_, "SELECT value FROM kv WHERE key = ?1");
  s.bind(1, key);
  if (!s.step()) return std::nullopt;
  return s.text(0);
}

void KvStore::put(std::string_view key, std::string_view value) {
  Statement s(db_, "INSERT INTO kv (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value");
  s.bind(1, key).bind(2, value);
  s.step();
}

void KvStore::remove(std::string_view key) {
  Statement s(db_, "DELETE FROM kv WHERE key = ?1");
  s.bind(1, key);
  s.step();
}

std::vector<std::string> KvStore::keys(std::string_view prefix) {
  // Compares the first prefix.size() bytes of each key with the prefix as blobs, so % or _ in the
  // prefix carry no pattern meaning. For example, "map/" (4 bytes) matches "map/1" but not "maps".
  // An empty prefix compares zero bytes and matches every key.
  Statement s(db_, "SELECT key FROM kv WHERE substr(CAST(key AS BLOB), 1, ?1) = CAST(?2 AS BLOB) ORDER BY key");
  s.bind(1, static_cast<int64_t>(prefix.size())).bind(2, prefix);
  std::vector<std::string> found;
  while (s.step()) found.push_back(s.text(0));
  return found;
}

void KvStore::transaction(const std::function<void()>& work) {
  // IMMEDIATE takes the write lock at once, so a busy store shows up here as StoreBusy rather than
  // partway through work. work must not call transaction again, because SQLite rejects a BEGIN
  // inside an open transaction.
  exec("BEGIN IMMEDIATE");
  try {
    work();
    exec("COMMIT");
  } catch (...) {
    // Run directly with its result ignored, so a failing rollback cannot replace the exception
    // being rethrown.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

}  // namespace tolva::ui
