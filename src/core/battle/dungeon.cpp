/*
 * Replaces a battle map's floor, walls, rooms and non-token stamps with a generated dungeon. One
 * seeded Mulberry32 stream drives every draw in a fixed order: hall boxes, each hall's floor
 * material, corridor shapes, dressing stamps. So one seed on one map size gives one layout. Halls
 * are placed on whole grid squares, sorted west to east, and joined in that order by L-shaped
 * corridors. Walls are grown around all floor before the hall dressing and the stairs in the
 * westernmost hall are added. Squares turns square coordinates into map pixels for both floors and
 * stamps. The theme argument is not read.
 */
#include "core/battle/dungeon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "core/battle/auto-walls.h"
#include "core/document/catalog.h"
#include "core/document/error.h"
#include "core/procgen/noise.h"
#include "core/raster/raster.h"

namespace tolva {

namespace {

inline constexpr std::array<std::string_view, 10> HALL_DRESSING{
    "chest", "barrel", "crate", "pillar", "statue", "altar", "torch", "table", "bookshelf", "rubble"};

constexpr bool allStampKinds(const auto& kinds) {
  return std::all_of(kinds.begin(), kinds.end(), [](std::string_view k) { return stampKind(k) != nullptr; });
}
// Checked at compile time, so a dressing kind that the catalog does not know stops the build
// instead of making stamps with unknown kinds.
static_assert(allStampKinds(HALL_DRESSING), "hall dressing must be catalog stamp kinds");

// An integer floor(v) of a real number the generator draws.
int floorInt(double v) { return static_cast<int>(std::floor(v)); }

// Holds the map and its grid size g in pixels per square, so hall and corridor code can work in
// whole squares.
struct Squares {
  Map& map;
  double g;
  // Fills the squares from (x0, y0) to (x1, y1), both corners included, in either order.
  void fill(int x0, int y0, int x1, int y1, uint8_t mat) const {
    // The far corner is included by ending at (max + 1) * g. For example, with g = 50, squares (2,
    // 3) to (4, 3) cover pixels x 100 to 250 and y 150 to 200.
    stampRect(map.terrain.data(), map.W, map.H, std::min(x0, x1) * g, std::min(y0, y1) * g, (std::max(x0, x1) + 1) * g,
              (std::max(y0, y1) + 1) * g, mat);
  }
  Point pixels(double x, double y) const { return {x * g, y * g}; }
};

// Each stamp gets a fresh "st" id, so stamp ids differ between runs even when the layout repeats.
Stamp stamp(std::string_view kind, Point at, double rot) {
  return {.id = uid("st"), .kind = std::string(kind), .x = at.x, .y = at.y, .rot = rot};
}

// Void everywhere, no walls and no rooms; only the tokens stay.
void reset(Map& map) {
  std::fill(map.terrain.begin(), map.terrain.end(), M::VOID);
  // The wall layer is recreated as all zeros at the terrain's size, so autoWalls later has a layer
  // of matching length.
  map.walls.emplace(map.terrain.size(), 0);
  map.rooms.clear();
  std::erase_if(map.stamps, [](const Stamp& s) { return s.kind != "token"; });
}

// The halls are too close when they overlap or touch, so halls need a gap of at least one square.
// For example, r.x = 2 and w = 3 covers squares 2 to 4: a.x = 5 is rejected and a.x = 6 is
// allowed.
bool tooClose(const Hall& a, const Hall& r) {
  return a.x < r.x + r.w + 1 && a.x + a.w + 1 > r.x && a.y < r.y + r.h + 1 && a.y + a.h + 1 > r.y;
}

std::vector<Hall> placeHalls(int cols, int rows, Mulberry32& rng) {
  // The target is one hall per 90 squares, and at least 4. A 40 x 30 grid gives 1200 / 90 = 13.3,
  // which rounds to 13. With only 300 attempts, fewer may fit.
  const size_t target = static_cast<size_t>(std::max(4.0, roundHalfUp(cols * rows / 90.0)));
  std::vector<Hall> halls;
  for (int attempt = 0; attempt < 300 && halls.size() < target; ++attempt) {
    Hall a;
    a.w = 3 + floorInt(6 * rng());
    a.h = 3 + floorInt(5 * rng());
    a.x = 1 + floorInt(rng() * (cols - a.w - 2));
    a.y = 1 + floorInt(rng() * (rows - a.h - 2));
    // When the map is too narrow or short for the drawn size, the span above is negative and can
    // put x or y below 1. Such draws are dropped.
    if (a.x < 1 || a.y < 1) continue;
    if (std::any_of(halls.begin(), halls.end(), [&](const Hall& r) { return tooClose(a, r); })) continue;
    a.cx = a.x + a.w / 2;
    a.cy = a.y + a.h / 2;
    halls.push_back(a);
  }
  // Sorting by centre column makes the corridors run west to east and puts the westernmost hall
  // first for the stairs. Stable sorting keeps the placement order among equal centres, so the
  // result stays repeatable.
  std::stable_sort(halls.begin(), halls.end(), [](const Hall& a, const Hall& b) { return a.cx < b.cx; });
  return halls;
}

// One-square corridors in two straight legs from each hall's centre to the next one's.
void joinHalls(const std::vector<Hall>& halls, const Squares& squares, Mulberry32& rng) {
  for (size_t k = 0; k + 1 < halls.size(); ++k) {
    const Hall &a = halls[k], &b = halls[k + 1];
    // One draw picks the elbow. It goes horizontal first, turning at (b.cx, a.cy), or vertical
    // first, turning at (a.cx, b.cy).
    if (rng() < 0.5) {
      squares.fill(a.cx, a.cy, b.cx, a.cy, M::STONE);
      squares.fill(b.cx, a.cy, b.cx, b.cy, M::STONE);
    } else {
      squares.fill(a.cx, a.cy, a.cx, b.cy, M::STONE);
      squares.fill(a.cx, b.cy, b.cx, b.cy, M::STONE);
    }
  }
}

void dressHalls(Map& map, const std::vector<Hall>& halls, const Squares& squares, Mulberry32& rng) {
  for (const Hall& h : halls) {
    // One to three stamps per hall, each with a kind drawn from the ten dressing entries.
    const int count = 1 + floorInt(3 * rng());
    for (int k = 0; k < count; ++k) {
      const std::string_view kind = HALL_DRESSING[static_cast<size_t>(floorInt(10 * rng()))];
      // Positions run from half a square inside the hall's west edge to half a square inside its
      // east edge, in squares. The pixel conversion follows.
      const double x = h.x + 0.5 + rng() * (h.w - 1);
      const double y = h.y + 0.5 + rng() * (h.h - 1);
      // The rotation is a quarter turn times 0 to 3.
      map.stamps.push_back(stamp(kind, squares.pixels(x, y), floorInt(4 * rng()) * std::numbers::pi / 2));
    }
  }
}

std::vector<Hall> classicDungeon(Map& map, int64_t seed) {
  const double g = map.gridPx;
  Mulberry32 rng = mulberry32(static_cast<double>(seed));
  // Only whole squares count; a partial square at the right or bottom edge stays void.
  const int cols = floorInt(map.W / g), rows = floorInt(map.H / g);
  reset(map);
  const std::vector<Hall> halls = placeHalls(cols, rows, rng);
  const Squares squares{map, g};
  // Each hall draws its floor: about three in ten are tile, the rest stone.
  for (const Hall& h : halls) squares.fill(h.x, h.y, h.x + h.w - 1, h.y + h.h - 1, rng() < 0.3 ? M::TILE : M::STONE);
  joinHalls(halls, squares, rng);
  // This runs after every hall and corridor is floored, so corridors are walled too, and before
  // any stamp is placed.
  autoWalls(map, 1);
  dressHalls(map, halls, squares, rng);
  // No hall means no stairs; the map is then left all void.
  if (!halls.empty())  // the way in, in the westernmost hall
    map.stamps.push_back(stamp("stairs", squares.pixels(halls[0].cx + 0.5, halls[0].cy + 0.5), 0));
  return halls;
}

}  // namespace

std::vector<Hall> generateDungeon(Map& map, std::optional<int64_t> seed, std::string_view /*theme*/) {
  // The negated test also rejects a NaN grid size, not only zero or negative ones.
  if (!(map.gridPx > 0)) throw Error("\"" + map.name + "\" has no grid squares, so it cannot hold a dungeon.");
  return classicDungeon(map, seed.value_or(map.seed));
}

}  // namespace tolva
