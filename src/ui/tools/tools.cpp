/*
 * Builds the tool registry once, on first use of TOOLS, from fixed ids, names and keys, then
 * passes every record through each attach function, and those functions decide which handlers a
 * record gets. toolsFor picks the ids a kind of map offers, and offeredTools keeps only the
 * records that are built. The remaining functions read the app's options and the current map to
 * give the paint and erase values, the protection filter and grid snapping, plus the one random
 * generator the tools share.
 */
#include "ui/tools/tools.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "core/document/catalog.h"
#include "core/document/doc.h"
#include "core/raster/grid-geometry.h"
#include "ui/app/app.h"
#include "ui/app/qt-strings.h"

namespace tolva::ui {

namespace {

std::vector<Tool> makeTools() {
  std::vector<Tool> tools{
      {"select", "Select / move", "v"},
      {"pan", "Pan", "h"},
      {"brush", "Brush", "b"},
      {"eraser", "Eraser", "e"},
      {"fill", "Fill", "g"},
      {"line", "Line", "l"},
      {"shape", "Shape (rectangle / ellipse)", "u"},
      {"path", "Road / river (vector)", "r"},
      {"city", "City marker (circle)", "c"},
      {"poi", "Point of interest", "p"},
      {"stamp", "Stamp / asset", "s"},
      {"biome", "Land type (desert, snow, marsh…)", "y"},
      {"town", "Town / village generator", "k"},
      {"label", "Text label", "t"},
      {"hint", "Region border suggestion", "n"},
      {"detail", "Detail map (zoom deeper)", "d"},
      {"room", "Room (floor + walls)", "q"},
      {"wall", "Wall brush", "w"},
  };
  for (Tool& t : tools) {
    attachPaintingTool(t);
    attachObjectTool(t);
    attachDetailTool(t);
    attachRoomTool(t);
    attachTownTool(t);
    attachPathTool(t);
    attachPlacementTool(t);
  }
  return tools;
}

// A linear search by id; an id missing from the table yields an empty QString, so a caller gets no
// help text or icon rather than an error.
QString textOf(const std::array<ToolText, 18>& table, std::string_view id) {
  for (const ToolText& t : table)
    if (t.id == id) return qs(t.text);
  return {};
}

}  // namespace

QString toolHelp(std::string_view id) { return textOf(TOOL_HELP, id); }
QString toolIcon(std::string_view id) { return textOf(TOOL_ICONS, id); }

// A function-local static, built by makeTools on the first call and never changed after, so the
// pointers operator[] hands out stay valid for the rest of the run.
const std::vector<Tool>& ToolTable::all() const {
  static const std::vector<Tool> tools = makeTools();
  return tools;
}

const Tool* ToolTable::operator[](std::string_view id) const {
  for (const Tool& t : all())
    if (t.id == id) return &t;
  return nullptr;
}

// Battle maps get room and wall but no biome, path or other terrain tools; the two other lists
// differ in that Tolva maps offer hint and the rest offer town.
std::vector<std::string_view> toolsFor(const Map& map) {
  if (isBattle(map))
    return {"select", "pan", "brush", "eraser", "fill", "line", "shape", "room", "wall", "stamp", "town", "label"};
  if (isTolvaMap(map))
    return {"select", "pan",  "brush", "biome", "eraser", "fill", "line",  "shape",
            "path",   "city", "poi",   "stamp", "label",  "hint", "detail"};
  return {"select", "pan",  "brush", "biome", "eraser", "fill",  "line",  "shape",
          "path",   "city", "poi",   "town",  "stamp",  "label", "detail"};
}

bool offers(const Map& map, std::string_view id) {
  const std::vector<std::string_view> ids = toolsFor(map);
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

std::vector<const Tool*> offeredTools(const Map& map) {
  std::vector<const Tool*> out;
  for (std::string_view id : toolsFor(map))
    if (const Tool* t = TOOLS[id]; t && t->built()) out.push_back(t);
  return out;
}

uint8_t paintValue(const App& app) {
  const Map* map = app.map();
  if (map && isBattle(*map)) {
    const Material* m = findKey(MATERIALS, app.opts.material);
    return m ? m->id : M::GRASS;
  }
  // Off battle maps, and also when no map is open, the selected feature's class is painted, or
  // land when the id is unknown.
  const Feature* f = FEATURE_BY_ID[app.opts.feature];
  return f ? f->cls : T::LAND;
}

uint8_t eraserValue(const App& app) {
  const Map* map = app.map();
  if (map && isBattle(*map)) return app.opts.eraseTo == "void" ? M::VOID : M::GRASS;
  return app.opts.eraseTo == "land" ? T::LAND : T::OCEAN;
}

// Example: "keep-water" lets paint reach anything but ocean and water; "sea" turns on only the
// ocean entry over ByteFilter's defaults; any other value, and every battle map, means no filter.
std::optional<ByteFilter> protectionFilter(const App& app) {
  const Map* map = app.map();
  if (!map || isBattle(*map)) return std::nullopt;
  const std::string& p = app.opts.protect;
  ByteFilter f;
  if (p == "land" || p == "keep-water") {
    f.allow.fill(true);
    f.allow[T::OCEAN] = false;
    if (p == "keep-water") f.allow[T::WATER] = false;
  } else if (p == "sea") {
    f.allow[T::OCEAN] = true;
  } else {
    return std::nullopt;
  }
  return f;
}

bool snappingOn(const App& app) {
  const Map* map = app.map();
  return map && isBattle(*map) && app.opts.snap && gridOf(*map).type != GridType::none;
}

double rectSnap(const App& app, double v) {
  if (!snappingOn(app)) return v;
  const Grid g = gridOf(*app.map());
  if (g.type != GridType::square || !(g.size > 0)) return v;
  // Example: grid size 50 and v = 124 give 124/50 = 2.48, rounded to 2, so 100; v = 176 gives
  // 3.52, so 200.
  return roundHalfUp(v / g.size) * g.size;
}

Point rectSnap(const App& app, Point p) { return {rectSnap(app, p.x), rectSnap(app, p.y)}; }

Mulberry32& toolRng() {
  static Mulberry32 rng = [] {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // The low 16 bits of the millisecond clock plus one, so the seed lies between 1 and 65536 and
    // is never zero.
    return Mulberry32(static_cast<double>((ms & 0xffff) + 1));
  }();
  return rng;
}

}  // namespace tolva::ui
