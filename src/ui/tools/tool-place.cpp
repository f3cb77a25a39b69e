// The placement tools: city and point-of-interest markers, stamps (one by one or scattered while
// dragging) and text labels.
#include <QObject>
#include <algorithm>
#include <cmath>
#include <memory>

#include "art/canvas.h"
#include "core/document/catalog.h"
#include "core/document/doc.h"
#include "core/procgen/names.h"
#include "core/raster/grid-geometry.h"
#include "core/raster/icon-unit.h"
#include "core/raster/raster.h"
#include "ui/app/app.h"
#include "ui/app/qt-strings.h"
#include "ui/tools/tools.h"

namespace tolva::ui {

namespace {

// Kinds whose size and rotation vary naturally on battle maps.
constexpr std::array<std::string_view, 4> NATURAL_STAMPS{"tree", "bush", "boulder", "rubble"};

// Linear search over the four names, so "tree" gives true and "token" gives false; on battle maps
// only these kinds get random size and rotation.
bool natural(std::string_view kind) {
  return std::find(NATURAL_STAMPS.begin(), NATURAL_STAMPS.end(), kind) != NATURAL_STAMPS.end();
}

// On a wrapping map x is folded by the map width (W = 1000 turns x = 1030 into 30); other maps
// keep x unchanged.
double foldX(const Map& map, double x) { return wraps(map) ? mod(x, map.W) : x; }

// --- markers

Marker draftMarker(const App& app, std::string_view tool) {
  // The draft carries only what the options decide, a tier for cities and an icon for other kinds,
  // so preview and placement share one size.
  Marker m{.kind = std::string(tool)};
  if (tool == "city")
    m.tier = app.opts.tier;
  else
    m.icon = app.opts.poiIcon;
  return m;
}

// One marker is one undo step: history begins before the push and commits after it, and the new
// marker is then selected through the id at the back of the list.
void placeMarker(App& app, std::string_view tool, Point p) {
  Map* map = app.map();
  if (!map) return;
  app.history.begin(*map);
  Marker m = draftMarker(app, tool);
  m.id = uid("mk");
  m.x = foldX(*map, p.x);
  m.y = p.y;
  // Cities get a generated place name, every other kind a point-of-interest name, both drawn from
  // the tool's random source.
  m.name = tool == "city" ? makeName(toolRng()) : poiName(toolRng());
  map->markers.push_back(std::move(m));
  app.vectorsChanged("marker");
  app.history.commit(tool == "city" ? "City" : "Point of interest");
  app.select(Selection{"marker", map->markers.back().id, std::nullopt});
}

// The radius comes from the same draft marker that placement builds, so the ghost matches what a
// click would add: a circle for cities, a diamond with corners r away for other kinds.
void drawMarker(App& app, std::string_view tool, art::Canvas2D& ctx, double z, Point p) {
  const Map* map = app.map();
  if (!map) return;
  const double r = markerRadius(*map, draftMarker(app, tool));
  ctx.save();
  ctx.beginPath();
  if (tool == "city") {
    ctx.arc(p.x, p.y, r, 0, 2 * M_PI);
    ctx.setFillStyle("rgba(200,200,200,0.6)");
  } else {
    ctx.moveTo(p.x, p.y - r);
    ctx.lineTo(p.x + r, p.y);
    ctx.lineTo(p.x, p.y + r);
    ctx.lineTo(p.x - r, p.y);
    ctx.closePath();
    ctx.setFillStyle("rgba(245,230,40,0.6)");
  }
  ctx.fill();
  ctx.setStrokeStyle("#fff");
  // Dividing by the zoom keeps the outline about 1.5 screen pixels wide at any zoom.
  ctx.setLineWidth(1.5 / z);
  ctx.stroke();
  ctx.restore();
}

void markerTool(Tool& t) {
  const std::string_view id = t.id;
  t.down = [id](App& app, Point p, const ToolEvent&) { placeMarker(app, id, p); };
  t.preview = [id](App& app, art::Canvas2D& ctx, double z, std::optional<Point> p) {
    if (p) drawMarker(app, id, ctx, z, *p);
  };
}

// --- stamps

double stampSize(const App& app, const Map& map) {
  // Battle maps size by grid cells (gridPx 70, kind size 2, scale 1.5 gives 210); other maps by
  // icon units, with 24 when the kind is unknown.
  const StampKind* kind = stampKind(app.opts.stampKind);
  if (isBattle(map)) return map.gridPx * (kind ? kind->size : 1) * app.opts.stampScale;
  return (kind ? kind->size : 24) * iconUnit(map) * app.opts.stampScale;
}

Point stampPoint(const App& app, const Map& map, Point q) {
  return snappingOn(app) ? snapToCell(gridOf(map), q.x, q.y) : q;
}

// Adds no history step of its own; the stamp tool wraps a whole press, scatter included, into one.
void placeStamp(App& app, Map& map, Point q) {
  const Options& o = app.opts;
  const bool battle = isBattle(map);
  const StampKind* kind = stampKind(o.stampKind);
  const Point at = stampPoint(app, map, q);
  Stamp s{.id = uid("st"), .kind = o.stampKind, .x = at.x, .y = at.y};
  const bool vary = o.stampJitter && (!battle || natural(o.stampKind));
  // A draw r gives a factor 0.85 + 0.3r, so r = 0.5 keeps the chosen scale.
  s.scale = o.stampScale * (vary ? 0.85 + 0.3 * toolRng()() : 1);
  // Rotation is set only on battle maps; jitter adds up to 6.28 radians for natural kinds.
  if (battle) s.rot = o.stampRot + (o.stampJitter && natural(o.stampKind) ? toolRng()() * 6.28 : 0);
  if (o.stampKind == "custom") {
    s.asset = o.stampAsset;
    s.size = battle ? 1 : 40;
  }
  if (o.stampKind == "token") {
    s.label = o.tokenLabel;
    s.color = o.tokenColor;
  }
  // Footprint kinds get a box: width 100 gives height 75 for buildings, 60 otherwise, and the
  // rotation is reset to the chosen one, dropping any jitter.
  if (kind && kind->footprint) {
    const double w = stampSize(app, map) * s.scale;
    s.w = w;
    s.h = (o.stampKind == "building" ? 0.75 : 0.6) * w;
    s.rot = o.stampRot;
    s.b = "house";
    s.crop = "green";
  }
  // Folding comes after snapping and only off battle maps.
  if (!battle) s.x = foldX(map, s.x);
  map.stamps.push_back(std::move(s));
  app.vectorsChanged("stamp");
}

// A custom stamp needs a picture of this project to show.
bool customPictureChosen(const App& app) {
  const Project* project = app.project();
  return app.opts.stampAsset && project && project->findAsset(*app.opts.stampAsset);
}

void drawStampBox(App& app, art::Canvas2D& ctx, double z, Point p) {
  const Map* map = app.map();
  if (!map) return;
  // The box shows the unjittered size at the snapped point, so scattered stamps can differ from
  // it.
  const double side = stampSize(app, *map);
  const Point c = stampPoint(app, *map, p);
  ctx.save();
  ctx.setStrokeStyle("#fff");
  ctx.setLineWidth(1.5 / z);
  ctx.setLineDash({4 / z, 3 / z});
  ctx.strokeRect(c.x - side / 2, c.y - side / 2, side, side);
  ctx.restore();
}

void stampTool(Tool& t) {
  // Shared by down, move and up; it is set only when a press was accepted, so up commits only what
  // down began.
  auto last = std::make_shared<std::optional<Point>>();  // the last placement point of a press
  t.down = [last](App& app, Point p, const ToolEvent&) {
    last->reset();
    Map* map = app.map();
    if (!map) return;
    // A refused custom press toasts and returns before history begins, leaving nothing to commit.
    if (app.opts.stampKind == "custom" && !customPictureChosen(app)) {
      app.toast(QObject::tr("Import a custom stamp image first (Map tab)."));
      return;
    }
    app.history.begin(*map);
    *last = p;
    placeStamp(app, *map, p);
  };
  t.move = [last](App& app, Point p, bool held, const ToolEvent&) {
    Map* map = app.map();
    if (!held || !*last || !map || !app.opts.stampScatter) return;
    // With size 40 and spacing 1.5 the pointer must travel 60 before the next stamp, which lands
    // randomly within 30 of it; the distance is measured from the pointer, not the offset stamp.
    const double gap = stampSize(app, *map) * app.opts.stampSpacing;
    if (std::hypot(p.x - (*last)->x, p.y - (*last)->y) < gap) return;
    const double a = toolRng()() * 2 * M_PI, d = toolRng()() * gap / 2;
    placeStamp(app, *map, {p.x + std::cos(a) * d, p.y + std::sin(a) * d});
    *last = p;
  };
  t.up = [last](App& app, Point, const ToolEvent&) {
    if (!*last) return;
    last->reset();
    app.history.commit("Stamp");
  };
  t.preview = [](App& app, art::Canvas2D& ctx, double z, std::optional<Point> p) {
    if (p) drawStampBox(app, ctx, z, *p);
  };
}

// --- labels

void placeLabel(App& app, Point p) {
  // Regions suggest a sample region name as default text; a cancelled or empty answer adds nothing
  // and opens no history step.
  const bool region = app.opts.labelStyle == "region";
  const std::optional<QString> text =
      app.prompt(QObject::tr("Label text"), region ? QStringLiteral("The Northern Reach") : QStringLiteral("Label"));
  Map* map = app.map();
  if (!text || text->isEmpty() || !map) return;
  app.history.begin(*map);
  map->labels.push_back(Label{.id = uid("lb"),
                              .text = text->toStdString(),
                              .x = p.x,
                              .y = p.y,
                              .size = app.opts.labelSize,
                              .rot = 0,
                              .style = app.opts.labelStyle});
  app.vectorsChanged("label");
  app.history.commit("Label");
  app.select(Selection{"label", map->labels.back().id, std::nullopt});
}

}  // namespace

// Each id gets only its own handlers; other tools are left untouched.
void attachPlacementTool(Tool& t) {
  if (t.id == "city" || t.id == "poi") markerTool(t);
  if (t.id == "stamp") stampTool(t);
  if (t.id == "label") t.down = [](App& app, Point p, const ToolEvent&) { placeLabel(app, p); };
}

}  // namespace tolva::ui
