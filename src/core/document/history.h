// The project's one undo and redo stack. A map edit is recorded as the bytes of each raster layer
// inside the touched rectangle before and after, plus the map's vector data before and after;
// changes to the project's structure (adding or removing maps) bring their own undo and redo.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/document/doc.h"

namespace tolva {

// Everything of a map an undo restores besides its rasters: object lists, look, name and reference.
struct MapVectors {
  std::vector<Path> paths{};
  std::vector<Marker> markers{};
  std::vector<Label> labels{};
  std::vector<Stamp> stamps{};
  std::vector<Room> rooms{};
  Decor decor{};
  std::string style{};
  std::string name{};
  std::optional<Reference> reference{};
  bool operator==(const MapVectors&) const = default;
};

MapVectors vectorsOf(const Map& map);
// Assigns fresh copies of the lists onto the map, so earlier pointers into them are stale.
void assignVectors(Map& map, const MapVectors& vectors);
// The length of the snapshot as JSON text: what it costs the history.
int64_t vectorsBytes(const MapVectors& vectors);

// One raster layer's bytes inside an edit's rectangle, row-major.
struct RasterPatch {
  std::string key;  // terrain, hint, walls or biome
  Raster before{}, after{};
};

enum class EntryType { edit, structural };

struct HistoryEntry {
  EntryType type = EntryType::structural;
  std::string label{};
  // Edit entries.
  std::string mapId{};
  MaybeRect rect{};  // clipped to the map; none when only vectors changed
  std::vector<RasterPatch> patches{};
  std::optional<MapVectors> vecBefore{}, vecAfter{};  // both present when the vectors changed
  // Structural entries.
  std::function<void()> undo{}, redo{};
  // What the entry holds; push sets 1024 when absent.
  std::optional<int64_t> bytes{};
};

// A structural entry: `undo` and `redo` change the project themselves.
HistoryEntry structuralEntry(std::string label, std::function<void()> undo, std::function<void()> redo,
                             std::optional<int64_t> bytes = std::nullopt);

// The raster layers the history records: those the map has.
std::vector<std::string_view> recordedLayers(const Map& map);
// The layer of that name, or nullptr when the map has none.
Raster* layerOf(Map& map, std::string_view key);

class History {
 public:
  static constexpr size_t MAX_ENTRIES = 200;
  static constexpr int64_t MAX_BYTES = int64_t{256} * 1024 * 1024;

  // Called after every undo or redo: for an edit, the map's id, its rectangle when pixels were
  // restored, and whether vectors were; for a structural entry (none, none, true).
  using OnApply = std::function<void(const std::optional<std::string>& mapId, const MaybeRect& rect, bool vectors)>;

  explicit History(OnApply onApply = {}) : onApply_(std::move(onApply)) {}

  // Commits any pending edit ("Edit"), then starts recording `map`, which must stay in the project
  // until the edit is committed.
  void begin(Map& map);
  // Widens the pending edit's rectangle; ignored with nothing pending or no rectangle.
  void touch(const MaybeRect& rect);
  bool active() const { return pending_.map != nullptr; }
  // Closes the pending edit; true when an entry was pushed (something pending and changed).
  bool commit(std::string_view label = "Edit");
  // Pushes a finished or structural entry, empties the redo stack and drops the oldest entries
  // beyond the limits (the newest is always kept).
  void push(HistoryEntry entry);
  // Revert or re-apply the newest entry; the entry moved, or nullptr when there was none.
  const HistoryEntry* undo(Project& project);
  const HistoryEntry* redo(Project& project);
  // Empties both stacks and drops the pending edit without restoring anything.
  void clear();

  const std::deque<HistoryEntry>& undoStack() const { return undo_; }
  const std::deque<HistoryEntry>& redoStack() const { return redo_; }
  // Sum of `bytes` over the undo stack.
  int64_t bytes() const { return bytes_; }

 private:
  struct Pending {
    Map* map = nullptr;
    std::vector<std::string_view> keys;
    std::vector<Raster> copies;  // kept between edits so that begin reuses their storage
    MapVectors vectors;
    MaybeRect rect;
  };
  const HistoryEntry* step(Project& project, bool undo);

  OnApply onApply_;
  Pending pending_;
  std::deque<HistoryEntry> undo_, redo_;
  int64_t bytes_ = 0;
};

}  // namespace tolva
