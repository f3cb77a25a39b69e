// The detail tool: dragging a frame over an overland map to make a more detailed child map of it.
#include <algorithm>
#include <cmath>

#include "art/canvas.h"
#include "core/document/doc.h"
#include "core/raster/raster.h"
#include "ui/app/app.h"
#include "ui/app/map-commands.h"
#include "ui/tools/tools.h"

namespace tolva::ui {

namespace {

// Frames this small are taken for a slip of the hand, not an area.
constexpr double MIN_FRAME_PX = 3;

void applyFrame(App& app, Point a, Point b) {
  const Map* map = app.map();
  if (!map) return;
  Frame f{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y), {}};
  if (f.w < MIN_FRAME_PX || f.h < MIN_FRAME_PX) {
    app.toast(QObject::tr("Drag a rectangle to frame the detail map."));
    return;
  }
  if (wraps(*map)) f.x = mod(f.x, map->W);  // a frame dragged over a copy beside the map
  createDetail(app, f);
}

void drawFrame(App&, art::Canvas2D& ctx, double z, Point a, Point b) {
  drawRectPreview(ctx, a, b, z, false, "rgba(120,180,255,0.15)");
}

}  // namespace

void attachDetailTool(Tool& t) {
  if (t.id == "detail") dragShape(t, applyFrame, drawFrame);
}

}  // namespace tolva::ui
