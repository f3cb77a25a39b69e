/*
 * Adds and removes maps in the project's parent-child tree. Each change is pushed onto history as
 * one structural entry, whose undo and redo closures take the same shared map objects out of the
 * table or put them back at their recorded indices. createDetail gathers the form, checks the
 * frame, builds the child under runBusy and hands it to addMap. deleteMap gathers the subtree and
 * records each member's table index before removing it. Each entry's size is the total raster cell
 * count of the maps it holds.
 */
#include "ui/app/map-commands.h"

#include <algorithm>
#include <cmath>

#include "core/battle/dungeon.h"
#include "core/procgen/town-battle.h"
#include "core/document/catalog.h"
#include "core/document/history.h"
#include "core/procgen/child-map.h"
#include "core/raster/raster.h"
#include "ui/app/app.h"
#include "ui/app/qt-strings.h"
#include "ui/chrome/dialogs.h"

namespace tolva::ui {

namespace {

bool battleChosen(const FormValues& v) { return v.text("level") == toString(Level::Battle); }

// A level missing from the form or not parsed falls back to the parent's next level, and to Battle
// when the parent has none.
Level chosenLevel(const Map& parent, const FormValues& v) {
  return levelFromString(v.text("level")).value_or(levelInfo(parent.level).next.value_or(Level::Battle));
}

// A number field kept within its range, its default when left blank; halves round upward.
int entered(const FormValues& v, const std::string& key, double fallback, double lo, double hi) {
  // For example, cols = 200 becomes 120, a blank field gives the fallback 40, and 6.5 becomes 7.
  return static_cast<int>(std::clamp(roundHalfUp(v.number(key).value_or(fallback)), lo, hi));
}

// A blank name is replaced by detailName. On battle maps the column count is also cut so that cols
// * gridPx stays within 4096: with 140 px squares, 4096 / 140 allows at most 29 columns. Overland
// maps take the width from the select, 2048 if absent, and the towns checkbox.
ChildOptions childOptions(const Project& project, const Map& parent, const Frame& frame, const FormValues& v) {
  ChildOptions o;
  o.level = chosenLevel(parent, v);
  const std::string typed = v.text("name");
  o.name = typed.empty() ? detailName(project, parent, frame, *o.level) : typed;
  if (*o.level == Level::Battle) {
    o.gridPx = entered(v, "gridPx", 70, 24, 140);
    // No battle map wider than 4096 pixels.
    o.cols = std::min(entered(v, "cols", 40, 6, 120), 4096 / *o.gridPx);
  } else {
    o.W = static_cast<int>(v.number("W").value_or(2048));
    o.towns = v.checked("towns");
  }
  return o;
}

// Counts layer elements: terrain and hint always, walls and biome only when present.
int64_t rasterBytes(const Map& m) {
  return static_cast<int64_t>(m.terrain.size() + m.hint.size() + (m.walls ? m.walls->size() : 0) +
                              (m.biome ? m.biome->size() : 0));
}

// Entries of the project's table with their places, so that they go back where they were.
using Placed = std::vector<std::pair<size_t, std::shared_ptr<Map>>>;

// Each map goes back at its recorded index, clamped to the table's end. Because the entries are in
// ascending index order, maps taken from 2 and 5 of a seven-map table land at 2 and 5 again.
void restore(App& app, const Placed& placed) {
  if (Project* p = app.project())
    for (const auto& [at, map] : placed) p->maps.insert(p->maps.begin() + static_cast<std::ptrdiff_t>(std::min(at, p->maps.size())), map);
}

// Removes by id, so the recorded indices play no part here.
void removeAll(App& app, const Placed& placed) {
  if (Project* p = app.project())
    for (const auto& entry : placed) p->remove(entry.second->id);
}

// What a battle detail map starts from: the area as it is, a village, each dungeon style, or plain grass.
std::vector<FormOption> battleContents() {
  std::vector<FormOption> contents{{std::string("inherit"), QObject::tr("Terrain and buildings of this area")},
                                   {std::string("village"), QObject::tr("Generated village street")}};
  for (FormOption& o : dungeonChoices()) contents.push_back(std::move(o));
  contents.push_back({std::string("blank"), QObject::tr("Blank grass")});
  return contents;
}

// A battle child's chosen start; the walls and rooms made from the area stay on blank grass.
void applyBattleContent(App& app, Map& child, const std::string& content) {
  if (content == "village") {
    villageStreet(child, static_cast<double>(child.seed), [&app] { return app.random(); });
  } else if (content.starts_with("dungeon:")) {
    generateDungeon(child, child.seed, content.substr(8));
  } else if (content == "blank") {
    std::fill(child.terrain.begin(), child.terrain.end(), M::GRASS);
    child.stamps.clear();
  }
}

}  // namespace

// One option per entry of DUNGEON_THEMES, in table order.
std::vector<FormOption> dungeonChoices() {
  std::vector<FormOption> out;
  for (const DungeonTheme& t : DUNGEON_THEMES)
    out.push_back({"dungeon:" + std::string(t.id), QObject::tr("Dungeon: ") + qs(t.name)});
  return out;
}

// Only levels deeper than the parent are offered, and the parent's next level (or Battle) is
// preselected. Width and towns show only for overland levels, while squares, pixel size and
// starting content show only for battle.
std::vector<FormField> detailFields(const Map& parent) {
  std::vector<FormOption> levels;
  for (const LevelInfo& l : LEVELS)
    if (l.depth > levelInfo(parent.level).depth) levels.push_back({std::string(l.key), qs(l.name)});
  const Level next = levelInfo(parent.level).next.value_or(Level::Battle);
  const auto overland = [](const FormValues& v) { return !battleChosen(v); };
  return {
      selectField("level", QObject::tr("Level"), std::move(levels), std::string(toString(next))),
      textField("name", QObject::tr("Name"), ""),
      selectField("W", QObject::tr("Width (px)"),
                  {{1024.0, QStringLiteral("1024")}, {2048.0, QStringLiteral("2048")}, {3072.0, QStringLiteral("3072")}},
                  2048.0)
          .when(overland),
      numberField("cols", QObject::tr("Width in 5-ft squares"), 40.0, 6, 120).when(battleChosen),
      numberField("gridPx", QObject::tr("Pixels per square"), 70.0, 24, 140).when(battleChosen),
      selectField("content", QObject::tr("Start from"), battleContents(), std::string("inherit")).when(battleChosen),
      checkboxField("towns", QObject::tr("Build settlements at the cities inside"), true).when(overland),
  };
}

// Nothing happens on a parent with no next level. The frame is checked against that next level
// before the form opens, and again against the level actually chosen. The child's name is copied
// inside runBusy because the child itself is moved into addMap.
void createDetail(App& app, const Frame& frame) {
  Map* parent = app.map();
  if (!parent || !levelInfo(parent->level).next) return;
  const auto refused = [&](Level level) {
    const auto problem = detailFrameProblem(*parent, frame, level);
    if (problem) app.toast(qs(*problem));
    return problem.has_value();
  };
  if (refused(*levelInfo(parent->level).next)) return;
  const auto values = app.form(QObject::tr("New detail map"), detailFields(*parent), QObject::tr("Create"));
  if (!values || refused(chosenLevel(*parent, *values))) return;
  std::string name;
  app.runBusy(QObject::tr("Building detail map…"), [&] {
    std::shared_ptr<Map> child = createChildMap(*parent, frame, childOptions(*app.project(), *parent, frame, *values));
    if (isBattle(*child)) applyBattleContent(app, *child, values->text("content"));
    name = child->name;
    addMap(app, std::move(child));
  });
  app.toast(QObject::tr("Created ") + "\"" + qs(name) + "\"" + QObject::tr(". Scroll-zoom into its frame to dive in."));
}

// Committing first closes any open edit, so the addition is an undo step of its own. The recorded
// index is the table size before the add, and the closures hold the shared pointer, so redo puts
// back the same object.
void addMap(App& app, std::shared_ptr<Map> child) {
  Project* project = app.project();
  if (!project || !child) return;
  app.history.commit();
  const int64_t bytes = rasterBytes(*child);
  const Placed placed{{project->maps.size(), child}};
  project->add(std::move(child));
  app.history.push(structuralEntry(
      "Add detail map", [&app, placed] { removeAll(app, placed); }, [&app, placed] { restore(app, placed); }, bytes));
  app.buildSidebar();
  app.markEdited();
}

// out grows while it is scanned, and each map's children go in right after it. For example, with
// A's children B and C and B's child D, out goes from [A] to [A, B, C] and then to [A, B, D, C].
// Membership is tested by pointer identity.
std::vector<std::shared_ptr<Map>> subtreeOf(const Project& project, const std::string& id) {
  std::vector<std::shared_ptr<Map>> out;
  const auto it = std::find_if(project.maps.begin(), project.maps.end(), [&](const auto& m) { return m->id == id; });
  if (it == project.maps.end()) return out;
  out.push_back(*it);
  // Depth first, each child's subtree in table order; a map is never taken twice, so a broken
  // file whose parent links form a loop still ends.
  for (size_t n = 0; n < out.size(); ++n) {
    std::vector<std::shared_ptr<Map>> below;
    for (const auto& m : project.maps)
      if (m->parentId == out[n]->id && std::none_of(out.begin(), out.end(), [&](const auto& o) { return o == m; }))
        below.push_back(m);
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(n) + 1, below.begin(), below.end());
  }
  return out;
}

void deleteMap(App& app, const std::string& id) {
  Project* project = app.project();
  const Map* target = project ? project->find(id) : nullptr;
  // inside is the number of descendants; it is zero for a map with no children, which picks the
  // shorter question.
  if (!target || !target->parentId) return;  // the root map is the project itself
  const std::vector<std::shared_ptr<Map>> doomed = subtreeOf(*project, id);
  const size_t inside = doomed.size() - 1;
  const QString question = QObject::tr("Delete ") + "\"" + qs(target->name) + "\"" +
                           (inside ? QObject::tr(" and %1 detail map(s) inside it?").arg(inside) : QStringLiteral("?"));
  if (!app.dialogs().confirm(question)) return;

  app.history.commit();
  Placed placed;
  int64_t bytes = 0;
  // Indices are collected in ascending table order, which restore relies on to put each map back
  // in place.
  for (size_t at = 0; at < project->maps.size(); ++at)
    if (std::find(doomed.begin(), doomed.end(), project->maps[at]) != doomed.end()) {
      placed.emplace_back(at, project->maps[at]);
      bytes += rasterBytes(*project->maps[at]);
    }
  const std::string parentId = *target->parentId;
  const bool current = app.mapId && std::any_of(doomed.begin(), doomed.end(), [&](const auto& m) { return m->id == *app.mapId; });
  removeAll(app, placed);
  app.history.push(structuralEntry(
      "Delete map", [&app, placed] { restore(app, placed); }, [&app, placed] { removeAll(app, placed); }, bytes));
  // When the current map was among the deleted ones, the app moves to the parent, or to the root
  // if the parent is gone; otherwise only the sidebar is rebuilt.
  if (current)
    app.enterMap(project->find(parentId) ? parentId : project->rootId);
  else
    app.buildSidebar();
  app.markEdited();
}

// Opens the parent at 2.2 times its fit zoom, with the camera offset so that the frame's centre
// sits mid-viewport. For example, a centre of (500, 300) with vw = 1000 and z = 2 gives a camera x
// of 500 - 250 = 250.
void zoomOutToParent(App& app) {
  const Map* m = app.map();
  const Map* parent = m && m->parentId && m->frame ? app.project()->find(*m->parentId) : nullptr;
  if (!parent) return;
  const Viewport& view = app.view();
  const double z = view.fitZoom(*parent) * 2.2;
  const double cx = m->frame->x + m->frame->w / 2, cy = m->frame->y + m->frame->h / 2;
  app.enterMap(std::string(parent->id), Camera{cx - view.vw() / (2 * z), cy - view.vh() / (2 * z), z});
}

void registerMapCommands(App& app) { app.addCommand("zoomOutToParent", [&app] { zoomOutToParent(app); }); }

}  // namespace tolva::ui
