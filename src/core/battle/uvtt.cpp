/*
 * Turns a battle map and its composite layers into a Universal VTT JSON document. blockerMask
 * derives a 0/1 mask from the walls, cuts a gap at each door and can seal closed doors again.
 * wallsOf traces that mask into closed loops, portalsOf lists the doors and windows, and lightsOf
 * lists the lights, all converted from pixels to grid squares. buildUvtt checks the map first,
 * then assembles the sections the options ask for.
 */
#include "core/battle/uvtt.h"

#include <algorithm>
#include <cmath>

#include "core/battle/lights.h"
#include "core/battle/wall-trace.h"
#include "core/document/error.h"
#include "core/raster/raster.h"

namespace tolva {

Raster blockerMask(const Map& map, const Composite& composite, bool closedDoorsBlock) {
  const int W = map.W, H = map.H;
  const Raster& walls = *composite.walls;
  Raster mask(walls.size());
  // Any wall type becomes 1, since traceWalls only counts pixels that are exactly 1.
  std::transform(walls.begin(), walls.end(), mask.begin(), [](uint8_t w) -> uint8_t { return w != 0; });
  const double t = wallThickness(map.gridPx);
  // Every door and window leaves a gap, so that the traced walls stop where a door fills them...
  for (const Stamp& d : composite.doors) {
    const auto [a, b] = doorSegment(map, d);
    // Clears a band 1.2 wall thicknesses wide along each door segment, slightly wider than the
    // wall, so no wall pixels survive inside the doorway.
    stampSegment(mask.data(), W, H, a.x, a.y, b.x, b.y, 1.2 * t, 0);
  }
  if (!closedDoorsBlock) return mask;
  // ...and a closed door blocks the gap again, reaching into the wall stubs on either side.
  for (const Stamp& d : composite.doors) {
    if (d.open || d.kind == "window") continue;
    const auto [a, b] = doorSegment(map, d);
    // The seal reaches 1.4 t past each end along the door's rotation, 14 px when t = 10, and is
    // narrower than the gap (0.6 t), so it overlaps the wall stubs.
    const double ux = std::cos(d.rot) * 1.4 * t, uy = std::sin(d.rot) * 1.4 * t;
    stampSegment(mask.data(), W, H, a.x - ux, a.y - uy, b.x + ux, b.y + uy, 0.6 * t, 1);
  }
  return mask;
}

namespace {

// Rounds at the given precision: rounded(1.23456, 1e4) is 1.2346.
double rounded(double v, double scale) { return roundHalfUp(v * scale) / scale; }

// A map point in grid squares, rounded to 4 decimals.
Json square(const Point& p, double g) { return Json{{"x", rounded(p.x / g, 1e4)}, {"y", rounded(p.y / g, 1e4)}}; }

// Edges count as on the map.
bool onMap(const Map& map, double x, double y) { return x >= 0 && x <= map.W && y >= 0 && y <= map.H; }

Json wallsOf(const Map& map, const Composite& composite) {
  Json walls = Json::array();
  const Raster mask = blockerMask(map, composite, false);  // doors open: the portals close them
  for (const Outline& o : traceWalls(mask.data(), map.W, map.H)) {
    Json loop = Json::array();
    for (const Point& p : o) loop.push_back(square(p, map.gridPx));
    // Repeats the first point to close the loop, since an Outline leaves it out.
    loop.push_back(square(o.front(), map.gridPx));
    walls.push_back(std::move(loop));
  }
  return walls;
}

Json portalsOf(const Map& map, const Composite& composite) {
  Json portals = Json::array();
  for (const Stamp& d : composite.doors) {
    // Doors whose centre lies off the map are left out.
    if (!onMap(map, d.x, d.y)) continue;
    const auto [a, b] = doorSegment(map, d);
    const bool window = d.kind == "window";
    portals.push_back(Json{{"position", square({d.x, d.y}, map.gridPx)},
                           {"bounds", Json::array({square(a, map.gridPx), square(b, map.gridPx)})},
                           {"rotation", d.rot},
                           {"closed", !window && !d.open},
                           {"freestanding", false}});
  }
  return portals;
}

Json lightsOf(const Map& map) {
  Json lights = Json::array();
  for (const Light& l : lightSources(map)) {
    if (!onMap(map, l.x, l.y)) continue;
    lights.push_back(Json{{"position", square({l.x, l.y}, map.gridPx)},
                          {"range", rounded(l.r / map.gridPx, 1e3)},
                          {"intensity", 1},
                          {"color", l.color},
                          {"shadows", true}});
  }
  return lights;
}

}  // namespace

Json buildUvtt(const Map& map, const Composite& composite, const std::string& imageBase64, const UvttOptions& o) {
  // Both checks run before anything is built, so no partial document comes out.
  if (!isBattle(map)) throw Error("\"" + map.name + "\" is not a battle map: only battle maps export to a virtual tabletop.");
  if (!(map.gridPx > 0)) throw Error("\"" + map.name + "\" has no grid size, so its squares cannot be measured.");
  const double g = map.gridPx;
  Json doc;
  doc["format"] = 0.3;
  doc["resolution"] = Json{{"map_origin", Json{{"x", 0}, {"y", 0}}},
                           {"map_size", Json{{"x", map.W / g}, {"y", map.H / g}}},
                           {"pixels_per_grid", g == std::floor(g) ? Json(static_cast<int64_t>(g)) : Json(g)}};
  // A section that is turned off is still written, as an empty array.
  doc["line_of_sight"] = o.walls ? wallsOf(map, composite) : Json::array();
  doc["objects_line_of_sight"] = Json::array();
  doc["portals"] = o.doors ? portalsOf(map, composite) : Json::array();
  doc["environment"] = Json{{"baked_lighting", false}, {"ambient_light", o.night ? "ff1b2033" : "ffffffff"}};
  doc["lights"] = o.lights ? lightsOf(map) : Json::array();
  doc["image"] = imageBase64;
  return doc;
}

}  // namespace tolva
