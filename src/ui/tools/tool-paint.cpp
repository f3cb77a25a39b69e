// The tools that paint rasters: brush, eraser, land-type, border-hint and wall strokes, the fill,
// and the line and shape drags. Each edit runs inside one pending undo edit from press to release.
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "art/canvas.h"
#include "core/raster/brush.h"
#include "core/document/catalog.h"
#include "core/document/doc.h"
#include "core/raster/grid-geometry.h"
#include "core/document/history.h"
#include "core/raster/raster.h"
#include "ui/app/app.h"
#include "ui/view/overlay-paths.h"
#include "ui/tools/tools.h"

namespace tolva::ui {

namespace {

constexpr double PI = std::numbers::pi;
// A Shift line within this many radians of a multiple of 45 degrees is laid onto it.
constexpr double STRAIGHTEN_RAD = 0.12;
// A Shift+drag that moves this many screen pixels starts a fresh line at the press.
constexpr double FRESH_LINE_PX = 4;


// The size option is a diameter, so the radius is half of it.
double radiusOfSize(const App& app) { return app.opts.size / 2; }

Rng toolRandom() {
  // Each call draws from the shared tool generator.
  return [] { return toolRng()(); };
}

// Allows every byte value except those listed. Example: {OCEAN, WATER} lets a brush touch land
// pixels only.
ByteFilter acceptAllBut(std::initializer_list<uint8_t> vetoed) {
  ByteFilter f;
  f.allow.fill(true);
  for (uint8_t v : vetoed) f.allow[v] = false;
  return f;
}

// The brush outline at the pointer: a square for square brushes, else a circle, in white and again
// dashed in black so it shows on any ground.
void drawBrushOutline(art::Canvas2D& ctx, Point p, double r, bool square, double z) {
  auto shape = [&] {
    ctx.beginPath();
    if (square)
      ctx.rect(p.x - r, p.y - r, 2 * r, 2 * r);
    else
      addCircle(ctx, p.x, p.y, r);
  };
  ctx.save();
  shape();
  // The same path is stroked twice, solid white and then dashed black on top.
  ctx.setStrokeStyle("rgba(255,255,255,0.9)");
  ctx.setLineWidth(1.5 / z);
  ctx.stroke();
  ctx.setStrokeStyle("rgba(0,0,0,0.7)");
  ctx.setLineDash({4 / z, 4 / z});
  ctx.stroke();
  ctx.restore();
}

void drawSegment(art::Canvas2D& ctx, Point a, Point b, double width, const std::string& colour = "rgba(255,255,255,0.85)") {
  ctx.save();
  ctx.setStrokeStyle(colour);
  ctx.setLineCap("round");
  ctx.setLineWidth(width);
  ctx.beginPath();
  ctx.moveTo(a.x, a.y);
  ctx.lineTo(b.x, b.y);
  ctx.stroke();
  ctx.restore();
}

}  // namespace

// The rectangle is built from any two opposite corners through min and abs. The ellipse is
// inscribed in it, and it is filled only when a colour is given.
void drawRectPreview(art::Canvas2D& ctx, Point a, Point b, double z, bool ellipse, const char* fill) {
  ctx.save();
  ctx.setStrokeStyle("#fff");
  ctx.setLineWidth(1.5 / z);
  ctx.setLineDash({5 / z, 4 / z});
  ctx.beginPath();
  if (ellipse)
    addEllipse(ctx, (a.x + b.x) / 2, (a.y + b.y) / 2, std::abs(b.x - a.x) / 2, std::abs(b.y - a.y) / 2);
  else
    ctx.rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
  if (fill) {
    ctx.setFillStyle(fill);
    ctx.fill();
  }
  ctx.stroke();
  ctx.restore();
}

namespace {

bool squareBrush(const App& app, std::string_view id) {
  // Only these three tools use a square brush, and only when that shape is chosen.
  return (id == "brush" || id == "eraser" || id == "biome") && app.opts.brushShape == "square";
}

// --- stroke tools ------------------------------------------------------------------------------

struct StrokeState {
  // Set when a press began an undo edit. Move and up ignore events while it is false.
  bool active = false;
  // The last painted point, so each move paints a segment from it and a fast drag leaves no gaps.
  Point last{};
  // Between strokes: where the last one ended, and on which map.
  std::optional<Point> lastEnd;
  std::string lastMap;
  struct Line {
    // a is the start, b the pointer, and press where the Shift-press landed.
    Point a, b, press;
    // True while the line continues from the previous stroke's end.
    bool fromLast;
  };
  // Set only while a Shift line is being dragged; it is painted at release.
  std::optional<Line> line;
};

using ValueOf = uint8_t (*)(const App&);
using RadiusOf = double (*)(const App&);

// A Shift line's ends: snapped to where walls go, then laid onto a multiple of 45 degrees when near one.
std::pair<Point, Point> straighten(const App& app, Point a, Point b) {
  if (snappingOn(app)) {
    const Grid g = gridOf(*app.map());
    a = snapToVertex(g, a.x, a.y);
    b = snapToVertex(g, b.x, b.y);
  }
  // Example: an angle of 0.8 rad lies 0.015 from π/4, under 0.12, so b is moved onto π/4 at the
  // same length.
  const double theta = std::atan2(b.y - a.y, b.x - a.x);
  const double q = roundHalfUp(theta / (PI / 4)) * (PI / 4);
  if (std::abs(theta - q) < STRAIGHTEN_RAD) {
    const double L = std::hypot(b.x - a.x, b.y - a.y);
    b = {a.x + L * std::cos(q), a.y + L * std::sin(q)};
  }
  return {a, b};
}

void paintSegment(App& app, std::string_view id, std::string_view layer, uint8_t value, double r, Point a, Point b) {
  Map* map = app.map();
  Raster* buf = map ? layerOf(*map, layer) : nullptr;
  if (!buf) return;
  // Protection filters apply only to the terrain layer; other layers are painted unfiltered.
  const std::optional<ByteFilter> filter = layer == "terrain" ? protectionFilter(app) : std::nullopt;
  // Only brush and eraser use the chosen shape; every other stroke is round.
  const DabOptions o{.shape = id == "brush" || id == "eraser" ? brushShapeOf(app.opts.brushShape) : BrushShape::round,
                     .wrap = wraps(*map),
                     .filter = filter ? &*filter : nullptr,
                     .density = app.opts.density,
                     .rng = toolRandom()};
  const BrushMode mode = brushModeOf(app.opts.brushMode);
  // A brush in any mode other than paint goes through modeStroke; everything else stamps the value
  // directly.
  MaybeRect rect = id == "brush" && mode != BrushMode::paint
                       ? modeStroke(mode, buf->data(), map->W, map->H, a, b, r, value, o)
                       : brushStroke(buf->data(), map->W, map->H, a, b, r, value, o);
  // On battle maps the eraser clears walls too, always under a round capsule.
  if (id == "eraser" && isBattle(*map) && map->walls)
    rect = unionRect(rect, stampSegment(map->walls->data(), map->W, map->H, a.x, a.y, b.x, b.y, r, 0, o.wrap));
  app.touched(rect);
}

void strokeTool(Tool& t, std::string_view layer, ValueOf valueOf, RadiusOf radiusOf) {
  // The four handlers share this state through the captured shared_ptr, so it lasts between
  // events.
  auto st = std::make_shared<StrokeState>();
  const std::string_view id = t.id, name = t.name;
  auto paint = [=](App& app, Point a, Point b) { paintSegment(app, id, layer, valueOf(app), radiusOf(app), a, b); };

  t.down = [=](App& app, Point p, const ToolEvent& ev) {
    Map* map = app.map();
    if (!map || !layerOf(*map, layer)) return;
    // History begins at the press and commits at the release, so a whole stroke is one undo step.
    app.history.begin(*map);
    st->active = true;
    st->line.reset();
    if (ev.shiftKey) {
      // A Shift line continues from the previous stroke's end only on the same map, and only once
      // a stroke has ended.
      const bool fromLast = st->lastEnd && st->lastMap == map->id;
      st->line = StrokeState::Line{fromLast ? *st->lastEnd : p, p, p, fromLast};
    } else {
      // A single dab at the press point.
      paint(app, p, p);
      st->last = p;
    }
  };
  t.move = [=](App& app, Point p, bool held, const ToolEvent&) {
    if (!held || !st->active) return;
    if (StrokeState::Line* line = st->line ? &*st->line : nullptr) {
      // The threshold is in screen pixels, divided by zoom. At z = 2, moving more than 2 map px
      // from the press restarts the line at the press point.
      if (line->fromLast && std::hypot(p.x - line->press.x, p.y - line->press.y) > FRESH_LINE_PX / app.view().cam.z) {
        line->a = line->press;
        line->fromLast = false;
      }
      line->b = p;
    } else {
      paint(app, st->last, p);
      st->last = p;
    }
  };
  t.up = [=](App& app, Point, const ToolEvent&) {
    if (!st->active) return;
    st->active = false;
    if (st->line) {
      // The same straightening as the preview, so the painted line matches the one shown.
      const auto [a, b] = straighten(app, st->line->a, st->line->b);
      paint(app, a, b);
      // The straightened end is kept so the next Shift line starts from it.
      st->lastEnd = b;
      st->line.reset();
    } else {
      st->lastEnd = st->last;
    }
    if (const Map* map = app.map()) st->lastMap = map->id;
    app.history.commit(name);
  };
  t.preview = [=](App& app, art::Canvas2D& ctx, double z, std::optional<Point> p) {
    // The radius is at least half a pixel, so the outline shows even at tiny sizes.
    const double r = std::max(0.5, radiusOf(app));
    if (st->active && st->line) {
      const auto [a, b] = straighten(app, st->line->a, st->line->b);
      // The preview line is at least 2 screen pixels wide.
      drawSegment(ctx, a, b, std::max(2 * r, 2 / z));
    } else if (p) {
      drawBrushOutline(ctx, *p, r, squareBrush(app, id), z);
    }
  };
}

// Holding Alt erases as the erase option does, for as long as it is held.
bool wallErasing(const App& app) { return app.opts.wallErase || app.alt; }

// 0 clears the hint and 1 marks it.
uint8_t hintValue(const App& app) { return app.opts.hintErase || app.alt ? 0 : 1; }
double hintRadius(const App& app) { return app.opts.hintSize / 2; }

// The wall value is the chosen wall type's number.
uint8_t wallValue(const App& app) { return wallErasing(app) ? 0 : static_cast<uint8_t>(app.opts.wall); }
double wallRadius(const App& app) {
  if (wallErasing(app)) return app.opts.size / 2;
  const Map* map = app.map();
  const double gridPx = map ? map->gridPx : 70;
  // Example: a 70 px grid gives round(15.4) = 15, a radius of 7.5. The radius never drops below 2.
  return std::max(4.0, roundHalfUp(0.22 * gridPx)) / 2;
}

// --- drag tools --------------------------------------------------------------------------------

}  // namespace

void dragShape(Tool& t, DragApply apply, DragDraw draw) {
  // Holds the press point and the current point between handlers; apply gets both at release.
  auto drag = std::make_shared<std::optional<std::pair<Point, Point>>>();
  const bool line = t.id == "line";
  t.down = [=](App& app, Point p, const ToolEvent&) {
    if (!app.map()) return;
    // Both ends go through rectSnap.
    const Point a = rectSnap(app, p);
    *drag = std::pair{a, a};
  };
  t.move = [=](App& app, Point p, bool held, const ToolEvent& ev) {
    if (!held || !*drag) return;
    const Point a = (*drag)->first;
    Point b = rectSnap(app, p);
    if (ev.shiftKey) {
      const double dx = b.x - a.x, dy = b.y - a.y;
      if (line) {
        // With Shift, lines snap to multiples of 15° at the same length: 50° becomes 45°.
        const double q = roundHalfUp(std::atan2(dy, dx) / (PI / 12)) * (PI / 12), L = std::hypot(dx, dy);
        b = {a.x + L * std::cos(q), a.y + L * std::sin(q)};
      } else {
        // With Shift, shapes become squares whose side is the larger of |dx| and |dy|, keeping
        // direction. dx = 30 and dy = -10 give b = a + (30, -30).
        const double side = std::max(std::abs(dx), std::abs(dy));
        b = {a.x + (dx < 0 ? -side : side), a.y + (dy < 0 ? -side : side)};
      }
    }
    (*drag)->second = b;
  };
  t.up = [=](App& app, Point, const ToolEvent&) {
    if (!*drag) return;
    const auto [a, b] = **drag;
    // Cleared before apply, so the preview stops showing the drag.
    drag->reset();
    apply(app, a, b);
  };
  t.preview = [=](App& app, art::Canvas2D& ctx, double z, std::optional<Point> p) {
    if (*drag)
      draw(app, ctx, z, (*drag)->first, (*drag)->second);
    else if (line && p)
      drawBrushOutline(ctx, *p, std::max(0.5, radiusOfSize(app)), false, z);
  };
}

namespace {

// Paints on the current map's terrain as one undo edit.
template <class Paint>
void terrainEdit(App& app, std::string_view label, Paint&& stamp) {
  Map* map = app.map();
  if (!map) return;
  app.history.begin(*map);
  const std::optional<ByteFilter> filter = protectionFilter(app);
  // stamp gets the map, the paint value and the optional protection filter; the rect it returns
  // goes to app.touched.
  app.touched(stamp(*map, paintValue(app), filter ? &*filter : nullptr));
  app.history.commit(label);
}

void applyLine(App& app, Point a, Point b) {
  terrainEdit(app, "Line", [&](Map& m, uint8_t v, const ByteFilter* f) -> MaybeRect {
    return stampSegment(m.terrain.data(), m.W, m.H, a.x, a.y, b.x, b.y, radiusOfSize(app), v, wraps(m), f);
  });
}

// The colour of what the line tool will paint: the feature's, or the floor material's on a battle map.
std::string paintCss(const App& app) {
  // Indexed by the paint value's terrain class.
  Rgb c = FEATURE_BY_CLASS[paintValue(app)].rgb;
  if (const Map* map = app.map(); map && isBattle(*map))
    if (const Material* m = findKey(MATERIALS, app.opts.material)) c = m->swatch;
  return "rgba(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ",0.85)";
}

void drawLine(App& app, art::Canvas2D& ctx, double z, Point a, Point b) {
  // The line is shown as wide as the stamped line, and at least 1.5 screen pixels.
  drawSegment(ctx, a, b, std::max(app.opts.size, 1.5 / z), paintCss(app));
}

void applyShape(App& app, Point a, Point b) {
  terrainEdit(app, "Shape", [&](Map& m, uint8_t v, const ByteFilter* f) -> MaybeRect {
    return app.opts.shape == "ellipse" ? stampEllipse(m.terrain.data(), m.W, m.H, a.x, a.y, b.x, b.y, v, wraps(m), f)
                                       : stampRect(m.terrain.data(), m.W, m.H, a.x, a.y, b.x, b.y, v, wraps(m), f);
  });
}

void drawShape(App& app, art::Canvas2D& ctx, double z, Point a, Point b) {
  drawRectPreview(ctx, a, b, z, app.opts.shape == "ellipse");
}

// --- fill and land types ------------------------------------------------------------------------

void fillTool(Tool& t) {
  t.down = [](App& app, Point p, const ToolEvent&) {
    Map* map = app.map();
    if (!map) return;
    app.history.begin(*map);
    // One undo step per click. The fill follows wrapping across the map's edge.
    app.touched(floodFill(map->terrain.data(), map->W, map->H, p.x, p.y, paintValue(app), wraps(*map)));
    app.history.commit("Fill");
  };
}

// Every pixel 4-connected to p with its terrain class gets the land type; nothing on water.
MaybeRect landTypeFill(Map& map, Point p, uint8_t value) {
  // A depth-first flood with an explicit stack. It writes value into the biome raster and grows a
  // bounding box.
  const int W = map.W, H = map.H;
  double fx = std::floor(p.x);
  const double fy = std::floor(p.y);
  // On wrapping maps only x wraps into [0, W); y is checked against the bounds.
  if (wraps(map)) fx = mod(fx, W);
  if (!map.biome || fx < 0 || fx >= W || fy < 0 || fy >= H) return std::nullopt;
  const size_t start = static_cast<size_t>(fy) * W + static_cast<size_t>(fx);
  const uint8_t cls = map.terrain[start];
  // Water classes never get a land type.
  if (cls == T::OCEAN || cls == T::WATER) return std::nullopt;

  Raster& biome = *map.biome;
  // seen marks pixels already pushed, so each is pushed at most once.
  std::vector<uint8_t> seen(map.terrain.size(), 0);
  std::vector<size_t> stack{start};
  seen[start] = 1;
  int x0 = W, y0 = H, x1 = -1, y1 = -1;
  const bool wrap = wraps(map);
  while (!stack.empty()) {
    const size_t i = stack.back();
    stack.pop_back();
    biome[i] = value;
    const int x = static_cast<int>(i % W), y = static_cast<int>(i / W);
    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    auto visit = [&](size_t n) {
      if (!seen[n] && map.terrain[n] == cls) {
        seen[n] = 1;
        stack.push_back(n);
      }
    };
    visitNeighbours4(i, x, y, W, H, wrap, visit);
  }
  // The last two values are one past the largest x and y filled. When a fill wraps across the
  // edge, the box spans the full width.
  return Rect{double(x0), double(y0), x1 + 1.0, y1 + 1.0};
}

void biomeTool(Tool& t) {
  auto st = std::make_shared<StrokeState>();
  auto paint = [](App& app, Point a, Point b) {
    Map* map = app.map();
    if (!map || !map->biome) return;
    // Indexed by terrain, so the brush skips ocean and water pixels.
    const IndexFilter onLand{map->terrain.data(), acceptAllBut({T::OCEAN, T::WATER})};
    const DabOptions o{.shape = brushShapeOf(app.opts.brushShape),
                       .wrap = wraps(*map),
                       .filterIndex = &onLand,
                       .density = app.opts.density,
                       .rng = toolRandom()};
    app.touched(brushStroke(map->biome->data(), map->W, map->H, a, b, radiusOfSize(app),
                            static_cast<uint8_t>(app.opts.biome), o));
  };
  t.down = [=](App& app, Point p, const ToolEvent&) {
    Map* map = app.map();
    if (!map || !map->biome) return;
    app.history.begin(*map);
    // Fill mode commits at once and starts no stroke, so move and up see it inactive.
    if (app.opts.biomeFill) {
      app.touched(landTypeFill(*map, p, static_cast<uint8_t>(app.opts.biome)));
      app.history.commit("Land type");
      return;
    }
    st->active = true;
    paint(app, p, p);
    st->last = p;
  };
  t.move = [=](App& app, Point p, bool held, const ToolEvent&) {
    if (!held || !st->active) return;
    paint(app, st->last, p);
    st->last = p;
  };
  t.up = [=](App& app, Point, const ToolEvent&) {
    if (!st->active) return;
    st->active = false;
    app.history.commit("Land type");
  };
  t.preview = [](App& app, art::Canvas2D& ctx, double z, std::optional<Point> p) {
    // No brush outline in fill mode.
    if (p && !app.opts.biomeFill)
      drawBrushOutline(ctx, *p, std::max(0.5, radiusOfSize(app)), squareBrush(app, "biome"), z);
  };
}

}  // namespace

// Gives each matching tool id its handlers; tools with other ids are left unchanged.
void attachPaintingTool(Tool& t) {
  if (t.id == "brush") strokeTool(t, "terrain", paintValue, radiusOfSize);
  if (t.id == "eraser") strokeTool(t, "terrain", eraserValue, radiusOfSize);
  if (t.id == "hint") strokeTool(t, "hint", hintValue, hintRadius);
  if (t.id == "wall") strokeTool(t, "walls", wallValue, wallRadius);
  if (t.id == "line") dragShape(t, applyLine, drawLine);
  if (t.id == "shape") dragShape(t, applyShape, drawShape);
  if (t.id == "fill") fillTool(t);
  if (t.id == "biome") biomeTool(t);
}

}  // namespace tolva::ui
