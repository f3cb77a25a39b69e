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
  std::string type;           // label, marker, stamp or path
  std::string id;             // the record's id
  std::optional<int> vertex;  // paths: the vertex hit, none when a segment was hit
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

// Whether the selection's record still exists on the map.
bool selectionExists(const Map& map, const Selection& sel);
// Removes the selection's record (or a path's selected vertex when the path keeps at least two).
void deleteSelected(Map& map, const Selection& sel);
// Moves the selection's record (or a path's selected vertex) by (dx, dy).
void moveSelected(Map& map, const Selection& sel, double dx, double dy);

// A stamp's size for hit-testing and outlines: footprints their larger side, others their drawn size.
double stampExtent(const Map& map, const Stamp& stamp);
// The outline of the selection, in map pixels at zoom z.
void drawSelectionOutline(art::Canvas2D& ctx, const Map& map, const Selection& sel, double z);

}  // namespace tolva::ui
