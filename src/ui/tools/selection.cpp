/*
 * Finds which map object lies under a point, and deletes, moves and outlines the selected one by
 * its type and id. App's methods wrap these with undo history, redraw requests and property
 * refresh. hitTest tries the lists in a fixed order: labels, markers, stamps with ground kinds
 * last, room doors, rooms, then paths. Within each list it tries the last-drawn record first. Room
 * edits go through roomEdit, which takes the room's bounds before and after the change so the
 * raster art under both is invalidated. Tolerances are divided by the zoom, so they stay a fixed
 * number of screen pixels.
 */
#include "ui/tools/selection.h"

#include <QString>
#include <algorithm>
#include <cmath>

#include "art/canvas.h"
#include "core/battle/rooms.h"
#include "core/document/catalog.h"
#include "core/raster/icon-unit.h"
#include "ui/app/app.h"
#include "ui/view/overlay-paths.h"
#include "ui/tools/tools.h"

namespace tolva::ui {

namespace {

// The same blue serves the dashed outlines and the room size label.
constexpr char SELECTION_COLOUR[] = "#3ea6ff";

struct Box {
  double hw, hh;
};

Box labelBox(const Label& l) {
  // The half-width and half-height are estimated from the character count, not font metrics.
  // Example: "Town" at size 18 in a non-region style gives hw = 4·18·0.55/2 = 19.8 and hh = 12.6.
  // Empty text counts as four characters so it can still be hit.
  const double size = l.size > 0 ? l.size : 18;
  // JavaScript counts a text's length in UTF-16 code units.
  const auto length = l.text.empty() ? 4 : QString::fromStdString(l.text).size();
  return {static_cast<double>(length) * size * (l.style == "region" ? 0.85 : 0.55) / 2, size * 0.7};
}

bool hasFootprint(const Stamp& s) {
  const StampKind* kind = stampKind(s.kind);
  // Footprint kinds are hit and outlined as a w × h rectangle. Both sizes must be set; otherwise
  // the stamp is treated as an icon.
  return kind && kind->footprint && s.w && s.h;
}

// The point in the stamp's own axes.
Point stampAxes(const Stamp& s, Point p) {
  // Undoes the stamp's rotation about its centre. Example: rot = π/2 and a point 10 px right of
  // the centre gives (0, -10).
  const double dx = p.x - s.x, dy = p.y - s.y, c = std::cos(s.rot), sn = std::sin(s.rot);
  return {dx * c + dy * sn, -dx * sn + dy * c};
}

double segmentDistance(Point p, Point a, Point b) {
  const double vx = b.x - a.x, vy = b.y - a.y, vv = vx * vx + vy * vy;
  // t is the projection of p onto the line, clamped to the segment's ends. A zero-length segment
  // measures the distance to a.
  const double t = vv > 0 ? std::clamp(((p.x - a.x) * vx + (p.y - a.y) * vy) / vv, 0.0, 1.0) : 0;
  return std::hypot(p.x - (a.x + t * vx), p.y - (a.y + t * vy));
}

// The point and, on a planet, its copies one map width to either side.
std::vector<Point> candidates(const Map& map, Point p) {
  // With wrapping, a click near one edge can hit a record that lies past the other edge.
  if (!wraps(map)) return {p};
  return {p, {p.x - map.W, p.y}, {p.x + map.W, p.y}};
}

template <class Test>
bool anyOf(const std::vector<Point>& points, Test&& test) {
  return std::any_of(points.begin(), points.end(), test);
}

// Last drawn first: the one on top wins.
template <class Record, class Test>
const Record* lastHit(const std::vector<Record>& records, Test&& test) {
  for (auto it = records.rbegin(); it != records.rend(); ++it)
    if (test(*it)) return &*it;
  return nullptr;
}

template <class Record>
bool eraseById(std::vector<Record>& records, const std::string& id) {
  // True when at least one record was removed.
  return std::erase_if(records, [&](const Record& r) { return r.id == id; }) > 0;
}

// The rectangle with its corner handles and its size in squares above it.
void drawRoomOutline(art::Canvas2D& ctx, const Map& map, const Room& r, double z) {
  // Drawn in the room's own frame, so the corner handles at (±w/2, ±h/2) match the corners
  // roomHandleAt tests.
  ctx.translate(r.x, r.y);
  ctx.rotate(r.rot);
  ctx.strokeRect(-r.w / 2, -r.h / 2, r.w, r.h);
  // Only the outline keeps the caller's dash; the handles are drawn solid.
  ctx.setLineDash({});
  ctx.setFillStyle("#fff");
  // 10 screen pixels, converted to map pixels.
  const double side = 10 / z;
  for (const int cv : {-1, 1})
    for (const int cu : {-1, 1}) {
      ctx.fillRect(cu * r.w / 2 - side / 2, cv * r.h / 2 - side / 2, side, side);
      ctx.strokeRect(cu * r.w / 2 - side / 2, cv * r.h / 2 - side / 2, side, side);
    }
  const double g = map.gridPx > 0 ? map.gridPx : 70;
  ctx.setFillStyle(SELECTION_COLOUR);
  ctx.setFont(QStringLiteral("%1px sans-serif").arg(12 / z).toStdString());
  ctx.setTextAlign("center");
  // Example: a 280 × 210 px room on a 70 px grid reads "4.0 × 3.0 sq".
  ctx.fillText(QStringLiteral("%1 × %2 sq").arg(r.w / g, 0, 'f', 1).arg(r.h / g, 0, 'f', 1).toStdString(), 0,
               -r.h / 2 - 8 / z);
}

}  // namespace

double stampExtent(const Map& map, const Stamp& s) {
  // A footprint's extent is its larger side, so the square outline covers the whole footprint.
  if (hasFootprint(s)) return std::max(*s.w, *s.h);
  const StampKind* kind = stampKind(s.kind);
  // Battle maps size stamps in grid squares. Example: grid 70, kind size 1 and scale 1.5 give 105.
  if (isBattle(map)) return map.gridPx * (kind ? kind->size : 1) * s.scale;
  return s.size.value_or(kind ? kind->size : 24) * iconUnit(map) * s.scale;
}

std::optional<Selection> hitTest(const Map& map, Point p, double z) {
  // 8 screen pixels, converted to map pixels.
  const double tol = 8 / z;
  const std::vector<Point> at = candidates(map, p);

  // The label box test ignores the label's rotation.
  if (const Label* l = lastHit(map.labels, [&](const Label& l) {
        const Box b = labelBox(l);
        return anyOf(at, [&](Point q) { return std::abs(q.x - l.x) < b.hw && std::abs(q.y - l.y) < b.hh; });
      }))
    return Selection{"label", l->id, std::nullopt};

  if (const Marker* m = lastHit(map.markers, [&](const Marker& m) {
        // Markers are hit within at least 9 screen pixels, so small ones stay clickable.
        const double r = std::max(markerRadius(map, m), 9 / z);
        return anyOf(at, [&](Point q) { return std::hypot(q.x - m.x, q.y - m.y) <= r; });
      }))
    return Selection{"marker", m->id, std::nullopt};

  const auto stampHit = [&](const Stamp& s) {
    if (hasFootprint(s))
      return anyOf(at, [&](Point q) {
        const Point u = stampAxes(s, q);
        return std::abs(u.x) <= *s.w / 2 && std::abs(u.y) <= *s.h / 2;
      });
    // Icons are hit within half their extent, and never within less than tol.
    const double r = std::max(stampExtent(map, s) / 2, tol);
    return anyOf(at, [&](Point q) { return std::hypot(q.x - s.x, q.y - s.y) <= r; });
  };
  // Fields and plazas lie under everything else, so they are tried last.
  const auto ground = [](const Stamp& s) { return s.kind == "field" || s.kind == "plaza"; };
  // Two passes: every non-ground stamp is tried first, so an icon over a field wins even when the
  // field was added later.
  for (const bool groundPass : {false, true})
    if (const Stamp* s = lastHit(map.stamps, [&](const Stamp& s) { return ground(s) == groundPass && stampHit(s); }))
      return Selection{"stamp", s->id, std::nullopt};

  // Door reach is 45% of a square, at least tol. Doors and rooms test p only, not its wrapped
  // copies.
  const double doorReach = std::max(map.gridPx * 0.45, tol);
  for (auto r = map.rooms.rbegin(); r != map.rooms.rend(); ++r)
    for (size_t k = 0; k < r->doors.size(); ++k) {
      const Stamp d = roomDoorStamp(map, *r, r->doors[k], static_cast<int>(k));
      // The door's position goes in index; vertex stays empty.
      if (std::hypot(p.x - d.x, p.y - d.y) <= doorReach) return Selection{"roomdoor", r->id, std::nullopt, static_cast<int>(k)};
    }
  for (auto r = map.rooms.rbegin(); r != map.rooms.rend(); ++r) {
    const Point u = mapToRoom(*r, p.x, p.y);
    // The room's rectangle, tested in room axes, gets a margin of 4 screen pixels.
    if (std::abs(u.x) <= r->w / 2 + 4 / z && std::abs(u.y) <= r->h / 2 + 4 / z)
      return Selection{"room", r->id, std::nullopt};
  }

  for (auto it = map.paths.rbegin(); it != map.paths.rend(); ++it) {
    const Path& path = *it;
    // Vertices are tried before the path's segments. A vertex hit records its index, so a move or
    // delete then affects that point alone.
    for (size_t k = 0; k < path.points.size(); ++k)
      if (anyOf(at, [&](Point q) { return std::hypot(q.x - path.points[k].x, q.y - path.points[k].y) <= tol; }))
        return Selection{"path", path.id, static_cast<int>(k)};
    // Segments are hit within the full path width, not half of it, and at least tol.
    const double reach = std::max(path.width, tol);
    for (size_t k = 1; k < path.points.size(); ++k)
      if (anyOf(at, [&](Point q) { return segmentDistance(q, path.points[k - 1], path.points[k]) <= reach; }))
        return Selection{"path", path.id, std::nullopt};
  }
  return std::nullopt;
}

bool selectionExists(const Map& map, const Selection& sel) {
  if (sel.type == "label") return findById(map.labels, sel.id);
  if (sel.type == "marker") return findById(map.markers, sel.id);
  if (sel.type == "stamp") return findById(map.stamps, sel.id);
  if (sel.type == "path") return findById(map.paths, sel.id);
  if (sel.type == "room") return findById(map.rooms, sel.id);
  if (sel.type == "roomdoor") {
    const Room* r = findById(map.rooms, sel.id);
    // A door also needs its index to lie within the room's current door list.
    return r && sel.index && *sel.index < static_cast<int>(r->doors.size());
  }
  return false;
}

std::optional<RoomHandle> roomHandleAt(const Map& map, const Selection& sel, Point p, double z) {
  // Only a selected room has handles.
  const Room* r = sel.type == "room" ? findById(map.rooms, sel.id) : nullptr;
  if (!r) return std::nullopt;
  for (const int cv : {-1, 1})
    for (const int cu : {-1, 1}) {
      const Point c = roomToMap(*r, cu * r->w / 2, cv * r->h / 2);
      // A corner is taken when it lies within 9 screen pixels of p.
      if (std::hypot(p.x - c.x, p.y - c.y) <= 9 / z) return RoomHandle{r->id, cu, cv};
    }
  return std::nullopt;
}

void deleteSelected(Map& map, const Selection& sel) {
  if (sel.type == "path") {
    Path* path = findById(map.paths, sel.id);
    // A vertex is removed only while the path has more than two points. Otherwise the whole path
    // goes: deleting a vertex of a two-point path removes the path.
    if (path && sel.vertex && path->points.size() > 2 && *sel.vertex < static_cast<int>(path->points.size())) {
      path->points.erase(path->points.begin() + *sel.vertex);
      return;
    }
    eraseById(map.paths, sel.id);
  } else if (sel.type == "label") {
    eraseById(map.labels, sel.id);
  } else if (sel.type == "marker") {
    eraseById(map.markers, sel.id);
  } else if (sel.type == "stamp") {
    eraseById(map.stamps, sel.id);
  } else if (sel.type == "room") {
    eraseById(map.rooms, sel.id);
  } else if (Room* r = sel.type == "roomdoor" ? findById(map.rooms, sel.id) : nullptr) {
    if (sel.index && *sel.index < static_cast<int>(r->doors.size())) r->doors.erase(r->doors.begin() + *sel.index);
  }
}

void moveSelected(Map& map, const Selection& sel, double dx, double dy) {
  // A generic lambda, so one shift serves every record with x and y, and also a bare Point.
  auto shift = [&](auto* r) {
    if (!r) return;
    r->x += dx;
    r->y += dy;
  };
  if (sel.type == "label") shift(findById(map.labels, sel.id));
  if (sel.type == "marker") shift(findById(map.markers, sel.id));
  if (sel.type == "stamp") shift(findById(map.stamps, sel.id));
  if (sel.type == "room") shift(findById(map.rooms, sel.id));
  // With no vertex selected, every point moves, which moves the whole path.
  if (sel.type == "path")
    if (Path* path = findById(map.paths, sel.id))
      for (size_t k = 0; k < path->points.size(); ++k)
        if (!sel.vertex || *sel.vertex == static_cast<int>(k)) shift(&path->points[k]);
}

void drawSelectionOutline(art::Canvas2D& ctx, const Map& map, const Selection& sel, double z) {
  // Saved and restored so the translate, rotate and dash set here do not reach later drawing.
  ctx.save();
  ctx.setStrokeStyle(SELECTION_COLOUR);
  // Divided by z so the width and dash stay the same on screen at any zoom.
  ctx.setLineWidth(2 / z);
  ctx.setLineDash({5 / z, 3 / z});
  if (const Marker* m = sel.type == "marker" ? findById(map.markers, sel.id) : nullptr) {
    ctx.beginPath();
    addCircle(ctx, m->x, m->y, markerRadius(map, *m) + 4 / z);
    ctx.stroke();
  } else if (const Label* l = sel.type == "label" ? findById(map.labels, sel.id) : nullptr) {
    const Box b = labelBox(*l);
    ctx.translate(l->x, l->y);
    ctx.rotate(l->rot);
    ctx.strokeRect(-b.hw, -b.hh, 2 * b.hw, 2 * b.hh);
  } else if (const Stamp* s = sel.type == "stamp" ? findById(map.stamps, sel.id) : nullptr) {
    if (hasFootprint(*s)) {
      // The outline sits 2 screen pixels outside the footprint.
      const double g = 2 / z;
      ctx.translate(s->x, s->y);
      ctx.rotate(s->rot);
      ctx.strokeRect(-*s->w / 2 - g, -*s->h / 2 - g, *s->w + 2 * g, *s->h + 2 * g);
    } else {
      const double e = stampExtent(map, *s);
      // Icons get an unrotated square of their extent around the centre.
      ctx.strokeRect(s->x - e / 2, s->y - e / 2, e, e);
    }
  } else if (const Room* r = sel.type == "room" ? findById(map.rooms, sel.id) : nullptr) {
    drawRoomOutline(ctx, map, *r, z);
  } else if (const Room* dr = sel.type == "roomdoor" ? findById(map.rooms, sel.id) : nullptr) {
    if (sel.index && *sel.index < static_cast<int>(dr->doors.size())) {
      const Stamp d = roomDoorStamp(map, *dr, dr->doors[*sel.index], *sel.index);
      ctx.beginPath();
      // This radius is 0.6 of a grid square in map pixels and is not scaled by zoom.
      addCircle(ctx, d.x, d.y, map.gridPx * 0.6);
      ctx.stroke();
    }
  } else if (const Path* path = sel.type == "path" ? findById(map.paths, sel.id) : nullptr) {
    ctx.beginPath();
    for (size_t k = 0; k < path->points.size(); ++k) {
      if (k == 0)
        ctx.moveTo(path->points[k].x, path->points[k].y);
      else
        ctx.lineTo(path->points[k].x, path->points[k].y);
    }
    ctx.stroke();
    ctx.setLineDash({});
    ctx.setFillStyle("#fff");
    for (size_t k = 0; k < path->points.size(); ++k) {
      const bool chosen = sel.vertex && *sel.vertex == static_cast<int>(k);
      ctx.beginPath();
      // The selected vertex is drawn larger, 5 against 3.5 screen pixels.
      addCircle(ctx, path->points[k].x, path->points[k].y, (chosen ? 5 : 3.5) / z);
      ctx.fill();
      ctx.stroke();
    }
  }
  ctx.restore();
}

// --- App: the selection --------------------------------------------------------------------------

std::optional<Selection> App::hitTest(Point p) const {
  const Map* m = map();
  // The zoom comes from the view's camera, so hit tolerances match what is on screen.
  return m ? ui::hitTest(*m, p, view_->cam.z) : std::nullopt;
}

void App::select(std::optional<Selection> sel) {
  // Every change of selection refreshes the property sidebar and asks for a redraw.
  selection = std::move(sel);
  refreshProps();
  view_->needs = true;
}

void App::deleteSelection() {
  Map* m = map();
  // A stale selection deletes nothing and leaves no empty undo step.
  if (!m || !selection || !selectionExists(*m, *selection)) return;
  const Selection sel = *selection;
  // Room and door deletions go through roomEdit, so the raster under the room is invalidated as
  // well.
  if (sel.type == "room" || sel.type == "roomdoor") {
    roomEdit(sel.id, [&](Map& map, Room&) { deleteSelected(map, sel); }, "Delete");
    select(std::nullopt);
    return;
  }
  history.begin(*m);
  deleteSelected(*m, sel);
  history.commit("Delete");
  selection.reset();
  // Only the deleted record's type is reported as changed.
  vectorsChanged(sel.type);
  refreshProps();
}

std::optional<RoomHandle> App::roomHandleAt(Point p) const {
  const Map* m = map();
  return m && selection ? ui::roomHandleAt(*m, *selection, p, view_->cam.z) : std::nullopt;
}

// The room's bounds are taken before the change and again after it. If the change removed the
// room, the old bounds are reused, so the area where it stood is still redrawn.
void App::roomEdit(const std::string& roomId, const std::function<void(Map&, Room&)>& change, std::string_view label) {
  Map* m = map();
  Room* r = m ? findById(m->rooms, roomId) : nullptr;
  if (!r) return;
  const Rect before = roomBounds(*m, *r);
  history.begin(*m);
  change(*m, *r);  // may remove the room
  const Room* after = findById(m->rooms, roomId);
  const Rect now = after ? roomBounds(*m, *after) : before;
  // Both areas are touched after the change but before commit, inside the same undo step.
  history.touch(before);
  history.touch(now);
  roomChanged({before, now});
  history.commit(label);
  vectorsChanged("room");
  refreshProps();
}

void App::addRoomDoor(const std::string& roomId, Point p, bool window) {
  roomEdit(
      roomId,
      [&](Map&, Room& r) {
        const SidePoint at = nearestSide(r, p.x, p.y);
        // The position along the side is rounded to three decimals: 0.33349 becomes 0.333. New
        // doors start closed.
        r.doors.push_back({std::string(at.side), roundHalfUp(at.t * 1000) / 1000, false, window});
      },
      window ? "Add window" : "Add door");
}

void App::placeRoom(Room room) {
  Map* m = map();
  if (!m) return;
  history.begin(*m);
  m->rooms.push_back(room);
  // Only the new room's bounds are invalidated.
  roomChanged({roomBounds(*m, room)});
  history.commit("Room");
  vectorsChanged("room");
  select(Selection{"room", room.id, std::nullopt});
}

void App::roomChanged(std::initializer_list<Rect> rects) {
  const Map* m = map();
  // Without a renderer for the map, only the edited mark is set.
  if (render::RasterArt* art = m ? renderer(*m) : nullptr)
    for (const Rect& r : rects) art->invalidate(r);
  markEdited();
}

void App::drawSelection(art::Canvas2D& ctx, double z) const {
  const Map* m = map();
  if (m && selection) drawSelectionOutline(ctx, *m, *selection, z);
}

}  // namespace tolva::ui
