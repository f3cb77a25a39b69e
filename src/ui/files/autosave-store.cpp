/*
 * Keeps autosave entries as JSON text in a key-value store. The session's entry sits under
 * CURRENT_KEY, and entries of other projects sit under keys that start with OTHER_PREFIX. put and
 * keepAside each run inside one store transaction and move or drop entries by comparing root ids.
 * Each then trims the others to the newest KEPT_OTHERS through others(), which parses every entry
 * without its project text.
 */
#include "ui/files/autosave-store.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/document/error.h"

namespace tolva::ui {

namespace {

using Json = nlohmann::ordered_json;

// ordered_json keeps insertion order, so the fields are written in this order; fromText reads them
// back by name.
std::string toText(const AutosaveEntry& e) {
  return Json{{"text", e.text}, {"mapId", e.mapId}, {"at", e.at}, {"name", e.name}, {"rootId", e.rootId}}.dump();
}

// Reads an entry; with `withText` off the (large) project text is skipped.
AutosaveEntry fromText(const std::string& value, bool withText) {
  // Returning false for the "text" key at depth 1 makes the parser discard that key and its value,
  // so listings and root-id comparisons never hold the large project text.
  const Json::parser_callback_t skipText = [withText](int depth, Json::parse_event_t event, Json& parsed) {
    return withText || !(depth == 1 && event == Json::parse_event_t::key && parsed == "text");
  };
  // With exceptions off (the third argument), malformed input yields a discarded value, which is
  // not an object, so it surfaces as this Error instead of a parse exception.
  const Json j = Json::parse(value, skipText, false);
  if (!j.is_object()) throw Error("autosave entry is not readable");
  AutosaveEntry e;
  if (withText) {
    if (!j.contains("text") || !j["text"].is_string()) throw Error("autosave entry holds no project");
    e.text = j["text"].get<std::string>();
  }
  e.mapId = j.value("mapId", "");
  e.at = j.value("at", int64_t{0});
  e.name = j.value("name", "");
  e.rootId = j.value("rootId", "");
  return e;
}

}  // namespace

std::optional<AutosaveEntry> AutosaveStore::read(const std::string& key) {
  const auto value = kv_.get(key);
  if (!value) return std::nullopt;
  return fromText(*value, true);
}

std::optional<AutosaveEntry> AutosaveStore::current() { return read(CURRENT_KEY); }

std::optional<AutosaveEntry> AutosaveStore::other(const std::string& key) {
  if (!key.starts_with(OTHER_PREFIX)) return std::nullopt;
  return read(key);
}

void AutosaveStore::put(const AutosaveEntry& entry) {
  kv_.transaction([&] {
    // When the session's slot holds a different project, its stored text is copied verbatim under
    // OTHER_PREFIX plus its root id before being overwritten; an entry of the same project is
    // simply replaced.
    if (const auto stored = kv_.get(CURRENT_KEY)) {
      AutosaveEntry previous;
      bool readable = true;
      try {
        previous = fromText(*stored, false);
      } catch (const std::exception&) {
        readable = false;  // an unreadable entry is not worth keeping
      }
      if (readable && previous.rootId != entry.rootId) kv_.put(OTHER_PREFIX + previous.rootId, *stored);
    }
    // The project being saved is the session's again, not another one.
    kv_.remove(OTHER_PREFIX + entry.rootId);
    kv_.put(CURRENT_KEY, toText(entry));
    const std::vector<AutosaveListing> kept = others();
    // others() is sorted newest first, so removing from index KEPT_OTHERS onward drops the oldest;
    // e.g. 7 others leave 5.
    for (size_t n = KEPT_OTHERS; n < kept.size(); ++n) kv_.remove(kept[n].key);
  });
}

void AutosaveStore::keepAside(const AutosaveEntry& entry) {
  kv_.transaction([&] {
    // The timestamp makes the key "other:<rootId>@<at>", distinct from the "other:<rootId>" key
    // that put() removes, so a later put of this project leaves it alone.
    kv_.put(OTHER_PREFIX + entry.rootId + "@" + std::to_string(entry.at), toText(entry));
    if (const auto stored = kv_.get(CURRENT_KEY)) {
      try {
        // Only a session entry of this same project is dropped; another project's entry stays
        // current.
        if (fromText(*stored, false).rootId == entry.rootId) kv_.remove(CURRENT_KEY);
      } catch (const std::exception&) {
        kv_.remove(CURRENT_KEY);  // unreadable: nothing to keep
      }
    }
    const std::vector<AutosaveListing> kept = others();
    for (size_t n = KEPT_OTHERS; n < kept.size(); ++n) kv_.remove(kept[n].key);
  });
}

std::vector<AutosaveListing> AutosaveStore::others() {
  std::vector<AutosaveListing> list;
  for (const std::string& key : kv_.keys(OTHER_PREFIX)) {
    try {
      const AutosaveEntry e = fromText(kv_.get(key).value_or(""), false);
      list.push_back({key, e.name, e.at});
    } catch (const std::exception&) {
      // sizeof on the char array counts the terminating null, so minus one is the prefix length
      // and the name shown is the key after the prefix; at 0 sorts it last, so it is trimmed
      // first.
      list.push_back({key, key.substr(sizeof OTHER_PREFIX - 1), 0});  // unreadable: oldest, first to go
    }
  }
  // stable_sort keeps the store's key order among entries with equal times.
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.at > b.at; });
  return list;
}

}  // namespace tolva::ui
