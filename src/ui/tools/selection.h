// The selected object and how objects are found under a point: hit-testing labels, markers,
// stamps and paths (on planets also one map width to either side), and the selection outline.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/document/doc.h"

namespace tolva::art {
class Canvas2D;
}

namespace tolva::ui {

// The selection refers to its record by id, so a list replaced by an undo leaves it harmlessly stale.
struct Selection {
  std::string type;           // label, marker, stamp, path, room or roomdoor
  std::string id;             // the record's id; a room door's room
  std::optional<int> vertex;  // paths: the vertex hit, none when a segment was hit
  std::optional<int> index{};  // room doors: the door's index in its room
  bool operator==(const Selection&) const = default;
};

// The object under map point p at zoom z (screen pixels per map pixel), or none.
std::optional<Selection> hitTest(const Map& map, Point p, double z);

// The record of that id in a list, or nullptr.
template <class Record>
Record* findById(std::vector<Record>& records, const std::string& id) {
  for (Record& r : records)
    if (r.id == id) return &r;
  return nullptr;
}
template <class Record>
const Record* findById(const std::vector<Record>& records, const std::string& id) {
  return findById(const_cast<std::vector<Record>&>(records), id);
}

// A corner handle of the selected room under a point: cu and cv are -1 or 1 in the room's axes.
struct RoomHandle {
  std::string room;
  int cu, cv;
};
std::optional<RoomHandle> roomHandleAt(const Map& map, const Selection& sel, Point p, double z);

// Whether the selection's record still exists on the map.
bool selectionExists(const Map& map, const Selection& sel);
// Removes the selection's record (or a path's selected vertex when the path keeps at least two; a
// room door from its room).
void deleteSelected(Map& map, const Selection& sel);
// Moves the selection's record (or a path's selected vertex) by (dx, dy).
void moveSelected(Map& map, const Selection& sel, double dx, double dy);

// A stamp's size for hit-testing and outlines: footprints their larger side, others their drawn size.
double stampExtent(const Map& map, const Stamp& stamp);
// The outline of the selection, in map pixels at zoom z.
void drawSelectionOutline(art::Canvas2D& ctx, const Map& map, const Selection& sel, double z);

}  // namespace tolva::ui
