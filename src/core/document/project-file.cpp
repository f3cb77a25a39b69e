/*
 * Reads and writes the project file: a JSON document holding the maps keyed by id, each raster
 * layer as Base64 of (value, run length) byte pairs. Writing turns each record into JSON, whole
 * numbers as integers, and lays the unknown keys kept in `extra` back over the result. Reading
 * bounds the text's size, nesting and value count before parsing, then checks format and version.
 * It reads each map through Fields, which checks JSON types, bounds coordinates and names the
 * failing field in its Error. Then checkTree validates parent links once every map is known.
 * labelsSidecar exports one map's names and positions.
 */
#include "core/document/project-file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "core/document/base64.h"
#include "core/document/error.h"

namespace tolva {

namespace {

// Largest width or height a map may have; 16384 × 16384 is 2^28 pixels.
constexpr int MAX_SIDE = 16384;
// A run length is stored in one byte, so longer runs are split: 600 equal bytes become runs of
// 255, 255 and 90.
constexpr size_t MAX_RUN = 255;

// Bounds no real project comes near, so a hostile or broken file is refused before it can exhaust
// the stack, memory or time. A large atlas is a few dozen maps and some hundred megabytes of text.
constexpr size_t MAX_FILE_BYTES = size_t{1} << 30;     // 1 GiB of text
constexpr int MAX_DEPTH = 256;                          // nested objects and lists
constexpr size_t MAX_VALUES = 32u << 20;                // JSON values in the whole file
constexpr size_t MAX_MAPS = 10000;                      // maps in one project
// Charged by readMap before each map's rasters are decoded: four maps of 16384 × 16384 reach it
// exactly, and any further pixel fails.
constexpr int64_t MAX_TOTAL_PIXELS = int64_t{1} << 30;  // W x H summed over every map
// Coordinates stay within this many map sides of the origin; radii and widths are clamped to it.
constexpr double SPAN_SIDES = 8;
// Stamps are drawn at most this many times their size (the editor offers up to 4).
constexpr double MAX_STAMP_SCALE = 64;
// Offending text quoted in a message is cut to this many characters.
constexpr size_t EXCERPT_CHARS = 60;

// ----------------------------------------------------------------------------- run lengths

// Length of the run of bytes equal to p[0], at most `limit` long; compares eight bytes at a time
// because overland rasters are mostly long runs.
size_t runLength(const uint8_t* p, size_t limit) {
  // pattern repeats p[0] in all eight bytes, so a word equals it only when all eight match,
  // whatever the byte order. limit must be at least 1, since p[0] is read and counted. With 20
  // equal bytes and then another, the words at offsets 1 and 9 match, the one at 17 does not, and
  // the byte loop stops at 20.
  uint64_t pattern;
  std::memset(&pattern, p[0], sizeof pattern);
  size_t n = 1;
  while (n + 8 <= limit) {
    uint64_t word;
    std::memcpy(&word, p + n, sizeof word);
    if (word != pattern) break;
    n += 8;
  }
  while (n < limit && p[n] == p[0]) ++n;
  return n;
}

// ----------------------------------------------------------------------------- writing

// Integral values as JSON integers so 12.0 is written 12, as JavaScript writes it.
Json num(double v) {
  // Integers below 2^53 convert losslessly: 12.0 becomes 12, 12.5 stays a double, and -0.0 is
  // written 0.
  constexpr double EXACT = 9007199254740992.0;  // 2^53: every integer below it is a double
  if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < EXACT) return static_cast<int64_t>(v);
  return v;  // non-finite values dump as null, as JSON.stringify writes them
}

Json text(std::string_view s) { return std::string(s); }

// An absent optional writes no key, and the reader's empty optional or default brings it back on
// load.
void putOptional(Json& j, const char* key, const std::optional<std::string>& v) {
  if (v) j[key] = *v;
}
void putOptional(Json& j, const char* key, const std::optional<double>& v) {
  if (v) j[key] = num(*v);
}
void putOptional(Json& j, const char* key, const std::optional<bool>& v) {
  if (v) j[key] = *v;
}
// Only true is written; readers take a missing key as false, so false round-trips as absence.
void putFlag(Json& j, const char* key, bool v) {
  if (v) j[key] = true;
}

// Unknown keys are laid over after the known ones. Fields::extra leaves out every key listed for
// the record, so on a round trip they do not meet.
Json withExtra(Json j, const Json& extra) {
  if (extra.is_object())
    for (const auto& [key, value] : extra.items()) j[key] = value;
  return j;
}

// An absent layer is written as null, which readRaster reads back as nothing.
Json rasterJson(const std::optional<Raster>& raster) {
  return raster ? Json(rleEncode(*raster)) : Json(nullptr);
}

// ----------------------------------------------------------------------------- reading

// At most EXCERPT_CHARS bytes of `text` (never cutting a UTF-8 sequence), with "…" when cut.
std::string excerpt(std::string_view text) {
  // Steps back over continuation bytes (10xxxxxx) so the cut lands before a lead byte; if byte 60
  // continues a character begun at byte 59, 59 bytes are kept.
  if (text.size() <= EXCERPT_CHARS) return std::string(text);
  size_t cut = EXCERPT_CHARS;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut)) + "…";
}

// Where a record sits, for messages: the map it belongs to and its path inside the map.
struct Where {
  std::string_view mapId;  // empty for project-level keys
  std::string path;        // "markers[3]"; empty for the map or project itself
  double span = 0;         // how far from the origin a coordinate may lie; 0 outside a map

  // The child's path replaces the parent's, so callers pass the whole path as childPath builds it;
  // the map id and span carry over.
  Where inner(std::string child) const { return {mapId, std::move(child), span}; }
};

// Messages read like: Map "Coast": markers[3].x must be a number. At project level they begin
// "Project file:" instead. Both the id and the field are cut by excerpt.
[[noreturn]] void fail(const Where& where, std::string_view key, std::string_view problem) {
  std::string field = where.path;
  if (!key.empty()) field += (field.empty() ? "" : ".") + std::string(key);
  std::string message =
      where.mapId.empty() ? std::string("Project file: ") : "Map \"" + excerpt(where.mapId) + "\": ";
  throw Error(message + excerpt(field) + " " + std::string(problem) + ".");
}

// Inside rooms[2], the first door becomes rooms[2].doors[0]; at the top level there is no leading
// dot.
std::string childPath(const Where& where, std::string_view key, size_t index) {
  std::string path = where.path;
  if (!path.empty()) path += '.';
  return path + std::string(key) + "[" + std::to_string(index) + "]";
}

// Signed integers pass through. Unsigned and fractional numbers go via a double, truncated towards
// zero and clamped inside the int64 range so the cast is defined: 3.7 gives 3, -3.7 gives -3, 1e30
// gives 9.2e18.
int64_t toInt64(const Json& v) {
  if (v.is_number_integer() && !v.is_number_unsigned()) return v.get<int64_t>();
  const double d = v.get<double>();
  constexpr double LIMIT = 9.2e18;
  return static_cast<int64_t>(std::clamp(std::trunc(d), -LIMIT, LIMIT));
}

// Material and wall ids are kept as stored; the rasteriser narrows them to a byte as it writes.
int toInt(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A span of 0 turns the check off, as at project level and outside any map.
void checkCoordinate(const Where& where, std::string_view key, double v) {
  if (where.span > 0 && std::fabs(v) > where.span)
    fail(where, key, "lies outside the map (more than " + std::to_string(static_cast<int64_t>(where.span)) +
                         " px from its corner)");
}

// Clamps rather than fails, to the same ± span that checkCoordinate enforces.
double clampExtent(const Where& where, double v) {
  return where.span > 0 ? std::clamp(v, -where.span, where.span) : v;
}

// Typed access to one JSON object. A key that is absent or null reads as nothing; a key of the
// wrong JSON type fails with a message naming it.
class Fields {
 public:
  // Holds a reference to the JSON object, which must outlive this Fields and any made from it by
  // within.
  Fields(const Json& object, Where where) : object_(object), where_(std::move(where)) {}

  const Where& where() const { return where_; }
  // The same object with coordinates bounded by `span`.
  Fields within(double span) const {
    Where w = where_;
    w.span = span;
    return Fields(object_, std::move(w));
  }

  // A null value counts as absent, so every accessor reads it as nothing rather than as a type
  // error.
  const Json* get(std::string_view key) const {
    const auto it = object_.find(key);
    return it == object_.end() || it->is_null() ? nullptr : &*it;
  }

  std::optional<double> number(std::string_view key) const {
    const Json* v = typed(key, &Json::is_number, "must be a number");
    return v ? std::optional(v->get<double>()) : std::nullopt;
  }
  // A position in map pixels: one far outside the map is damage, not a drawing, and fails.
  std::optional<double> coordinate(std::string_view key) const {
    const auto d = number(key);
    if (d) checkCoordinate(where_, key, *d);
    return d;
  }
  // A radius, width or size in map pixels: a huge one is merely odd and is clamped to the span,
  // which already covers the whole map.
  std::optional<double> extent(std::string_view key) const {
    const auto d = number(key);
    return d ? std::optional(clampExtent(where_, *d)) : std::nullopt;
  }
  // Any JSON number is accepted and truncated by toInt64, so 2.9 reads as 2.
  std::optional<int64_t> integer(std::string_view key) const {
    const Json* v = typed(key, &Json::is_number, "must be a number");
    return v ? std::optional(toInt64(*v)) : std::nullopt;
  }
  std::optional<std::string> string(std::string_view key) const {
    const Json* v = typed(key, &Json::is_string, "must be a string");
    return v ? std::optional(v->get<std::string>()) : std::nullopt;
  }
  std::optional<bool> flag(std::string_view key) const {
    const Json* v = typed(key, &Json::is_boolean, "must be true or false");
    return v ? std::optional(v->get<bool>()) : std::nullopt;
  }
  const Json* object(std::string_view key) const { return typed(key, &Json::is_object, "must be an object"); }
  const Json* array(std::string_view key) const { return typed(key, &Json::is_array, "must be a list"); }

  // A map side: a whole number of pixels within what a map may hold.
  int side(std::string_view key) const {
    // A missing key, a string and a fraction all fail with the same message: 512 passes, while
    // 512.5 and "512" fail.
    const Json* v = get(key);
    const double d = v && v->is_number() ? v->get<double>() : 0;
    if (!(d >= 1 && d <= MAX_SIDE && d == std::trunc(d)))
      fail(where_, key, "must be a whole number from 1 to " + std::to_string(MAX_SIDE));
    return static_cast<int>(d);
  }

  // The keys this builder does not know, in file order.
  template <size_t N>
  Json extra(const std::array<std::string_view, N>& known) const {
    // Keys kept here are written back by withExtra, so a round trip preserves fields this builder
    // ignores.
    Json out = Json::object();
    for (const auto& [key, value] : object_.items())
      if (std::find(known.begin(), known.end(), key) == known.end()) out[key] = value;
    return out;
  }

 private:
  // `is` points to one of Json's type predicates. An absent or null key returns nullptr without
  // failing; a present key of the wrong type fails with `problem`.
  const Json* typed(std::string_view key, bool (Json::*is)() const noexcept, std::string_view problem) const {
    const Json* v = get(key);
    if (v && !((*v).*is)()) fail(where_, key, problem);
    return v;
  }

  const Json& object_;
  Where where_;
};

// A missing or null list reads as empty. Each item must be an object and gets a path such as
// paths[4] for its messages.
template <class Record, class Read>
std::vector<Record> readList(const Fields& parent, std::string_view key, Read read) {
  std::vector<Record> out;
  const Json* list = parent.array(key);
  if (!list) return out;
  out.reserve(list->size());
  for (size_t i = 0; i < list->size(); ++i) {
    Where where = parent.where().inner(childPath(parent.where(), key, i));
    const Json& item = (*list)[i];
    if (!item.is_object()) fail(where, "", "must be an object");
    out.push_back(read(Fields(item, std::move(where))));
  }
  return out;
}

// The record type is what `read` returns for a Fields, taken from an unevaluated call. A missing
// or null key gives an empty optional; a present one is read under a path such as decor or frame.
template <class Read>
auto readObject(const Fields& parent, std::string_view key, Read read) {
  const Json* object = parent.object(key);
  using Record = decltype(read(parent));
  if (!object) return std::optional<Record>();
  std::string path = parent.where().path;
  path += (path.empty() ? "" : ".") + std::string(key);
  return std::optional<Record>(read(Fields(*object, parent.where().inner(std::move(path)))));
}

// Each point must be an array starting with two numbers. Further elements are ignored, and both
// coordinates are checked against the map's span.
std::vector<Point> readPoints(const Fields& f) {
  std::vector<Point> points;
  const Json* list = f.array("points");
  if (!list) return points;
  points.reserve(list->size());
  for (size_t i = 0; i < list->size(); ++i) {
    const Json& p = (*list)[i];
    const Where at = f.where().inner(childPath(f.where(), "points", i));
    if (!p.is_array() || p.size() < 2 || !p[0].is_number() || !p[1].is_number())
      fail(at, "", "must be an [x, y] pair of numbers");
    const Point point{p[0].get<double>(), p[1].get<double>()};
    checkCoordinate(at, "", point.x);
    checkCoordinate(at, "", point.y);
    points.push_back(point);
  }
  return points;
}

// Every key a reader handles must be listed here. Otherwise it would also be kept in `extra`, and
// withExtra would lay the stored value over the written one.
constexpr std::array<std::string_view, 4> FRAME_KEYS{"x", "y", "w", "h"};
constexpr std::array<std::string_view, 3> REFERENCE_KEYS{"src", "opacity", "visible"};
constexpr std::array<std::string_view, 3> GATE_KEYS{"x", "y", "a"};
constexpr std::array<std::string_view, 8> PATH_KEYS{"id",   "kind",  "width", "points",
                                                    "name", "gates", "town",  "main"};
constexpr std::array<std::string_view, 9> MARKER_KEYS{"id",   "kind", "x",    "y",   "name",
                                                      "tier", "r",    "icon", "town"};
constexpr std::array<std::string_view, 8> LABEL_KEYS{"id", "text", "x", "y", "size", "rot", "style", "color"};
constexpr std::array<std::string_view, 17> STAMP_KEYS{"id",   "kind",  "x",     "y",     "scale", "rot",
                                                      "size", "asset", "label", "color", "open",  "w",
                                                      "h",    "b",     "face",  "crop",  "town"};
constexpr std::array<std::string_view, 4> DOOR_KEYS{"side", "t", "open", "window"};
constexpr std::array<std::string_view, 11> ROOM_KEYS{"id",    "x",    "y",     "w",    "h",     "rot",
                                                     "floor", "wall", "doors", "kind", "damage"};
constexpr std::array<std::string_view, 23> DECOR_KEYS{
    "grid",   "gridOpacity", "gridSize", "compass",   "scaleBar",  "frame",     "vignette",  "paper",
    "icons",  "ripples",     "labels",   "cityNames", "clouds",    "night",     "roofs",     "sensor",
    "season", "sun",         "shadow",   "hexOrient", "hexOffset", "gridMiles", "gridLabels"};
constexpr std::array<std::string_view, 25> MAP_KEYS{
    "id",      "name",   "level",   "mode",  "W",     "H",         "coverage", "parentId", "frame",
    "kmPerPx", "gridPx", "terrain", "hint",  "walls", "biome",     "paths",    "markers",  "labels",
    "stamps",  "rooms",  "style",   "decor", "seed",  "reference", "_rev"};
constexpr std::array<std::string_view, 6> PROJECT_KEYS{"format", "version", "name",
                                                       "rootId", "maps",    "assets"};

// Missing values read as 0; x and y fail beyond the span, while w and h are clamped to it.
Frame readFrame(const Fields& f) {
  return {f.coordinate("x").value_or(0), f.coordinate("y").value_or(0), f.extent("w").value_or(0),
          f.extent("h").value_or(0), f.extra(FRAME_KEYS)};
}

// Defaults: an empty source, opacity 0.45, visible.
Reference readReference(const Fields& f) {
  return {f.string("src").value_or(""), f.number("opacity").value_or(0.45), f.flag("visible").value_or(true),
          f.extra(REFERENCE_KEYS)};
}

Gate readGate(const Fields& f) {
  return {f.coordinate("x").value_or(0), f.coordinate("y").value_or(0), f.number("a").value_or(0),
          f.extra(GATE_KEYS)};
}

// gates stays empty when the key is absent, so toJson writes none back; main is false when
// missing.
Path readPath(const Fields& f) {
  Path p;
  p.id = f.string("id").value_or("");
  p.kind = f.string("kind").value_or("");
  p.width = f.extent("width").value_or(0);
  p.points = readPoints(f);
  p.name = f.string("name").value_or("");
  if (f.array("gates")) p.gates = readList<Gate>(f, "gates", readGate);
  p.town = f.string("town");
  p.main = f.flag("main").value_or(false);
  p.extra = f.extra(PATH_KEYS);
  return p;
}

// tier, r, icon and town stay empty when absent. labelsSidecar, for one, takes a missing tier as
// town.
Marker readMarker(const Fields& f) {
  Marker m;
  m.id = f.string("id").value_or("");
  m.kind = f.string("kind").value_or("");
  m.x = f.coordinate("x").value_or(0);
  m.y = f.coordinate("y").value_or(0);
  m.name = f.string("name").value_or("");
  m.tier = f.string("tier");
  m.r = f.extent("r");
  m.icon = f.string("icon");
  m.town = f.string("town");
  m.extra = f.extra(MARKER_KEYS);
  return m;
}

Label readLabel(const Fields& f) {
  Label l;
  l.id = f.string("id").value_or("");
  l.text = f.string("text").value_or("");
  l.x = f.coordinate("x").value_or(0);
  l.y = f.coordinate("y").value_or(0);
  l.size = f.extent("size").value_or(0);
  l.rot = f.number("rot").value_or(0);
  l.style = f.string("style").value_or("");
  l.color = f.string("color");
  l.extra = f.extra(LABEL_KEYS);
  return l;
}

Stamp readStamp(const Fields& f) {
  Stamp s;
  s.id = f.string("id").value_or("");
  s.kind = f.string("kind").value_or("");
  s.x = f.coordinate("x").value_or(0);
  s.y = f.coordinate("y").value_or(0);
  // Defaults to 1 and is clamped to ±64: 100 reads as 64, -100 as -64.
  s.scale = std::clamp(f.number("scale").value_or(1), -MAX_STAMP_SCALE, MAX_STAMP_SCALE);
  s.rot = f.number("rot").value_or(0);
  s.size = f.extent("size");
  s.asset = f.string("asset");
  s.label = f.string("label");
  s.color = f.string("color");
  s.open = f.flag("open").value_or(false);
  s.w = f.extent("w");
  s.h = f.extent("h");
  s.b = f.string("b");
  s.face = f.number("face");
  s.crop = f.string("crop");
  s.town = f.string("town");
  s.extra = f.extra(STAMP_KEYS);
  return s;
}

// Defaults: side "n", t 0.5, closed, no window.
Door readDoor(const Fields& f) {
  return {f.string("side").value_or("n"), f.number("t").value_or(0.5), f.flag("open").value_or(false),
          f.flag("window").value_or(false), f.extra(DOOR_KEYS)};
}

Room readRoom(const Fields& f) {
  Room r;
  r.id = f.string("id").value_or("");
  r.x = f.coordinate("x").value_or(0);
  r.y = f.coordinate("y").value_or(0);
  r.w = f.extent("w").value_or(0);
  r.h = f.extent("h").value_or(0);
  r.rot = f.number("rot").value_or(0);
  // floor is set only when stored, and wall defaults to 1; both are narrowed to int by toInt.
  if (auto floor = f.integer("floor")) r.floor = toInt(*floor);
  r.wall = toInt(f.integer("wall").value_or(1));
  r.doors = readList<Door>(f, "doors", readDoor);
  r.kind = f.string("kind");
  r.damage = f.string("damage");
  r.extra = f.extra(ROOM_KEYS);
  return r;
}

// Stored keys laid over the level's defaults.
Decor readDecor(const Fields& f, Level level) {
  // The first twelve keys go through `over`, which keeps the level's default when the key is
  // absent. The remaining keys stay empty unless stored, matching how toJson writes them.
  Decor d = defaultDecor(level);
  auto over = [](auto& field, auto stored) {
    if (stored) field = *stored;
  };
  over(d.grid, f.string("grid"));
  over(d.gridOpacity, f.number("gridOpacity"));
  over(d.gridSize, f.number("gridSize"));
  over(d.compass, f.flag("compass"));
  over(d.scaleBar, f.flag("scaleBar"));
  over(d.frame, f.flag("frame"));
  over(d.vignette, f.flag("vignette"));
  over(d.paper, f.flag("paper"));
  over(d.icons, f.flag("icons"));
  over(d.ripples, f.flag("ripples"));
  over(d.labels, f.flag("labels"));
  over(d.cityNames, f.flag("cityNames"));
  d.clouds = f.flag("clouds");
  d.night = f.flag("night");
  d.roofs = f.flag("roofs");
  d.sensor = f.flag("sensor");
  d.season = f.string("season");
  d.sun = f.number("sun");
  d.shadow = f.number("shadow");
  d.hexOrient = f.string("hexOrient");
  d.hexOffset = f.string("hexOffset");
  d.gridMiles = f.number("gridMiles");
  d.gridLabels = f.flag("gridLabels");
  d.extra = f.extra(DECOR_KEYS);
  return d;
}

// A missing key gives the fallback; a string fromString does not know fails, naming the accepted
// choices.
template <class Enum>
Enum readEnum(const Fields& f, std::string_view key, std::optional<Enum> (*fromString)(std::string_view),
              Enum fallback, std::string_view choices) {
  const auto stored = f.string(key);
  if (!stored) return fallback;
  const auto value = fromString(*stored);
  if (!value) fail(f.where(), key, "must be " + std::string(choices));
  return *value;
}

// A raster stored as text; a missing or null one is nothing.
std::optional<Raster> readRaster(const Fields& f, std::string_view key, size_t length) {
  // rleDecode throws when the runs do not add up to `length`, this map's W × H.
  const Json* v = f.get(key);
  if (!v) return std::nullopt;
  if (!v->is_string()) fail(f.where(), key, "must be a run-length encoded Base64 string");
  return rleDecode(v->get_ref<const std::string&>(), length);
}

// `pixelsLeft`: what the maps read so far leave of MAX_TOTAL_PIXELS.
std::shared_ptr<Map> readMap(const std::string& id, const Json& json, int64_t& pixelsLeft) {
  // A map that is not an object is reported at project level as maps.<id>.
  if (!json.is_object()) fail(Where{}, "maps." + id, "must be an object");
  const Fields sides(json, Where{id, ""});
  auto map = std::make_shared<Map>();
  Map& m = *map;
  m.id = id;  // the table key is what rootId and parentId name
  m.name = sides.string("name").value_or("Untitled");
  m.level = readEnum(sides, "level", levelFromString, Level::World, "world, region, local or battle");
  const bool battle = m.level == Level::Battle;
  // The mode's default depends on the level just read: planet for a world, flat otherwise.
  m.mode = readEnum(sides, "mode", modeFromString, m.level == Level::World ? Mode::Planet : Mode::Flat,
                    "planet, landmass or flat");
  m.W = sides.side("W");
  m.H = sides.side("H");
  // Charged before any raster is decoded, so maps adding up past MAX_TOTAL_PIXELS fail before
  // their memory is allocated; reaching exactly zero is allowed.
  pixelsLeft -= int64_t{m.W} * m.H;
  if (pixelsLeft < 0)
    throw Error("The project's maps hold more than " + std::to_string(MAX_TOTAL_PIXELS) + " pixels in all.");
  // Coordinates are bounded by eight times the longer side: on a 1000 × 600 map, an x or y beyond
  // ±8000 fails.
  const Fields f = sides.within(SPAN_SIDES * std::max(m.W, m.H));
  // Each missing coverage component falls back separately: 1 on a planet, 0.3 otherwise.
  const Coverage fallback = m.mode == Mode::Planet ? Coverage{1, 1} : Coverage{0.3, 0.3};
  m.coverage =
      readObject(f, "coverage", [&](const Fields& c) {
        return Coverage{c.number("lon").value_or(fallback.lon), c.number("lat").value_or(fallback.lat)};
      }).value_or(fallback);
  m.parentId = f.string("parentId");
  // SPAN_SIDES × MAX_SIDE = 131072, a bound that does not depend on this map's own size.
  m.frame = readObject(f.within(SPAN_SIDES * MAX_SIDE), "frame", readFrame);  // in the parent's pixels
  m.kmPerPx = f.number("kmPerPx").value_or(1);
  // gridPx defaults to 70 on a battle map and 0 elsewhere.
  m.gridPx = f.number("gridPx").value_or(battle ? 70 : 0);

  // Multiplied as size_t; every raster of this map must decode to this length.
  const size_t n = static_cast<size_t>(m.W) * static_cast<size_t>(m.H);
  // Terrain and hint must be present and not null, so the dereferences just below are of non-empty
  // results.
  for (const auto* key : {"terrain", "hint"})
    if (!f.get(key)) fail(f.where(), key, "is missing");
  m.terrain = *readRaster(f, "terrain", n);
  m.hint = *readRaster(f, "hint", n);
  m.walls = readRaster(f, "walls", n);
  m.biome = readRaster(f, "biome", n);
  // After these two lines a battle map always has a walls layer and any other map a biome layer,
  // zero-filled when the file had none.
  if (battle && !m.walls) m.walls.emplace(n, 0);
  if (!battle && !m.biome) m.biome.emplace(n, 0);

  m.paths = readList<Path>(f, "paths", readPath);
  m.markers = readList<Marker>(f, "markers", readMarker);
  m.labels = readList<Label>(f, "labels", readLabel);
  m.stamps = readList<Stamp>(f, "stamps", readStamp);
  m.rooms = readList<Room>(f, "rooms", readRoom);
  m.style = f.string("style").value_or(battle ? "painted" : "parchment");
  m.decor = readObject(f, "decor", [&](const Fields& d) {
              return readDecor(d, m.level);
            }).value_or(defaultDecor(m.level));
  // A file without a seed gets a fresh random one on each load.
  m.seed = f.integer("seed").value_or(randomSeed());
  m.reference = readObject(f, "reference", readReference);
  // _rev stays empty unless stored, and toJson writes it back only then.
  m.rev = f.integer("_rev");
  m.extra = f.extra(MAP_KEYS);
  return map;
}

// Parent links must name maps of the file, come with a frame and end at a map without a parent:
// every walk up the tree (breadcrumbs, zoom-out, inherited settings) relies on it. Each map is
// walked over once: a walk stops at the first map already known to end well.
void checkTree(const Project& project) {
  // No: not reached yet; OnWalk: on the current walk; EndsWell: its chain reaches a map without a
  // parent.
  enum class Seen : uint8_t { No, OnWalk, EndsWell };
  struct Node {
    const Map* map;
    Seen seen = Seen::No;
  };
  // Keys view the ids owned by the project's maps, which outlive this table.
  std::unordered_map<std::string_view, Node> byId;
  for (const auto& m : project.maps) byId.emplace(m->id, Node{m.get()});
  // With no maps the table is empty, so any rootId fails here.
  if (!byId.contains(project.rootId)) fail(Where{}, "rootId", "names no map of the file");
  for (const auto& m : project.maps) {
    if (!m->parentId) continue;
    const Where where{m->id, ""};
    if (!byId.contains(*m->parentId)) fail(where, "parentId", "names no map of the file");
    if (!m->frame) fail(where, "frame", "is missing on a map with a parent");
  }
  // For A → B → C with C parentless, walking A marks A, B and C, stops at C and marks all three
  // EndsWell; walking B then stops at once. For A → B → A, the walk meets A while it is OnWalk and
  // fails. A node is OnWalk only on the current walk, since an earlier walk either marked its
  // nodes EndsWell or threw.
  std::vector<Node*> walk;
  for (const auto& m : project.maps) {
    walk.clear();
    for (Node* at = &byId.at(m->id); at->seen != Seen::EndsWell;) {
      if (at->seen == Seen::OnWalk) fail(Where{m->id, ""}, "parentId", "leads round in a loop");
      at->seen = Seen::OnWalk;
      walk.push_back(at);
      if (!at->map->parentId) break;
      // at() finds the parent: every parentId was checked above to name a map.
      at = &byId.at(*at->map->parentId);
    }
    for (Node* n : walk) n->seen = Seen::EndsWell;
  }
}

// Refuses text past the bounds above before the JSON parser sees it: one pass counting values and
// the nesting depth outside strings.
void checkShape(std::string_view text) {
  // Sizes in the message are whole MiB, rounded down.
  if (text.size() > MAX_FILE_BYTES)
    throw Error("The file is " + std::to_string(text.size() >> 20) + " MiB; a project file holds at most " +
                std::to_string(MAX_FILE_BYTES >> 20) + " MiB.");
  int depth = 0;
  size_t values = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // The character after a backslash is skipped, so an escaped quote does not end the string.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
      continue;
    }
    switch (c) {
      case '"':
        inString = true;
        break;
      // An opening bracket adds a level and a value, and each comma adds one more value, so
      // [1,2,3] counts 3 values at depth 1.
      case '[':
      case '{':
        if (++depth > MAX_DEPTH) throw Error("The project file is nested too deeply (more than " +
                                             std::to_string(MAX_DEPTH) + " levels).");
        [[fallthrough]];
      case ',':
        if (++values > MAX_VALUES)
          throw Error("The project file holds more than " + std::to_string(MAX_VALUES) + " values.");
        break;
      case ']':
      case '}':
        --depth;
        break;
      default:
        break;
    }
  }
}

// For a message such as "[json.exception.parse_error.101] parse error ... last read: '…'", the tag
// is dropped. The text between "last read: '" and the last apostrophe is cut by excerpt, keeping
// the words around it.
std::string parserMessage(const std::exception& e) {
  // Drop the library's "[json.exception.parse_error.101] " tag; the rest is for people. The text it
  // quotes ("last read: '...'") may be a whole raster, so only its start is kept.
  std::string_view message = e.what();
  if (message.starts_with('[')) {
    const size_t end = message.find("] ");
    if (end != std::string_view::npos) message.remove_prefix(end + 2);
  }
  constexpr std::string_view QUOTE = "last read: '";
  const size_t from = message.find(QUOTE);
  if (from == std::string_view::npos) return std::string(message);
  const size_t start = from + QUOTE.size();
  const size_t close = message.rfind('\'');
  const size_t stop = close == std::string_view::npos || close < start ? message.size() : close;
  return std::string(message.substr(0, start)) + excerpt(message.substr(start, stop - start)) +
         std::string(message.substr(stop));
}

// ----------------------------------------------------------------------------- sidecar

// Rounds to `decimals` places, halves away from zero, on the double's exact decimal value.
Json rounded(double x, int decimals) {
  // Non-finite values are written as null.
  if (!std::isfinite(x)) return nullptr;
  int exponent = 0;
  std::frexp(x, &exponent);
  // A double has at most 53 - exponent fraction digits, so this many print it exactly.
  const int precision = std::max(decimals + 1, 53 - exponent);
  // Large enough for the longest exact fixed form of a double, which for the smallest subnormals
  // has over 1100 fraction digits.
  char buffer[1400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, precision);
  const std::string_view exact(buffer, static_cast<size_t>(result.ptr - buffer));
  // The index just past `decimals` fraction digits; the precision chosen leaves at least one digit
  // there.
  const size_t cut = exact.find('.') + 1 + static_cast<size_t>(decimals);
  std::string kept(exact.substr(0, cut));
  // Rounds on the first dropped digit, carrying through nines and across the point, which grows
  // the magnitude, so halves go away from zero. At one decimal, 2.25 keeps 2.2, sees 5 and gives
  // 2.3. 9.96 carries to 0.0 with a 1 inserted, giving 10.0, and -9.96 gives -10.0.
  if (exact[cut] >= '5') {
    size_t i = kept.size();
    while (i > 0 && (kept[i - 1] == '9' || kept[i - 1] == '.')) {
      if (kept[i - 1] == '9') kept[i - 1] = '0';
      --i;
    }
    if (i > 0 && kept[i - 1] != '-')
      ++kept[i - 1];
    else
      kept.insert(i, "1");
  }
  // Parsed back to a double and written through num, so 10.0 comes out as 10.
  double value = 0;
  std::from_chars(kept.data(), kept.data() + kept.size(), value);
  return num(value);
}

// x and y to 0.1 px, u and v as fractions of the map's sides to five places, latitude and
// longitude to three places when latLon gives them.
void putPosition(Json& j, const Map& map, double x, double y) {
  j["x"] = rounded(x, 1);
  j["y"] = rounded(y, 1);
  j["u"] = rounded(x / map.W, 5);
  j["v"] = rounded(y / map.H, 5);
  if (const auto ll = latLon(map, x, y)) {
    j["lat"] = rounded(ll->lat, 3);
    j["lon"] = rounded(ll->lon, 3);
  }
}

}  // namespace

// Emits one (value, run) pair per run: bytes 7 7 7 2 become pairs 7 3 2 1. An empty raster gives
// no pairs, and n - i is at least 1 on each call, as runLength needs.
std::string rleEncode(std::span<const uint8_t> bytes) {
  const size_t n = bytes.size();
  std::vector<uint8_t> pairs;
  pairs.reserve(2 * n);  // worst case; pages never written are never touched
  for (size_t i = 0; i < n;) {
    const size_t run = runLength(bytes.data() + i, std::min(MAX_RUN, n - i));
    pairs.push_back(bytes[i]);
    pairs.push_back(static_cast<uint8_t>(run));
    i += run;
  }
  return bytesToBase64(pairs);
}

// The runs are summed first, so a layer whose runs disagree with `length` fails before the raster
// is allocated and before memset could write past it. Runs of 0 are accepted and write nothing.
Raster rleDecode(std::string_view text, size_t length) {
  const std::vector<uint8_t> pairs = base64ToBytes(text);
  const size_t count = pairs.size() / 2 * 2;  // a stray last byte carries no run
  size_t total = 0;
  for (size_t i = 1; i < count; i += 2) total += pairs[i];
  if (total != length)
    throw Error("layer has " + std::to_string(total) + " pixels, expected " + std::to_string(length));
  Raster out(length);
  uint8_t* dst = out.data();
  for (size_t i = 0; i < count; i += 2) {
    std::memset(dst, pairs[i], pairs[i + 1]);
    dst += pairs[i + 1];
  }
  return out;
}

// The twelve keys readDecor lays over defaults are always written; the optional ones only when
// present.
Json toJson(const Decor& d) {
  Json j = Json::object();
  j["grid"] = d.grid;
  j["gridOpacity"] = num(d.gridOpacity);
  j["gridSize"] = num(d.gridSize);
  j["compass"] = d.compass;
  j["scaleBar"] = d.scaleBar;
  j["frame"] = d.frame;
  j["vignette"] = d.vignette;
  j["paper"] = d.paper;
  j["icons"] = d.icons;
  j["ripples"] = d.ripples;
  j["labels"] = d.labels;
  j["cityNames"] = d.cityNames;
  putOptional(j, "clouds", d.clouds);
  putOptional(j, "night", d.night);
  putOptional(j, "roofs", d.roofs);
  putOptional(j, "sensor", d.sensor);
  putOptional(j, "season", d.season);
  putOptional(j, "sun", d.sun);
  putOptional(j, "shadow", d.shadow);
  putOptional(j, "hexOrient", d.hexOrient);
  putOptional(j, "hexOffset", d.hexOffset);
  putOptional(j, "gridMiles", d.gridMiles);
  putOptional(j, "gridLabels", d.gridLabels);
  return withExtra(std::move(j), d.extra);
}

Json toJson(const Frame& f) {
  Json j = {{"x", num(f.x)}, {"y", num(f.y)}, {"w", num(f.w)}, {"h", num(f.h)}};
  return withExtra(std::move(j), f.extra);
}

Json toJson(const Reference& r) {
  Json j = {{"src", r.src}, {"opacity", num(r.opacity)}, {"visible", r.visible}};
  return withExtra(std::move(j), r.extra);
}

Json toJson(const Gate& g) {
  Json j = {{"x", num(g.x)}, {"y", num(g.y)}, {"a", num(g.a)}};
  return withExtra(std::move(j), g.extra);
}

Json toJson(const Path& p) {
  Json j = Json::object();
  j["id"] = p.id;
  j["kind"] = p.kind;
  j["width"] = num(p.width);
  Json points = Json::array();
  for (const Point& pt : p.points) points.push_back(Json::array({num(pt.x), num(pt.y)}));
  j["points"] = std::move(points);
  j["name"] = p.name;
  if (p.gates) j["gates"] = toJson(*p.gates);
  putOptional(j, "town", p.town);
  putFlag(j, "main", p.main);
  return withExtra(std::move(j), p.extra);
}

Json toJson(const Marker& m) {
  Json j = Json::object();
  j["id"] = m.id;
  j["kind"] = m.kind;
  j["x"] = num(m.x);
  j["y"] = num(m.y);
  j["name"] = m.name;
  putOptional(j, "tier", m.tier);
  putOptional(j, "r", m.r);
  putOptional(j, "icon", m.icon);
  putOptional(j, "town", m.town);
  return withExtra(std::move(j), m.extra);
}

Json toJson(const Label& l) {
  Json j = Json::object();
  j["id"] = l.id;
  j["text"] = l.text;
  j["x"] = num(l.x);
  j["y"] = num(l.y);
  j["size"] = num(l.size);
  j["rot"] = num(l.rot);
  j["style"] = l.style;
  putOptional(j, "color", l.color);
  return withExtra(std::move(j), l.extra);
}

Json toJson(const Stamp& s) {
  Json j = Json::object();
  j["id"] = s.id;
  j["kind"] = s.kind;
  j["x"] = num(s.x);
  j["y"] = num(s.y);
  j["scale"] = num(s.scale);
  j["rot"] = num(s.rot);
  putOptional(j, "size", s.size);
  putOptional(j, "asset", s.asset);
  putOptional(j, "label", s.label);
  putOptional(j, "color", s.color);
  putFlag(j, "open", s.open);
  putOptional(j, "w", s.w);
  putOptional(j, "h", s.h);
  putOptional(j, "b", s.b);
  putOptional(j, "face", s.face);
  putOptional(j, "crop", s.crop);
  putOptional(j, "town", s.town);
  return withExtra(std::move(j), s.extra);
}

Json toJson(const Door& d) {
  // open is always written, window only when true.
  Json j = {{"side", d.side}, {"t", num(d.t)}, {"open", d.open}};
  putFlag(j, "window", d.window);
  return withExtra(std::move(j), d.extra);
}

Json toJson(const Room& r) {
  Json j = Json::object();
  j["id"] = r.id;
  j["x"] = num(r.x);
  j["y"] = num(r.y);
  j["w"] = num(r.w);
  j["h"] = num(r.h);
  j["rot"] = num(r.rot);
  if (r.floor) j["floor"] = *r.floor;
  j["wall"] = r.wall;
  j["doors"] = toJson(r.doors);
  putOptional(j, "kind", r.kind);
  putOptional(j, "damage", r.damage);
  return withExtra(std::move(j), r.extra);
}

// walls and biome may be written as null; on reading, readMap recreates the layer the map's level
// needs, zero-filled.
Json toJson(const Map& m) {
  Json j = Json::object();
  j["id"] = m.id;
  j["name"] = m.name;
  j["level"] = text(toString(m.level));
  j["mode"] = text(toString(m.mode));
  j["W"] = m.W;
  j["H"] = m.H;
  j["coverage"] = {{"lon", num(m.coverage.lon)}, {"lat", num(m.coverage.lat)}};
  putOptional(j, "parentId", m.parentId);
  if (m.frame) j["frame"] = toJson(*m.frame);
  j["kmPerPx"] = num(m.kmPerPx);
  j["gridPx"] = num(m.gridPx);
  j["terrain"] = rleEncode(m.terrain);
  j["hint"] = rleEncode(m.hint);
  j["walls"] = rasterJson(m.walls);
  j["biome"] = rasterJson(m.biome);
  j["paths"] = toJson(m.paths);
  j["markers"] = toJson(m.markers);
  j["labels"] = toJson(m.labels);
  j["stamps"] = toJson(m.stamps);
  j["rooms"] = toJson(m.rooms);
  j["style"] = m.style;
  j["decor"] = toJson(m.decor);
  j["seed"] = m.seed;
  if (m.reference) j["reference"] = toJson(*m.reference);
  if (m.rev) j["_rev"] = *m.rev;
  return withExtra(std::move(j), m.extra);
}

// Maps go into an object keyed by id, the key readMap takes as each map's id; dump(-1) writes
// compact text.
std::string serializeProject(const Project& project) {
  Json j = Json::object();
  j["format"] = text(FORMAT);
  j["version"] = VERSION;
  j["name"] = project.name;
  j["rootId"] = project.rootId;
  Json maps = Json::object();
  for (const auto& m : project.maps) maps[m->id] = toJson(*m);
  j["maps"] = std::move(maps);
  Json assets = Json::object();
  for (const auto& [id, url] : project.assets) assets[id] = url;
  j["assets"] = std::move(assets);
  // Text that is not valid UTF-8 is written with replacement characters rather than lost.
  return withExtra(std::move(j), project.extra).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Order matters here. checkShape bounds the text before the parser allocates anything, and the
// format check runs before any field is read. Maps are read before checkTree, since a parent may
// follow its child in the file. The name comes last because its default is the root map's name,
// found through rootId only after checkTree has confirmed it.
Project parseProject(std::string_view source) {
  checkShape(source);
  Json doc;
  try {
    doc = Json::parse(source.begin(), source.end());
  } catch (const Json::exception& e) {  // syntax, and numbers past what a double holds
    throw Error(parserMessage(e));
  }
  // A document that is not an object fails with the same message as a wrong format.
  const auto format = doc.is_object() ? doc.find("format") : doc.end();
  if (format == doc.end() || !format->is_string() || format->get_ref<const std::string&>() != FORMAT)
    throw Error("Not a Tolva Map Builder project file.");

  const Fields f(doc, Where{});
  const auto version = f.number("version");
  // Versions newer than VERSION are refused; a missing version reads as VERSION below.
  if (version && *version > VERSION)
    throw Error("Project version " + num(*version).dump() + " is newer than this builder (1).");

  Project project;
  project.version = toInt(f.integer("version").value_or(VERSION));
  project.rootId = f.string("rootId").value_or("");
  if (const Json* maps = f.object("maps")) {
    // The map count is checked before any map is read, and pixelsLeft is shared by all of them.
    if (maps->size() > MAX_MAPS)
      throw Error("The project holds " + std::to_string(maps->size()) + " maps; at most " +
                  std::to_string(MAX_MAPS) + " are read.");
    int64_t pixelsLeft = MAX_TOTAL_PIXELS;
    for (const auto& [id, map] : maps->items()) project.add(readMap(id, map, pixelsLeft));
  }
  if (const Json* assets = f.object("assets"))
    for (const auto& [id, url] : assets->items()) {
      // Each asset must pair an id with a string; entries are kept in the order the parsed object
      // yields them.
      if (!url.is_string()) fail(f.where(), "assets." + id, "must be a string");
      project.assets.emplace_back(id, url.get<std::string>());
    }
  checkTree(project);
  project.name = f.string("name").value_or(project.root().name);
  project.extra = f.extra(PROJECT_KEYS);
  return project;
}

// Only city and poi markers are exported, with name, tier or icon and position; labels with text,
// style and position; paths only when named. Coverage comes from coverageOf rather than the stored
// field.
Json labelsSidecar(const Project& project, const Map& map) {
  const Coverage coverage = coverageOf(map);
  Json out = Json::object();
  out["map"] = {{"name", map.name},
                {"project", project.name},
                {"width", map.W},
                {"height", map.H},
                {"mode", text(toString(map.mode))},
                {"coverage", {{"lon", num(coverage.lon)}, {"lat", num(coverage.lat)}}}};
  Json cities = Json::array(), pois = Json::array(), labels = Json::array(), routes = Json::array();
  for (const Marker& m : map.markers) {
    Json entry = {{"name", m.name}};
    if (m.kind == "city") {
      entry["tier"] = m.tier.value_or("town");  // a missing tier counts as town
    } else if (m.kind == "poi") {
      putOptional(entry, "icon", m.icon);
    } else {
      continue;
    }
    putPosition(entry, map, m.x, m.y);
    (m.kind == "city" ? cities : pois).push_back(std::move(entry));
  }
  for (const Label& l : map.labels) {
    Json entry = {{"text", l.text}, {"style", l.style}};
    putPosition(entry, map, l.x, l.y);
    labels.push_back(std::move(entry));
  }
  for (const Path& p : map.paths)
    if (!p.name.empty()) routes.push_back({{"name", p.name}, {"kind", p.kind}});
  out["cities"] = std::move(cities);
  out["pois"] = std::move(pois);
  out["labels"] = std::move(labels);
  out["routes"] = std::move(routes);
  return out;
}

}  // namespace tolva
