/*
 * Draws the frames of a map's detail maps with their titles. drawDetailFrames walks the children
 * that have a frame and asks frameOffsets where each copy goes. For each copy it translates the
 * context to the frame's top-left corner and hands drawFrameOutline the frame and frameTitle's
 * text.
 */
#include "render/detail-frames.h"

namespace tolva::render {

std::string frameTitle(const Map& child) { return std::string(levelInfo(child.level).name) + ": " + child.name; }

std::vector<double> frameOffsets(const Map& parent, const Frame& f) {
  std::vector<double> offsets{0};
  // The copy shifts west only when the frame crosses the east edge. With W = 1000 and a frame at x
  // = 950, w = 100 (right edge 1050), there are two copies, the second at x = -50. A frame ending
  // exactly at x = 1000 gets one copy.
  if (wraps(parent) && f.x + f.w > parent.W) offsets.push_back(-parent.W);
  return offsets;
}

void drawFrameOutline(art::Canvas2D& ctx, const Frame& f, const std::string& title, double zoom) {
  // A light line under a dashed blue one reads on dark sea and pale land alike.
  const double lw = 1.5 / zoom;
  ctx.setStrokeStyle("rgba(255,255,255,0.85)");
  ctx.setLineWidth(2 * lw);
  ctx.strokeRect(0, 0, f.w, f.h);
  ctx.setStrokeStyle("rgba(30,90,200,0.95)");
  ctx.setLineWidth(lw);
  ctx.setLineDash({6 * lw, 4 * lw});
  ctx.strokeRect(0, 0, f.w, f.h);
  ctx.setLineDash({});
  // The dash is cleared before this early return, so later strokes on the context never inherit
  // it. At zoom 2, a frame 20 pixels wide is 40 output pixels, so it gets no title.
  if (f.w * zoom <= 40) return;
  // The title sits on a dark tab just above the frame's top-left corner.
  const double fs = 12 / zoom;
  ctx.setFont("600 " + std::to_string(fs) + "px system-ui, sans-serif");
  ctx.setTextBaseline("bottom");
  ctx.setTextAlign("left");
  ctx.setFillStyle("rgba(20,40,90,0.85)");
  // The tab runs from -1.35 fs to -0.05 fs, leaving a small gap above the frame edge, and pads the
  // text by 0.4 fs on each side.
  ctx.fillRect(0, -1.35 * fs, ctx.measureText(title).width + 0.8 * fs, 1.3 * fs);
  ctx.setFillStyle("#fff");
  ctx.fillText(title, 0.4 * fs, -0.15 * fs);
}

void drawDetailFrames(art::Canvas2D& ctx, const Project& project, const Map& map, double zoom) {
  for (const Map* child : childrenOf(project, map.id)) {
    if (!child->frame) continue;
    const Frame& f = *child->frame;
    for (double ox : frameOffsets(map, f)) {
      // save and restore undo the translate, so each copy and each child starts from the caller's
      // transform.
      ctx.save();
      ctx.translate(f.x + ox, f.y);
      drawFrameOutline(ctx, f, frameTitle(*child), zoom);
      ctx.restore();
    }
  }
}

}  // namespace tolva::render
