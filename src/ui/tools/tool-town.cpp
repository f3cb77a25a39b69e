// The town tool: a click grows a settlement at the point (on battle maps as rooms, floors and walls),
// Alt+click removes the generated town nearest to it.
#include <QObject>
#include <cmath>
#include <string>

#include "core/document/doc.h"
#include "core/procgen/town-battle.h"
#include "core/procgen/towns.h"
#include "ui/app/app.h"
#include "ui/app/qt-strings.h"
#include "ui/tools/tools.h"

namespace tolva::ui {

namespace {

void removeNearestTown(App& app, Map& map, Point p) {
  const std::optional<std::string> town = nearestTown(map, p.x, p.y);
  if (!town) {
    app.toast(QObject::tr("No generated town here."));
    return;
  }
  app.history.begin(map);
  removeTown(map, *town);
  app.vectorsChanged("all");
  app.history.commit("Remove town");
}

// The first city marker without a settlement within `reach` of p takes the new town as its own.
void linkCity(Map& map, Point p, double reach, const std::string& town) {
  for (Marker& m : map.markers)
    if (m.kind == "city" && !m.town && std::hypot(m.x - p.x, m.y - p.y) <= reach) {
      m.town = town;
      return;
    }
}

// Grows the settlement and returns its number of buildings.
size_t growTown(App& app, Map& map, Point p, double seed) {
  const Options& o = app.opts;
  if (isBattle(map)) {
    const TownLayout layout = generateBattleTown(
        map, {.seed = seed, .size = o.townSize, .cx = p.x, .cy = p.y, .walls = o.townWalls, .fields = o.townFields});
    app.touched(wholeMap(map));  // floors, walls and rooms anywhere
    return layout.buildings.size();
  }
  const BuiltTown built =
      buildTown(map, p.x, p.y, {.size = o.townSize, .seed = static_cast<int64_t>(seed), .walls = o.townWalls, .fields = o.townFields});
  linkCity(map, p, built.layout.R / 2, built.town);
  app.touched(built.rect);
  return built.layout.buildings.size();
}

void townDown(App& app, Point p, const ToolEvent& e) {
  Map* map = app.map();
  if (!map) return;
  if (e.altKey) {
    removeNearestTown(app, *map, p);
    return;
  }
  app.history.begin(*map);
  const double seed = std::floor(toolRng()() * 1e9);
  const size_t n = growTown(app, *map, p, seed);
  app.vectorsChanged("all");
  app.history.commit("Generate town");
  app.toast(qs(townSize(app.opts.townSize).name) + ": " + QString::number(n) +
            QObject::tr(" buildings. Click again for a different layout (Ctrl+Z first), Alt+click removes one."));
}

}  // namespace

void attachTownTool(Tool& t) {
  if (t.id == "town") t.down = townDown;
}

}  // namespace tolva::ui
