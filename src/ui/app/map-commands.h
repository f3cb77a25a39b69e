// The commands that add and remove maps of the project's tree: a detail map over a frame of the
// current map, deleting a map with everything inside it, and climbing to the parent map.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/document/doc.h"
#include "ui/chrome/form-dialog.h"

namespace tolva::ui {

class App;

// "dungeon:<theme>" for each dungeon style, as the battle starts of the New forms offer them.
std::vector<FormOption> dungeonChoices();
// The New detail map form for a child of `parent`.
std::vector<FormField> detailFields(const Map& parent);
// Asks for the detail map's settings and builds it over `frame` of the current map; a frame that
// cannot hold one is refused with a toast.
void createDetail(App& app, const Frame& frame);

// Puts a map into the project as one undoable entry.
void addMap(App& app, std::shared_ptr<Map> child);
// Removes a map and all its descendants after asking, as one undoable entry.
void deleteMap(App& app, const std::string& id);
// The map and all its descendants, depth first in table order.
std::vector<std::shared_ptr<Map>> subtreeOf(const Project& project, const std::string& id);

// Enters the parent map, zoomed in on the child's frame.
void zoomOutToParent(App& app);

void registerMapCommands(App& app);

}  // namespace tolva::ui
