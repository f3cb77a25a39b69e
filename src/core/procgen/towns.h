// Settlements on overland maps: a town layout becomes street and wall paths and building, field
// and plaza footprints, all tagged with one town id so the town can be removed as a unit. Also the
// way back: collecting a map's town objects into layout form for a battle map dived into them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/document/doc.h"
#include "core/procgen/town-layout.h"

namespace tolva {

// House width in map pixels, at the scale of the renderer's symbols for the map's level.
double townUnit(const Map& map);

// Up to six directions in which roads and streets leave the point (cx, cy) of a town of radius R.
std::vector<double> roadDirections(const Map& map, double cx, double cy, double R);

// Off the map, sea, lakes and mountains.
Blocked overlandBlocked(const Map& map);

struct BuildTownOptions {
  std::string size = "village";
  std::optional<int64_t> seed{};  // default: an unseeded one
  std::string walls = "auto";
  bool fields = true;
};

struct BuiltTown {
  std::string town;  // the id its objects carry
  Rect rect;         // bounds everything the town may have changed
  TownLayout layout;
};

// Grows a settlement at (x, y) whose main streets continue the roads already running there.
BuiltTown buildTown(Map& map, double x, double y, const BuildTownOptions& options = {});

// Adds a layout's objects under a new town id and clears the forest beneath it.
BuiltTown applyTownOverland(Map& map, TownLayout layout);

// Deletes the paths and stamps of that town and unlinks its markers; cleared forest stays cleared.
void removeTown(Map& map, const std::string& town);

// The town of the tagged stamp or path point nearest to (x, y); nothing when the map has none.
std::optional<std::string> nearestTown(const Map& map, double x, double y);

// A settlement at every city marker that has none and does not stand on blocked ground; the
// rectangle they changed, or nothing when none was built.
MaybeRect generateTownsForMarkers(Map& map, double seed = 1);

// Whether the map has a city marker without a settlement.
bool hasCityWithoutTown(const Map& map);

using PointMap = std::function<Point(const Point&)>;
using PointTest = std::function<bool(const Point&)>;

// The town objects (of every town) reaching into an area, mapped by `xf` into another map's pixels
// where `sc` of its pixels make one of this map's.
TownLayout townObjects(const Map& map, const PointTest& inside, const PointMap& xf, double sc);

}  // namespace tolva
