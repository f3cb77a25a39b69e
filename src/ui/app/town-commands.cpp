/*
 * Builds settlements at the cities without one on the current non-battle map, as one undo step. It
 * opens a history record on the map, reports what generation touched, commits under "Build
 * settlements", then refreshes all vector layers.
 */
#include "ui/app/town-commands.h"

#include <QObject>

#include "core/document/doc.h"
#include "core/procgen/towns.h"
#include "ui/app/app.h"
#include "ui/app/world-commands.h"

namespace tolva::ui {

void townsForCities(App& app) {
  Map* map = app.map();
  if (!map || isBattle(*map)) return;
  if (!hasCityWithoutTown(*map)) {
    app.toast(QObject::tr("No cities without a settlement on this map. Place a City marker first, or use the Town tool."));
    return;
  }
  app.history.begin(*map);
  app.touched(generateTownsForMarkers(*map, static_cast<double>(commandSeed(app))));
  app.history.commit("Build settlements");
  app.vectorsChanged("all");
}

void registerTownCommands(App& app) { app.addCommand("townsForCities", [&app] { townsForCities(app); }); }

}  // namespace tolva::ui
