/*
 * Draws a generated town's stamps. drawFootprint moves and rotates the canvas to the stamp's
 * centre, so each helper works in a box centred on the origin, with w along the local x axis and h
 * along y. It picks one ink per style and a line width of 7% of the shorter side (at least 0.5).
 * Plazas and fields go to their own helpers, and every other kind is drawn as a building. Painted
 * and atlas fill shapes with their own tints, while parchment mostly leaves the paper showing and
 * draws ink lines and hatching.
 */
#include "render/overland/overland-footprints.h"

#include <QString>
#include <array>
#include <cstdint>
#include <numbers>

namespace tolva::render {

namespace {

// Roof colours of painted houses, picked by the building's id.
inline constexpr std::array<std::string_view, 6> ROOFS{"#9c4a32", "#8a5a3c", "#6f6a66", "#a8643c", "#7b4b38", "#5f6670"};

struct Crop {
  std::string_view key, fill, furrow;
};
inline constexpr std::array<Crop, 3> CROPS{{
    {"wheat", "#c9b25a", "#b39b48"},
    {"green", "#86a052", "#6f8a42"},
    {"plowed", "#8f6d47", "#7a5a39"},
}};

const Crop& cropOf(const Stamp& s) {
  for (const Crop& c : CROPS)
    if (s.crop && c.key == *s.crop) return c;
  return CROPS[1];  // an unknown crop grows green
}

struct Box {
  double w, h, lw;
  std::string_view ink;
};

void line(art::Canvas2D& ctx, double x0, double y0, double x1, double y1) {
  ctx.moveTo(x0, y0);
  ctx.lineTo(x1, y1);
}

void plaza(art::Canvas2D& ctx, const Box& b, std::string_view style) {
  ctx.beginPath();
  // The plaza is a circle of diameter w; h plays no part.
  ctx.arc(0, 0, b.w / 2, 0, 2 * std::numbers::pi);
  ctx.setFillStyle(style == "painted" ? "#b6aa93" : style == "atlas" ? "#efe9dc" : "#e9dab3");
  ctx.fill();
  ctx.setStrokeStyle(b.ink);
  ctx.setLineWidth(0.6 * b.lw);
  ctx.setLineDash({2 * b.lw, 2 * b.lw});
  ctx.stroke();
  // The dash is cleared here so later strokes of this stamp are solid.
  ctx.setLineDash({});
}

std::string_view atlasFieldFill(const Crop& c) {
  if (c.key == "wheat") return "#efe2b0";
  if (c.key == "plowed") return "#e2d2bc";
  return "#d6e6c0";
}

void field(art::Canvas2D& ctx, const Stamp& s, const Box& b, std::string_view style) {
  const Crop& crop = cropOf(s);
  std::string_view furrow = "rgba(59,42,26,0.55)";
  if (style == "painted") {
    ctx.setFillStyle(crop.fill);
    furrow = crop.furrow;
  } else if (style == "atlas") {
    ctx.setFillStyle(atlasFieldFill(crop));
    furrow = "rgba(90,80,60,0.35)";
  }
  // Any other style leaves the field unfilled and shows only the furrows and the outline.
  if (style == "painted" || style == "atlas") ctx.fillRect(-b.w / 2, -b.h / 2, b.w, b.h);
  // There are about seven furrows, never closer than 1.5 apart. With h=14 the step is 2, giving
  // lines at -6, -4, … 6, which is 7 lines. With h=7 the step is 1.5, giving 5 lines.
  const double step = std::max(1.5, b.h / 7);
  ctx.setStrokeStyle(furrow);
  ctx.setLineWidth(std::max(0.4, 0.5 * b.lw));
  ctx.beginPath();
  for (double y = -b.h / 2 + step / 2; y < b.h / 2; y += step) line(ctx, -b.w / 2, y, b.w / 2, y);
  ctx.stroke();
  ctx.setStrokeStyle(style == "parchment" ? b.ink : "rgba(40,30,20,0.45)");
  ctx.setLineWidth(0.6 * b.lw);
  ctx.strokeRect(-b.w / 2, -b.h / 2, b.w, b.h);
}

// The id folded into an unsigned 32-bit hash, picking a painted roof.
uint32_t idHash(const std::string& id) {
  uint32_t h = 0;
  // The fold runs over UTF-16 units and wraps modulo 2^32, so an id always gets the same roof. For
  // example, "ab" gives 97*31+98 = 3105, and 3105 % 6 = 3 picks "#a8643c".
  for (const QChar c : QString::fromStdString(id)) h = h * 31 + c.unicode();
  return h;
}

// Temples, keeps and taverns have fixed roofs; every other kind takes a roof picked from ROOFS by
// its id.
std::string_view paintedRoof(const Stamp& s, std::string_view kind) {
  if (kind == "temple") return "#4f5d78";
  if (kind == "keep") return "#6d6a66";
  if (kind == "tavern") return "#7a3a28";
  return ROOFS[idHash(s.id) % ROOFS.size()];
}

// The body of a building: its roof colour and the shaded half (hatched in parchment).
void buildingBody(art::Canvas2D& ctx, const Stamp& s, const Box& b, std::string_view kind, std::string_view style) {
  const double w = b.w, h = b.h;
  // A square counts as lying along x.
  const bool along = w >= h;
  if (style == "painted") {
    ctx.setFillStyle(paintedRoof(s, kind));
    ctx.fillRect(-w / 2, -h / 2, w, h);
    // The darker half is the positive-y half when the building lies along x, and the positive-x
    // half otherwise.
    ctx.setFillStyle("rgba(0,0,0,0.25)");
    if (along)
      ctx.fillRect(-w / 2, 0, w, h / 2);
    else
      ctx.fillRect(0, -h / 2, w / 2, h);
    return;
  }
  // grand only changes the fill in atlas.
  const bool grand = kind == "temple" || kind == "keep";
  ctx.setFillStyle(style == "atlas" ? (grand ? "#c8b9a2" : "#d9ccb6") : "#e9dcb8");
  ctx.fillRect(-w / 2, -h / 2, w, h);
  if (style != "parchment") return;
  ctx.setStrokeStyle("rgba(59,42,26,0.55)");
  ctx.setLineWidth(0.5 * b.lw);
  ctx.beginPath();
  // Parchment hatches the same half that painted darkens, with three lines at the quarters across
  // it.
  for (int k = 1; k <= 3; ++k) {
    if (along)
      line(ctx, -w / 2 + k * w / 4, 0, -w / 2 + k * w / 4, h / 2);
    else
      line(ctx, 0, -h / 2 + k * h / 4, w / 2, -h / 2 + k * h / 4);
  }
  ctx.stroke();
}

// A hipped roof: a ridge along the long side and hips to the four corners; a keep gets a square.
void roofLines(art::Canvas2D& ctx, const Box& b, std::string_view kind) {
  const double w = b.w, h = b.h;
  ctx.setStrokeStyle(b.ink);
  ctx.setLineWidth(0.6 * b.lw);
  ctx.beginPath();
  if (kind == "keep") {
    ctx.rect(-w / 4, -h / 4, w / 2, h / 2);
  } else if (w >= h) {
    // Each ridge end sits h/2 in from its short end, so the hips meet the corners at 45°. For
    // w=20, h=8 the ridge runs from -6 to 6, and a square roof collapses the ridge to a point.
    const double a = -w / 2 + h / 2, z = w / 2 - h / 2;
    line(ctx, a, 0, z, 0);
    line(ctx, a, 0, -w / 2, -h / 2);
    line(ctx, a, 0, -w / 2, h / 2);
    line(ctx, z, 0, w / 2, -h / 2);
    line(ctx, z, 0, w / 2, h / 2);
  } else {
    // This is the same roof turned, for a building taller than it is wide.
    const double a = -h / 2 + w / 2, z = h / 2 - w / 2;
    line(ctx, 0, a, 0, z);
    line(ctx, 0, a, -w / 2, -h / 2);
    line(ctx, 0, a, w / 2, -h / 2);
    line(ctx, 0, z, -w / 2, h / 2);
    line(ctx, 0, z, w / 2, h / 2);
  }
  ctx.stroke();
}

void building(art::Canvas2D& ctx, const Stamp& s, const Box& b, std::string_view style) {
  // A stamp without a building kind is drawn as a house.
  const std::string_view kind = s.b ? std::string_view(*s.b) : "house";
  if (style != "parchment") {
    // The shadow is offset 1.6 lw right and 2 lw down and is drawn before the body, so only its
    // offset edge shows. Parchment gets no shadow.
    ctx.setFillStyle("rgba(0,0,0,0.3)");
    ctx.fillRect(-b.w / 2 + 1.6 * b.lw, -b.h / 2 + 2 * b.lw, b.w, b.h);
  }
  buildingBody(ctx, s, b, kind, style);
  ctx.setStrokeStyle(b.ink);
  ctx.setLineWidth(b.lw);
  ctx.strokeRect(-b.w / 2, -b.h / 2, b.w, b.h);
  roofLines(ctx, b, kind);
  if (kind == "temple") {
    ctx.setLineWidth(b.lw);
    ctx.beginPath();
    // This draws a small cross in the temple's centre.
    line(ctx, 0, -0.18 * b.h, 0, 0.18 * b.h);
    line(ctx, -0.12 * b.w, -0.05 * b.h, 0.12 * b.w, -0.05 * b.h);
    ctx.stroke();
  }
}

}  // namespace

void drawFootprint(art::Canvas2D& ctx, const Stamp& s, std::string_view style) {
  const double w = s.w.value_or(0), h = s.h.value_or(0);
  const Box b{w, h, std::max(0.5, 0.07 * std::min(w, h)),
              style == "painted" ? "#1e1611" : style == "atlas" ? "#6d5d4a" : "#3b2a1a"};
  ctx.save();
  ctx.translate(s.x, s.y);
  ctx.rotate(s.rot);
  ctx.setLineJoin("round");
  if (s.kind == "plaza")
    plaza(ctx, b, style);
  else if (s.kind == "field")
    field(ctx, s, b, style);
  else
    building(ctx, s, b, style);
  ctx.restore();
}

}  // namespace tolva::render
