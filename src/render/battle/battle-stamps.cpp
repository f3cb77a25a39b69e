/*
 * Draws one top-down stamp. `drawBattleStamp` picks the style's palette, moves the origin to the
 * stamp centre, turns it, and sets round joins and a width-scaled ink stroke. It then calls the
 * drawing that `DRAWINGS` lists for the kind. Every drawing works in that turned frame, spans
 * about −h..h, and builds on shared helpers (discs, boxes, shadows, glows) that fill with the
 * palette and stroke with whatever stroke is current. Random details come from the pen's seeded
 * source in call order, so one seed always gives the same stamp. The save and restore around the
 * call undo any transform, alpha, shadow or stroke a drawing changes.
 */
#include "render/battle/battle-stamps.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "render/icons/look.h"

namespace tolva::render {

namespace {

constexpr double PI = std::numbers::pi;

// One stamp being drawn: the context in the stamp's own turned frame, its size s and half size h,
// its palette, whether it is pen work (ink), and its random source.
struct Pen {
  // Already translated and turned to the stamp centre.
  art::Canvas2D& ctx;
  double s, h;
  const StampPalette& P;
  bool ink;
  // Each call yields the next value; drawings must call it in a fixed order to stay reproducible.
  IconRandom r;
  // A reference to the caller's record; the pen lives only for one draw.
  const Stamp& opts;
  // Kept so a drawing can undo the turn (token lettering).
  double rot;
};

void disc(art::Canvas2D& ctx, double x, double y, double r) {
  // Starts a fresh path so the disc does not join earlier segments.
  ctx.beginPath();
  ctx.arc(x, y, r, 0, 2 * PI);
}

void fillDisc(Pen& p, double x, double y, double r, std::string_view fill, bool stroked = true) {
  disc(p.ctx, x, y, r);
  setFill(p.ctx, fill);
  p.ctx.fill();
  // Strokes by default, using the stroke in effect; `fillRect` defaults the other way.
  if (stroked) p.ctx.stroke();
}

void fillRect(Pen& p, double x, double y, double w, double h, std::string_view fill, bool stroked = false) {
  setFill(p.ctx, fill);
  p.ctx.fillRect(x, y, w, h);
  if (stroked) p.ctx.strokeRect(x, y, w, h);
}

void line(art::Canvas2D& ctx, double x0, double y0, double x1, double y1) {
  ctx.beginPath();
  ctx.moveTo(x0, y0);
  ctx.lineTo(x1, y1);
  ctx.stroke();
}

// A disc filled with a radial gradient from its centre.
void glow(Pen& p, double x, double y, double r0, double r, std::initializer_list<std::pair<double, std::string_view>> stops) {
  // Inner and outer circles share the centre, so the gradient runs outward from radius r0.
  auto g = p.ctx.createRadialGradient(x, y, r0, x, y, r);
  for (const auto& [at, colour] : stops) g->addColorStop(at, colour);
  p.ctx.setFillStyle(g);
  disc(p.ctx, x, y, r);
  p.ctx.fill();
}

// The soft shadow an object casts on the ground; none in pen work.
void shadow(Pen& p, double rx, double ry) {
  if (p.ink) return;
  p.ctx.beginPath();
  // The offset is in the turned frame, so the shadow turns with the stamp.
  p.ctx.ellipse(0.06 * p.s, 0.08 * p.s, rx, ry, 0, 0, 2 * PI);
  setFill(p.ctx, "rgba(0,0,0,0.32)");
  p.ctx.fill();
}

// A w x d block with its drop shadow, and a dark band along its bottom edge when `dark` is given.
void box(Pen& p, double w, double d, std::string_view fill, std::string_view dark = {}) {
  // The drop shadow sits 0.06 s right and 0.07 s down.
  if (!p.ink) fillRect(p, -w / 2 + 0.06 * p.s, -d / 2 + 0.07 * p.s, w, d, "rgba(0,0,0,0.3)");
  fillRect(p, -w / 2, -d / 2, w, d, fill, true);
  // The band covers the bottom 15 % of the depth.
  if (!dark.empty()) fillRect(p, -w / 2, d / 2 - 0.15 * d, w, 0.15 * d, dark);
}

void tree(Pen& p) {
  const double h = p.h;
  art::Canvas2D& c = p.ctx;
  shadow(p, 0.95 * h, 0.9 * h);
  // One random value picks 7-10 lobes. Each lobe end then draws its own radius of 0.8-1.0 h, and
  // the control point half a step back at 1.2 times that radius bulges the edge outward.
  const int lobes = 7 + static_cast<int>(std::floor(4 * p.r()));
  c.beginPath();
  for (int i = 0; i <= lobes; ++i) {
    const double a = 2 * PI * i / lobes, rad = h * (0.8 + 0.2 * p.r());
    if (i == 0) {
      c.moveTo(std::cos(a) * rad, std::sin(a) * rad);
    } else {
      const double ca = a - PI / lobes;
      c.quadraticCurveTo(std::cos(ca) * 1.2 * rad, std::sin(ca) * 1.2 * rad, std::cos(a) * rad, std::sin(a) * rad);
    }
  }
  c.closePath();
  setFill(c, p.P.leafDark);
  c.fill();
  c.stroke();
  for (int i = 0; i < 6; ++i) {
    // Centres range over −0.6 h..0.4 h, so the leaf clusters lean up-left.
    const double cx = (p.r() - 0.6) * h, cy = (p.r() - 0.6) * h;
    fillDisc(p, cx, cy, h * (0.2 + 0.2 * p.r()), p.P.leaf, false);
  }
  // The pen-only arcs come after every shared random draw, so the painted and ink trees of one
  // seed share their outline and leaves.
  if (!p.ink) return;
  for (int i = 0; i < 5; ++i) {
    const double cx = (p.r() - 0.5) * h, cy = (p.r() - 0.5) * h;
    c.beginPath();
    c.arc(cx, cy, 0.18 * h, 0.5, 2.5);
    c.stroke();
  }
}

void bush(Pen& p) {
  shadow(p, 0.8 * p.h, 0.7 * p.h);
  for (int i = 0; i < 5; ++i) {
    // Unlike the tree's leaves, these discs are stroked.
    const double cx = (p.r() - 0.5) * p.h, cy = (p.r() - 0.5) * p.h;
    fillDisc(p, cx, cy, 0.45 * p.h, p.P.leaf);
  }
}

// A seven-cornered stone around (cx, cy), with its drop shadow and a highlight.
void stone(Pen& p, double cx, double cy, double base) {
  art::Canvas2D& c = p.ctx;
  std::array<double, 7> radius{};
  // The seven radii are drawn once, so the shadow and the body trace the same outline.
  for (double& rad : radius) rad = base * (0.75 + 0.3 * p.r());
  auto outline = [&](double ox, double oy) {
    c.beginPath();
    for (int i = 0; i < 7; ++i) {
      const double a = 2 * PI * i / 7;
      const double px = cx + ox + std::cos(a) * radius[i], py = cy + oy + std::sin(a) * radius[i];
      if (i == 0)
        c.moveTo(px, py);
      else
        c.lineTo(px, py);
    }
    c.closePath();
  };
  if (!p.ink) {
    outline(0.05 * p.s, 0.06 * p.s);
    setFill(c, "rgba(0,0,0,0.3)");
    c.fill();
  }
  outline(0, 0);
  setFill(c, p.P.stone);
  c.fill();
  c.stroke();
  // A faint highlight up-left of centre.
  fillDisc(p, cx - 0.25 * base, cy - 0.25 * base, 0.35 * base, "rgba(255,255,255,0.18)", false);
}

void boulder(Pen& p) { stone(p, 0, 0, 0.85 * p.h); }

void rubble(Pen& p) {
  for (int i = 0; i < 5; ++i) {
    // Stones land within ±0.35 s of the centre.
    const double cx = (p.r() - 0.5) * 0.7 * p.s, cy = (p.r() - 0.5) * 0.7 * p.s;
    stone(p, cx, cy, 0.3 * p.h);
  }
}

void table(Pen& p) {
  const double s = p.s;
  box(p, s, 0.55 * s, p.P.wood, p.P.woodDark);
  p.ctx.save();
  p.ctx.setGlobalAlpha(0.4);
  // The top is 0.55 s deep, starting at −0.275 s; steps of 0.1375 s put lines at its quarters. The
  // save and restore limit the 0.4 alpha to these lines.
  for (int k = 1; k <= 3; ++k) line(p.ctx, -p.h, -0.275 * s + k * 0.1375 * s, p.h, -0.275 * s + k * 0.1375 * s);
  p.ctx.restore();
}

void chair(Pen& p) {
  box(p, p.s, p.s, p.P.wood, p.P.woodDark);
  // A dark band over the top quarter, drawn after the box so it covers the box's top edge.
  fillRect(p, -p.h, -p.h, p.s, 0.25 * p.s, p.P.woodDark);
}

void bed(Pen& p) {
  const double s = p.s, h = p.h;
  box(p, 0.55 * s, s, p.P.wood);
  // A paper pillow near the −h end, then a stroked cloth blanket below it.
  fillRect(p, -0.23 * s, -h + 0.05 * s, 0.46 * s, 0.2 * s, p.P.paper);
  fillRect(p, -0.25 * s, -h + 0.32 * s, 0.5 * s, 0.62 * s, p.P.cloth, true);
}

void chest(Pen& p) {
  const double s = p.s;
  box(p, s, 0.65 * s, p.P.wood, p.P.woodDark);
  fillRect(p, -0.08 * s, -0.12 * s, 0.16 * s, 0.2 * s, p.P.metal);
  // A rectangle 0.001 px tall strokes as a single line.
  p.ctx.strokeRect(-p.h, -0.05 * s, s, 0.001);  // the lid seam
}

void crate(Pen& p) {
  box(p, p.s, p.s, p.P.wood);
  line(p.ctx, -p.h, -p.h, p.h, p.h);
  line(p.ctx, p.h, -p.h, -p.h, p.h);
}

void barrel(Pen& p) {
  shadow(p, p.h, p.h);
  fillDisc(p, 0, 0, p.h, p.P.wood);
  // An inner ring, stroked only.
  disc(p.ctx, 0, 0, 0.7 * p.h);
  p.ctx.stroke();
  fillDisc(p, 0, 0, 0.12 * p.h, p.P.metal, false);
}

void bookshelf(Pen& p) {
  constexpr std::array<std::string_view, 4> SPINES{"#7a2a24", "#2c4a6e", "#5b6b2f", "#8a6a2a"};
  const double s = p.s;
  box(p, s, 0.3 * s, p.P.woodDark);
  // Ten 0.08 s spines at a 0.092 s pitch run from −0.46 s to 0.448 s, cycling through the four
  // colours.
  for (int k = 0; k < 10; ++k) fillRect(p, -p.h + 0.04 * s + 0.092 * s * k, -0.11 * s, 0.08 * s, 0.2 * s, SPINES[k % 4]);
}

void rug(Pen& p) {
  const double s = p.s;
  art::Canvas2D& c = p.ctx;
  fillRect(p, -p.h, -0.33 * s, s, 0.66 * s, p.P.cloth);
  // A gold border in the painted look, ink in the pen look, then a diamond in the middle.
  setStroke(c, p.ink ? p.P.ink : "#e3b45a");
  c.setLineWidth(0.03 * s);
  c.strokeRect(-p.h + 0.05 * s, -0.28 * s, 0.9 * s, 0.56 * s);
  c.beginPath();
  c.moveTo(0, -0.2 * s);
  c.lineTo(0.18 * s, 0);
  c.lineTo(0, 0.2 * s);
  c.lineTo(-0.18 * s, 0);
  c.closePath();
  c.stroke();
}

void pillar(Pen& p) {
  shadow(p, 0.9 * p.h, 0.9 * p.h);
  fillDisc(p, 0, 0, 0.8 * p.h, p.P.stone);
  disc(p.ctx, 0, 0, 0.55 * p.h);
  p.ctx.stroke();
}

void statue(Pen& p) {
  const double s = p.s;
  box(p, 0.9 * s, 0.9 * s, p.P.stoneDark);
  fillDisc(p, 0, -0.05 * s, 0.18 * s, p.P.stone);
  p.ctx.beginPath();
  p.ctx.ellipse(0, 0.18 * s, 0.28 * s, 0.14 * s, 0, 0, 2 * PI);
  // Fills with the stone colour that `fillDisc` left set.
  p.ctx.fill();
  p.ctx.stroke();
}

void campfire(Pen& p) {
  const double h = p.h;
  for (int i = 0; i < 8; ++i) {
    // 6.283 is about 2π: eight ring stones at 0.75 h.
    const double a = 6.283 * i / 8;
    fillDisc(p, std::cos(a) * 0.75 * h, std::sin(a) * 0.75 * h, 0.2 * h, p.P.stone);
  }
  // The painted fire is a glow only; pen work instead draws one flame curve.
  if (!p.ink) {
    glow(p, 0, 0, 0, 0.6 * h, {{0, "#fff3a0"}, {0.5, "#f08a24"}, {1, "rgba(180,40,10,0)"}});
    return;
  }
  p.ctx.beginPath();
  p.ctx.moveTo(-0.3 * h, 0.2 * h);
  p.ctx.quadraticCurveTo(0, -0.6 * h, 0.3 * h, 0.2 * h);
  p.ctx.stroke();
}

void altar(Pen& p) {
  box(p, p.s, 0.6 * p.s, p.P.stone, p.P.stoneDark);
  fillRect(p, -0.15 * p.s, -0.3 * p.s, 0.3 * p.s, 0.6 * p.s, p.P.cloth);
}

void magicCircle(Pen& p) {
  art::Canvas2D& c = p.ctx;
  if (p.ink) {
    setStroke(c, p.P.ink);
  } else {
    setStroke(c, "rgba(120,255,140,0.9)");
    // Shadow colour and blur stay on for both rings and the star, until the stamp's restore.
    c.setShadowColor("rgba(80,255,120,0.9)");
    c.setShadowBlur(0.06 * p.s);
  }
  c.setLineWidth(0.02 * p.s);
  for (double rad : {0.95 * p.h, 0.8 * p.h}) {
    disc(c, 0, 0, rad);
    c.stroke();
  }
  c.beginPath();
  star(c, 0, 0, 0.78 * p.h, 0.3 * p.h, 7);
  c.stroke();
}

void torch(Pen& p) {
  fillDisc(p, 0, 0, 0.6 * p.h, p.P.metal);
  if (!p.ink) glow(p, 0, 0, 0, p.h, {{0, "#fff6b0"}, {1, "rgba(255,140,30,0)"}});
}

void cart(Pen& p) {
  const double s = p.s;
  art::Canvas2D& c = p.ctx;
  box(p, 0.6 * s, 0.42 * s, p.P.wood);
  setStroke(c, p.P.woodDark);
  c.setLineWidth(0.03 * s);
  // Five slats 0.08 s apart cross the bed; two dark wheels sit above and below it, and two shafts
  // run toward +x.
  for (int k = -2; k <= 2; ++k) line(c, -0.3 * s, 0.08 * s * k, 0.3 * s, 0.08 * s * k);
  fillRect(p, -0.08 * s, -0.27 * s, 0.16 * s, 0.06 * s, "#2e2620");
  fillRect(p, -0.08 * s, 0.21 * s, 0.16 * s, 0.06 * s, "#2e2620");
  setStroke(c, p.P.wood);
  c.setLineWidth(0.035 * s);
  line(c, 0.3 * s, -0.12 * s, 0.5 * s, -0.08 * s);
  line(c, 0.3 * s, 0.12 * s, 0.5 * s, 0.08 * s);
}

void woodpile(Pen& p) {
  const double s = p.s;
  box(p, 0.8 * s, 0.36 * s, p.P.woodDark);
  // k % 5 gives the column and k / 5 the row, so the first row has five log ends and the second
  // four.
  for (int k = 0; k < 9; ++k)
    fillDisc(p, -0.32 * s + 0.16 * s * (k % 5), -0.08 * s + 0.16 * s * (k / 5), 0.065 * s, k % 2 ? "#a08060" : "#8c6c4c",
             false);
}

void haybale(Pen& p) {
  shadow(p, 0.85 * p.h, 0.85 * p.h);
  fillDisc(p, 0, 0, 0.8 * p.h, p.ink ? "#fff" : "#c2a964");
  setStroke(p.ctx, "rgba(110,86,40,0.6)");
  p.ctx.setLineWidth(0.02 * p.s);
  // Rings at 0.2, 0.4 and 0.6 of the half size.
  for (double k : {0.2, 0.4, 0.6}) {
    disc(p.ctx, 0, 0, k * p.h);
    p.ctx.stroke();
  }
}

void fence(Pen& p) {
  const double s = p.s, h = p.h;
  setStroke(p.ctx, p.P.wood);
  p.ctx.setLineWidth(0.025 * s);
  line(p.ctx, -h, -0.015 * s, h, -0.015 * s);
  line(p.ctx, -h, 0.015 * s, h, 0.015 * s);
  // Seven posts at sixths from −h to h, over two rails.
  for (int k = 0; k <= 6; ++k) fillRect(p, -h + k * s / 6 - 0.02 * s, -0.03 * s, 0.04 * s, 0.06 * s, p.P.woodDark);
}

void debris(Pen& p) {
  constexpr std::array<std::string_view, 4> PIECES{"#7a6248", "#8e8270", "#5e5850", "#9a8a6a"};
  const double s = p.s;
  for (int k = 0; k < 7; ++k) {
    p.ctx.save();
    // Each piece draws four random values: x, y, angle and extra length.
    const double dx = (p.r() - 0.5) * 0.8 * s, dy = (p.r() - 0.5) * 0.8 * s;
    p.ctx.translate(dx, dy);
    p.ctx.rotate(6 * p.r());
    fillRect(p, -0.08 * s, -0.025 * s, 0.16 * s + 0.1 * s * p.r(), 0.05 * s, PIECES[k % 4]);
    p.ctx.restore();
  }
}

// Seven soft discs scattered around the centre, each with its own gradient.
template <class Blotch>
void blotches(Pen& p, int n, Blotch&& blotch) {
  // The angle 7 r() spans a little over a full turn; each blotch draws further random values after
  // it.
  for (int i = 0; i < n; ++i) {
    const double a = 7 * p.r();
    blotch(a);
  }
}

void crater(Pen& p) {
  const double h = p.h;
  blotches(p, 7, [&](double a) {
    const double d = h * (0.35 + 0.35 * p.r()), rad = h * (0.35 + 0.3 * p.r());
    glow(p, std::cos(a) * d, std::sin(a) * d, 0, rad, {{0, "rgba(96,82,64,0.5)"}, {1, "rgba(96,82,64,0)"}});
  });
  // The dark pit goes on after the rim blotches so it covers their centres.
  glow(p, 0, 0, 0.05 * h, 0.6 * h, {{0, "#2a241e"}, {0.7, "#5a4c3c"}, {1, "rgba(120,104,84,0.9)"}});
}

void scorch(Pen& p) {
  const double h = p.h;
  glow(p, 0, 0, 0, h, {{0, "rgba(14,12,10,0.85)"}, {0.55, "rgba(30,26,22,0.6)"}, {1, "rgba(40,34,28,0)"}});
  blotches(p, 6, [&](double a) {
    const double rad = h * (0.25 + 0.2 * p.r());
    glow(p, std::cos(a) * 0.55 * h, std::sin(a) * 0.55 * h, 0, rad, {{0, "rgba(24,20,16,0.45)"}, {1, "rgba(24,20,16,0)"}});
  });
}

void smoke(Pen& p) {
  for (int k = 0; k <= 8; ++k) {
    const double t = k / 8.0;
    // Nine puffs drift toward +x to 0.9 s, past the stamp's edge. Going along the trail, the
    // sideways spread, the radius (0.25 h to 0.8 h) and the fading (alpha 0.55 to 0.2) all grow.
    const double cx = 1.2 * p.s * t - 0.6 * p.h, cy = (p.r() - 0.5) * 0.15 * p.s * (1 + 3 * t);
    // std::to_string writes six decimals, for example "0.550000".
    const std::string inner = "rgba(196,200,206," + std::to_string(0.55 - 0.35 * t) + ")";
    glow(p, cx, cy, 0, p.h * (0.25 + 0.55 * t), {{0, inner}, {1, "rgba(196,200,206,0)"}});
  }
}

void console(Pen& p) {
  const double s = p.s;
  box(p, s, 0.42 * s, p.P.stoneDark);
  for (int k = -1; k <= 1; ++k) {
    // Three screens at −0.3 s, 0 and 0.3 s: a dark bezel, then the screen at 0.85 alpha.
    fillRect(p, 0.3 * s * k - 0.12 * s, -0.17 * s, 0.24 * s, 0.16 * s, "#0b141c");
    p.ctx.save();
    p.ctx.setGlobalAlpha(0.85);
    fillRect(p, 0.3 * s * k - 0.1 * s, -0.15 * s, 0.2 * s, 0.12 * s, p.ink ? "#fff" : "#58e6ff");
    p.ctx.restore();
  }
  fillRect(p, -0.4 * s, 0.06 * s, 0.05 * s, 0.05 * s, "#ff5a6e");
  fillRect(p, -0.32 * s, 0.06 * s, 0.05 * s, 0.05 * s, "#ffd23c");
}

void lightpanel(Pen& p) {
  const double s = p.s, h = p.h;
  if (!p.ink) {
    // The glow square is 2 s across, twice the stamp's size.
    auto g = p.ctx.createRadialGradient(0, 0, 0, 0, 0, s);
    g->addColorStop(0, "rgba(140,235,255,0.55)");
    g->addColorStop(1, "rgba(140,235,255,0)");
    p.ctx.setFillStyle(g);
    p.ctx.fillRect(-s, -s, 2 * s, 2 * s);
  }
  fillRect(p, -0.9 * h, -0.08 * s, 0.9 * s, 0.16 * s, "#2a323a", true);
  fillRect(p, -0.8 * h, -0.04 * s, 0.8 * s, 0.08 * s, p.ink ? "#fff" : "#bff6ff");
}

void vent(Pen& p) {
  const double s = p.s, h = p.h;
  fillRect(p, -0.8 * h, -0.8 * h, 0.8 * s, 0.8 * s, "#2b3138", true);
  // Five dark slats at 0.15 s steps.
  for (int k = 0; k < 5; ++k) fillRect(p, -0.65 * h, -0.62 * h + 0.15 * s * k, 0.65 * s, 0.06 * s, "#0d1014");
}

void cryopod(Pen& p) {
  const double h = p.h;
  art::Canvas2D& c = p.ctx;
  shadow(p, 0.5 * h, 0.95 * h);
  c.beginPath();
  // A tall ellipse, then an inner window and a base plate.
  c.ellipse(0, 0, 0.45 * h, 0.95 * h, 0, 0, 2 * PI);
  setFill(c, "#c9d4dc");
  c.fill();
  c.stroke();
  c.beginPath();
  c.ellipse(0, -0.1 * h, 0.3 * h, 0.6 * h, 0, 0, 2 * PI);
  setFill(c, p.ink ? "#eee" : "rgba(120,230,255,0.85)");
  c.fill();
  fillRect(p, -0.3 * h, 0.62 * h, 0.6 * h, 0.18 * h, "#43505c");
}

void generator(Pen& p) {
  const double h = p.h;
  art::Canvas2D& c = p.ctx;
  shadow(p, h, h);
  fillRect(p, -h, -h, p.s, p.s, "#3a4048", true);
  fillDisc(p, 0, 0, 0.72 * h, "#7a848e");
  // The core is flat white in pen work and a cyan radial gradient when painted.
  if (p.ink)
    fillDisc(p, 0, 0, 0.42 * h, "#fff", false);
  else {
    auto g = c.createRadialGradient(0, 0, 0, 0, 0, 0.5 * h);
    g->addColorStop(0, "#e8ffff");
    g->addColorStop(1, "#2bb8ff");
    c.setFillStyle(g);
    disc(c, 0, 0, 0.42 * h);
    c.fill();
  }
  setStroke(c, "#1b2026");
  // Six spokes at 60° steps, from 0.45 h to 0.7 h.
  for (int k = 0; k < 6; ++k) {
    const double a = k * PI / 3;
    line(c, std::cos(a) * 0.45 * h, std::sin(a) * 0.45 * h, std::cos(a) * 0.7 * h, std::sin(a) * 0.7 * h);
  }
}

void pipes(Pen& p) {
  const double s = p.s, h = p.h;
  for (double y : {-0.07 * s, 0.07 * s}) {
    fillRect(p, -h, y - 0.045 * s, s, 0.09 * s, "#6e7780", true);
    fillRect(p, -h, y - 0.035 * s, s, 0.02 * s, "rgba(255,255,255,0.25)");
    // Three collars at the quarter points of each pipe.
    for (int k = 1; k <= 3; ++k) fillRect(p, -h + k * s / 4 - 0.015 * s, y - 0.06 * s, 0.03 * s, 0.12 * s, "#4a5158");
  }
}

void window(Pen& p) {
  const double s = p.s, h = p.h;
  fillRect(p, -h, -0.07 * s, s, 0.14 * s, p.ink ? "#fff" : "#9fd3e8", true);
  // Mullions at ±h/3.
  for (double x : {-0.33 * h, 0.33 * h}) line(p.ctx, x, -0.07 * s, x, 0.07 * s);
}

void door(Pen& p) {
  const double s = p.s, h = p.h;
  if (p.opts.open) {  // swung about its hinge end
    // Translate, rotate, translate back: this turns the door −1.25 rad about its hinge end at −h.
    p.ctx.translate(-h, 0);
    p.ctx.rotate(-1.25);
    p.ctx.translate(h, 0);
  }
  fillRect(p, -h, -0.12 * s, s, 0.24 * s, p.P.wood, true);
  line(p.ctx, 0, -0.12 * s, 0, 0.12 * s);
}

void stairs(Pen& p) {
  const double s = p.s, h = p.h;
  // The slab spans −0.5 h to 0.5 h; seven treads at eighths grow more opaque, from 0.38 to 0.86.
  fillRect(p, -h, -0.5 * h, s, 0.5 * s, p.P.stone, true);
  for (int k = 1; k <= 7; ++k) {
    p.ctx.save();
    p.ctx.setGlobalAlpha(0.3 + 0.08 * k);  // darker toward +x
    line(p.ctx, -h + k * s / 8, -0.5 * h, -h + k * s / 8, 0.5 * h);
    p.ctx.restore();
  }
}

void well(Pen& p) {
  shadow(p, p.h, p.h);
  fillDisc(p, 0, 0, 0.9 * p.h, p.P.stone);
  fillDisc(p, 0, 0, 0.55 * p.h, p.ink ? "#555" : "#16303d");
}

void tent(Pen& p) {
  const double s = p.s, h = p.h;
  // Its shadow, then two roof halves split by a ridge line at y = 0.
  if (!p.ink) fillRect(p, -h + 0.06 * s, -0.7 * h + 0.06 * s, s, 0.7 * s, "rgba(0,0,0,0.3)");
  fillRect(p, -h, -0.7 * h, s, 0.7 * s, "#c9b48a", true);
  fillRect(p, -h, 0, s, 0.35 * s, "#a8946b");
  line(p.ctx, -h, 0, h, 0);
}

// The first two characters of a label, counted as characters rather than bytes.
std::string initials(std::string_view label) {
  std::string out;
  int chars = 0;
  for (const char ch : label) {
    // UTF-8 continuation bytes stay with their character. For "Élan", the two-byte É and then l
    // give "Él"; an empty label gives "".
    const bool continuation = (static_cast<unsigned char>(ch) & 0xC0) == 0x80;
    if (!continuation && ++chars > 2) break;
    out += ch;
  }
  return out;
}

void token(Pen& p) {
  const double s = p.s;
  art::Canvas2D& c = p.ctx;
  // The shadow applies only to the fill; restore clears it before the ring is stroked.
  c.save();
  if (!p.ink) {
    c.setShadowColor("rgba(0,0,0,0.5)");
    c.setShadowBlur(0.1 * s);
  }
  fillDisc(p, 0, 0, 0.85 * p.h, p.opts.color.value_or("#b5332e"), false);
  c.restore();
  disc(c, 0, 0, 0.85 * p.h);
  setStroke(c, "#f5e6c4");
  c.setLineWidth(0.06 * s);
  c.stroke();
  c.rotate(-p.rot);  // the lettering stays upright
  setFill(c, "#fff");
  // Rounds 0.42 s to whole pixels: s = 70 gives 29.4, then 29.
  c.setFont("bold " + std::to_string(static_cast<int>(std::floor(0.42 * s + 0.5))) + "px system-ui, sans-serif");
  c.setTextAlign("center");
  c.setTextBaseline("middle");
  c.fillText(initials(p.opts.label.value_or("?")), 0, 0.02 * s);
}

// The fallback for any kind the table lacks.
void plainDisc(Pen& p) { fillDisc(p, 0, 0, 0.5 * p.h, p.P.stone); }

struct Drawing {
  std::string_view kind;
  void (*draw)(Pen&);
};

// The kinds are searched in order and the first match wins.
constexpr std::array<Drawing, 38> DRAWINGS{{
    {"tree", tree},           {"bush", bush},         {"boulder", boulder},   {"rubble", rubble},
    {"table", table},         {"chair", chair},       {"bed", bed},           {"chest", chest},
    {"crate", crate},         {"barrel", barrel},     {"bookshelf", bookshelf}, {"rug", rug},
    {"pillar", pillar},       {"statue", statue},     {"campfire", campfire}, {"altar", altar},
    {"circle", magicCircle},  {"torch", torch},       {"cart", cart},         {"woodpile", woodpile},
    {"haybale", haybale},     {"fence", fence},       {"debris", debris},     {"crater", crater},
    {"scorch", scorch},       {"smoke", smoke},       {"console", console},   {"lightpanel", lightpanel},
    {"vent", vent},           {"cryopod", cryopod},   {"generator", generator}, {"pipes", pipes},
    {"window", window},       {"door", door},         {"stairs", stairs},     {"well", well},
    {"tent", tent},           {"token", token},
}};

void (*drawingOf(std::string_view kind))(Pen&) {
  for (const Drawing& d : DRAWINGS)
    if (d.kind == kind) return d.draw;
  return plainDisc;
}

}  // namespace

const StampPalette& stampPalette(std::string_view style) {
  // Styles are matched by name; any other style, night among them, gets the first palette,
  // painted.
  for (const StampPalette& p : BS)
    if (p.style == style) return p;
  return BS[0];
}

void drawBattleStamp(art::Canvas2D& ctx, std::string_view kind, double x, double y, double size, double rot,
                     std::string_view style, uint32_t seed, const Stamp& opts) {
  const StampPalette& P = stampPalette(style);
  // h is half the size. Pen work is on only for the exact style "ink".
  Pen p{ctx, size, size / 2, P, style == "ink", rnd(seed), opts, rot};
  ctx.save();
  ctx.translate(x, y);
  ctx.rotate(rot);
  ctx.setLineJoin("round");
  ctx.setLineCap("round");
  setStroke(ctx, P.ink);
  // 3.5 % of the size, at least 1 px: 2.45 px at size 70.
  ctx.setLineWidth(std::max(1.0, 0.035 * size));
  drawingOf(kind)(p);
  ctx.restore();
}

}  // namespace tolva::render
