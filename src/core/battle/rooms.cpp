/*
 * Models rooms as rotated rectangles with their own axes (u, v from the centre) and turns them
 * into raster pixels and door stamps. rasterRoom fills a room's floor and wall ring, leaving gaps
 * where its doors sit. effectiveLayers draws every room over copies of the map's layers and caches
 * the result on the map, keyed by the raster revision and the rooms' JSON; a map without rooms is
 * served its own layers. bakeRoom writes a room into the map's layers for good and removes the
 * room object.
 */
#include "core/battle/rooms.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/document/project-file.h"

namespace tolva {

namespace {

double wallOf(const Map& map) { return wallThickness(map.gridPx); }

// A door's centre in room axes.
Point doorCentre(const Room& r, const Door& d) {
  // North and south doors sit on the top or bottom edge, with t running 0..1 across the width; t =
  // 0.25 on a 200-wide room gives u = -50, and v = -h/2 for "n".
  if (d.side == "n" || d.side == "s") return {(d.t - 0.5) * r.w, (d.side == "n" ? -0.5 : 0.5) * r.h};
  return {(d.side == "w" ? -0.5 : 0.5) * r.w, (d.t - 0.5) * r.h};
}

// A point is in a gap when it lies within half a square of the door centre along the side and
// within the wall thickness across it; centres must be indexed like r.doors.
bool inDoorGap(const Room& r, const std::vector<Point>& centres, double u, double v, double g, double t) {
  for (size_t k = 0; k < r.doors.size(); ++k) {
    const Point c = centres[k];
    const bool across = r.doors[k].side == "n" || r.doors[k].side == "s";
    const double along = across ? std::abs(u - c.x) : std::abs(v - c.y);
    const double through = across ? std::abs(v - c.y) : std::abs(u - c.x);
    if (along < g / 2 && through <= t) return true;
  }
  return false;
}

// The cached overlay: key records the map state it was built from, terrain and walls are full
// copies with every room rastered in, and roomDoors holds each room door's stamp record.
struct RoomComposite {
  std::string key;
  Raster terrain, walls;
  std::vector<Stamp> roomDoors;
};

std::vector<Stamp> stampDoors(const Map& map) {
  std::vector<Stamp> doors;
  for (const Stamp& s : map.stamps)
    if (s.kind == "door" || s.kind == "window") doors.push_back(s);
  return doors;
}

// Changes whenever the raster revision or any serialized room field changes; a missing revision
// counts as 0.
std::string compositeKey(const Map& map) {
  Json rooms = Json::array();
  for (const Room& r : map.rooms) rooms.push_back(toJson(r));
  return std::to_string(map.rev.value_or(0)) + "|" + rooms.dump();
}

// Rooms are rastered in list order, so where two overlap the later room's wall values win, and so
// does its floor when it sets one.
std::shared_ptr<const RoomComposite> buildComposite(const Map& map, std::string key) {
  auto c = std::make_shared<RoomComposite>();
  c->key = std::move(key);
  c->terrain = map.terrain;
  // A map without a wall layer gets an all-zero one the size of terrain, so rooms have somewhere
  // to write walls.
  c->walls = map.walls ? *map.walls : Raster(map.terrain.size(), 0);
  for (const Room& r : map.rooms) {
    rasterRoom(map, r, c->terrain, c->walls);
    for (size_t k = 0; k < r.doors.size(); ++k)
      c->roomDoors.push_back(roomDoorStamp(map, r, r.doors[k], static_cast<int>(k)));
  }
  return c;
}

}  // namespace

Room makeRoom(double x, double y, double w, double h, const RoomOptions& o) {
  Room r;
  r.id = uid("room");
  r.x = x;
  r.y = y;
  r.w = w;
  r.h = h;
  r.rot = o.rot;
  r.floor = o.floor;
  r.wall = o.wall;
  r.doors = o.doors;
  return r;
}

// Rotates (u, v) by r.rot radians, then moves it to the room centre; with rot = pi/2, u = 10 and v
// = 0 map to (r.x, r.y + 10). mapToRoom is the inverse.
Point roomToMap(const Room& r, double u, double v) {
  const double c = std::cos(r.rot), s = std::sin(r.rot);
  return {r.x + u * c - v * s, r.y + u * s + v * c};
}

Point mapToRoom(const Room& r, double x, double y) {
  const double c = std::cos(r.rot), s = std::sin(r.rot), dx = x - r.x, dy = y - r.y;
  return {dx * c + dy * s, -dx * s + dy * c};
}

Rect roomBounds(const Map& map, const Room& r) {
  // The half-diagonal covers any rotation, and the wall thickness plus 2 px covers the ring; a 300
  // x 400 room pads by 250 + t + 2.
  const double pad = std::sqrt(r.w * r.w + r.h * r.h) / 2 + wallOf(map) + 2;
  return {std::floor(r.x - pad), std::floor(r.y - pad), std::ceil(r.x + pad), std::ceil(r.y + pad)};
}

Stamp roomDoorStamp(const Map&, const Room& r, const Door& d, int k) {
  const Point c = doorCentre(r, d);
  const Point p = roomToMap(r, c.x, c.y);
  Stamp s;
  // The id comes from the room id and the door index, so it stays the same across rebuilds as long
  // as the door order does.
  s.id = r.id + ":d" + std::to_string(k);
  s.kind = d.window ? "window" : "door";
  s.x = p.x;
  s.y = p.y;
  // Doors on the east and west sides turn a further quarter turn, so the stamp lies along its
  // side.
  s.rot = r.rot + (d.side == "e" || d.side == "w" ? std::numbers::pi / 2 : 0);
  s.scale = 1;
  s.open = d.open;
  s.roomId = r.id;
  s.doorIndex = k;
  return s;
}

SidePoint nearestSide(const Room& r, double x, double y) {
  const Point p = mapToRoom(r, x, y);
  const double u = p.x, v = p.y;
  // t is the fraction along each side, and dist is the distance to that side's infinite line; ties
  // keep the earlier entry in n, s, w, e order.
  const std::array<SidePoint, 4> candidates{{
      {"n", u / r.w + 0.5, std::abs(v + r.h / 2)},
      {"s", u / r.w + 0.5, std::abs(v - r.h / 2)},
      {"w", v / r.h + 0.5, std::abs(u + r.w / 2)},
      {"e", v / r.h + 0.5, std::abs(u - r.w / 2)},
  }};
  SidePoint best = candidates[0];
  for (const SidePoint& c : candidates)
    if (c.dist < best.dist) best = c;
  best.t = std::clamp(best.t, 0.1, 0.9);
  return best;
}

void rasterRoom(const Map& map, const Room& r, Raster& terrain, Raster& walls) {
  const double t = wallOf(map), g = map.gridPx;
  // The ring is t thick and centred on the room edge; with w = 280 and t = 14, pixels with |u| up
  // to 147 belong to the room and those under 133 are plain floor.
  const double outU = r.w / 2 + t / 2, outV = r.h / 2 + t / 2, inU = r.w / 2 - t / 2, inV = r.h / 2 - t / 2;
  std::vector<Point> centres;
  for (const Door& d : r.doors) centres.push_back(doorCentre(r, d));
  const Rect b = roomBounds(map, r);
  // Clips the bounds to the map, since roomBounds may reach off it.
  const int x0 = std::max(0, static_cast<int>(b.x0)), x1 = std::min(map.W - 1, static_cast<int>(b.x1));
  const int y0 = std::max(0, static_cast<int>(b.y0)), y1 = std::min(map.H - 1, static_cast<int>(b.y1));
  const uint8_t wall = static_cast<uint8_t>(r.wall);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      // Tests each pixel at its centre.
      const Point p = mapToRoom(r, x + 0.5, y + 0.5);
      const double u = p.x, v = p.y;
      if (std::abs(u) > outU || std::abs(v) > outV) continue;
      const size_t i = static_cast<size_t>(y) * map.W + x;
      // The floor covers the ring pixels too, so a door gap shows the room's floor.
      if (r.floor) terrain[i] = static_cast<uint8_t>(*r.floor);
      // Interior pixels clear any painted wall beneath the room.
      if (std::abs(u) < inU && std::abs(v) < inV)
        walls[i] = 0;
      else
        walls[i] = inDoorGap(r, centres, u, v, g, t) ? 0 : wall;
    }
}

Composite effectiveLayers(const Map& map) {
  Composite out;
  out.doors = stampDoors(map);
  if (map.rooms.empty()) {
    // Non-owning: the map outlives every use of its own layers' composite.
    out.terrain = std::shared_ptr<const Raster>(std::shared_ptr<const Raster>(), &map.terrain);
    if (map.walls) {
      out.walls = std::shared_ptr<const Raster>(std::shared_ptr<const Raster>(), &*map.walls);
    } else {
      out.walls = std::make_shared<const Raster>(map.terrain.size(), 0);
    }
    return out;
  }
  std::string key = compositeKey(map);
  auto cached = std::static_pointer_cast<const RoomComposite>(map.cache.rooms);
  // Rebuilds only when nothing is cached or the cached key is stale.
  if (!cached || cached->key != key) {
    cached = buildComposite(map, std::move(key));
    map.cache.rooms = cached;
  }
  // Aliasing pointers share ownership of the whole composite, so the rasters stay valid even after
  // the cache is replaced.
  out.terrain = std::shared_ptr<const Raster>(cached, &cached->terrain);
  out.walls = std::shared_ptr<const Raster>(cached, &cached->walls);
  // Room doors follow the painted door stamps.
  out.doors.insert(out.doors.end(), cached->roomDoors.begin(), cached->roomDoors.end());
  return out;
}

void bakeRoom(Map& map, const Room& room) {
  const Room r = room;  // `room` may live in the list it is removed from
  if (!map.walls) map.walls.emplace(map.terrain.size(), 0);
  rasterRoom(map, r, map.terrain, *map.walls);
  for (size_t k = 0; k < r.doors.size(); ++k) {
    // Each baked door becomes a plain "door" stamp with a fresh id and without its room link, even
    // when it was a window.
    const Stamp d = roomDoorStamp(map, r, r.doors[k], static_cast<int>(k));
    Stamp s;
    s.id = uid("st");
    s.kind = "door";
    s.x = d.x;
    s.y = d.y;
    s.rot = d.rot;
    s.scale = 1;
    s.open = d.open;
    map.stamps.push_back(s);
  }
  // Removes every room that shares this id.
  std::erase_if(map.rooms, [&](const Room& x) { return x.id == r.id; });
}

std::vector<size_t> stampsInRoom(const Map& map, const Room& r) {
  std::vector<size_t> inside;
  for (size_t i = 0; i < map.stamps.size(); ++i) {
    const Stamp& s = map.stamps[i];
    if (s.kind == "token") continue;
    const Point p = mapToRoom(r, s.x, s.y);
    // Strict bounds leave out stamps that sit exactly on the floor edge or in the wall ring.
    if (std::abs(p.x) < r.w / 2 && std::abs(p.y) < r.h / 2) inside.push_back(i);
  }
  return inside;
}

}  // namespace tolva
