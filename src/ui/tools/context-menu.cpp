// The right-click menu over the map: what can be done with the object under the pointer, or
// what can be placed there, and the detail map framed there.
#include <QApplication>
#include <QMenu>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <type_traits>

#include "core/battle/rooms.h"
#include "core/document/catalog.h"
#include "core/document/doc.h"
#include "core/raster/grid-geometry.h"
#include "core/raster/icon-unit.h"
#include "core/raster/raster.h"
#include "ui/app/app.h"
#include "ui/chrome/main-window.h"
#include "ui/app/map-commands.h"
#include "ui/app/qt-strings.h"
#include "ui/tools/selection.h"
#include "ui/view/stage.h"
#include "ui/tools/tools.h"
#include "ui/chrome/top-bar.h"

namespace tolva::ui {

namespace {

// The menu ends at least this far inside the window.
constexpr int EDGE_PX = 6;

// An item with empty text, marked enabled, and no action to run.
MenuItem separator() { return {QString(), true, {}}; }

// Moves the selected record to the end (front) or the start (back) of its list.
template <class Record>
void reorder(std::vector<Record>& records, const std::string& id, bool front) {
  const auto it = std::find_if(records.begin(), records.end(), [&](const Record& r) { return r.id == id; });
  if (it == records.end()) return;
  // The record is moved out before erase, because erase invalidates the iterator. The end of the
  // list is drawn last, so pushing there puts the record on top.
  Record r = std::move(*it);
  records.erase(it);
  if (front)
    records.push_back(std::move(r));
  else
    records.insert(records.begin(), std::move(r));
}

// A copy of the record under a new id, moved by (g, g); the copy's selection.
template <class Record>
Selection duplicate(std::vector<Record>& records, const Selection& sel, double g) {
  const Record* original = findById(records, sel.id);
  // A stale selection is handed back unchanged, so the caller re-selects what was already
  // selected.
  if (!original) return sel;
  Record copy = *original;
  copy.id = uid(sel.type);
  // Paths have no single position, so each vertex is shifted instead.
  if constexpr (std::is_same_v<Record, Path>) {
    for (Point& p : copy.points) p = {p.x + g, p.y + g};
  } else {
    copy.x += g;
    copy.y += g;
  }
  // Appended, so the copy is drawn over its original and is hit before it.
  records.push_back(copy);
  return {sel.type, copy.id, std::nullopt};
}

void showMenu(QWidget* window, QWidget* over, QPointF at, const std::vector<MenuItem>& items) {
  // Only one context menu is open at a time: any still open, found by its object name, is closed
  // first.
  for (QWidget* open : QApplication::topLevelWidgets())
    if (open->objectName() == "context-menu") open->close();
  auto* menu = new QMenu(over);
  menu->setObjectName("context-menu");
  // The menu deletes itself when closed, so nothing has to keep or free it.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  addMenuItems(menu, items);
  // At the pointer, pulled left and up to stay inside the window.
  const QSize size = menu->sizeHint();
  const QRect bounds = window->geometry();
  QPoint pos = over->mapToGlobal(at.toPoint());
  // min pulls the menu left to fit, and max then keeps its left edge inside. Example: window right
  // edge 1000, menu 200 wide, pointer at 900 gives min(900, 794) = 794.
  pos.setX(std::max(bounds.left(), std::min(pos.x(), bounds.right() - EDGE_PX - size.width())));
  pos.setY(std::max(bounds.top(), std::min(pos.y(), bounds.bottom() - EDGE_PX - size.height())));
  menu->popup(pos);
}

// A stone room of 4 x 3 squares on the grid lines nearest p, as one undo step; it becomes the selection.
void addRoomAt(App& app, Point p) {
  const Map& map = *app.map();
  // With no grid size set, 70 px squares are used, as in the room outline's size label.
  const double g = map.gridPx > 0 ? map.gridPx : 70;
  RoomOptions o;
  o.floor = M::STONE;
  o.wall = app.opts.wall;
  // x is rounded to the nearest vertical grid line, and y to the nearest horizontal line plus half
  // a square. Example: g = 70 and p = (100, 100) gives x = 70, y = 105, and a size of 280 × 210.
  app.placeRoom(makeRoom(roundHalfUp(p.x / g) * g, roundHalfUp(p.y / g) * g + g / 2, 4 * g, 3 * g, o));
}

}  // namespace

// The hit is selected before the menu is built, so the sidebar and every action refer to it. Items
// then follow one of three cases: a room door, any other hit, or empty ground. A detail map framed
// at p adds its own section in every case.
void App::openContextMenu(QPointF at, Point p) {
  Map* m = map();
  if (!m) return;
  const std::optional<Selection> hit = hitTest(p);
  select(hit);
  std::vector<MenuItem> items;
  // Each action checks again, when chosen, that a map is open, and after running marks the view
  // for redraw.
  auto add = [&](const QString& text, std::function<void()> run, bool enabled = true) {
    items.push_back({text, enabled, [this, run = std::move(run)] {
                       if (!map()) return;
                       run();
                       view_->needs = true;
                     }});
  };
  // One undo step over the current map's vectors.
  auto edit = [this](std::string_view label, std::function<void(Map&)> change) {
    Map& map = *this->map();
    history.begin(map);
    change(map);
    history.commit(label);
    vectorsChanged("all");
    refreshProps();
  };

  const bool battle = isBattle(*m);
  // A hit on a room and a hit on one of its doors both find the room, because a door selection
  // carries its room's id.
  const Room* room = hit && (hit->type == "room" || hit->type == "roomdoor") ? findById(m->rooms, hit->id) : nullptr;
  // hitTest sets index only for room doors, so k indexes that room's door list.
  if (hit && hit->type == "roomdoor" && room && hit->index) {
    // The actions capture the id and index by value, not the Room or Door pointers, which a later
    // change to the lists could leave dangling.
    const std::string id = room->id;
    const int k = *hit->index;
    const Door& door = room->doors[k];
    // Windows cannot be opened or closed, so they get only the remove entry.
    if (!door.window)
      add(door.open ? tr("Close door") : tr("Open door"), [this, id, k] {
        roomEdit(id, [k](Map&, Room& r) { r.doors[k].open = !r.doors[k].open; }, "Door");
      });
    add(door.window ? tr("Remove window") : tr("Remove door"), [this, id, k] {
      roomEdit(id, [k](Map&, Room& r) { r.doors.erase(r.doors.begin() + k); }, "Remove");
      // The selection is cleared because its index would now name another door or lie past the
      // end.
      select(std::nullopt);
    });
  } else if (hit) {
    const Selection sel = *hit;
    const Stamp* stamp = sel.type == "stamp" ? findById(m->stamps, sel.id) : nullptr;
    if (stamp && stamp->kind == "door")
      add(stamp->open ? tr("Close door") : tr("Open door"), [edit, sel] {
        // The stamp is looked up again by id when the action runs, since the map can have changed
        // since the menu was built.
        edit("Door", [&](Map& map) {
          if (Stamp* s = findById(map.stamps, sel.id)) s->open = !s->open;
        });
      });
    if (room) {
      const std::string id = room->id;
      add(tr("Add a door here"), [this, id, p] { addRoomDoor(id, p); });
      add(tr("Add a window here"), [this, id, p] { addRoomDoor(id, p, true); });
      add(tr("Bake into map pixels"), [this, id] {
        roomEdit(id, [](Map& map, Room& r) { bakeRoom(map, r); }, "Bake room");
        select(std::nullopt);
      });
    }
    add(tr("Edit properties"), [this] { buildSidebar(SideTab::tool); });
    // The copy's offset is one grid square on battle maps and 20 icon units elsewhere.
    const double g = battle ? m->gridPx : 20 * iconUnit(*m);
    add(
        tr("Duplicate"),
        [this, edit, sel, g] {
          Selection copy = sel;
          if (sel.type == "room") {
            // Rooms are copied inside roomEdit, which makes the copy one undo step and refreshes
            // rooms. The lambda fills copy by reference, and it is selected once roomEdit returns.
            roomEdit(sel.id, [&](Map& map, Room&) { copy = duplicate(map.rooms, sel, g); }, "Duplicate");
            select(copy);
            return;
          }
          edit("Duplicate", [&](Map& map) {
            if (sel.type == "label") copy = duplicate(map.labels, sel, g);
            if (sel.type == "marker") copy = duplicate(map.markers, sel, g);
            if (sel.type == "stamp") copy = duplicate(map.stamps, sel, g);
            if (sel.type == "path") copy = duplicate(map.paths, sel, g);
          });
          select(copy);
        },
        !sel.vertex);
    // A quarter turn is added and the result wrapped into [0, 2π). Example: 3π/2 + π/2 = 2π
    // becomes 0.
    auto turn = [](double& rot) { rot = mod(rot + std::numbers::pi / 2, 2 * std::numbers::pi); };
    if (sel.type == "stamp" || sel.type == "label")
      add(tr("Rotate 90°"), [edit, sel, turn] {
        edit("Rotate", [&](Map& map) {
          if (Stamp* s = findById(map.stamps, sel.id)) turn(s->rot);
          if (Label* l = findById(map.labels, sel.id)) turn(l->rot);
        });
      });
    if (sel.type == "room")
      add(tr("Rotate 90°"), [this, sel, turn] { roomEdit(sel.id, [&](Map&, Room& r) { turn(r.rot); }, "Rotate"); });
    // true comes first, so "Bring to front" is listed above "Send to back".
    for (const bool front : {true, false})
      add(front ? tr("Bring to front") : tr("Send to back"), [edit, sel, front] {
        edit("Order", [&](Map& map) {
          if (sel.type == "label") reorder(map.labels, sel.id, front);
          if (sel.type == "marker") reorder(map.markers, sel.id, front);
          if (sel.type == "stamp") reorder(map.stamps, sel.id, front);
          if (sel.type == "path") reorder(map.paths, sel.id, front);
          if (sel.type == "room") reorder(map.rooms, sel.id, front);
        });
      });
    items.push_back(separator());
    add(tr("Delete"), [this] { deleteSelection(); });
  } else {
    if (battle) {
      // Each kind key becomes the placed stamp's kind, and its text is translated as the item is
      // added.
      const std::pair<const char*, const char*> places[] = {{"torch", "Place a torch here"},
                                                            {"campfire", "Place a campfire here"},
                                                            {"chest", "Place a chest here"},
                                                            {"token", "Place a token here"}};
      for (const auto& [kind, text] : places)
        add(tr(text), [this, edit, kind, p] {
          // Snapping is decided when the item is chosen, using the current map's grid, not when
          // the menu was built.
          const Point at = snappingOn(*this) ? snapToCell(gridOf(*map()), p.x, p.y) : p;
          edit("Place", [&](Map& map) {
            // Placed at unit scale with no rotation. Tokens also take the label and colour set in
            // the current options.
            Stamp s{.id = uid("st"), .kind = kind, .x = at.x, .y = at.y, .scale = 1, .rot = 0};
            if (s.kind == "token") {
              s.label = opts.tokenLabel;
              s.color = opts.tokenColor;
            }
            map.stamps.push_back(std::move(s));
          });
        });
      add(tr("Add a room here (4 × 3 squares)"), [this, p] { addRoomAt(*this, p); });
    }
    // Placing through a tool's own press, once that tool exists.
    auto viaTool = [&](const char* id, const QString& text) {
      const Tool* t = TOOLS[id];
      if (t && t->down)
        add(text, [this, t, p] {
          setTool(std::string(t->id));
          t->down(*this, p, {});
        });
    };
    if (!battle) {
      viaTool("city", tr("Add a city here"));
      viaTool("poi", tr("Add a point of interest here"));
      // Tolva maps do not offer growing a settlement.
      if (!isTolvaMap(*m)) viaTool("town", tr("Grow a settlement here"));
    }
    viaTool("label", tr("Add a label here"));
    // The divider is added only when items precede it, so the menu never opens with one.
    if (!items.empty()) items.push_back(separator());
    add(tr("Fit map to view"), [this] { view_->fit(); });
  }

  // Detail maps framed at p add their entries whatever was hit, after the case's own items.
  if (const Map* child = childAt(p)) {
    items.push_back(separator());
    const std::string id = child->id;
    add(tr("Open detail map ") + "\"" + qs(child->name) + "\"", [this, id] { enterMap(id); });
    add(tr("Delete detail map ") + "\"" + qs(child->name) + "\"…", [this, id] { deleteMap(*this, id); });
  }
  // The menu hangs over the stage widget but is clamped to the main window's bounds.
  showMenu(window_.get(), window_->stage(), at, items);
}

}  // namespace tolva::ui
