#include "ui/app/battle-commands.h"

#include "core/battle/auto-walls.h"
#include "core/battle/dungeon.h"
#include "core/battle/scatter.h"
#include "core/document/doc.h"
#include "core/procgen/town-battle.h"
#include "ui/app/app.h"
#include "ui/app/world-commands.h"

namespace tolva::ui {

namespace {

// Changes the map and names the undo step.
std::string_view runOp(App& app, Map& map, std::string_view op) {
  if (op == "dungeon") {
    generateDungeon(map, commandSeed(app), "classic");
    return "Generate dungeon";
  }
  if (op == "village") {
    villageStreet(map, static_cast<double>(commandSeed(app)), [&app] { return app.random(); });
    return "Generate village";
  }
  if (op == "walls") {
    autoWalls(map, static_cast<uint8_t>(app.opts.wall));
    return "Auto walls";
  }
  if (op == "scatter") scatterBattleDressing(map, [&app] { return app.random(); });
  if (op == "clear") map.stamps.clear();
  return "Stamps";
}

}  // namespace

void battleOp(App& app, std::string_view op) {
  Map* map = app.map();
  if (!map || !isBattle(*map)) return;
  app.history.begin(*map);
  const std::string_view label = runOp(app, *map, op);
  app.select(std::nullopt);  // rooms and stamps may be gone
  app.history.touch(wholeMap(*map));
  app.history.commit(label);
  app.vectorsChanged("all");  // redraws the whole map and marks the project edited
}

}  // namespace tolva::ui
