// The document: a project is a flat table of maps forming a tree through parent links, each map
// holding byte rasters and vector records. Plain data plus a few pure functions over it.
//
// Every record keeps the JSON keys it does not know in `extra`, so a file written by a newer or
// older builder survives a load and save unchanged. Flags whose absence means false (a door's
// `window`, a stamp's `open`, a street's `main`) are plain bools and are only written when true.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/document/geometry.h"
#include "core/game/palette.h"

namespace tolva {

// One unsigned byte per pixel, W x H, row-major, index y * W + x.
using Raster = std::vector<uint8_t>;
using Json = nlohmann::ordered_json;

inline constexpr double PLANET_CIRCUMFERENCE_KM = 40000;
inline constexpr std::string_view FORMAT = "tolva-map-builder";
inline constexpr int VERSION = 1;

enum class Level { World, Region, Local, Battle };
enum class Mode { Planet, Landmass, Flat };

struct LevelInfo {
  Level level{};
  std::string_view key{};
  std::string_view name{};
  std::optional<Level> next{};
  int depth{};
};
// Indexed by the Level's value; `depth` orders them.
inline constexpr std::array<LevelInfo, 4> LEVELS{{
    {Level::World, "world", "World", Level::Region, 0},
    {Level::Region, "region", "Region", Level::Local, 1},
    {Level::Local, "local", "Local", Level::Battle, 2},
    {Level::Battle, "battle", "Battle map", std::nullopt, 3},
}};
constexpr const LevelInfo& levelInfo(Level level) { return LEVELS[static_cast<size_t>(level)]; }

std::string_view toString(Level level);
std::string_view toString(Mode mode);
std::optional<Level> levelFromString(std::string_view key);
std::optional<Mode> modeFromString(std::string_view key);

// Map-level display settings. The first twelve keys are always present; the others stay absent
// until set, and readers take the documented default through the *OrDefault helpers.
struct Decor {
  std::string grid = "none";  // none, square, hex
  double gridOpacity = 0.25;
  double gridSize = 64;
  bool compass = true;
  bool scaleBar = true;
  bool frame = true;
  bool vignette = true;
  bool paper = true;
  bool icons = true;
  bool ripples = true;
  bool labels = true;
  bool cityNames = true;
  std::optional<bool> clouds{};
  std::optional<bool> night{};
  std::optional<bool> roofs{};
  std::optional<bool> sensor{};
  std::optional<std::string> season{};  // summer, dry, autumn, winter
  std::optional<double> sun{};          // compass bearing in degrees
  std::optional<double> shadow{};       // 0 to 3
  std::optional<std::string> hexOrient{};
  std::optional<std::string> hexOffset{};
  std::optional<double> gridMiles{};  // no default: absent means "use gridSize"
  std::optional<bool> gridLabels{};
  Json extra = Json::object();

  bool cloudsOrDefault() const { return clouds.value_or(true); }
  bool nightOrDefault() const { return night.value_or(false); }
  bool roofsOrDefault(std::string_view style) const { return roofs.value_or(style == "satellite"); }
  bool sensorOrDefault() const { return sensor.value_or(true); }
  std::string_view seasonOrDefault() const { return season ? std::string_view(*season) : "summer"; }
  double sunOrDefault() const { return sun.value_or(315); }
  double shadowOrDefault() const { return shadow.value_or(1); }
  std::string_view hexOrientOrDefault() const { return hexOrient ? std::string_view(*hexOrient) : "pointy"; }
  std::string_view hexOffsetOrDefault() const { return hexOffset ? std::string_view(*hexOffset) : "odd"; }
  bool gridLabelsOrDefault() const { return gridLabels.value_or(false); }

  bool operator==(const Decor&) const = default;
};

// The area of the parent a detail map covers, in the parent's pixels. On a planet parent x lies
// in [0, W) and the frame may run past the right edge.
struct Frame {
  double x = 0, y = 0, w = 0, h = 0;
  Json extra = Json::object();
  bool operator==(const Frame&) const = default;
};

// A tracing picture shown under the map.
struct Reference {
  std::string src{};  // PNG data URL
  double opacity = 0.45;
  bool visible = true;
  Json extra = Json::object();
  bool operator==(const Reference&) const = default;
};

// An opening in a wall path.
struct Gate {
  double x = 0, y = 0, a = 0;
  Json extra = Json::object();
  bool operator==(const Gate&) const = default;
};

struct Path {
  std::string id{};
  std::string kind{};  // road, river, wall, street
  double width = 0;
  std::vector<Point> points{};  // on a planet, successive points differ by at most W/2 in x
  std::string name{};
  std::optional<std::vector<Gate>> gates{};  // walls only
  std::optional<std::string> town{};
  bool main = false;  // streets only
  Json extra = Json::object();
  bool operator==(const Path&) const = default;
};

struct Marker {
  std::string id{};
  std::string kind{};  // city, poi
  double x = 0, y = 0;
  std::string name{};
  std::optional<std::string> tier{};  // cities; absent counts as town
  std::optional<double> r{};          // radius in game cells, overriding the tier or POI radius
  std::optional<std::string> icon{};  // points of interest
  std::optional<std::string> town{};  // cities: the settlement generated for it
  Json extra = Json::object();
  bool operator==(const Marker&) const = default;
};

struct Label {
  std::string id{};
  std::string text{};
  double x = 0, y = 0;
  double size = 0;  // font size in map pixels
  double rot = 0;
  std::string style{};                 // region, sea, city, note
  std::optional<std::string> color{};  // "#rrggbb"; absent means the style's ink
  Json extra = Json::object();
  bool operator==(const Label&) const = default;
};

struct Stamp {
  std::string id{};
  std::string kind{};
  double x = 0, y = 0;
  double scale = 1;
  double rot = 0;
  std::optional<double> size{};
  std::optional<std::string> asset{};  // custom stamps: key into the project's assets
  std::optional<std::string> label{};  // tokens
  std::optional<std::string> color{};  // tokens
  bool open = false;                   // doors
  std::optional<std::string> roomId{};  // door stamps standing for a room's door, never saved
  std::optional<int> doorIndex{};
  std::optional<double> w{}, h{};      // footprint kinds
  std::optional<std::string> b{};      // buildings: building kind
  std::optional<double> face{};        // buildings: direction of the street front
  std::optional<std::string> crop{};   // fields
  std::optional<std::string> town{};
  Json extra = Json::object();
  bool operator==(const Stamp&) const = default;
};

struct Door {
  std::string side{};  // n, e, s, w
  double t = 0.5;
  bool open = false;
  bool window = false;
  Json extra = Json::object();
  bool operator==(const Door&) const = default;
};

struct Room {
  std::string id{};
  double x = 0, y = 0, w = 0, h = 0;
  double rot = 0;
  std::optional<int> floor{};  // material id; absent keeps the painted ground
  int wall = 1;
  std::vector<Door> doors{};
  std::optional<std::string> kind{};    // building kind, for rooms made from town buildings
  std::optional<std::string> damage{};  // burnt
  Json extra = Json::object();
  bool operator==(const Room&) const = default;
};

// What a map derives from its own fields and keeps while it lives: never saved, copied or compared,
// so a copy of a map starts without it.
struct MapCache {
  std::shared_ptr<const void> rooms{};  // the composite of the map's rooms over its layers
  MapCache() = default;
  MapCache(const MapCache&) noexcept {}
  MapCache& operator=(const MapCache&) noexcept { return *this; }
  bool operator==(const MapCache&) const { return true; }
};

struct Map {
  std::string id{};
  std::string name = "Untitled";
  Level level = Level::World;
  Mode mode = Mode::Planet;
  int W = 0, H = 0;
  Coverage coverage{};
  std::optional<std::string> parentId{};  // set together with frame; none for the root
  std::optional<Frame> frame{};
  double kmPerPx = 1;
  double gridPx = 0;
  Raster terrain{};
  Raster hint{};
  std::optional<Raster> walls{};  // battle maps only
  std::optional<Raster> biome{};  // overland levels only
  std::vector<Path> paths{};
  std::vector<Marker> markers{};
  std::vector<Label> labels{};
  std::vector<Stamp> stamps{};
  std::vector<Room> rooms{};
  std::string style = "parchment";
  Decor decor{};
  int64_t seed = 0;
  std::optional<Reference> reference{};
  std::optional<int64_t> rev{};  // `_rev` in the file: bumped by every renderer invalidation
  Json extra = Json::object();
  mutable MapCache cache{};
  bool operator==(const Map&) const = default;
};

// Maps are shared records: caches key on the very same Map object, so the project hands out
// pointers that stay valid while the map is in it.
struct Project {
  std::string format{FORMAT};
  int version = VERSION;
  std::string name{};
  std::string rootId{};
  std::vector<std::shared_ptr<Map>> maps{};                   // insertion order orders childrenOf
  std::vector<std::pair<std::string, std::string>> assets{};  // asset id -> PNG data URL
  Json extra = Json::object();

  Map* find(std::string_view id);
  const Map* find(std::string_view id) const;
  // Throws Error when the root map is missing.
  Map& root();
  const Map& root() const;
  Map& add(std::shared_ptr<Map> map);
  // Removes only that map; callers remove its descendants themselves. False when absent.
  bool remove(std::string_view id);
  const std::string* findAsset(std::string_view id) const;
  void setAsset(std::string id, std::string dataUrl);
};

// Every parameter is optional; absent ones take the defaults of the map record.
struct MapParams {
  std::optional<std::string> name{};
  std::optional<Level> level{};
  std::optional<Mode> mode{};
  std::optional<double> W{}, H{};  // rounded to whole pixels
  std::optional<Coverage> coverage{};
  std::optional<uint8_t> fill{};  // the value the terrain starts with
  std::optional<std::string> parentId{};
  std::optional<Frame> frame{};
  std::optional<double> kmPerPx{};
  std::optional<double> gridPx{};
  std::optional<std::string> style{};
  std::optional<int64_t> seed{};
};

std::shared_ptr<Map> createMap(const MapParams& params = {});
Decor defaultDecor(Level level);
Project createProject(std::shared_ptr<Map> root, std::optional<std::string> name = std::nullopt);

// "<prefix>_" then the time in ms, a process-wide counter and a random 0..1295 (two digits), all base 36.
std::string uid(std::string_view prefix = "id");
// An unseeded random integer below 10^9: the seed of a map that was given none.
int64_t randomSeed();

// The map's whole area in map pixels.
inline Rect wholeMap(const Map& map) { return {0, 0, static_cast<double>(map.W), static_cast<double>(map.H)}; }

bool isTolvaMap(const Map& map);
bool isBattle(const Map& map);
bool wraps(const Map& map);
Coverage coverageOf(const Map& map);
std::vector<Map*> childrenOf(Project& project, std::string_view id);
std::vector<const Map*> childrenOf(const Project& project, std::string_view id);
// Size of one game cell in this map's pixels.
double cellPx(const Map& map);
// Marker radius in map pixels.
double markerRadius(const Map& map, const Marker& marker);

struct LatLon {
  double lat{}, lon{};  // degrees
  bool operator==(const LatLon&) const = default;
};
// Only planet maps have a latitude and longitude.
std::optional<LatLon> latLon(const Map& map, double x, double y);

}  // namespace tolva
