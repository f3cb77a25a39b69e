/*
 * Implements the project's lookups, map and project construction, id and seed generation, and
 * small queries derived from a map's fields. A project keeps its maps in a flat vector searched
 * linearly by id, so find, remove and childrenOf each take one pass, and on duplicate ids the
 * first match wins. createMap fills every field from MapParams or a default that depends on the
 * level, sizes the rasters to W times H, and draws the id and any missing seed from a per-thread
 * unseeded generator. cellPx and markerRadius turn game cells into map pixels, using game geometry
 * only for world-level maps.
 */
#include "core/document/doc.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <random>

#include "core/document/error.h"

namespace tolva {

namespace {

// The order must match the Mode enumerators, because toString and modeFromString convert between
// an index and a Mode.
constexpr std::array<std::string_view, 3> MODE_KEYS{"planet", "landmass", "flat"};

// Unseeded on purpose: ids and missing seeds are the only randomness not derived from a seed.
std::mt19937& unseededSource() {
  // Each thread seeds its own generator once, so concurrent callers need no lock.
  thread_local std::mt19937 source{std::random_device{}()};
  return source;
}

// Returns a value from 0 to n - 1, so n must be at least 1.
int randomBelow(int n) { return std::uniform_int_distribution<int>(0, n - 1)(unseededSource()); }

// Writes lowercase digits, least significant first, then reverses them; the do-while writes zero
// as "0", and 1296 becomes "100". Sixteen slots exceed the 13 digits a 64-bit value needs.
void appendBase36(std::string& out, uint64_t n) {
  char digits[16];
  int len = 0;
  do {
    digits[len++] = "0123456789abcdefghijklmnopqrstuvwxyz"[n % 36];
    n /= 36;
  } while (n > 0);
  while (len > 0) out += digits[--len];
}


// Shared body of both childrenOf overloads; it returns direct children only, in the order of
// project.maps, and skips maps without a parent.
template <class MapPtr, class ProjectRef>
std::vector<MapPtr> childrenIn(ProjectRef& project, std::string_view id) {
  std::vector<MapPtr> out;
  for (const auto& m : project.maps)
    if (m->parentId && *m->parentId == id) out.push_back(m.get());
  return out;
}

}  // namespace

std::string_view toString(Level level) { return levelInfo(level).key; }

std::string_view toString(Mode mode) { return MODE_KEYS[static_cast<size_t>(mode)]; }

std::optional<Level> levelFromString(std::string_view key) {
  for (const auto& info : LEVELS)
    if (info.key == key) return info.level;
  return std::nullopt;
}

std::optional<Mode> modeFromString(std::string_view key) {
  for (size_t i = 0; i < MODE_KEYS.size(); ++i)
    if (MODE_KEYS[i] == key) return static_cast<Mode>(i);
  return std::nullopt;
}

Map* Project::find(std::string_view id) {
  for (const auto& m : maps)
    if (m->id == id) return m.get();
  return nullptr;
}

// The const_cast only lets both overloads share one body; find changes nothing.
const Map* Project::find(std::string_view id) const { return const_cast<Project*>(this)->find(id); }

// The root is looked up through rootId on every call, so it reflects later add and remove calls.
Map& Project::root() {
  Map* map = find(rootId);
  if (!map) throw Error("The project has no root map.");
  return *map;
}

const Map& Project::root() const { return const_cast<Project*>(this)->root(); }

// Duplicate ids are not checked. The returned reference stays valid while the map is held, because
// the Map lives on the heap rather than in the vector.
Map& Project::add(std::shared_ptr<Map> map) {
  maps.push_back(std::move(map));
  return *maps.back();
}

bool Project::remove(std::string_view id) {
  const auto it = std::find_if(maps.begin(), maps.end(), [&](const auto& m) { return m->id == id; });
  if (it == maps.end()) return false;
  maps.erase(it);
  return true;
}

const std::string* Project::findAsset(std::string_view id) const {
  for (const auto& [key, url] : assets)
    if (key == id) return &url;
  return nullptr;
}

// Replacing an asset keeps its position in the list; a new id is appended at the end.
void Project::setAsset(std::string id, std::string dataUrl) {
  for (auto& [key, url] : assets)
    if (key == id) {
      url = std::move(dataUrl);
      return;
    }
  assets.emplace_back(std::move(id), std::move(dataUrl));
}

Decor defaultDecor(Level level) {
  const bool battle = level == Level::Battle;
  Decor d;
  d.grid = battle ? "square" : "none";
  d.gridOpacity = battle ? 0.35 : 0.25;
  d.gridSize = 64;
  // Battle maps drop the compass, scale bar and frame; every other decor field keeps its struct
  // default.
  d.compass = d.scaleBar = d.frame = !battle;
  return d;
}

std::shared_ptr<Map> createMap(const MapParams& p) {
  auto map = std::make_shared<Map>();
  Map& m = *map;
  m.id = uid("map");
  m.name = p.name.value_or("Untitled");
  m.level = p.level.value_or(Level::World);
  const bool world = m.level == Level::World;
  const bool battle = m.level == Level::Battle;
  m.mode = p.mode.value_or(world ? Mode::Planet : Mode::Flat);
  const bool planet = m.mode == Mode::Planet;
  m.W = static_cast<int>(roundHalfUp(p.W.value_or(2048)));
  // A world planet map is always 2:1 and ignores p.H: W 2048 gives H 1024.
  m.H = static_cast<int>(world && planet ? roundHalfUp(m.W / 2.0) : roundHalfUp(p.H.value_or(1024)));
  // Planet maps always cover the whole globe; a supplied coverage is ignored.
  m.coverage = planet ? Coverage{1, 1} : p.coverage.value_or(Coverage{0.3, 0.3});
  m.parentId = p.parentId;
  m.frame = p.frame;
  // Planet W 2048 gives 40000 / 2048, about 19.5 km per pixel; a landmass world with lon 0.3 gives
  // 12000 / 2048, about 5.9.
  m.kmPerPx = p.kmPerPx.value_or(world ? PLANET_CIRCUMFERENCE_KM * (planet ? 1 : m.coverage.lon) / m.W : 1);
  m.gridPx = p.gridPx.value_or(battle ? 70 : 0);
  // Negative sizes are clamped to 0, which leaves the rasters empty instead of huge.
  const size_t n = static_cast<size_t>(std::max(0, m.W)) * static_cast<size_t>(std::max(0, m.H));
  m.terrain.assign(n, p.fill.value_or(0));
  m.hint.assign(n, 0);
  // Exactly one of walls and biome is set, chosen by level.
  if (battle)
    m.walls.emplace(n, 0);
  else
    m.biome.emplace(n, 0);
  m.style = p.style.value_or(battle ? "painted" : "parchment");
  m.decor = defaultDecor(m.level);
  // An explicit seed of 0 is kept; only an absent seed draws a random one.
  m.seed = p.seed ? *p.seed : randomSeed();
  return map;
}

Project createProject(std::shared_ptr<Map> root, std::optional<std::string> name) {
  Project project;
  project.name = name ? std::move(*name) : root->name;
  project.rootId = root->id;
  project.add(std::move(root));
  return project;
}

std::string uid(std::string_view prefix) {
  static std::atomic<uint64_t> counter{0};
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
  std::string id(prefix);
  id += '_';
  // A clock set before the epoch counts as 0.
  appendBase36(id, static_cast<uint64_t>(std::max<int64_t>(0, ms)));
  appendBase36(id, counter.fetch_add(1, std::memory_order_relaxed));
  // Always two digits: with a one-digit form, counter 1 + random "23" and counter 12 + random "3"
  // would spell the same id.
  const auto random = static_cast<uint64_t>(randomBelow(1296));
  // Values 0 to 35 have a single base-36 digit, so 5 is written "05"; 1295 is "zz".
  if (random < 36) id += '0';
  appendBase36(id, random);
  return id;
}

int64_t randomSeed() { return randomBelow(1000000000); }

bool isTolvaMap(const Map& map) { return map.level == Level::World; }

bool isBattle(const Map& map) { return map.level == Level::Battle; }

// True only for world-level maps in planet mode.
bool wraps(const Map& map) { return map.level == Level::World && map.mode == Mode::Planet; }

// Planet mode reports full coverage whatever the stored coverage holds.
Coverage coverageOf(const Map& map) { return map.mode == Mode::Planet ? Coverage{1, 1} : map.coverage; }

std::vector<Map*> childrenOf(Project& project, std::string_view id) { return childrenIn<Map*>(project, id); }

std::vector<const Map*> childrenOf(const Project& project, std::string_view id) {
  return childrenIn<const Map*>(project, id);
}

double cellPx(const Map& map) {
  // Other levels use W / 360 with a floor of 2 px: W 2048 gives about 5.7, and W 500 gives 2.
  if (isTolvaMap(map)) return map.W / static_cast<double>(gameGeometry(coverageOf(map), GAME_GRID).boxW);
  return std::max(2.0, map.W / 360.0);
}

double markerRadius(const Map& map, const Marker& marker) {
  // The radius comes from an explicit r first, then the city tier, else the POI radius. An absent
  // or unknown tier counts as town.
  double cells = POI_RADIUS_CELLS;
  if (marker.r) {
    cells = *marker.r;
  } else if (marker.kind == "city") {
    const CityTier* tier = cityTier(marker.tier.value_or("town"));
    cells = (tier ? tier : cityTier("town"))->r;
  }
  return cells * cellPx(map);
}

std::optional<LatLon> latLon(const Map& map, double x, double y) {
  if (map.mode != Mode::Planet) return std::nullopt;
  // Equirectangular: y 0 is latitude 90 and y H is -90; x 0 is longitude -180 and x W/2 is 0.
  return LatLon{90 - (y / map.H) * 180, (x / map.W) * 360 - 180};
}

}  // namespace tolva
