// Select / move and Pan: picking objects and dragging them, and a tool that only pans.
#include <algorithm>
#include <cmath>
#include <memory>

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
};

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
    std::optional<Selection> hit = app.hitTest(p);
    app.select(hit);
    if (!hit) return;
    app.history.begin(*map);
    *drag = MoveDrag{p, false};
  };
  t.move = [=](App& app, Point p, bool held, const ToolEvent&) {
    Map* map = app.map();
    if (!held || !*drag || !map || !app.selection) return;
    const double dx = p.x - (*drag)->last.x, dy = p.y - (*drag)->last.y;
    if (dx == 0 && dy == 0) return;
    (*drag)->last = p;
    (*drag)->moved = true;
    moveSelected(*map, *app.selection, dx, dy);
    app.vectorsChanged(app.selection->type);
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
