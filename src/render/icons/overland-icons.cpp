/*
 * Draws the overland terrain symbols. Each public entry builds an IconRandom from its seed and
 * takes its random values in a fixed order. It then picks a private painter by style name, and
 * those painters share the triangle, fillTriangle and line path helpers. Adding or reordering r()
 * calls changes the shapes every existing seed produces. Styles not named in a branch fall through
 * to the inked mountain or the deciduous tree, coloured from look(style).
 */
#include "render/icons/overland-icons.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "render/icons/look.h"

namespace tolva::render {

namespace {

constexpr double PI = std::numbers::pi;

struct Point {
  double x, y;
};

// Starts a fresh path but neither fills nor strokes, so callers choose the paint and can both fill
// and stroke the same outline.
void triangle(art::Canvas2D& ctx, Point a, Point b, Point c) {
  ctx.beginPath();
  ctx.moveTo(a.x, a.y);
  ctx.lineTo(b.x, b.y);
  ctx.lineTo(c.x, c.y);
  ctx.closePath();
}

void fillTriangle(art::Canvas2D& ctx, Point a, Point b, Point c, std::string_view colour) {
  triangle(ctx, a, b, c);
  setFill(ctx, colour);
  ctx.fill();
}

// Appends a segment without beginPath, so several calls gather into one stroke.
void line(art::Canvas2D& ctx, Point a, Point b) {
  ctx.moveTo(a.x, a.y);
  ctx.lineTo(b.x, b.y);
}

// A trunk curving up to its top and five fronds hanging from there; every frond colour is opaque,
// so one stroke of all of them paints what five would.
void palm(art::Canvas2D& ctx, double x, double y, double s, std::string_view style) {
  const Look& L = look(style);
  const bool painted = style == "painted";
  setStroke(ctx, painted ? "#4a3524" : L.ink);
  // The 0.6 floor keeps small symbols visible: at s = 4, 0.09 s would be 0.36.
  ctx.setLineWidth(std::max(0.6, 0.09 * s));
  ctx.setLineCap("round");
  const Point top{x + 0.25 * s, y - s};
  ctx.beginPath();
  ctx.moveTo(x, y);
  ctx.quadraticCurveTo(x + 0.05 * s, y - 0.6 * s, top.x, top.y);
  ctx.stroke();
  // Palm fronds use a fixed green in painted, the dark tree tone in atlas, and the ink otherwise.
  setStroke(ctx, painted ? "#2f6a2a" : style == "atlas" ? L.treeDark : L.ink);
  ctx.beginPath();
  for (int k = 0; k < 5; ++k) {
    // k = 0..4 fans the fronds 0.7 rad apart around straight up. The control point is lifted 0.1 s
    // and the end dropped 0.15 s, so each frond arcs over and droops.
    const double a = -PI / 2 + 0.7 * (k - 2);
    ctx.moveTo(top.x, top.y);
    ctx.quadraticCurveTo(top.x + 0.4 * s * std::cos(a), top.y + 0.4 * s * std::sin(a) - 0.1 * s,
                         top.x + 0.6 * s * std::cos(a), top.y + 0.6 * s * std::sin(a) + 0.15 * s);
  }
  ctx.stroke();
}

void conifer(art::Canvas2D& ctx, double x, double y, double s, std::string_view style, IconRandom& r) {
  const Look& L = look(style);
  // hh lies in [1.1 s, 1.5 s). The triangle's base sits 0.15 hh above the foot, and that gap is
  // the trunk: at s = 10 and r() = 0.5, hh is 13 and the base is 1.95 above y.
  const double hh = s * (1.1 + 0.4 * r()), w = 0.32 * s, base = y - 0.15 * hh;
  setFill(ctx, L.tree);
  setStroke(ctx, style == "atlas" ? L.treeDark : L.ink);
  ctx.setLineWidth(std::max(0.6, 0.08 * s));
  triangle(ctx, {x, y - hh}, {x + w, base}, {x - w, base});
  ctx.fill();
  ctx.stroke();
  // Without a new path, this stroke would also redraw the triangle still in the current path.
  ctx.beginPath();
  line(ctx, {x, base}, {x, y});
  ctx.stroke();
}

// Three stacked triangles lit from the left, over a ground shadow.
void paintedConifer(art::Canvas2D& ctx, double x, double y, double s, IconRandom& r) {
  const Look& L = look("painted");
  // This takes the same single r() as the plain conifer, but the height spread is wider, [1.1 s,
  // 1.6 s).
  const double hh = s * (1.1 + 0.5 * r()), w = 0.55 * s;
  ctx.beginPath();
  // The shadow ellipse is pushed right by 0.3 w, away from the lit left side.
  ctx.ellipse(x + 0.3 * w, y, 0.7 * w, 0.25 * w, 0, 0, 2 * PI);
  setFill(ctx, "rgba(0,0,0,0.25)");
  ctx.fill();
  for (int k = 0; k < 3; ++k) {
    // Tiers step down by hh/3.2 but are 0.55 hh tall, so they overlap, and they widen from 0.55 w
    // to 1.05 w. The dark whole triangle is painted first and the light left half over it, leaving
    // the right half dark.
    const double ty = y - hh + k * hh / 3.2, by = ty + 0.55 * hh, ww = w * (0.55 + 0.25 * k);
    fillTriangle(ctx, {x, ty}, {x + ww, by}, {x - ww, by}, L.treeDark);
    fillTriangle(ctx, {x, ty}, {x, by}, {x - ww, by}, L.tree);
  }
}

void atlasTree(art::Canvas2D& ctx, double x, double y, double s) {
  const Look& L = look("atlas");
  ctx.beginPath();
  ctx.arc(x, y - 0.45 * s, 0.42 * s, 0, 2 * PI);
  setFill(ctx, L.tree);
  setStroke(ctx, L.treeDark);
  ctx.setLineWidth(std::max(0.6, 0.08 * s));
  ctx.fill();
  ctx.stroke();
}

// A rounded, slightly irregular crown on a trunk, inked, with a shading arc on its lower right.
void deciduous(art::Canvas2D& ctx, double x, double y, double s, std::string_view style, IconRandom& r) {
  const Look& L = look(style);
  // The crown radius lies in [0.38 s, 0.5 s).
  const double cr = s * (0.38 + 0.12 * r());
  ctx.setLineWidth(std::max(0.6, 0.09 * s));
  setStroke(ctx, L.ink);
  setFill(ctx, L.tree);
  ctx.beginPath();
  // The trunk is stroked before the crown is filled, so the crown covers its top end.
  line(ctx, {x, y}, {x, y - 0.35 * s});
  ctx.stroke();
  const double cy = y - 0.35 * s - cr;
  ctx.beginPath();
  // Seven vertices at 60° steps, the last at 2π, ring the crown. Each vertex has its own radius of
  // 0.85 to 1.1 cr. Each edge's control point sits 0.5 rad back at 1.25 times that radius, which
  // bulges the edge outward.
  for (int a = 0; a <= 6; ++a) {
    const double ang = a * PI / 3, rr = cr * (0.85 + 0.25 * r());
    const double px = x + rr * std::cos(ang), py = cy + rr * std::sin(ang);
    if (a == 0) {
      ctx.moveTo(px, py);
    } else {
      const double ca = ang - 0.5;
      ctx.quadraticCurveTo(x + 1.25 * rr * std::cos(ca), cy + 1.25 * rr * std::sin(ca), px, py);
    }
  }
  ctx.closePath();
  ctx.fill();
  // The shading arc lies inside the crown and shares its opaque ink: one stroke draws both.
  const double ax = x + 0.25 * cr, ay = cy + 0.1 * cr, ar = 0.5 * cr;
  // The moveTo starts a new subpath at the arc's start, so no straight line joins it from the
  // crown's closing point.
  ctx.moveTo(ax + ar * std::cos(-0.6), ay + ar * std::sin(-0.6));
  ctx.arc(ax, ay, ar, -0.6, 1.4);
  ctx.stroke();
}

}  // namespace

void drawTree(art::Canvas2D& ctx, double x, double y, double s, std::string_view style, double seed,
              std::string_view variant) {
  // The random source is built before the branches even though palm and atlasTree take nothing
  // from it.
  IconRandom r = rnd(seed);
  if (variant == "palm") return palm(ctx, x, y, s, style);
  if (style == "painted") return paintedConifer(ctx, x, y, s, r);
  if (variant == "conifer") return conifer(ctx, x, y, s, style, r);
  // The atlas conifer variant was already handled above. Every other atlas tree is the plain disc
  // crown.
  if (style == "atlas") return atlasTree(ctx, x, y, s);
  deciduous(ctx, x, y, s, style, r);
}

namespace {

struct Peak {
  double x, y;    // the middle of the base line
  double hh, w;   // height and half-width
  Point p;        // the peak
};

// The scifi colours are fixed here rather than taken from look().
void wireframeMountain(art::Canvas2D& ctx, const Peak& m, double s) {
  setFill(ctx, "rgba(6,30,40,0.75)");
  setStroke(ctx, "rgba(79,243,255,0.85)");
  ctx.setLineWidth(std::max(0.5, 0.04 * s));
  triangle(ctx, {m.x - m.w, m.y}, m.p, {m.x + m.w, m.y});
  ctx.fill();
  ctx.stroke();
  ctx.beginPath();
  // A ridge runs from the peak to just right of the base centre, and a crosswise line sits 0.4 to
  // 0.45 of the height up.
  line(ctx, m.p, {m.p.x + 0.15 * m.w, m.y});
  ctx.stroke();
  ctx.beginPath();
  line(ctx, {m.x - 0.5 * m.w, m.y - 0.45 * m.hh}, {m.x + 0.55 * m.w, m.y - 0.4 * m.hh});
  ctx.stroke();
}

// A lit and a dark face over a cast shadow, ridge lines, a snow cap on the tall ones, an outline.
void paintedMountain(art::Canvas2D& ctx, const Peak& m, double s) {
  // foot is the base point just right of the peak's x; it splits the lit left face from the dark
  // right face.
  const Point p = m.p, foot{p.x + 0.1 * m.w, m.y};
  // The shadow fans from the peak across the ground to 1.5 w right of centre, and is painted first
  // so the faces cover it.
  fillTriangle(ctx, p, {m.x + 1.5 * m.w, m.y}, {m.x + 0.2 * m.w, m.y}, "rgba(0,0,0,0.28)");
  fillTriangle(ctx, {m.x - m.w, m.y}, p, foot, "#a39a90");
  fillTriangle(ctx, p, {m.x + m.w, m.y}, foot, "#5a524b");
  setStroke(ctx, "rgba(30,25,20,0.6)");
  ctx.setLineWidth(std::max(0.5, 0.04 * s));
  for (int k = 0; k < 3; ++k) {  // separate strokes: the colour is translucent
    ctx.beginPath();
    // Each of the three ridges starts lower on the dark face and ends further right near the base.
    line(ctx, {p.x + 0.1 * m.w * k, p.y + m.hh * (0.2 + 0.2 * k)}, {p.x + m.w * (0.3 + 0.15 * k), m.y - 0.05 * m.hh});
    ctx.stroke();
  }
  // hh = s(0.75 + 0.45 r), so only a first r() above 4/9 gives a snow cap.
  if (m.hh > 0.95 * s) {
    ctx.beginPath();
    ctx.moveTo(p.x, p.y);
    ctx.lineTo(p.x - 0.28 * m.w, p.y + 0.28 * m.hh);
    ctx.lineTo(p.x - 0.05 * m.w, p.y + 0.22 * m.hh);
    ctx.lineTo(p.x + 0.12 * m.w, p.y + 0.3 * m.hh);
    ctx.lineTo(p.x + 0.26 * m.w, p.y + 0.26 * m.hh);
    ctx.closePath();
    setFill(ctx, look("painted").snow);
    ctx.fill();
  }
  // Only the two flanks are outlined; the base stays open.
  ctx.beginPath();
  ctx.moveTo(m.x - m.w, m.y);
  ctx.lineTo(p.x, p.y);
  ctx.lineTo(m.x + m.w, m.y);
  setStroke(ctx, "#1e1a16");
  ctx.setLineWidth(std::max(0.6, 0.05 * s));
  ctx.stroke();
}

void atlasMountain(art::Canvas2D& ctx, const Peak& m, double s) {
  const Look& L = look("atlas");
  triangle(ctx, {m.x - m.w, m.y}, m.p, {m.x + m.w, m.y});
  setFill(ctx, L.fill);
  setStroke(ctx, L.shade);
  ctx.setLineWidth(std::max(0.6, 0.06 * s));
  ctx.fill();
  ctx.stroke();
  // A translucent right half, from the peak straight down to the base, shades the fill.
  fillTriangle(ctx, m.p, {m.x + m.w, m.y}, {m.p.x, m.y}, "rgba(80,60,40,0.25)");
}

// A paper-white peak hatched on its right flank and outlined in ink.
void inkedMountain(art::Canvas2D& ctx, const Peak& m, double s, std::string_view style) {
  const Look& L = look(style);
  const Point p = m.p;
  fillTriangle(ctx, {m.x - m.w, m.y}, p, {m.x + m.w, m.y}, L.paper);
  setStroke(ctx, L.ink);
  ctx.setLineWidth(std::max(0.5, 0.03 * s));
  // The hatch count rounds s/2.6, with at least 3. At s = 13, n is 5, and k = 1..4 draws four
  // hatches.
  const int n = std::max(3, static_cast<int>(std::floor(s / 2.6 + 0.5)));
  ctx.beginPath();
  for (int k = 1; k < n; ++k) {
    const double t = static_cast<double>(k) / n;
    // Point a is fraction t of the way from the peak down the right flank. Each hatch runs
    // down-left, ending 85% of the way from a to the base line, and grows shorter toward the foot.
    const Point a{p.x + t * (m.x + m.w - p.x), p.y + t * (m.y - p.y)};
    line(ctx, a, {a.x - 0.25 * m.w * (1 - t) - 0.05 * m.w, m.y - 0.15 * (m.y - a.y)});
  }
  ctx.stroke();
  ctx.setLineWidth(std::max(0.7, 0.075 * s));
  ctx.beginPath();
  ctx.moveTo(m.x - m.w, m.y);
  // The outline kinks on both flanks near the summit instead of running straight, and leaves the
  // base open.
  ctx.lineTo(p.x - 0.15 * m.w, p.y + 0.2 * m.hh);
  ctx.lineTo(p.x, p.y);
  ctx.lineTo(p.x + 0.2 * m.w, p.y + 0.3 * m.hh);
  ctx.lineTo(m.x + m.w, m.y);
  ctx.stroke();
}

}  // namespace

void drawMountain(art::Canvas2D& ctx, double x, double y, double s, std::string_view style, double seed) {
  IconRandom r = rnd(seed);
  // The three r() calls are in a fixed order: height in [0.75 s, 1.2 s), half-width in [0.55 s,
  // 0.8 s), then the peak's sideways shift of up to ±0.2 w.
  const double hh = s * (0.75 + 0.45 * r()), w = s * (0.55 + 0.25 * r());
  const Peak m{x, y, hh, w, {x + (r() - 0.5) * 0.4 * w, y - hh}};
  // This join is set before the branch, so every style gets it.
  ctx.setLineJoin("round");
  if (style == "scifi") return wireframeMountain(ctx, m, s);
  if (style == "painted") return paintedMountain(ctx, m, s);
  if (style == "atlas") return atlasMountain(ctx, m, s);
  inkedMountain(ctx, m, s, style);
}

void drawTuft(art::Canvas2D& ctx, double x, double y, double s, std::string_view style) {
  // Painted and atlas tufts use fixed translucent strokes; other styles use the look's shade.
  setStroke(ctx, style == "painted" ? "rgba(70,60,30,0.55)" : style == "atlas" ? "rgba(90,130,70,0.5)"
                                                                                     : look(style).shade);
  ctx.setLineWidth(std::max(0.4, 0.12 * s));
  // The three blades never touch, so one stroke paints them as three would, translucent or not.
  ctx.beginPath();
  line(ctx, {x - 0.5 * s, y - 0.55 * s}, {x - 0.15 * s, y});
  line(ctx, {x, y - 0.75 * s}, {x, y});
  line(ctx, {x + 0.5 * s, y - 0.55 * s}, {x + 0.15 * s, y});
  ctx.stroke();
}

}  // namespace tolva::render
