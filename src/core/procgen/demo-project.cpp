#include "core/procgen/demo-project.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "core/battle/dungeon.h"
#include "core/game/palette.h"
#include "core/procgen/child-map.h"
#include "core/procgen/noise.h"
#include "core/procgen/procgen.h"
#include "core/procgen/towns.h"

namespace tolva {

namespace {

// A w x h frame centred on p, moved as little as needed to lie wholly inside the map.
Frame frameOn(const Map& map, Point p, double w, double h) {
  return {std::clamp(p.x - w / 2, 0.0, map.W - w), std::clamp(p.y - h / 2, 0.0, map.H - h), w, h, {}};
}

const Marker* capitalOf(const Map& world) {
  const Marker* first = nullptr;
  for (const Marker& m : world.markers) {
    if (m.kind != "city") continue;
    if (m.tier == "capital") return &m;
    if (!first) first = &m;
  }
  return first;
}

// The marker of that name, else the map's centre.
Point placeNamed(const Map& map, const std::string& name) {
  for (const Marker& m : map.markers)
    if (m.name == name) return {m.x, m.y};
  return {map.W / 2.0, map.H / 2.0};
}

// Away from the edges and on open ground, where a battle map makes sense.
bool usable(const Map& map, Point p) {
  if (p.x <= 40 || p.x >= map.W - 40 || p.y <= 30 || p.y >= map.H - 30) return false;
  const uint8_t c = map.terrain[static_cast<size_t>(p.y) * map.W + static_cast<size_t>(p.x)];
  return c == T::LAND || c == T::VEGETATION;
}

// The first usable point on rings of growing radius around `centre`, else the centre itself.
Point spiralSearch(const Map& map, Point centre, double from) {
  for (double r = from; r < 900; r += 20)
    for (int k = 0; k * 0.4 < 6.28; ++k) {
      const Point p{centre.x + std::cos(k * 0.4) * r, centre.y + std::sin(k * 0.4) * r};
      if (usable(map, p)) return p;
    }
  return centre;
}

// A usable road point about 140 pixels from the town, else one found by the spiral search.
Point ambushPoint(const Map& local, Point town) {
  std::optional<Point> best;
  double bestGap = std::numeric_limits<double>::infinity();
  for (const Path& path : local.paths) {
    if (path.kind != "road") continue;
    for (const Point& p : path.points) {
      if (!usable(local, p)) continue;
      const double gap = std::abs(std::hypot(p.x - town.x, p.y - town.y) - 140);
      if (gap < bestGap) {
        bestGap = gap;
        best = p;
      }
    }
  }
  return best ? *best : spiralSearch(local, town, 120);
}

// How far from the capital's own point its town may grow, in the parent map's pixels: the
// enlarged coastline of a detail map can put a coastal capital a few of them out to sea.
constexpr double TOWN_REACH = 6;

// When the capital's point on the outskirts map is water, rock or too near the edge, its town grows
// at the nearest point within `reach` pixels that can hold one, and the marker moves with it.
void settleCapital(Map& local, const std::string& name, double reach) {
  const auto capital = std::find_if(local.markers.begin(), local.markers.end(),
                                    [&](const Marker& m) { return m.kind == "city" && m.name == name; });
  if (capital == local.markers.end() || capital->town) return;
  const Blocked blocked = overlandBlocked(local);
  std::optional<Point> best;
  double bestDistance = reach;
  const int r = static_cast<int>(std::ceil(reach));
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx) {
      const Point p{std::floor(capital->x) + dx + 0.5, std::floor(capital->y) + dy + 0.5};
      const double d = std::hypot(p.x - capital->x, p.y - capital->y);
      if (d < bestDistance && usable(local, p) && !blocked(p.x, p.y)) {
        bestDistance = d;
        best = p;
      }
    }
  if (!best) return;
  capital->x = best->x;
  capital->y = best->y;
  generateTownsForMarkers(local, static_cast<double>(local.seed));
}

}  // namespace

Project demoProject(std::optional<int64_t> seed) {
  GenOptions g;
  g.W = 2048;
  g.seed = seed;
  g.name = "Sunaya";
  std::shared_ptr<Map> world = generateWorld(g);
  Project project = createProject(world, "Sunaya campaign");
  const Marker* capital = capitalOf(*world);
  if (!capital) return project;
  const std::string name = capital->name;
  // The detail maps take their seeds from the world's, so one seed repeats the whole atlas.
  Mulberry32 seeds(static_cast<double>(world->seed));
  auto options = [&](std::string mapName) {
    ChildOptions o;
    o.name = std::move(mapName);
    o.seed = static_cast<int64_t>(std::floor(seeds() * 1e9));
    return o;
  };

  ChildOptions ro = options(name + " region");
  ro.W = 2048;
  auto region = createChildMap(*world, frameOn(*world, {capital->x, capital->y}, 220, 140), ro);
  ChildOptions lo = options("Outskirts of " + name);
  lo.W = 2048;
  lo.towns = true;
  const Frame localFrame = frameOn(*region, placeNamed(*region, name), 260, 170);
  auto local = createChildMap(*region, localFrame, lo);
  settleCapital(*local, name, TOWN_REACH * local->W / localFrame.w);

  const Point town = placeNamed(*local, name);
  ChildOptions ao = options("Roadside ambush");
  ao.level = Level::Battle;
  ao.cols = 36;
  ao.gridPx = 70;
  auto ambush = createChildMap(*local, frameOn(*local, ambushPoint(*local, town), 60, 42), ao);
  ChildOptions co = options("Barrow crypt");
  co.level = Level::Battle;
  co.cols = 32;
  co.gridPx = 70;
  auto crypt = createChildMap(*local, frameOn(*local, spiralSearch(*local, town, 260), 50, 35), co);
  generateDungeon(*crypt);

  for (auto& m : {region, local, ambush, crypt}) project.add(m);
  return project;
}

}  // namespace tolva
