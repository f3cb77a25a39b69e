// The autosave entries in the persistent store "tolva-map-builder": the last working state of the
// open project under the key `autosave`, and the last autosaves of other projects it replaced, so
// that starting a new project or opening another never silently loses autosaved work.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/files/kv-store.h"

namespace tolva::ui {

struct AutosaveEntry {
  std::string text;    // the project file text
  std::string mapId;   // the map that was current
  int64_t at = 0;      // wall-clock time in ms
  std::string name;    // the project's name, for the recovery list
  std::string rootId;  // the project's identity: its root map's id
};

// An autosave of another project, as the recovery list shows it.
struct AutosaveListing {
  std::string key;
  std::string name;
  int64_t at = 0;
};

class AutosaveStore {
 public:
  static constexpr char CURRENT_KEY[] = "autosave";
  static constexpr char OTHER_PREFIX[] = "other:";
  // How many autosaves of other projects are kept.
  static constexpr size_t KEPT_OTHERS = 5;

  // Opens or creates the store file; raises Error when it cannot.
  explicit AutosaveStore(const std::string& path) : kv_(path) {}

  // Writes the session's entry. An entry of another project that it replaces moves to the others;
  // of those, the newest KEPT_OTHERS stay.
  void put(const AutosaveEntry& entry);
  // Files the entry among the others under a key of its own, so that the same project coming back
  // (re-opened from its file) cannot overwrite it; it replaces the session's entry of that project.
  void keepAside(const AutosaveEntry& entry);
  // The session's entry; none when there is none. Raises Error when it cannot be read.
  std::optional<AutosaveEntry> current();
  // The autosaves of other projects, newest first.
  std::vector<AutosaveListing> others();
  std::optional<AutosaveEntry> other(const std::string& key);

 private:
  std::optional<AutosaveEntry> read(const std::string& key);

  KvStore kv_;
};

}  // namespace tolva::ui
