/*
 * Strokes the lines of an overland map in its style, where "painted" and "atlas" pick their own
 * colours and any other style gets the default look. drawPath sets round caps and joins and sends
 * each path by its kind. Streets and walls go to drawTownPath and are drawn as straight segments.
 * Rivers and roads are smoothed through smoothPath, and only they can have a name lettered along
 * their middle.
 */
#include "render/overland/overland-paths.h"

#include <cmath>
#include <numbers>

#include "render/icons/look.h"
#include "render/overland/overland-fonts.h"
#include "render/overland/overland-labels.h"

namespace tolva::render {

namespace {

constexpr double PI = std::numbers::pi;

// Strokes points [from, to) smoothed, skipping a piece of fewer than two points.
void strokePiece(art::Canvas2D& ctx, const std::vector<Point>& pts, size_t from, size_t to, double width) {
  // Pieces of zero or one point draw nothing. A two-point river has a = 1 and b = 2, so only its
  // middle piece, [0, 2), is drawn.
  if (to > pts.size() || to < from + 2) return;
  ctx.beginPath();
  smoothPath(ctx, std::vector<Point>(pts.begin() + static_cast<std::ptrdiff_t>(from),
                                     pts.begin() + static_cast<std::ptrdiff_t>(to)));
  ctx.setLineWidth(width);
  ctx.stroke();
}

std::string_view riverColour(std::string_view style) {
  if (style == "painted") return "#1e1913";
  if (style == "atlas") return "#5d93c9";
  return "#4a3a28";
}

// A river widens downstream in two steps: three overlapping pieces at growing widths.
void drawRiver(art::Canvas2D& ctx, const Path& p, std::string_view style) {
  const size_t n = p.points.size();
  // For n = 10 points, a = 3 and b = 7, so the pieces are [0, 3), [2, 7) and [6, 10).
  const auto a = static_cast<size_t>(std::ceil(0.3 * static_cast<double>(n)));
  const auto b = static_cast<size_t>(std::ceil(0.65 * static_cast<double>(n)));
  ctx.setStrokeStyle(riverColour(style));
  strokePiece(ctx, p.points, 0, a, 0.35 * p.width);
  // Each piece starts one point before the last one ended, so the pieces share a point and the
  // river has no gap where its width steps up.
  strokePiece(ctx, p.points, a - 1, b, 0.5 * p.width);
  strokePiece(ctx, p.points, b - 1, n, 0.65 * p.width);
}

void strokeSmooth(art::Canvas2D& ctx, const Path& p, std::string_view colour, double width) {
  ctx.setStrokeStyle(colour);
  ctx.setLineWidth(width);
  ctx.beginPath();
  smoothPath(ctx, p.points);
  ctx.stroke();
}

void drawRoad(art::Canvas2D& ctx, const Path& p, std::string_view style) {
  const double w = p.width;
  if (style == "painted") {
    // The dash pattern scales with the path's width. It is cleared straight after so that later
    // strokes are solid.
    ctx.setLineDash({1.6 * w, 0.9 * w});
    strokeSmooth(ctx, p, "#3b2716", 0.5 * w);
    ctx.setLineDash({});
  } else if (style == "atlas") {
    strokeSmooth(ctx, p, "#a04a3c", 0.45 * w);
  } else {  // a cased road
    // A wide dark stroke with a narrower light one over it leaves a dark edge on each side of the
    // road.
    strokeSmooth(ctx, p, "#3b2a1a", 0.75 * w);
    strokeSmooth(ctx, p, "#e6d3a8", 0.4 * w);
  }
}

void townLine(art::Canvas2D& ctx, const Path& p, std::string_view colour, double width) {
  ctx.setStrokeStyle(colour);
  ctx.setLineWidth(width);
  ctx.beginPath();
  // Only called on paths of at least two points, so the first point exists.
  ctx.moveTo(p.points[0].x, p.points[0].y);
  for (size_t i = 1; i < p.points.size(); ++i) ctx.lineTo(p.points[i].x, p.points[i].y);
  ctx.stroke();
}

struct WallLook {
  std::string_view ink, walk, tower;
};

WallLook wallLook(std::string_view style) {
  if (style == "painted") return {"#2a2420", "#7d766e", "#6c655e"};
  if (style == "atlas") return {"#6d5d4a", "#c9b99d", "#c9b99d"};
  return {"#3b2a1a", "#cdb98c", "#d9c79c"};
}

void drawWall(art::Canvas2D& ctx, const Path& p, std::string_view style) {
  const WallLook k = wallLook(style);
  const double w = p.width;
  townLine(ctx, p, k.ink, 1.5 * w);
  townLine(ctx, p, k.walk, 0.9 * w);
  ctx.setFillStyle(k.tower);
  ctx.setStrokeStyle(k.ink);
  // The outline width never drops below 0.6 px, even on thin walls.
  ctx.setLineWidth(std::max(0.6, 0.25 * w));
  // A tower stands on the first point and on every fourth point after it.
  for (size_t i = 0; i < p.points.size(); i += 4) {
    ctx.beginPath();
    ctx.arc(p.points[i].x, p.points[i].y, 1.25 * w, 0, 2 * PI);
    ctx.fill();
    ctx.stroke();
  }
  for (const Gate& g : p.gates.value_or(std::vector<Gate>{})) {
    ctx.save();
    ctx.translate(g.x, g.y);
    // Turned a quarter turn from the gate's angle. The two squares centre 2.4 w either side of the
    // gate, each 2 w wide and 2.6 w tall.
    ctx.rotate(g.a + PI / 2);
    for (double side : {-1.0, 1.0}) {
      ctx.beginPath();
      ctx.rect(side * 2.4 * w - w, -1.3 * w, 2 * w, 2.6 * w);
      ctx.fill();
      ctx.stroke();
    }
    ctx.restore();
  }
}

void drawStreet(art::Canvas2D& ctx, const Path& p, std::string_view style) {
  const double w = p.width;
  if (style == "painted") {
    townLine(ctx, p, "#5c4630", 1.12 * w);
    townLine(ctx, p, "#b59a6c", w);
  } else if (style == "atlas") {
    townLine(ctx, p, "#9a8f80", 1.1 * w);
    townLine(ctx, p, "#fbf8f2", 0.9 * w);
  } else {
    townLine(ctx, p, "#3b2a1a", w);
    townLine(ctx, p, "#eadcb6", 0.72 * w);
  }
}

}  // namespace

void smoothPath(art::Canvas2D& ctx, const std::vector<Point>& pts) {
  if (pts.empty()) return;
  ctx.moveTo(pts[0].x, pts[0].y);
  // Each inner point is a control point, and each curve ends at the midpoint to the next point.
  // Three points give moveTo p0, a curve through p1 to mid(p1, p2), then a line to p2.
  for (size_t i = 1; i + 1 < pts.size(); ++i)
    ctx.quadraticCurveTo(pts[i].x, pts[i].y, (pts[i].x + pts[i + 1].x) / 2, (pts[i].y + pts[i + 1].y) / 2);
  if (pts.size() > 1) ctx.lineTo(pts.back().x, pts.back().y);
}

void drawPathName(art::Canvas2D& ctx, const Path& p, std::string_view style, double u) {
  const size_t n = p.points.size(), mid = n / 2;
  // The direction comes from the middle point's neighbours. A single point gives from = to and an
  // angle of 0.
  const Point& from = p.points[mid > 0 ? mid - 1 : 0];
  const Point& to = p.points[std::min(n - 1, mid + 1)];
  double angle = std::atan2(to.y - from.y, to.x - from.x);
  // The angle is folded into [-π/2, π/2] so the text always runs left to right.
  if (angle > PI / 2) angle -= PI;
  if (angle < -PI / 2) angle += PI;
  const Look& L = look(style);
  ctx.save();
  ctx.translate(p.points[mid].x, p.points[mid].y);
  ctx.rotate(angle);
  // The text sits 0.8 path widths above the line, bottom-aligned, in italic at 7.5 icon units.
  text(ctx, p.name, 0, -0.8 * p.width, cssFont("italic ", 7.5 * u, fontsFor(style).sea), L.label, L.halo, "center",
       1.2 * u, "bottom");
  ctx.restore();
}

void drawPath(art::Canvas2D& ctx, const Path& p, std::string_view style, double u, bool names) {
  if (p.points.size() < 2) return;
  ctx.setLineCap("round");
  ctx.setLineJoin("round");
  // Town paths return here, so a street's or wall's name is never lettered.
  if (p.kind == "street" || p.kind == "wall") return drawTownPath(ctx, p, style);
  if (p.kind == "river")
    drawRiver(ctx, p, style);
  else
    drawRoad(ctx, p, style);
  if (names && !p.name.empty()) drawPathName(ctx, p, style, u);
}

void drawTownPath(art::Canvas2D& ctx, const Path& p, std::string_view style) {
  // The check and the caps are repeated because drawTownPath can also be called directly.
  if (p.points.size() < 2) return;
  ctx.setLineCap("round");
  ctx.setLineJoin("round");
  if (p.kind == "wall")
    drawWall(ctx, p, style);
  else
    drawStreet(ctx, p, style);
}

}  // namespace tolva::render
