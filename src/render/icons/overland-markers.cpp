/*
 * Draws settlement, point-of-interest and stamp markers for overland maps. drawOverlandStamp sets
 * default ink, paper and line settings from the look, then draws a shape itself or hands off to
 * drawPoi, drawCity, drawMountain, drawTree or drawCompass, which set their own colours over those
 * defaults. Cities pick a symbol by tier and points of interest by icon name, with unknown names
 * falling to a default shape. The painted style swaps the look's colours for fixed ones. disc,
 * rectPath and polygon open fresh paths, while line only appends, so several segments can share
 * one stroke.
 */
#include "render/icons/overland-markers.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "render/icons/look.h"
#include "render/icons/overland-icons.h"

namespace tolva::render {

namespace {

constexpr double PI = std::numbers::pi;

// Opens a new path holding only the circle; the caller fills or strokes it.
void disc(art::Canvas2D& ctx, double x, double y, double r) {
  ctx.beginPath();
  ctx.arc(x, y, r, 0, 2 * PI);
}

void fillStroke(art::Canvas2D& ctx) {
  ctx.fill();
  ctx.stroke();
}

void rectPath(art::Canvas2D& ctx, double x, double y, double w, double h) {
  ctx.beginPath();
  ctx.rect(x, y, w, h);
}

// Appends a segment without beginPath, so several lines gather into one stroke.
void line(art::Canvas2D& ctx, double x0, double y0, double x1, double y1) {
  ctx.moveTo(x0, y0);
  ctx.lineTo(x1, y1);
}

// Closed polygon through the points, as a fresh path.
template <size_t N>
void polygon(art::Canvas2D& ctx, const std::array<std::array<double, 2>, N>& pts) {
  ctx.beginPath();
  ctx.moveTo(pts[0][0], pts[0][1]);
  for (size_t i = 1; i < N; ++i) ctx.lineTo(pts[i][0], pts[i][1]);
  ctx.closePath();
}

// The tier's place in hamlet, town, city, capital; -1 for an unlisted tier.
int tierIndex(std::string_view tier) {
  constexpr std::array<std::string_view, 4> tiers{"hamlet", "town", "city", "capital"};
  for (size_t i = 0; i < tiers.size(); ++i)
    if (tiers[i] == tier) return static_cast<int>(i);
  return -1;
}

// Little houses standing in a row, more of them for larger places.
void paintedCity(art::Canvas2D& ctx, double x, double y, double s, std::string_view tier) {
  const int t = tierIndex(tier);
  // Hamlet gives 1 house, town 2, city 3 and capital 4; an unknown tier gets 2.
  const int n = t < 0 ? 2 : t + 1;
  const double bw = 0.42 * s;
  ctx.setFillStyle("rgba(0,0,0,0.35)");
  ctx.beginPath();
  ctx.ellipse(x + 0.1 * s, y + 0.15 * s, 0.95 * s, 0.35 * s, 0, 0, 2 * PI);
  ctx.fill();
  ctx.setStrokeStyle("#140f0b");
  ctx.setLineWidth(std::max(0.5, 0.05 * s));
  for (int k = 0; k < n; ++k) {
    // The houses are centred on x and spaced 0.95 bw apart, slightly less than their width, so
    // neighbours overlap. For n = 3 the offsets are -0.95, 0 and 0.95 bw.
    const double bx = x + (k - (n - 1) / 2.0) * 0.95 * bw;
    // (37k) % 5 gives 0, 2, 4, 1 for k = 0..3, so heights are 0.55, 0.71, 0.87 and 0.63 s. The row
    // looks the same on every draw without a seed.
    double hh = s * (0.55 + 0.08 * ((37 * k) % 5));
    // For a capital, the second house is raised by half again.
    if (k == 1 && tier == "capital") hh *= 1.5;
    ctx.setFillStyle("#6d6259");
    ctx.fillRect(bx - bw / 2, y - hh, bw, hh);
    ctx.setFillStyle("#4a3f37");
    // Filling the light wall and then the dark right half shades each house.
    ctx.fillRect(bx, y - hh, bw / 2, hh);
    ctx.setFillStyle("#7a2a1c");
    // The roof overhangs 0.1 bw on each side and is 0.8 bw tall. It is not outlined; strokeRect
    // afterwards inks only the walls.
    polygon<3>(ctx, {{{bx - 0.6 * bw, y - hh}, {bx, y - hh - 0.8 * bw}, {bx + 0.6 * bw, y - hh}}});
    ctx.fill();
    ctx.strokeRect(bx - bw / 2, y - hh, bw, hh);
  }
}

// Inked map symbols: a dot, a diamond, a crossed disc and a starred double ring.
void symbolCity(art::Canvas2D& ctx, double x, double y, double s, std::string_view tier, std::string_view style) {
  const Look& L = look(style);
  const double r = 0.5 * s;
  ctx.setStrokeStyle(L.ink);
  // Atlas fills its symbols pure white instead of its paper colour.
  ctx.setFillStyle(style == "atlas" ? std::string_view("#fff") : L.paper);
  ctx.setLineWidth(std::max(0.7, 0.12 * s));
  // An unknown tier gives -1 here and reaches the default case.
  switch (tierIndex(tier)) {
    case 0:
      disc(ctx, x, y, 0.55 * r);
      fillStroke(ctx);
      break;
    case 1:
      polygon<4>(ctx, {{{x, y - r}, {x + r, y}, {x, y + r}, {x - r, y}}});
      fillStroke(ctx);
      // The town diamond gets a centre dot filled in the ink.
      ctx.setFillStyle(L.ink);
      disc(ctx, x, y, 0.22 * r);
      ctx.fill();
      break;
    case 2:
      disc(ctx, x, y, r);
      fillStroke(ctx);
      ctx.beginPath();
      line(ctx, x - r, y, x + r, y);
      line(ctx, x, y - r, x, y + r);
      ctx.stroke();
      break;
    default:  // a capital, and any tier the table does not know
      disc(ctx, x, y, 1.15 * r);
      fillStroke(ctx);
      // The inner ring is only stroked, over the filled outer disc.
      disc(ctx, x, y, 0.75 * r);
      ctx.stroke();
      ctx.setFillStyle(style == "atlas" ? L.accent : L.ink);
      // star does not begin a path, so one is opened here to keep the rings out of the star fill.
      ctx.beginPath();
      star(ctx, x, y, 0.55 * r, 0.22 * r, 5);
      ctx.fill();
  }
}

// The caller sets the fill and stroke. Each branch chooses whether to fill, stroke or both, and
// all sizes scale with r.
void poiIcon(art::Canvas2D& ctx, double x, double y, double r, std::string_view icon, std::string_view ink) {
  // This one beginPath serves the first shape of every branch; branches open further paths
  // themselves.
  ctx.beginPath();
  if (icon == "ruin") {
    constexpr std::array<std::array<double, 2>, 3> columns{{{-0.6, 1}, {0, 0.6}, {0.6, 0.85}}};
    // Each column is given as its x offset and a height factor. Columns rise 1.5 h r from a shared
    // ground line at y + 0.8 r.
    for (const auto& [dx, h] : columns) line(ctx, x + dx * r, y + 0.8 * r, x + dx * r, y + 0.8 * r - 1.5 * h * r);
    line(ctx, x - r, y + 0.8 * r, x + r, y + 0.8 * r);
    ctx.stroke();
  } else if (icon == "cave") {
    ctx.moveTo(x - r, y + 0.7 * r);
    ctx.quadraticCurveTo(x - r, y - r, x, y - 0.9 * r);
    ctx.quadraticCurveTo(x + r, y - r, x + r, y + 0.7 * r);
    ctx.closePath();
    fillStroke(ctx);
    ctx.beginPath();
    ctx.moveTo(x - 0.4 * r, y + 0.7 * r);
    ctx.quadraticCurveTo(x, y - 0.2 * r, x + 0.4 * r, y + 0.7 * r);
    ctx.stroke();
  } else if (icon == "tower") {
    ctx.rect(x - 0.35 * r, y - 0.6 * r, 0.7 * r, 1.4 * r);
    fillStroke(ctx);
    ctx.beginPath();
    ctx.moveTo(x - 0.5 * r, y - 0.6 * r);
    ctx.lineTo(x, y - 1.2 * r);
    ctx.lineTo(x + 0.5 * r, y - 0.6 * r);
    ctx.stroke();
  } else if (icon == "temple") {
    ctx.moveTo(x - r, y - 0.3 * r);
    ctx.lineTo(x, y - r);
    ctx.lineTo(x + r, y - 0.3 * r);
    ctx.closePath();
    // The pediment, four columns and the base collect into one path that is stroked but never
    // filled.
    for (double dx : {-0.7, -0.23, 0.23, 0.7}) line(ctx, x + dx * r, y - 0.3 * r, x + dx * r, y + 0.7 * r);
    line(ctx, x - r, y + 0.75 * r, x + r, y + 0.75 * r);
    ctx.stroke();
  } else if (icon == "dungeon") {
    // The arc runs from 0.85π to 2.15π through the top, then two lines drop to a base narrower
    // than the arc's ends.
    ctx.arc(x, y - 0.15 * r, 0.75 * r, 0.85 * PI, 2.15 * PI);
    ctx.lineTo(x + 0.45 * r, y + 0.8 * r);
    ctx.lineTo(x - 0.45 * r, y + 0.8 * r);
    ctx.closePath();
    fillStroke(ctx);
    ctx.setFillStyle(ink);  // the eyes are filled in the line colour
    for (double side : {-1.0, 1.0}) {
      disc(ctx, x + side * 0.3 * r, y - 0.1 * r, 0.16 * r);
      ctx.fill();
    }
  } else if (icon == "camp") {
    ctx.moveTo(x - r, y + 0.7 * r);
    ctx.lineTo(x, y - 0.9 * r);
    ctx.lineTo(x + r, y + 0.7 * r);
    ctx.closePath();
    fillStroke(ctx);
    ctx.beginPath();
    line(ctx, x, y - 0.9 * r, x, y + 0.7 * r);
    ctx.stroke();
  } else if (icon == "shipwreck") {
    // Hull curve and mast share one path that is only stroked, so the open hull is never filled.
    ctx.moveTo(x - r, y + 0.1 * r);
    ctx.quadraticCurveTo(x, y + r, x + r, y + 0.1 * r);
    ctx.moveTo(x - 0.1 * r, y + 0.3 * r);
    ctx.lineTo(x + 0.25 * r, y - r);
    ctx.lineTo(x + 0.8 * r, y - 0.35 * r);
    ctx.stroke();
  } else if (icon == "portal") {
    ctx.ellipse(x, y, 0.55 * r, 0.95 * r, 0, 0, 2 * PI);
    fillStroke(ctx);
    ctx.beginPath();
    ctx.ellipse(x, y, 0.25 * r, 0.5 * r, 0, 0, 2 * PI);
    ctx.stroke();
  } else if (icon == "battlefield") {
    line(ctx, x - r, y - r, x + r, y + r);
    line(ctx, x + r, y - r, x - r, y + r);
    line(ctx, x - 0.75 * r, y + 0.35 * r, x - 0.35 * r, y + 0.75 * r);
    line(ctx, x + 0.75 * r, y + 0.35 * r, x + 0.35 * r, y + 0.75 * r);
    ctx.stroke();
  } else {  // landmark, and any icon the list does not know
    // Any icon name not matched above, including an empty one, gets this filled five-point star.
    star(ctx, x, y, r, 0.42 * r, 5);
    fillStroke(ctx);
  }
}

void castle(art::Canvas2D& ctx, double x, double y, double r) {
  // The body is drawn first, and each side tower is filled after it so the towers cover the body's
  // edges.
  rectPath(ctx, x - 0.8 * r, y - 0.6 * r, 1.6 * r, 1.1 * r);
  fillStroke(ctx);
  for (double side : {-1.0, 1.0}) {
    rectPath(ctx, x + side * 0.8 * r - 0.25 * r, y - r, 0.5 * r, 1.5 * r);
    fillStroke(ctx);
  }
  ctx.beginPath();
  ctx.moveTo(x - 0.2 * r, y + 0.5 * r);
  ctx.lineTo(x - 0.2 * r, y + 0.1 * r);
  // With y down, going from π to 0 passes over the top, giving the door's round arch.
  ctx.arc(x, y + 0.1 * r, 0.2 * r, PI, 0);
  ctx.lineTo(x + 0.2 * r, y + 0.5 * r);
  ctx.stroke();
  ctx.beginPath();
  ctx.moveTo(x, y - 0.6 * r);
  ctx.lineTo(x, y - 1.2 * r);
  ctx.lineTo(x + 0.35 * r, y - 1.05 * r);
  ctx.lineTo(x, y - 0.9 * r);
  ctx.stroke();
}

void ship(art::Canvas2D& ctx, double x, double y, double r) {
  ctx.beginPath();
  ctx.moveTo(x - r, y);
  ctx.quadraticCurveTo(x, y + 0.6 * r, x + r, y);
  ctx.closePath();
  fillStroke(ctx);
  ctx.beginPath();
  // The mast is stroked on its own path, after the hull is filled, so it lies on top.
  line(ctx, x, y, x, y - 1.1 * r);
  ctx.stroke();
  ctx.beginPath();
  ctx.moveTo(x, y - r);
  ctx.quadraticCurveTo(x + 0.7 * r, y - 0.6 * r, x, y - 0.15 * r);
  ctx.closePath();
  fillStroke(ctx);
}

void seamonster(art::Canvas2D& ctx, double x, double y, double r) {
  for (int k = 0; k < 3; ++k) {
    ctx.beginPath();
    // Three half-circles spaced 0.65 r apart, each from π to 0, make humps above the line y.
    ctx.arc(x - 0.7 * r + 0.65 * r * k, y, 0.28 * r, PI, 0);
    ctx.stroke();
  }
  ctx.beginPath();
  ctx.moveTo(x + 0.95 * r, y);
  ctx.quadraticCurveTo(x + 1.05 * r, y - 0.7 * r, x + 0.7 * r, y - 0.8 * r);
  ctx.lineTo(x + 0.55 * r, y - 0.6 * r);
  ctx.stroke();
  ctx.beginPath();
  ctx.moveTo(x - 1.1 * r, y);
  ctx.quadraticCurveTo(x - 1.3 * r, y - 0.4 * r, x - r, y - 0.45 * r);
  ctx.stroke();
}

}  // namespace

void drawCity(art::Canvas2D& ctx, double x, double y, double s, std::string_view tier, std::string_view style) {
  ctx.setLineJoin("round");
  if (style == "painted")
    paintedCity(ctx, x, y, s, tier);
  else
    symbolCity(ctx, x, y, s, tier, style);
}

void drawPoi(art::Canvas2D& ctx, double x, double y, double s, std::string_view icon, std::string_view style) {
  const double r = 0.5 * s;
  const bool painted = style == "painted";
  const Look& L = look(style);
  // Painted swaps to pale lines on a dark disc 1.25 r across, drawn behind the icon.
  const std::string_view ink = painted ? std::string_view("#f4e2b0") : L.ink;
  ctx.setLineWidth(std::max(0.7, 0.1 * s));
  ctx.setStrokeStyle(ink);
  ctx.setFillStyle(painted ? std::string_view("rgba(25,18,12,0.85)") : L.paper);
  ctx.setLineJoin("round");
  ctx.setLineCap("round");
  if (painted) {
    disc(ctx, x, y, 1.25 * r);
    ctx.fill();
  }
  // ink is passed on because the dungeon fills its eyes in the line colour after replacing the
  // fill.
  poiIcon(ctx, x, y, r, icon, ink);
}

void drawOverlandStamp(art::Canvas2D& ctx, std::string_view kind, double x, double y, double s,
                       std::string_view style, double seed) {
  const Look& L = look(style);
  const double r = s / 2;
  ctx.setLineJoin("round");
  ctx.setLineCap("round");
  ctx.setStrokeStyle(L.ink);
  // These defaults serve the castle, ship, sea monster and fallback disc. The delegated shapes
  // below set their own colours.
  ctx.setFillStyle(style == "painted" ? std::string_view("#7d7064") : L.paper);
  ctx.setLineWidth(std::max(0.8, 0.05 * s));
  if (kind == "castle") {
    castle(ctx, x, y, r);
  } else if (kind == "tower") {
    // drawPoi resets the line width, colours and caps for the tower it draws.
    drawPoi(ctx, x, y, s, "tower", style);
  } else if (kind == "village") {
    constexpr std::array<std::array<double, 2>, 3> spots{{{-0.5, 0.1}, {0.3, -0.2}, {0.5, 0.4}}};
    // Three hamlets at 0.35 s: in painted each is a single house, and in other styles a small dot.
    for (const auto& [dx, dy] : spots) drawCity(ctx, x + r * dx, y + r * dy, 0.35 * s, "hamlet", style);
  } else if (kind == "ship") {
    ship(ctx, x, y, r);
  } else if (kind == "seamonster") {
    seamonster(ctx, x, y, r);
  } else if (kind == "volcano") {
    // The mountain's base is dropped 0.5 r so its body sits around the stamp's centre. The red
    // curve is then drawn above it.
    drawMountain(ctx, x, y + 0.5 * r, s, style, seed);
    ctx.setStrokeStyle("#c4381c");
    ctx.setLineWidth(std::max(1.0, 0.05 * s));
    ctx.beginPath();
    ctx.moveTo(x, y - 0.5 * r);
    ctx.quadraticCurveTo(x - 0.25 * r, y - r, x + 0.1 * r, y - 1.3 * r);
    ctx.stroke();
  } else if (kind == "peak") {
    // A peak is the same mountain at 1.3 times the stamp size.
    drawMountain(ctx, x, y + 0.5 * r, 1.3 * s, style, seed);
  } else if (kind == "grove") {
    constexpr std::array<std::array<double, 2>, 5> trees{{{-0.4, 0.2}, {0.3, 0.1}, {0, -0.2}, {0.5, 0.45}, {-0.2, 0.5}}};
    // Each tree's seed is offset by 100 times its x offset, and the offsets differ, so the five
    // trees differ. The tree at dx = 0 keeps the stamp's own seed.
    for (const auto& [dx, dy] : trees) drawTree(ctx, x + r * dx, y + r * dy, 0.45 * s, style, seed + 100 * dx);
  } else if (kind == "compass") {
    drawCompass(ctx, x, y, s, style);
  } else {
    // Any kind not matched above draws this small inked disc.
    disc(ctx, x, y, 0.5 * r);
    fillStroke(ctx);
  }
}

void drawCompass(art::Canvas2D& ctx, double x, double y, double s, std::string_view style) {
  const bool painted = style == "painted";
  const Look& L = look(style);
  const double R = s / 2;
  // Unlike the other markers, the compass restores every setting it changes when it returns.
  ctx.save();
  ctx.setLineWidth(std::max(0.8, 0.012 * s));
  ctx.setStrokeStyle(painted ? std::string_view("#f1e3c0") : L.ink);
  for (double ring : {0.78, 0.72}) {
    disc(ctx, x, y, ring * R);
    ctx.stroke();
  }
  // Even i are the cardinal points, starting straight up, full length R and half-width 0.13 R. Odd
  // i are diagonals of 0.55 R and 0.08 R.
  for (int i = 0; i < 8; ++i) {
    const double a = i * PI / 4 - PI / 2;
    const bool cardinal = i % 2 == 0;
    const double len = cardinal ? R : 0.55 * R, hw = cardinal ? 0.13 * R : 0.08 * R;
    for (double side : {-1.0, 1.0}) {
      // Each point is two triangles from the centre to the tip, one per side. The left half is
      // dark and the right half light, giving a two-tone rose.
      const double b = a + side * PI / 2;
      ctx.setFillStyle(side < 0 ? (painted ? std::string_view("#2a2018") : L.ink)
                                : (painted ? std::string_view("#e9d9b0") : L.paper));
      polygon<3>(ctx, {{{x, y}, {x + len * std::cos(a), y + len * std::sin(a)}, {x + hw * std::cos(b), y + hw * std::sin(b)}}});
      fillStroke(ctx);
    }
  }
  ctx.setFillStyle(painted ? std::string_view("#f1e3c0") : L.ink);
  // The size is rounded to whole pixels before std::to_string, so at R = 50 it is 14.
  ctx.setFont("bold " + std::to_string(std::floor(0.28 * R + 0.5)) + R"(px "IM Fell English SC", Georgia, serif)");
  ctx.setTextAlign("center");
  ctx.setTextBaseline("bottom");
  // With a bottom baseline at y - R, the letter sits just above the north tip.
  ctx.fillText("N", x, y - R);
  ctx.restore();
}

}  // namespace tolva::render
