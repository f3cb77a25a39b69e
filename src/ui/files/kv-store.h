// A persistent key-value store: one SQLite file holding the table `kv` (text keys, text values).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/document/error.h"

struct sqlite3;

namespace tolva::ui {

// Another window of the program held the store longer than the wait: the store itself is sound and
// the next try may succeed.
struct StoreBusy : Error {
  using Error::Error;
};

class KvStore {
 public:
  static constexpr int SCHEMA_VERSION = 1;

  // Opens the store at `path`, creating the file and the table the first time. Raises Error with
  // the reason when the file cannot be opened, read and written, is damaged, lacks its table or was
  // written by a newer schema.
  explicit KvStore(const std::string& path);
  ~KvStore();
  KvStore(const KvStore&) = delete;
  KvStore& operator=(const KvStore&) = delete;

  std::optional<std::string> get(std::string_view key);
  void put(std::string_view key, std::string_view value);
  void remove(std::string_view key);
  // Every key that starts with `prefix`, in key order.
  std::vector<std::string> keys(std::string_view prefix);
  // Runs `work` in one transaction: all its writes land, or none when it throws.
  void transaction(const std::function<void()>& work);

 private:
  void exec(const char* sql);
  // Raises Error when the file's pages or its table cannot be read.
  void verify(const std::string& path);

  sqlite3* db_ = nullptr;
};

}  // namespace tolva::ui
