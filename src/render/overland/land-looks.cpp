/*
 * Works out how land types look on overland maps: a per-pixel colour adjustment for each shading
 * style, the rotated farmland plot grid, and the small symbols a land type scatters. biomeTint
 * filters out pixels that keep their colour, then hands the rest to the parchment, painted or
 * atlas helper. All three styles read the same plot() grid through farmPlot, so farmland plots
 * line up whichever style is shown. drawBiomeIcon chooses its inks by style, maps symbol units to
 * pixels through Frame, and leaves its stroke, fill, line width and cap set on the context.
 */
#include "render/overland/land-looks.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/document/catalog.h"
#include "core/game/palette.h"
#include "core/procgen/noise.h"
#include "render/icons/look.h"

namespace tolva::render {

namespace {

constexpr Rgb PARCHMENT_INK{70, 52, 36};

// Each channel is mix(c, to, t) of the same channel, written back into c.
void tint(Rgb& c, const Rgb& to, double t) { c = {mix(c.r, to.r, t), mix(c.g, to.g, t), mix(c.b, to.b, t)}; }
// The arguments come in pairs per channel (r0, r1, then g0, g1, then b0, b1), not as two colours;
// mixed(198, 176, 178, 156, 110, 92, s) takes red between 198 and 176.
Rgb mixed(double r0, double r1, double g0, double g1, double b0, double b1, double t) {
  return {mix(r0, r1, t), mix(g0, g1, t), mix(b0, b1, t)};
}

// The farmland patchwork cell: 7 icon units wide.
Plot farmPlot(int x, int y, double u, double seed) { return plot(x, y, 7 * u, seed); }

// Keeps the pixel's colour and pulls it toward a pale paper tone for the land type, then adds ink
// marks for some types. The stipples hash only (x, y) with a fixed salt (7, 9, 11), not the map
// seed, so the same pixels are stippled on every map.
void parchmentTint(uint8_t b, uint8_t c, Rgb& out, int x, int y, double f, double u, double seed) {
  switch (b) {
    case B::DESERT:
      tint(out, {240, 220, 168}, 0.55);
      // Forest pixels take no stipple.
      if (c != T::VEGETATION && hash2(x, y, 7) < 0.03) tint(out, PARCHMENT_INK, 0.5);  // stipple
      break;
    case B::BADLANDS:
      tint(out, {214, 168, 124}, 0.4);
      // Every fifth row, and only where the fine noise is positive.
      if (y % 5 == 0 && f > 0) tint(out, PARCHMENT_INK, 0.25);  // strata
      break;
    case B::SAVANNA: tint(out, {230, 210, 156}, 0.35); break;
    case B::TUNDRA:
      tint(out, {220, 216, 196}, 0.35);
      if (hash2(x, y, 9) < 0.02) tint(out, PARCHMENT_INK, 0.4);
      break;
    case B::SNOW: tint(out, {248, 246, 238}, 0.7); break;
    case B::SWAMP:
      tint(out, {200, 198, 150}, 0.3);
      // Rows where y % 6 is 0, in 4-pixel blocks: x 0–3 inked, 4–11 plain, 12–15 inked.
      if (y % 6 == 0 && (x / 4) % 3 == 0) tint(out, PARCHMENT_INK, 0.45);  // marsh dashes
      break;
    case B::VOLCANIC:
      tint(out, {150, 138, 126}, 0.45);
      if (hash2(x, y, 11) < 0.05) tint(out, PARCHMENT_INK, 0.5);
      break;
    case B::FARMLAND: {
      const Plot p = farmPlot(x, y, u, seed);
      tint(out, p.k < 0.5 ? Rgb{226, 216, 170} : Rgb{214, 208, 160}, 0.4);
      if (p.edge) tint(out, PARCHMENT_INK, 0.35);
      break;
    }
    case B::TROPICAL: tint(out, {206, 210, 152}, 0.25); break;
    case B::GRASSLAND: tint(out, {222, 214, 166}, 0.15); break;
    default: break;
  }
}

// Forest and mountain tints of the painted style, indexed by land type; land types without one
// leave forests and mountains as they are.
struct Tint {
  // false for the `{}` entries, which leave the pixel untouched.
  bool on;
  Rgb to;
};
constexpr Tint PAINTED_FOREST[] = {{},
                                   {},
                                   {true, {126, 124, 72}},  // desert
                                   {},
                                   {true, {112, 118, 62}},  // savanna
                                   {true, {70, 88, 70}},    // tundra
                                   {true, {72, 92, 84}},    // snow
                                   {true, {64, 82, 52}},    // swamp
                                   {true, {62, 74, 52}},    // volcanic
                                   {},
                                   {true, {58, 112, 48}}};  // tropical
constexpr Tint PAINTED_MOUNTAIN[] = {{},
                                     {},
                                     {true, {168, 128, 92}},   // desert
                                     {true, {168, 104, 72}},   // badlands
                                     {},
                                     {true, {132, 128, 116}},  // tundra
                                     {true, {210, 214, 220}},  // snow
                                     {},
                                     {true, {74, 68, 66}},     // volcanic
                                     {},
                                     {}};

// Four field colours, picked by a plot's value k.
constexpr Rgb FARM_FIELDS[] = {{170, 176, 92}, {204, 188, 112}, {140, 156, 76}, {176, 146, 100}};

// Open land in the painted style: the land type replaces the colour.
void paintedGround(uint8_t b, Rgb& out, int x, int y, double v, double f, double u, double seed) {
  // The mix factor: the low noise moves it around 0.5.
  const double s = 0.5 + v;
  switch (b) {
    case B::DESERT: {  // wind ripples
      // The phase runs along a slanted line; with u = 1 the ripple repeats about every 19.6 pixels
      // along a row (2π · 2.5 / 0.8). Blue moves by only 0.6 of dn.
      const double dn = 5 * std::sin((0.8 * x + 0.35 * y) / (2.5 * u) + 22 * v + 9 * f);
      out = {mix(226, 202, s) + dn, mix(200, 172, s) + dn, mix(144, 120, s) + 0.6 * dn};
      break;
    }
    case B::BADLANDS: {  // horizontal strata
      // Depends only on y and v, so bands run horizontally; red swings ±12, green ±7.2, blue ±4.8.
      const double band = 12 * std::sin(y / (2.5 * u) + 6 * v);
      out = {180 + band, 108 + 0.6 * band, 72 + 0.4 * band};
      break;
    }
    case B::SAVANNA: out = mixed(198, 176, 178, 156, 110, 92, s); break;
    // Fine noise above 0.2 gives flat near-white patches.
    case B::TUNDRA: out = f > 0.2 ? Rgb{230, 234, 236} : mixed(160, 136, 156, 132, 128, 108, s); break;
    case B::SNOW: out = mixed(242, 216, 244, 222, 246, 230, s); break;
    case B::SWAMP: out = f > 0.15 ? Rgb{66, 88, 82} : mixed(98, 80, 110, 92, 66, 54, s); break;  // pools
    case B::VOLCANIC: out = {80 + 20 * v, 74 + 18 * v, 70 + 16 * v}; break;
    case B::FARMLAND: {
      const Plot p = farmPlot(x, y, u, seed);
      // floor(4k) turns k into an index; k = 0.6 gives 2, so {140, 156, 76}. The clamp keeps the
      // index within the four entries.
      out = FARM_FIELDS[std::clamp(static_cast<int>(std::floor(4 * p.k)), 0, 3)];
      if (p.edge) tint(out, {90, 96, 56}, 0.6);
      break;
    }
    case B::TROPICAL: out = mixed(104, 84, 146, 126, 70, 56, s); break;
    case B::GRASSLAND: out = mixed(150, 128, 160, 140, 92, 76, s); break;
    default: break;
  }
}

void paintedTint(uint8_t b, uint8_t c, Rgb& out, int x, int y, double v, double f, double u, double seed) {
  // PAINTED_FOREST and PAINTED_MOUNTAIN both have 11 entries, so this one check bounds both
  // lookups.
  if (b >= std::size(PAINTED_FOREST)) return;
  if (c == T::VEGETATION) {
    if (PAINTED_FOREST[b].on) tint(out, PAINTED_FOREST[b].to, 0.7);
  } else if (c == T::MOUNTAIN) {
    if (PAINTED_MOUNTAIN[b].on) tint(out, PAINTED_MOUNTAIN[b].to, 0.6);
  } else {
    // Open land has its colour replaced, not tinted.
    paintedGround(b, out, x, y, v, f, u, seed);
  }
}

// The atlas's flat colour per land type, indexed by land type.
constexpr Rgb ATLAS_FLAT[] = {{0, 0, 0},       {216, 232, 180}, {246, 228, 184}, {228, 184, 152},
                              {240, 228, 174}, {222, 226, 214}, {250, 251, 253}, {198, 210, 174},
                              {192, 186, 182}, {226, 234, 176}, {164, 208, 144}};

void atlasTint(uint8_t b, uint8_t c, Rgb& out, int x, int y, double u, double seed) {
  if (b >= std::size(ATLAS_FLAT)) return;
  // Open land takes the flat colour with factor 1; forests (0.35) and mountains (0.45) are only
  // pulled toward it.
  tint(out, ATLAS_FLAT[b], c == T::VEGETATION ? 0.35 : c == T::MOUNTAIN ? 0.45 : 1);
  // Dashes every fifth row in alternating 4-pixel blocks, over every class of swamp pixel, forests
  // included.
  if (b == B::SWAMP && y % 5 == 0 && (x / 4) % 2 == 0) tint(out, {110, 150, 190}, 0.7);  // water dashes
  if (b == B::FARMLAND && farmPlot(x, y, u, seed).edge) tint(out, {150, 160, 110}, 0.6);
}

}  // namespace

// Rotates (x, y) by 0.45 rad into cell units. k hashes the cell index with the seed, so every
// pixel of a plot shares one value. The border lies only on each cell's low side: with cell = 7 it
// is about 0.49 px across u and 0.44 px across v.
Plot plot(double x, double y, double cell, double seed) {
  const double fu = (x * std::cos(0.45) + y * std::sin(0.45)) / cell;
  const double fv = (-x * std::sin(0.45) + y * std::cos(0.45)) / (0.7 * cell);
  const double iu = std::floor(fu), iv = std::floor(fv);
  return {hash2(iu, iv, seed), fu - iu < 0.07 || fv - iv < 0.09};
}

void biomeTint(ShadingStyle style, uint8_t b, uint8_t c, Rgb& out, int x, int y, double v, double f, double u,
               double seed) {
  // These classes return before the style is considered, so no style tints them.
  if (b == B::AUTO || c == T::OCEAN || c == T::WATER || c == T::ROAD || c == T::CITY || c == T::POI) return;
  switch (style) {
    case ShadingStyle::parchment: parchmentTint(b, c, out, x, y, f, u, seed); break;
    case ShadingStyle::painted: paintedTint(b, c, out, x, y, v, f, u, seed); break;
    case ShadingStyle::atlas: atlasTint(b, c, out, x, y, u, seed); break;
  }
}

namespace {

// The water stroke is used only for the marsh's water lines; the last three are fills.
struct IconInk {
  std::string_view stroke, water;
  std::string_view mesa, acacia, cinder;  // fills
};

IconInk iconInk(std::string_view style) {
  // Any style other than painted or atlas gets the last set, whose water ink is the same as its
  // stroke.
  if (style == "painted") return {"rgba(60,40,24,0.75)", "rgba(60,90,90,0.8)", "#b06a44", "#5e6a34", "#4a4442"};
  if (style == "atlas") return {"rgba(110,96,70,0.7)", "rgba(90,140,190,0.8)", "#e2b493", "#9cbf78", "#bdb5ae"};
  return {"rgba(59,42,26,0.85)", "rgba(59,42,26,0.85)", "#e8cfa6", "#e3d4a6", "#c7b9a2"};
}

// Points in units of s relative to the symbol's base.
struct Frame {
  // Symbol units are scaled by s from the base point; negative v draws above it, because canvas y
  // grows downward.
  double x, y, s;
  double px(double u) const { return x + u * s; }
  double py(double v) const { return y + v * s; }
};

void moveTo(art::Canvas2D& ctx, const Frame& f, double u, double v) { ctx.moveTo(f.px(u), f.py(v)); }
void lineTo(art::Canvas2D& ctx, const Frame& f, double u, double v) { ctx.lineTo(f.px(u), f.py(v)); }
void curveTo(art::Canvas2D& ctx, const Frame& f, double cu, double cv, double u, double v) {
  ctx.quadraticCurveTo(f.px(cu), f.py(cv), f.px(u), f.py(v));
}

// Only builds a closed path; the caller fills or strokes it.
void polygon(art::Canvas2D& ctx, const Frame& f, std::initializer_list<std::array<double, 2>> points) {
  ctx.beginPath();
  bool first = true;
  for (const auto& p : points) {
    if (first)
      moveTo(ctx, f, p[0], p[1]);
    else
      lineTo(ctx, f, p[0], p[1]);
    first = false;
  }
  ctx.closePath();
}

// Strokes with whatever stroke is current, and leaves the fill set.
void fillAndOutline(art::Canvas2D& ctx, std::string_view fill) {
  setFill(ctx, fill);
  ctx.fill();
  ctx.stroke();
}

}  // namespace

void drawBiomeIcon(art::Canvas2D& ctx, std::string_view kind, double x, double y, double s, std::string_view style) {
  const IconInk ink = iconInk(style);
  const Frame f{x, y, s};
  setStroke(ctx, ink.stroke);
  // The width is at least 0.5 px: s = 4 gives 0.32, so 0.5; s = 10 gives 0.8.
  ctx.setLineWidth(std::max(0.5, 0.08 * s));
  ctx.setLineCap("round");
  if (kind == "dune") {  // two strokes, as the ink is translucent
    ctx.beginPath();
    moveTo(ctx, f, -1, 0);
    curveTo(ctx, f, -0.2, -0.6, 0.6, -0.1);
    ctx.stroke();
    ctx.beginPath();
    moveTo(ctx, f, -0.3, 0.35);
    curveTo(ctx, f, 0.3, -0.1, 1, 0.3);
    ctx.stroke();
  } else if (kind == "mesa") {
    // A trapezoid 2 units wide at its foot, 1.1 at its top, 0.6 tall.
    polygon(ctx, f, {{-1, 0}, {-0.55, -0.6}, {0.55, -0.6}, {1, 0}});
    fillAndOutline(ctx, ink.mesa);
    ctx.beginPath();  // parallel strata: one stroke paints them as three would
    for (int k = 1; k <= 3; ++k) {
      // k = 2 runs from (0.5, −0.36) down to (0.65, 0).
      moveTo(ctx, f, 0.1 + 0.2 * k, -0.6 + 0.12 * k);
      lineTo(ctx, f, 0.25 + 0.2 * k, 0);
    }
    ctx.stroke();
  } else if (kind == "marsh") {
    ctx.beginPath();  // the reeds part from their feet up, so one stroke draws them
    for (const double dx : {-0.35, 0.0, 0.35}) {
      moveTo(ctx, f, dx, 0);
      // The tips spread out: dx = 0.35 ends at (0.49, −1.05), and the middle reed at (0, −0.7).
      lineTo(ctx, f, 1.4 * dx, -(0.7 + std::abs(dx)));
    }
    ctx.stroke();
    ctx.beginPath();
    moveTo(ctx, f, -0.8, 0.2);
    lineTo(ctx, f, -0.2, 0.2);
    moveTo(ctx, f, 0.1, 0.2);
    lineTo(ctx, f, 0.7, 0.2);
    // The stroke stays water-coloured after this branch.
    setStroke(ctx, ink.water);
    ctx.stroke();
  } else if (kind == "acacia") {
    ctx.beginPath();
    moveTo(ctx, f, 0, 0);
    lineTo(ctx, f, 0, -0.6);
    ctx.stroke();
    ctx.beginPath();
    // The radii are scaled by s directly, since Frame maps only points.
    ctx.ellipse(f.px(0), f.py(-0.7), 0.6 * s, 0.2 * s, 0, 0, 2 * std::numbers::pi);
    fillAndOutline(ctx, ink.acacia);
  } else if (kind == "cinder") {
    polygon(ctx, f, {{-1, 0}, {-0.25, -0.7}, {0.25, -0.7}, {1, 0}});
    fillAndOutline(ctx, ink.cinder);
    ctx.beginPath();
    // The crater rim is only outlined, in the stroke ink.
    ctx.ellipse(f.px(0), f.py(-0.7), 0.25 * s, 0.08 * s, 0, 0, 2 * std::numbers::pi);
    ctx.stroke();
  } else {  // a tuft; its two blades lean apart
    ctx.beginPath();
    moveTo(ctx, f, -0.3, -0.4);
    lineTo(ctx, f, -0.1, 0);
    moveTo(ctx, f, 0.3, -0.4);
    lineTo(ctx, f, 0.1, 0);
    ctx.stroke();
  }
}

// Only snow, tundra and tropical get a named shape.
std::string_view treeVariant(uint8_t b) {
  if (b == B::SNOW || b == B::TUNDRA) return "conifer";
  if (b == B::TROPICAL) return "palm";
  return {};
}

}  // namespace tolva::render
