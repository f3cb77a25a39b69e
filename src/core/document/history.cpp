/*
 * Records map edits and structural changes on two stacks of entries and replays them. An edit runs
 * begin, any number of touch calls, then commit. begin snapshots every recorded raster layer and
 * the map's vector data, and touch grows the dirty rectangle. commit keeps only the cropped before
 * and after bytes of layers that differ inside that rectangle, plus both vector snapshots when
 * they differ. Undo and redo first commit any pending edit, move the newest entry to the other
 * stack, then paste bytes or run the structural closure and report through onApply_.
 */
#include "core/document/history.h"

#include <algorithm>
#include <cstring>

#include "core/document/project-file.h"
#include "core/raster/raster.h"

namespace tolva {

namespace {

// Cost push charges for an entry that arrives without a byte count, such as a structural entry
// built without one.
constexpr int64_t STRUCTURAL_BYTES = 1024;

struct Box {
  int x0, y0, w, h;
};

// Truncates towards zero, so the rectangle must already be clipped to whole map pixels; {2, 3, 10,
// 7} becomes x0 2, y0 3, w 8, h 4.
Box boxOf(const Rect& r) {
  return {static_cast<int>(r.x0), static_cast<int>(r.y0), static_cast<int>(r.x1 - r.x0), static_cast<int>(r.y1 - r.y0)};
}

// Copies the box row by row out of a layer W pixels wide into a tight w×h buffer; with W 100 and
// the box at (2, 3), row 0 starts at byte 3·100 + 2 = 302.
Raster crop(const Raster& layer, int W, const Box& b) {
  Raster out(static_cast<size_t>(b.w) * b.h);
  for (int y = 0; y < b.h; ++y)
    std::memcpy(out.data() + static_cast<size_t>(y) * b.w, layer.data() + static_cast<size_t>(b.y0 + y) * W + b.x0,
                static_cast<size_t>(b.w));
  return out;
}

// Both rasters share width W; true when no byte inside the box differs, so a layer repainted with
// identical values records no patch.
bool sameInside(const Raster& a, const Raster& b, int W, const Box& box) {
  for (int y = 0; y < box.h; ++y) {
    const size_t at = static_cast<size_t>(box.y0 + y) * W + box.x0;
    if (std::memcmp(a.data() + at, b.data() + at, static_cast<size_t>(box.w)) != 0) return false;
  }
  return true;
}

void paste(Raster& layer, int W, const Box& b, const Raster& bytes) {
  for (int y = 0; y < b.h; ++y)
    std::memcpy(layer.data() + static_cast<size_t>(b.y0 + y) * W + b.x0, bytes.data() + static_cast<size_t>(y) * b.w,
                static_cast<size_t>(b.w));
}

// A patch fits only the map it was taken from; a map replaced under the same id at another size
// must not be written past its end.
bool fits(const Map& map, const Raster& layer, const Box& b, const RasterPatch& patch) {
  // The box is checked against the map's sides, the layer against W×H and both patch buffers
  // against w×h, so every row paste copies stays inside the layer and the patch.
  return b.x0 >= 0 && b.y0 >= 0 && b.x0 + b.w <= map.W && b.y0 + b.h <= map.H &&
         layer.size() == static_cast<size_t>(map.W) * map.H && patch.before.size() == static_cast<size_t>(b.w) * b.h &&
         patch.after.size() == patch.before.size();
}

}  // namespace

MapVectors vectorsOf(const Map& map) {
  return {map.paths, map.markers, map.labels, map.stamps, map.rooms, map.decor, map.style, map.name, map.reference};
}

void assignVectors(Map& map, const MapVectors& v) {
  map.paths = v.paths;
  map.markers = v.markers;
  map.labels = v.labels;
  map.stamps = v.stamps;
  map.rooms = v.rooms;
  map.decor = v.decor;
  map.style = v.style;
  map.name = v.name;
  map.reference = v.reference;
}

// Measures by serialising the snapshot and taking the text's length, so the cost grows with the
// object lists.
int64_t vectorsBytes(const MapVectors& v) {
  Json j = Json::object();
  j["paths"] = toJson(v.paths);
  j["markers"] = toJson(v.markers);
  j["labels"] = toJson(v.labels);
  j["stamps"] = toJson(v.stamps);
  j["rooms"] = toJson(v.rooms);
  j["decor"] = toJson(v.decor);
  j["style"] = v.style;
  j["name"] = v.name;
  j["reference"] = v.reference ? toJson(*v.reference) : Json(nullptr);
  return static_cast<int64_t>(j.dump().size());
}

HistoryEntry structuralEntry(std::string label, std::function<void()> undo, std::function<void()> redo,
                             std::optional<int64_t> bytes) {
  HistoryEntry e;
  e.type = EntryType::structural;
  e.label = std::move(label);
  e.undo = std::move(undo);
  e.redo = std::move(redo);
  e.bytes = bytes;
  return e;
}

// begin indexes its copies in this order, and layerOf finds each of these keys on the same map.
std::vector<std::string_view> recordedLayers(const Map& map) {
  std::vector<std::string_view> keys{"terrain", "hint"};
  if (map.walls) keys.push_back("walls");
  if (map.biome) keys.push_back("biome");
  return keys;
}

Raster* layerOf(Map& map, std::string_view key) {
  if (key == "terrain") return &map.terrain;
  if (key == "hint") return &map.hint;
  if (key == "walls") return map.walls ? &*map.walls : nullptr;
  if (key == "biome") return map.biome ? &*map.biome : nullptr;
  return nullptr;
}

// Layers are copied whole because the touched rectangle is not yet known. The dereference relies
// on recordedLayers naming only layers the map has.
void History::begin(Map& map) {
  if (active()) commit();
  pending_.map = &map;
  pending_.keys = recordedLayers(map);
  pending_.copies.resize(pending_.keys.size());
  for (size_t k = 0; k < pending_.keys.size(); ++k) {
    const Raster& live = *layerOf(map, pending_.keys[k]);
    pending_.copies[k].assign(live.begin(), live.end());
  }
  pending_.vectors = vectorsOf(map);
  pending_.rect.reset();
}

void History::touch(const MaybeRect& rect) {
  if (!active() || !rect) return;
  pending_.rect = unionRect(pending_.rect, rect);
}

// Clearing pending_.map first leaves nothing active on every return path, including when nothing
// is pushed.
bool History::commit(std::string_view label) {
  if (!active()) return false;
  Map& map = *pending_.map;
  pending_.map = nullptr;

  HistoryEntry e;
  e.type = EntryType::edit;
  e.label = std::string(label);
  e.mapId = map.id;
  e.rect = clipRect(pending_.rect, map.W, map.H);
  if (e.rect) {
    const Box box = boxOf(*e.rect);
    for (size_t k = 0; k < pending_.keys.size(); ++k) {
      const Raster& live = *layerOf(map, pending_.keys[k]);
      const Raster& before = pending_.copies[k];
      // A layer whose size changed since begin gets no patch, as does one unchanged inside the
      // box.
      if (live.size() != before.size() || sameInside(before, live, map.W, box)) continue;
      e.patches.push_back({std::string(pending_.keys[k]), crop(before, map.W, box), crop(live, map.W, box)});
    }
  }
  MapVectors after = vectorsOf(map);
  const bool vectorsChanged = after != pending_.vectors;
  if (e.patches.empty() && !vectorsChanged) return false;

  int64_t bytes = 0;
  // Each patch counts its before and after buffers: a 10×10 rectangle changing terrain and hint
  // costs 2·100·2 = 400 bytes.
  for (const RasterPatch& p : e.patches) bytes += 2 * static_cast<int64_t>(p.before.size());
  if (vectorsChanged) {
    bytes += vectorsBytes(pending_.vectors) + vectorsBytes(after);
    e.vecBefore = std::move(pending_.vectors);
    e.vecAfter = std::move(after);
  }
  e.bytes = bytes;
  push(std::move(e));
  return true;
}

void History::push(HistoryEntry entry) {
  if (!entry.bytes) entry.bytes = STRUCTURAL_BYTES;
  bytes_ += *entry.bytes;
  undo_.push_back(std::move(entry));
  redo_.clear();
  // Drops the oldest entries while either limit is exceeded, but never the last one, so a single
  // entry larger than MAX_BYTES is still kept.
  while ((bytes_ > MAX_BYTES || undo_.size() > MAX_ENTRIES) && undo_.size() > 1) {
    bytes_ -= *undo_.front().bytes;
    undo_.pop_front();
  }
}

const HistoryEntry* History::undo(Project& project) { return step(project, true); }

const HistoryEntry* History::redo(Project& project) { return step(project, false); }

// The entry is moved before it is applied. bytes_ follows only the undo stack, so it is reduced
// when undoing and increased when redoing. The pointer returned is to the entry now on the other
// stack.
const HistoryEntry* History::step(Project& project, bool undoing) {
  if (active()) commit();
  std::deque<HistoryEntry>& from = undoing ? undo_ : redo_;
  std::deque<HistoryEntry>& to = undoing ? redo_ : undo_;
  if (from.empty()) return nullptr;
  to.push_back(std::move(from.back()));
  from.pop_back();
  const int64_t moved = *to.back().bytes;
  bytes_ += undoing ? -moved : moved;
  const HistoryEntry& e = to.back();

  if (e.type != EntryType::edit) {
    if (undoing ? e.undo : e.redo) (undoing ? e.undo : e.redo)();
    if (onApply_) onApply_(std::nullopt, std::nullopt, true);
    return &e;
  }
  Map* map = project.find(e.mapId);
  if (!map) return &e;  // inert until the map's deletion is itself undone
  bool pasted = false;
  if (e.rect) {
    const Box box = boxOf(*e.rect);
    for (const RasterPatch& p : e.patches) {
      Raster* layer = layerOf(*map, p.key);
      // A patch for a layer the map no longer has, or one that no longer fits, is skipped while
      // the others still paste.
      if (!layer || !fits(*map, *layer, box, p)) continue;
      paste(*layer, map->W, box, undoing ? p.before : p.after);
      pasted = true;
    }
  }
  const std::optional<MapVectors>& vectors = undoing ? e.vecBefore : e.vecAfter;
  if (vectors) assignVectors(*map, *vectors);
  if (onApply_) onApply_(map->id, pasted ? e.rect : std::nullopt, vectors.has_value());
  return &e;
}

// Nothing is restored: the map keeps whatever the pending edit changed.
void History::clear() {
  undo_.clear();
  redo_.clear();
  bytes_ = 0;
  pending_ = Pending{};
}

}  // namespace tolva
