/*
 * Turns town layouts into overland map objects and back again. buildTown gathers its inputs from
 * the map (house width, the directions of nearby roads, a terrain-based blocked test) and passes
 * the layout from townLayout to applyTownOverland. That function clears forest, then appends
 * street and wall paths and plaza, field and building stamps, all tagged with one fresh town id.
 * removeTown and nearestTown find objects by that tag, and generateTownsForMarkers stores the id
 * on the city marker it built for. townObjects goes the other way, mapping tagged objects near an
 * area into another map's pixels.
 */
#include "core/procgen/towns.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "core/document/catalog.h"
#include "core/game/palette.h"
#include "core/procgen/noise.h"
#include "core/raster/raster.h"

namespace tolva {

double townUnit(const Map& map) {
  // For example, W = 4096 gives 5 × 2 = 10 times the level scale; W = 1024 gives 0.5, which is
  // raised to 0.75, so 3.75 times the scale.
  return 5 * std::max(0.75, map.W / 2048.0) * levelIconScale(toString(map.level));
}

std::vector<double> roadDirections(const Map& map, double cx, double cy, double R) {
  std::vector<double> dirs;
  for (const Path& path : map.paths) {
    if (path.kind != "road" && path.kind != "street") continue;
    for (const Point& p : path.points) {
      const double d = std::hypot(p.x - cx, p.y - cy);
      // Only points in the ring from 0.8R to 2.5R count, which ignores road inside the town and
      // far away; the negated test also rejects NaN distances.
      if (!(d > 0.8 * R && d < 2.5 * R)) continue;
      const double a = std::atan2(p.y - cy, p.x - cx);
      // A direction is kept only if it is more than 0.6 rad from every kept one, so successive
      // points of one road add a single direction, in the order met.
      if (std::all_of(dirs.begin(), dirs.end(), [&](double k) { return angleDiff(a, k) > 0.6; })) dirs.push_back(a);
    }
  }
  // When more than six directions are found, the first six met are kept.
  if (dirs.size() > 6) dirs.resize(6);
  return dirs;
}

Blocked overlandBlocked(const Map& map) {
  // The lambda holds the map by reference, so it reads the current terrain on each call and must
  // not outlive the map.
  return [&map](double x, double y) {
    // Written negated so that NaN coordinates also count as blocked.
    if (!(x >= 0 && y >= 0 && x < map.W && y < map.H)) return true;
    const uint8_t c = map.terrain[static_cast<size_t>(std::floor(y)) * map.W + static_cast<size_t>(std::floor(x))];
    return c == T::OCEAN || c == T::WATER || c == T::MOUNTAIN;
  };
}

BuiltTown buildTown(Map& map, double x, double y, const BuildTownOptions& o) {
  TownInputs in;
  in.cx = x;
  in.cy = y;
  in.unit = townUnit(map);
  in.size = o.size;
  // Because seed is optional, a given seed of 0 is used as it is; only an absent seed draws a
  // random one.
  in.seed = static_cast<double>(o.seed ? *o.seed : randomSeed());
  // The search radius is the size's R in house widths times the unit; for a village with unit 5
  // that is 32.5 px, so the ring runs from 26 to 81.25 px.
  in.roadDirs = roadDirections(map, x, y, townSize(o.size).R * in.unit);
  in.blocked = overlandBlocked(map);
  in.walls = o.walls;
  in.fields = o.fields;
  return applyTownOverland(map, townLayout(in));
}

namespace {

// Every forest pixel whose top-left corner lies within `r` of (cx, cy) becomes open land.
void clearForestDisk(Map& map, double cx, double cy, double r) {
  const int x0 = std::max(0, static_cast<int>(std::floor(cx - r))), x1 = std::min(map.W - 1, static_cast<int>(std::ceil(cx + r)));
  const int y0 = std::max(0, static_cast<int>(std::floor(cy - r))), y1 = std::min(map.H - 1, static_cast<int>(std::ceil(cy + r)));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      uint8_t& c = map.terrain[static_cast<size_t>(y) * map.W + x];
      if (c == T::VEGETATION && (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) c = T::LAND;
    }
}

// Every forest pixel whose centre lies in the field becomes open land.
void clearForestBox(Map& map, const Box& f) {
  forEachPixelInBox(f, map.W, map.H, [&](int x, int y, double) {
    uint8_t& c = map.terrain[static_cast<size_t>(y) * map.W + x];
    if (c == T::VEGETATION) c = T::LAND;
  });
}

Stamp footprint(std::string_view kind, const Box& b, const std::string& town) {
  Stamp s;
  s.id = uid("st");
  s.kind = std::string(kind);
  s.x = b.x;
  s.y = b.y;
  s.w = b.w;
  s.h = b.h;
  s.rot = b.rot;
  s.town = town;
  return s;
}

Path townPath(std::string_view kind, std::vector<Point> pts, double half, const std::string& town) {
  Path p;
  p.id = uid("path");
  p.kind = std::string(kind);
  p.width = 2 * half;
  p.points = std::move(pts);
  p.town = town;
  return p;
}

}  // namespace

BuiltTown applyTownOverland(Map& map, TownLayout L) {
  const std::string town = uid("town");
  // Forest is cleared out to 1.15 R, a little beyond the layout radius, and also under each field.
  clearForestDisk(map, L.cx, L.cy, 1.15 * L.R);
  for (const TownField& f : L.fields) clearForestBox(map, f);
  for (const TownStreet& s : L.streets) {
    Path p = townPath("street", s.pts, s.half, town);
    p.main = s.main;
    map.paths.push_back(std::move(p));
  }
  for (const TownWall& w : L.walls) {
    Path p = townPath("wall", w.pts, w.half, town);
    p.gates = w.gates;
    map.paths.push_back(std::move(p));
  }
  // A plaza becomes a square stamp of side 2r; townObjects reads r back as w / 2.
  for (const TownPlaza& pl : L.plazas) map.stamps.push_back(footprint("plaza", {pl.x, pl.y, 2 * pl.r, 2 * pl.r, 0}, town));
  for (const TownField& f : L.fields) {
    Stamp s = footprint("field", f, town);
    s.crop = f.crop;
    map.stamps.push_back(std::move(s));
  }
  for (const TownBuilding& b : L.buildings) {
    Stamp s = footprint("building", b, town);
    s.b = b.kind;
    s.face = b.face;
    map.stamps.push_back(std::move(s));
  }
  // With R = 30 the rectangle runs from floor(cx - 78) to ceil(cx + 78) on each axis.
  const double reach = 2.6 * L.R;
  const Rect rect{std::floor(L.cx - reach), std::floor(L.cy - reach), std::ceil(L.cx + reach), std::ceil(L.cy + reach)};
  return {town, rect, std::move(L)};
}

void removeTown(Map& map, const std::string& town) {
  std::erase_if(map.paths, [&](const Path& p) { return p.town == town; });
  std::erase_if(map.stamps, [&](const Stamp& s) { return s.town == town; });
  for (Marker& m : map.markers)
    if (m.town == town) m.town.reset();
}

std::optional<std::string> nearestTown(const Map& map, double x, double y) {
  std::optional<std::string> best;
  double bestD = std::numeric_limits<double>::infinity();
  // Untagged objects are skipped, and on equal distances the first one met wins, with stamps
  // checked before path points.
  const auto consider = [&](const std::optional<std::string>& town, double px, double py) {
    const double d = std::hypot(px - x, py - y);
    if (town && d < bestD) {
      bestD = d;
      best = town;
    }
  };
  for (const Stamp& s : map.stamps) consider(s.town, s.x, s.y);
  for (const Path& p : map.paths)
    for (const Point& q : p.points) consider(p.town, q.x, q.y);
  return best;
}

bool hasCityWithoutTown(const Map& map) {
  return std::any_of(map.markers.begin(), map.markers.end(), [](const Marker& m) { return m.kind == "city" && !m.town; });
}

MaybeRect generateTownsForMarkers(Map& map, double seed) {
  // Each marker that gets built draws one value from this generator, so the seed a marker receives
  // depends on how many earlier markers were built.
  Mulberry32 rng = mulberry32(seed + 77);
  const Blocked blocked = overlandBlocked(map);
  MaybeRect rect;
  for (size_t k = 0; k < map.markers.size(); ++k) {
    const Marker& m = map.markers[k];
    if (m.kind != "city" || m.town || blocked(m.x, m.y)) continue;
    BuildTownOptions o;
    o.seed = static_cast<int64_t>(std::floor(rng() * 1e9));
    o.size = std::string(townSizeForTier(m.tier));
    const BuiltTown built = buildTown(map, m.x, m.y, o);
    // Linking the marker makes later calls skip it, so calling again builds only for markers that
    // are still unlinked.
    map.markers[k].town = built.town;
    rect = unionRect(rect, built.rect);
  }
  return rect;
}

TownLayout townObjects(const Map& map, const PointTest& inside, const PointMap& xf, double sc) {
  TownLayout L;
  for (const Path& path : map.paths) {
    if (path.kind != "street" && path.kind != "wall") continue;
    std::vector<Point> pts;
    for (const Point& p : path.points) pts.push_back(xf(p));
    // One mapped point inside keeps the whole path, and the path is not clipped.
    if (std::none_of(pts.begin(), pts.end(), inside)) continue;
    // For example, width 4 with sc = 8 gives half = 16.
    const double half = path.width / 2 * sc;
    if (path.kind == "street") {
      L.streets.push_back({std::move(pts), half, path.main});
      continue;
    }
    TownWall w{std::move(pts), {}, half};
    for (const Gate& g : path.gates.value_or(std::vector<Gate>{})) {
      Gate moved = g;
      const Point q = xf({g.x, g.y});
      moved.x = q.x;
      moved.y = q.y;
      w.gates.push_back(std::move(moved));
    }
    L.walls.push_back(std::move(w));
  }
  for (const Stamp& s : map.stamps) {
    if (s.kind != "building" && s.kind != "field" && s.kind != "plaza") continue;
    const Point c = xf({s.x, s.y});
    const double w = s.w.value_or(0) * sc, h = s.h.value_or(0) * sc;
    // Besides the centre, points one full width or height away along the axes are tested, so
    // footprints straddling the area's edge are still collected.
    const bool near = inside(c) || inside({c.x - w, c.y}) || inside({c.x + w, c.y}) || inside({c.x, c.y - h}) ||
                      inside({c.x, c.y + h});
    if (!near) continue;
    const Box box{c.x, c.y, w, h, s.rot};
    if (s.kind == "building") {
      L.buildings.push_back({box, s.b.value_or("house"), s.face.value_or(s.rot + std::numbers::pi / 2)});
      // unit ends as the largest short side among the kept buildings and stays 0 when none are
      // kept; size is left empty.
      L.unit = std::max(L.unit, std::min(w, h));
    } else if (s.kind == "field") {
      L.fields.push_back({box, s.crop.value_or("wheat")});
    } else {
      L.plazas.push_back({c.x, c.y, w / 2});
    }
  }
  return L;
}

}  // namespace tolva
