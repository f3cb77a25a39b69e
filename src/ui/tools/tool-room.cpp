// The room tool: dragging out a room of floor and walls on a battle map.
#include <algorithm>
#include <cmath>

#include "core/battle/rooms.h"
#include "core/document/catalog.h"
#include "core/document/doc.h"
#include "ui/app/app.h"
#include "ui/tools/tools.h"

namespace tolva::ui {

namespace {

void applyRoom(App& app, Point a, Point b) {
  const Map* map = app.map();
  if (!map) return;
  const double w = std::abs(b.x - a.x), h = std::abs(b.y - a.y), g = map->gridPx;
  if (w < 0.9 * g || h < 0.9 * g) return;  // a click, or a slip of the hand
  const Material* floor = findKey(MATERIALS, app.opts.roomFloor);
  RoomOptions o;
  o.floor = floor ? floor->id : M::STONE;
  o.wall = app.opts.wall;
  app.placeRoom(makeRoom((a.x + b.x) / 2, (a.y + b.y) / 2, w, h, o));
}

void drawRoom(App&, art::Canvas2D& ctx, double z, Point a, Point b) { drawRectPreview(ctx, a, b, z, false); }

}  // namespace

void attachRoomTool(Tool& t) {
  if (t.id == "room") dragShape(t, applyRoom, drawRoom);
}

}  // namespace tolva::ui
