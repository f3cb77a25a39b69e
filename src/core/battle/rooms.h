// Rooms: movable rectangles of floor ringed by wall, with doors and windows cut into the ring. They
// stay objects on top of the painted layers until baked, so moving one never touches a painted pixel.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "core/battle/composite.h"
#include "core/document/doc.h"
#include "core/document/geometry.h"

namespace tolva {

inline constexpr std::array<std::string_view, 4> SIDES{"n", "e", "s", "w"};

struct RoomOptions {
  std::optional<int> floor{};  // material; none keeps the painted ground
  int wall = 1;
  double rot = 0;
  std::vector<Door> doors{};
};

Room makeRoom(double x, double y, double w, double h, const RoomOptions& options = {});

// Room axes (u along the width, v along the depth, from the centre) to map pixels and back.
Point roomToMap(const Room& r, double u, double v);
Point mapToRoom(const Room& r, double x, double y);

// The whole pixels the room and its wall ring can touch at any rotation (may reach off the map).
Rect roomBounds(const Map& map, const Room& r);

// The stamp-shaped record of door `d` (index k) of room `r`, as lighting, sight and exports see it.
Stamp roomDoorStamp(const Map& map, const Room& r, const Door& d, int k);

struct SidePoint {
  std::string_view side;
  double t;  // along the side, kept within 0.1..0.9 so a door never sits in a corner
  double dist;
};
SidePoint nearestSide(const Room& r, double x, double y);

// Writes the room's floor, wall ring and door gaps into the given W x H rasters.
void rasterRoom(const Map& map, const Room& r, Raster& terrain, Raster& walls);

// The map as it is: its layers with every room over them, cached on the map until its raster
// revision or any room changes. Without rooms it hands out the map's own layers, uncopied.
Composite effectiveLayers(const Map& map);

// Writes the room into the map's own layers, its doors and windows become door stamps, and the room
// object goes.
void bakeRoom(Map& map, const Room& r);

// Indices of the stamps that move with the room: all but tokens, strictly inside its floor.
std::vector<size_t> stampsInRoom(const Map& map, const Room& r);

}  // namespace tolva
