/*
 * Draws an overland map's decorations onto a canvas. drawDecor saves the canvas state and then
 * lays down the vignette, compass rose, scale bar and frame in that order, each only when its
 * decor switch or place is set. It restores the state afterwards, so the fills, strokes and line
 * widths set here do not carry over to later drawing. The painted style swaps in fixed dark and
 * light colours where other styles use their Look's ink and paper. frameInset ties the frame to
 * both the decor switch and a non-satellite style, and drawDecor reuses it to decide whether to
 * stroke the frame.
 */
#include "render/overland/overland-decor.h"

#include <QLocale>
#include <cmath>

#include "render/icons/overland-markers.h"
#include "render/overland/overland-fonts.h"
#include "render/overland/overland-labels.h"

namespace tolva::render {

namespace {

std::string_view vignetteColour(std::string_view style) {
  if (style == "painted") return "rgba(20,12,4,0.45)";
  if (style == "atlas") return "rgba(40,60,90,0.12)";
  return "rgba(90,60,25,0.35)";
}

void drawVignette(art::Canvas2D& ctx, double W, double H, std::string_view style) {
  const double m = std::min(W, H);
  // The centre stays clear within 0.35 of the shorter side, and the tint reaches full strength at
  // 0.55 of the diagonal. For 800×600 that is clear within 210 and full at 550, but the corners
  // are only 500 out, so no point gets the full colour.
  auto g = ctx.createRadialGradient(W / 2, H / 2, 0.35 * m, W / 2, H / 2, 0.55 * std::hypot(W, H));
  // If the gradient cannot be made, the map is left without a vignette.
  if (!g) return;
  g->addColorStop(0, "rgba(0,0,0,0)");
  g->addColorStop(1, vignetteColour(style));
  ctx.setFillStyle(g);
  ctx.fillRect(0, 0, W, H);
}

void drawFrame(art::Canvas2D& ctx, const Map& map, std::string_view style) {
  const double t = frameThickness(map), W = map.W, H = map.H;
  ctx.setStrokeStyle(style == "painted" ? std::string_view("#2a1d12") : look(style).ink);
  ctx.setLineWidth(2 * t);
  // The outer line is 2t wide and centred t in, so it runs from the map edge to 2t. The thin inner
  // line sits at 4t, which is the inset frameInset reports.
  ctx.strokeRect(t, t, W - 2 * t, H - 2 * t);
  ctx.setLineWidth(0.6 * t);
  ctx.strokeRect(4 * t, 4 * t, W - 8 * t, H - 8 * t);
}

}  // namespace

std::string scaleBarCaption(double nice) {
  if (nice >= 1) return QLocale().toString(nice, 'f', 0).toStdString() + " km";
  // Amounts below a kilometre are rounded to whole metres, so 0.2 gives floor(200.5) = 200 m.
  return std::to_string(static_cast<long long>(std::floor(nice * 1000 + 0.5))) + " m";
}

void drawScaleBar(art::Canvas2D& ctx, const ScaleBarPlace& bar, std::string_view style, const Look& L) {
  const bool painted = style == "painted";
  const double x = bar.x, y = bar.y, h = bar.h, len = bar.length.lengthPx;
  const std::string_view dark = painted ? std::string_view("#2a1d12") : L.ink;
  const std::string_view light = painted ? std::string_view("#f1e3c0") : L.paper;
  ctx.setStrokeStyle(painted ? std::string_view("#f1e3c0") : L.ink);
  ctx.setLineWidth(std::max(1.0, 0.15 * h));
  // The segments alternate, starting dark at the left.
  for (int i = 0; i < 4; ++i) {
    ctx.setFillStyle(i % 2 == 0 ? dark : light);
    ctx.fillRect(x + i * len / 4, y, len / 4, h);
    ctx.strokeRect(x + i * len / 4, y, len / 4, h);
  }
  // The caption is centred over the bar, with its bottom 0.4h above the bar's top.
  text(ctx, scaleBarCaption(bar.length.nice), x + len / 2, y - 0.4 * h, cssFont("", 1.5 * h, fontsFor(style).city),
       painted ? std::string_view("#f1e3c0") : L.label, L.halo, "center", 0.2 * h, "bottom");
}

double frameInset(const Map& map, std::string_view style) {
  return map.decor.frame && style != "satellite" ? 4 * frameThickness(map) : 0;
}

void drawDecor(art::Canvas2D& ctx, const Map& map, std::string_view style, const DecorPlaces& places,
               bool endless) {
  const Decor& dec = map.decor;
  const double W = map.W, H = map.H;
  // The satellite style's cloud layer is drawn here, over the whole map, once that style exists.
  ctx.save();
  if (dec.vignette && !endless) drawVignette(ctx, W, H, style);
  if (places.compass) drawCompass(ctx, places.compass->x, places.compass->y, places.compass->size, style);
  if (places.scaleBar) drawScaleBar(ctx, *places.scaleBar, style, look(style));
  if (frameInset(map, style) > 0 && !endless) drawFrame(ctx, map, style);
  ctx.restore();
}

}  // namespace tolva::render
