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
  auto local = createChildMap(*region, frameOn(*region, placeNamed(*region, name), 260, 170), lo);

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
