// Select / move and Pan: picking objects and dragging them, and a tool that only pans.
#include <algorithm>
#include <cmath>
#include <memory>

#include "core/battle/rooms.h"
#include "core/document/doc.h"
#include "core/raster/grid-geometry.h"
#include "core/raster/raster.h"
#include "ui/app/app.h"
#include "ui/tools/selection.h"
#include "ui/tools/tools.h"

namespace tolva::ui {

namespace {

// Kinds that stay exactly where they are dropped (doors and windows stay in their walls).
constexpr std::array<std::string_view, 8> UNSNAPPED_STAMPS{"door", "window", "fence",  "pipes",
                                                           "rug",  "smoke",  "scorch", "crater"};

struct MoveDrag {
  Point last;
  bool moved = false;
  std::vector<std::string> carried{};  // a room's stamps, which move with it
  std::optional<RoomHandle> corner{};  // a room corner being dragged
};

std::vector<std::string> stampsCarriedBy(const Map& map, const Room& r) {
  std::vector<std::string> ids;
  for (const size_t i : stampsInRoom(map, r)) ids.push_back(map.stamps[i].id);
  return ids;
}

// The dragged corner follows the pointer while the opposite one stays put; never below a square.
void resizeRoom(App& app, Map& map, Room& r, const RoomHandle& h, Point p) {
  const double g = map.gridPx > 0 ? map.gridPx : 70;
  const auto size = [&](double v) { return std::max(g, app.opts.snap ? roundHalfUp(v / g) * g : v); };
  const double ou = -h.cu * r.w / 2, ov = -h.cv * r.h / 2;
  const Point fixed = roomToMap(r, ou, ov);
  const Point at = mapToRoom(r, p.x, p.y);
  const Rect before = roomBounds(map, r);
  r.w = size(std::abs(at.x - ou));
  r.h = size(std::abs(at.y - ov));
  const double c = std::cos(r.rot), s = std::sin(r.rot), du = h.cu * r.w / 2, dv = h.cv * r.h / 2;
  r.x = fixed.x + du * c - dv * s;
  r.y = fixed.y + du * s + dv * c;
  app.roomChanged({before, roomBounds(map, r)});
  app.vectorsChanged("room");
}

// A room door slides along the walls and round the corners after the pointer.
void slideDoor(App& app, Map& map, const Selection& sel, Point p) {
  Room* r = findById(map.rooms, sel.id);
  if (!r || !sel.index || *sel.index >= static_cast<int>(r->doors.size())) return;
  const SidePoint at = nearestSide(*r, p.x, p.y);
  Door& d = r->doors[*sel.index];
  d.side = std::string(at.side);
  d.t = std::clamp(roundHalfUp(at.t * 1000) / 1000, 0.1, 0.9);
  app.roomChanged({roomBounds(map, *r)});
  app.vectorsChanged("room");
}

void moveRoom(App& app, Map& map, const Selection& sel, const std::vector<std::string>& carried, double dx, double dy) {
  Room* r = findById(map.rooms, sel.id);
  if (!r) return;
  const Rect before = roomBounds(map, *r);
  r->x += dx;
  r->y += dy;
  for (const std::string& id : carried)
    if (Stamp* s = findById(map.stamps, id)) {
      s->x += dx;
      s->y += dy;
    }
  app.roomChanged({before, roomBounds(map, *r)});
  app.vectorsChanged("room");
}

// Where a dragged object comes to rest: markers back within the planet, stamps on their cell.
// A click that moved nothing changes nothing.
void settle(App& app, Map& map, const Selection& sel, bool moved) {
  if (!moved) return;
  if (sel.type == "marker") {
    if (Marker* m = findById(map.markers, sel.id); m && wraps(map)) m->x = mod(m->x, map.W);
    app.vectorsChanged("marker");
  } else if (sel.type == "stamp" && snappingOn(app)) {
    Stamp* s = findById(map.stamps, sel.id);
    if (s && std::find(UNSNAPPED_STAMPS.begin(), UNSNAPPED_STAMPS.end(), s->kind) == UNSNAPPED_STAMPS.end()) {
      const Point c = snapToCell(gridOf(map), s->x, s->y);
      s->x = c.x;
      s->y = c.y;
      app.vectorsChanged("stamp");
    }
  }
}

void selectTool(Tool& t) {
  auto drag = std::make_shared<std::optional<MoveDrag>>();
  t.down = [=](App& app, Point p, const ToolEvent&) {
    drag->reset();
    Map* map = app.map();
    if (!map) return;
    if (std::optional<RoomHandle> corner = app.roomHandleAt(p)) {
      app.history.begin(*map);
      *drag = MoveDrag{p, false, {}, corner};
      return;
    }
    std::optional<Selection> hit = app.hitTest(p);
    app.select(hit);
    if (!hit) return;
    app.history.begin(*map);
    *drag = MoveDrag{p, false};
    if (const Room* r = hit->type == "room" ? findById(map->rooms, hit->id) : nullptr)
      (*drag)->carried = stampsCarriedBy(*map, *r);
  };
  t.move = [=](App& app, Point p, bool held, const ToolEvent&) {
    Map* map = app.map();
    if (!held || !*drag || !map || !app.selection) return;
    MoveDrag& d = **drag;
    if (d.corner) {
      if (Room* r = findById(map->rooms, d.corner->room)) resizeRoom(app, *map, *r, *d.corner, p);
      return;
    }
    const double dx = p.x - d.last.x, dy = p.y - d.last.y;
    if (dx == 0 && dy == 0) return;
    d.last = p;
    d.moved = true;
    const Selection& sel = *app.selection;
    if (sel.type == "roomdoor") {
      slideDoor(app, *map, sel, p);
    } else if (sel.type == "room") {
      moveRoom(app, *map, sel, d.carried, dx, dy);
    } else {
      moveSelected(*map, sel, dx, dy);
      app.vectorsChanged(sel.type);
    }
  };
  t.up = [=](App& app, Point, const ToolEvent&) {
    if (!*drag) return;
    const bool moved = (*drag)->moved;
    drag->reset();
    if (Map* map = app.map(); map && app.selection) settle(app, *map, *app.selection, moved);
    app.history.commit("Move");
    app.updateUndoButtons();  // the pending edit may have come to nothing
  };
}

}  // namespace

void attachObjectTool(Tool& t) {
  if (t.id == "select") selectTool(t);
  if (t.id == "pan") t.pan = true;
}

}  // namespace tolva::ui
