/*
 * Paints a generated town layout onto a battle map. generateBattleTown sizes the town to the map
 * and gets a layout from townLayout. Its blocked test rejects the map margin, deep and shallow
 * water, and lava. applyTownBattle then paints fields, then streets and plazas over them, removes
 * nature stamps under buildings, adds each building as a room with a door and furniture, raises
 * the wall and drops wells. villageStreet wipes the map before doing all this.
 */
#include "core/procgen/town-battle.h"

#include <algorithm>
#include <cmath>

#include "core/battle/composite.h"
#include "core/battle/rooms.h"
#include "core/battle/scatter.h"
#include "core/document/catalog.h"
#include "core/procgen/noise.h"
#include "core/raster/raster.h"

namespace tolva {

namespace {

const Furnishing& furnishing(std::string_view building) {
  for (const Furnishing& f : FURNITURE)
    if (f.building == building) return f;
  // An unknown building kind falls back to the first entry.
  return FURNITURE.front();
}

// Furrowed strips across each field's depth; plowed fields are bare earth throughout.
void paintFields(Map& map, const TownLayout& L, double g) {
  // Furrow bands are half a square, at least 8 pixels.
  const double rows = std::max(0.5 * g, 8.0);
  for (const TownField& f : L.fields) {
    const uint8_t plain = f.crop == "plowed" ? M::DIRT : M::GRASS;
    forEachPixelInBox(f, map.W, map.H, [&](int x, int y, double v) {
      // Alternate bands become dirt; on plowed fields both kinds of band are dirt.
      const bool furrow = static_cast<int64_t>(std::floor((v + f.h) / rows)) % 2 != 0;
      map.terrain[static_cast<size_t>(y) * map.W + x] = furrow ? M::DIRT : plain;
    });
  }
}

// At least 0.8 squares, so narrow lanes still show.
double streetRadius(const TownStreet& s, double g) { return std::max(0.8 * g, s.half); }

void paintStreets(Map& map, const TownLayout& L, double g, bool isTown) {
  for (const TownStreet& s : L.streets) {
    // Only main streets of a town are stone; a village's mains and all lanes are dirt.
    const uint8_t floor = s.main && isTown ? M::STONE : M::DIRT;
    for (size_t k = 0; k + 1 < s.pts.size(); ++k)
      stampSegment(map.terrain.data(), map.W, map.H, s.pts[k].x, s.pts[k].y, s.pts[k + 1].x, s.pts[k + 1].y,
                   streetRadius(s, g), floor);
  }
  for (const TownPlaza& p : L.plazas) stampDisk(map.terrain.data(), map.W, map.H, p.x, p.y, p.r, M::STONE);
}

// Trees, bushes and boulders standing where a building goes.
void clearNature(Map& map, const TownLayout& L, double g) {
  std::erase_if(map.stamps, [&](const Stamp& s) {
    if (s.kind != "tree" && s.kind != "bush" && s.kind != "boulder") return false;
    return std::any_of(L.buildings.begin(), L.buildings.end(), [&](const TownBuilding& b) {
      // The box is grown by one square in each dimension, so stamps just outside a building's
      // walls also go.
      return inBox({b.x, b.y, b.w + g, b.h + g, b.rot}, s.x, s.y);
    });
  });
}

// The side of the building its front faces.
std::string_view doorSide(const TownBuilding& b) {
  // Front direction in the building's own frame: lf 0 gives "e", π/2 "s", π "w".
  const double lf = b.face - b.rot;
  if (std::abs(std::cos(lf)) > std::abs(std::sin(lf))) return std::cos(lf) > 0 ? "e" : "w";
  return std::sin(lf) > 0 ? "s" : "n";
}

struct Placed {
  double u, v, rad;
};

void furnish(Map& map, const TownBuilding& b, double g, Mulberry32& rng) {
  // Rooms under 2.5 squares on either side get no furniture.
  if (std::min(b.w, b.h) < 2.5 * g) return;
  const double mu = b.w / 2 - 0.85 * g, mv = b.h / 2 - 0.85 * g;
  const double c = std::cos(b.rot), s = std::sin(b.rot);
  std::vector<Placed> placed;
  for (const FurniturePiece& piece : furnishing(b.kind).pieces) {
    // An empty kind ends the list; the rest of the array is padding.
    if (piece.kind.empty()) break;
    // Each piece is skipped 15% of the time; the draw happens even for pieces later rejected.
    if (rng() < 0.15) continue;
    const StampKind* kind = stampKind(piece.kind);
    // An unknown stamp kind counts as size 1.
    const double rad = (kind ? kind->size : 1) * g * 0.5;
    const double lu = piece.fu * mu, lv = piece.fv * mv;
    if (std::abs(lu) + 0.6 * rad > b.w / 2 - 0.3 * g || std::abs(lv) + 0.6 * rad > b.h / 2 - 0.3 * g) continue;
    // Rugs skip the crowding test and are not recorded, so furniture can stand on them.
    if (piece.kind != "rug") {
      const bool crowded = std::any_of(placed.begin(), placed.end(), [&](const Placed& p) {
        return std::hypot(p.u - lu, p.v - lv) < 0.8 * (p.rad + rad);
      });
      if (crowded) continue;
      placed.push_back({lu, lv, rad});
    }
    // Rotates the local offset by the building's rotation into map coordinates.
    const double x = b.x + lu * c - lv * s, y = b.y + lu * s + lv * c;
    if (!(x >= 0 && x <= map.W && y >= 0 && y <= map.H)) continue;
    map.stamps.push_back({.id = uid("st"), .kind = std::string(piece.kind), .x = x, .y = y, .scale = 1, .rot = b.rot + piece.rot});
  }
}

void addBuildings(Map& map, const TownLayout& L, double g, Mulberry32& rng) {
  for (const TownBuilding& b : L.buildings) {
    const bool stone = b.kind == "keep" || b.kind == "temple";
    RoomOptions o;
    o.floor = stone ? M::STONE : M::WOOD;
    // Stone buildings get wall style 1, wooden ones style 2.
    o.wall = stone ? 1 : 2;
    o.rot = b.rot;
    o.doors.push_back({.side = std::string(doorSide(b)), .t = 0.5});
    Room room = makeRoom(b.x, b.y, b.w, b.h, o);
    room.kind = b.kind;
    map.rooms.push_back(std::move(room));
    furnish(map, b, g, rng);
  }
}

// Stone wall disks along the ring, left out wherever a street passes or a gate stands.
void raiseWall(Map& map, const TownLayout& L, double g) {
  // Creates an empty wall layer if the map has none.
  if (!map.walls) map.walls = Raster(map.terrain.size(), 0);
  const double half = 1.2 * wallThickness(map.gridPx);
  const auto onStreet = [&](Point p) {
    for (const TownStreet& s : L.streets)
      for (size_t k = 0; k + 1 < s.pts.size(); ++k)
        if (segDist(p, s.pts[k], s.pts[k + 1]) < streetRadius(s, g) + 0.6 * g) return true;
    return false;
  };
  for (const TownWall& w : L.walls) {
    const auto atGate = [&](Point p) {
      return std::any_of(w.gates.begin(), w.gates.end(), [&](const Gate& gt) { return std::hypot(gt.x - p.x, gt.y - p.y) < 1.8 * g; });
    };
    for (size_t k = 0; k + 1 < w.pts.size(); ++k) {
      const Point a = w.pts[k], b = w.pts[k + 1];
      // Disks every quarter square, centred at (i + 0.5)/n; a 10-square segment gets 40.
      const int n = std::max(1, static_cast<int>(std::ceil(std::hypot(b.x - a.x, b.y - a.y) / (0.25 * g))));
      for (int i = 0; i < n; ++i) {
        const double t = (i + 0.5) / n;
        const Point p{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
        // Gaps reach the street radius plus 0.6 squares, and 1.8 squares around each gate.
        if (onStreet(p) || atGate(p)) continue;
        stampDisk(map.walls->data(), map.W, map.H, p.x, p.y, half, 1);
      }
    }
  }
}

}  // namespace

void applyTownBattle(Map& map, const TownLayout& L, double seed) {
  const double g = map.gridPx;
  Mulberry32 rng = mulberry32(seed);
  // Walled or town- or city-sized settlements count as towns for stone main streets.
  const bool isTown = !L.walls.empty() || L.size == "town" || L.size == "city";
  paintFields(map, L, g);
  paintStreets(map, L, g, isTown);
  clearNature(map, L, g);
  addBuildings(map, L, g, rng);
  raiseWall(map, L, g);
  // Wells only on plazas wider than two squares in radius.
  for (const TownPlaza& p : L.plazas)
    if (p.r > 2 * g) map.stamps.push_back({.id = uid("st"), .kind = "well", .x = p.x, .y = p.y, .scale = 1, .rot = 0});
}

TownLayout generateBattleTown(Map& map, const BattleTownOptions& o) {
  const double g = map.gridPx, W = map.W, H = map.H;
  const TownSize& S = townSize(o.size);
  const double fitR = 0.48 * std::min(W, H);
  // Unit from fitting the town into 48% of the shorter side, clamped to 4.5–6 squares; in.radius
  // below keeps it within fitR.
  const double u = std::clamp(fitR / S.R, 4.5 * g, 6 * g);
  const double seed = o.seed ? *o.seed : static_cast<double>(map.seed);
  TownInputs in;
  in.cx = o.cx.value_or(W / 2);
  in.cy = o.cy.value_or(H / 2);
  in.unit = u;
  in.size = o.size;
  in.seed = seed;
  // A fresh stream's first draw gives an angle in [0, π); the two opposite directions make a
  // street across the map.
  const double a = std::numbers::pi * mulberry32(seed)();
  in.roadDirs = {a, a + std::numbers::pi};
  in.blocked = [&map, g, W, H](double x, double y) {
    // A one-square margin is blocked, which also keeps the terrain index inside the map.
    if (x < g || y < g || x > W - g || y > H - g) return true;
    const uint8_t m = map.terrain[static_cast<size_t>(std::floor(y)) * map.W + static_cast<size_t>(std::floor(x))];
    return m == M::DEEP || m == M::SHALLOW || m == M::LAVA;
  };
  in.walls = o.walls;
  in.fields = o.fields;
  in.radius = std::min(fitR, S.R * u);
  TownLayout layout = townLayout(in);
  applyTownBattle(map, layout, seed);
  return layout;
}

TownLayout villageStreet(Map& map, double seed, const Rng& dressing) {
  std::fill(map.terrain.begin(), map.terrain.end(), M::GRASS);
  map.walls.emplace(map.terrain.size(), 0);
  map.rooms.clear();
  map.stamps.clear();
  TownLayout layout = generateBattleTown(map, {.seed = seed});
  scatterBattleDressing(map, dressing);
  return layout;
}

}  // namespace tolva
