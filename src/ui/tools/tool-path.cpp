// The road / river tool: placing a path point by point or freehand, finished by a double press,
// Enter or switching tools.
#include <QKeyEvent>
#include <cmath>
#include <memory>

#include "art/canvas.h"
#include "core/document/doc.h"
#include "core/procgen/names.h"
#include "ui/app/app.h"
#include "ui/tools/tools.h"

namespace tolva::ui {

namespace {

// Freehand drawing drops a point every this many screen pixels.
constexpr double FREEHAND_STEP_PX = 6;
// Points closer than this to the one before add nothing to the path.
constexpr double MIN_GAP_PX = 0.5;

struct PathDraft {
  std::vector<Point> pts{};  // empty when no path is in progress
  Point lastPress{};
  std::optional<Point> hover{};
};

// On a wrapping map a point sits within half a map width of the one before, so the path runs on
// across the seam instead of jumping back over the whole map.
Point unwrapped(const Map& map, const std::vector<Point>& pts, Point p) {
  if (!wraps(map) || pts.empty() || map.W <= 0) return p;
  const double prev = pts.back().x, W = map.W;
  while (p.x - prev > W / 2) p.x -= W;
  while (prev - p.x > W / 2) p.x += W;
  return p;
}

void finishPath(App& app, PathDraft& d) {
  std::vector<Point> pts = std::move(d.pts);
  d.pts.clear();
  app.view().needs = true;
  Map* map = app.map();
  if (!map || pts.size() < 2) return;
  std::vector<Point> kept{pts.front()};
  for (size_t i = 1; i < pts.size(); ++i)
    if (std::hypot(pts[i].x - pts[i - 1].x, pts[i].y - pts[i - 1].y) > MIN_GAP_PX) kept.push_back(pts[i]);
  const std::string& kind = app.opts.pathKind;
  app.history.begin(*map);
  Path path{.id = uid("path"), .kind = kind, .width = app.pathWidth(), .points = std::move(kept)};
  if (kind == "river") path.name = "R. " + makeName(toolRng());
  if (kind == "wall") path.gates = std::vector<Gate>{};
  map->paths.push_back(std::move(path));
  app.vectorsChanged("path");
  app.history.commit(kind == "river" ? "River" : kind == "wall" ? "Wall" : "Road");
  app.select(Selection{"path", map->paths.back().id, std::nullopt});
}

const char* previewColour(std::string_view kind) {
  return kind == "river" ? "rgba(0,200,230,0.9)" : kind == "wall" ? "rgba(220,220,220,0.9)" : "rgba(170,30,40,0.9)";
}

void drawDraft(App& app, art::Canvas2D& ctx, double z, const PathDraft& d) {
  const Map* map = app.map();
  if (d.pts.empty() || !map) return;
  std::vector<Point> line = d.pts;
  if (d.hover) line.push_back(unwrapped(*map, d.pts, *d.hover));
  ctx.save();
  ctx.setStrokeStyle(previewColour(app.opts.pathKind));
  ctx.setLineWidth(std::max(app.pathWidth(), 2 / z));
  ctx.setLineCap("round");
  ctx.setLineJoin("round");
  ctx.beginPath();
  ctx.moveTo(line[0].x, line[0].y);
  for (size_t i = 1; i < line.size(); ++i) ctx.lineTo(line[i].x, line[i].y);
  ctx.stroke();
  ctx.setFillStyle("#fff");
  for (const Point& p : d.pts) {
    ctx.beginPath();
    ctx.arc(p.x, p.y, 3 / z, 0, 2 * M_PI);
    ctx.fill();
  }
  ctx.restore();
}

bool draftKey(App& app, PathDraft& d, const QKeyEvent& e) {
  if (d.pts.empty()) return false;
  switch (e.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      finishPath(app, d);
      return true;
    case Qt::Key_Escape:
      d.pts.clear();
      break;
    case Qt::Key_Backspace:
      d.pts.pop_back();
      break;
    default:
      return false;
  }
  app.view().needs = true;
  return true;
}

}  // namespace

void attachPathTool(Tool& t) {
  if (t.id != "path") return;
  auto draft = std::make_shared<PathDraft>();
  t.down = [draft](App& app, Point p, const ToolEvent& e) {
    const Map* map = app.map();
    if (!map) return;
    draft->pts.push_back(unwrapped(*map, draft->pts, p));
    draft->lastPress = draft->pts.back();
    if (e.dbl) finishPath(app, *draft);
  };
  t.move = [draft](App& app, Point p, bool held, const ToolEvent&) {
    draft->hover = p;
    const Map* map = app.map();
    if (!held || draft->pts.empty() || !map) return;
    const Point q = unwrapped(*map, draft->pts, p);
    const double z = app.view().cam.z;
    if (std::hypot(q.x - draft->lastPress.x, q.y - draft->lastPress.y) <= FREEHAND_STEP_PX / z) return;
    draft->pts.push_back(q);
    draft->lastPress = q;
  };
  t.preview = [draft](App& app, art::Canvas2D& ctx, double z, std::optional<Point>) { drawDraft(app, ctx, z, *draft); };
  t.onKey = [draft](App& app, const QKeyEvent& e) { return draftKey(app, *draft, e); };
  t.finish = [draft](App& app) { finishPath(app, *draft); };
  t.cancel = [draft] { draft->pts.clear(); };
}

}  // namespace tolva::ui
