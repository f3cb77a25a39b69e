#include "render/battle/battle-art.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "art/css/css-color.h"
#include "core/battle/lights.h"
#include "core/battle/rooms.h"
#include "core/battle/uvtt.h"
#include "core/document/catalog.h"
#include "core/raster/parallel-rows.h"
#include "render/battle/battle-floors.h"
#include "render/battle/battle-stamps.h"
#include "render/battle/extra-floors.h"
#include "render/battle/light-pools.h"
#include "render/icons/look.h"
#include "render/overland/chamfer.h"
#include "render/overland/overland-art.h"
#include "render/overland/overland-labels.h"
#include "render/vector-print.h"

namespace tolva::render {

namespace {

enum class Shading { painted, ink, scifi };

double noiseSeed(const Map& map) { return map.seed ? static_cast<double>(map.seed) : 1; }

// Features about three squares across, and a fine grain under a square.
NoiseField lowNoise(const Map& map) {
  return noiseField(map.W, map.H, noiseSeed(map), map.W / (3 * battleGrid(map)), 4, 8);
}
NoiseField fineNoise(const Map& map) {
  return noiseField(map.W, map.H, noiseSeed(map) + 9, map.W / (0.8 * battleGrid(map)), 2, 4);
}

// What one shading pass reads.
struct Layers {
  const uint8_t* terrain;
  const uint8_t* walls;
  const uint16_t* dist;
  int W, H;
  double g;
  int32_t seed;
  const std::vector<double>& contact;  // the contact shade by distance, up to where it ends
};

// The contact shade along walls, 1 - 0.5 (1 - d / ao)^1.5 within ao = 0.4 squares, for every
// distance in thirds of a pixel that is nearer than ao.
std::vector<double> contactShade(double g) {
  const double ao = 0.4 * g;
  std::vector<double> k;
  for (int d = 0; d / 3.0 < ao; ++d) k.push_back(1 - 0.5 * std::pow(1 - d / 3.0 / ao, 1.5));
  return k;
}

// A wall pixel with at least one 4-neighbour inside the map that is open floor.
bool onEdge(const Layers& L, size_t i, int x, int y) {
  return (x > 0 && !L.walls[i - 1]) || (x < L.W - 1 && !L.walls[i + 1]) || (y > 0 && !L.walls[i - L.W]) ||
         (y < L.H - 1 && !L.walls[i + L.W]);
}

template <Shading S>
Rgb wallColour(int wl, const Texel& t, bool edge) {
  if (S == Shading::ink) return inkWall(edge);
  if (auto c = extWall(wl, t, edge)) return *c;
  return S == Shading::scifi ? scifiWall(t, edge) : builtInWall(wl, t, edge);
}

template <Shading S>
Rgb floorColour(const Layers& L, size_t i, int m, const Texel& t) {
  const uint16_t d = L.dist[i];
  if (S == Shading::ink) return inkFloor(m, t, d / 3.0);
  const std::optional<Rgb> extended = extMaterial(m, t);
  Rgb c = extended ? *extended : S == Shading::scifi ? scifiMaterial(m, t) : material(m, t);
  if (d < L.contact.size()) c = mul(c, L.contact[d]);
  // A dark seam on the right and bottom edge of every material region.
  if (t.x < L.W - 1 && !L.walls[i + 1] && L.terrain[i + 1] != m) c = mul(c, 0.82);
  if (t.y < L.H - 1 && !L.walls[i + L.W] && L.terrain[i + L.W] != m) c = mul(c, 0.82);
  return c;
}

// Whether a material (or wall type) reads the low or fine noise: painted void and stone and
// wooden walls do not; in ink only rock does, for its contour lines; on a starship deck neither
// space, plates and gratings nor any wall but earthen rock.
template <Shading S>
bool readsNoise(int id, bool wall) {
  if (S == Shading::ink) return !wall && id == 7;
  if (S == Shading::scifi) return wall ? id == 7 : id != 9 && id != 2 && id != 10 && id != 3;
  return wall ? id == 3 || id == 7 : id != 9;
}

template <Shading S>
void shadeRows(const Layers& L, const NoiseField& low, const NoiseField& fine,
               const std::vector<NoiseField::Column>& lowCols, const std::vector<NoiseField::Column>& fineCols,
               uint8_t* rgba, int x0, int x1, int y0, int y1) {
  const uint32_t seed = static_cast<uint32_t>(L.seed);
  for (int y = y0; y < y1; ++y) {
    const NoiseField::Row lowRow = low.row(y), fineRow = fine.row(y);
    for (int x = x0; x < x1; ++x) {
      const size_t i = static_cast<size_t>(y) * L.W + x;
      const int wl = L.walls[i];
      // Noise is read only where the colour depends on it: the void and most walls are flat.
      const bool noisy = wl ? readsNoise<S>(wl, true) : readsNoise<S>(L.terrain[i], false);
      const Texel t{x,
                    y,
                    L.g,
                    noisy ? low.at(lowCols[x - x0], lowRow) : 0,
                    noisy ? fine.at(fineCols[x - x0], fineRow) : 0,
                    hash2u(x, y, seed) - 0.5,
                    L.seed};
      const Rgb c = wl ? wallColour<S>(wl, t, onEdge(L, i, x, y)) : floorColour<S>(L, i, L.terrain[i], t);
      storePixel(rgba + i * 4, c);
    }
  }
}

template <Shading S>
void shadeBox(const Layers& L, const NoiseField& low, const NoiseField& fine, uint8_t* rgba, const PixelBox& b) {
  std::vector<NoiseField::Column> lowCols, fineCols;
  for (int x = b.x0; x < b.x1; ++x) {
    lowCols.push_back(low.column(x));
    fineCols.push_back(fine.column(x));
  }
  forRowBands(b.height(), coreCount(), static_cast<long long>(b.width()) * b.height(), [&](int a, int e) {
    shadeRows<S>(L, low, fine, lowCols, fineCols, rgba, b.x0, b.x1, b.y0 + a, b.y0 + e);
  });
}

// Rugs and magic circles lie under everything, tokens over everything.
int stampRank(const std::string& kind) {
  if (kind == "rug" || kind == "circle") return 0;
  return kind == "token" ? 2 : 1;
}

void polygonPath(art::Canvas2D& ctx, const std::vector<Point>& pts) {
  ctx.beginPath();
  for (size_t k = 0; k < pts.size(); ++k)
    if (k == 0)
      ctx.moveTo(pts[k].x, pts[k].y);
    else
      ctx.lineTo(pts[k].x, pts[k].y);
  ctx.closePath();
}

// The opaque colour of the last six hex digits of an AARRGGBB colour.
QRgb rgbOf(std::string_view aarrggbb) {
  const unsigned long v = std::stoul(std::string(aarrggbb.substr(aarrggbb.size() - 6)), nullptr, 16);
  return static_cast<QRgb>(0xff000000u | (v & 0xffffffu));
}

// The torch-lit night's darkness, premultiplied.
QRgb nightDarkness() { return qPremultiply(art::toQColor(*art::parseCssColor("rgba(6,10,26,0.8)")).rgba()); }

}  // namespace

std::string_view shownBattleStyle(std::string_view style) {
  if (style == "ink" || style == "night" || style == "scifi") return style;
  return "painted";
}

double battleGrid(const Map& map) { return map.gridPx > 0 ? map.gridPx : 70; }

double stampSize(std::string_view kind) {
  const StampKind* k = stampKind(kind);
  return k ? k->size : 1;
}

BattleArt::BattleArt(Map& m, Clock clock)
    : RasterArt(m, std::move(clock)),
      group(static_cast<size_t>(m.W) * m.H, 0),
      low(lowNoise(m)),
      fine(fineNoise(m)),
      noiseSeed_(m.seed),
      noiseGrid_(battleGrid(m)) {}

bool BattleArt::update() {
  if (map.seed != noiseSeed_ || battleGrid(map) != noiseGrid_) {
    noiseSeed_ = map.seed;
    noiseGrid_ = battleGrid(map);
    low = lowNoise(map);
    fine = fineNoise(map);
    full = true;
  }
  return RasterArt::update();
}

// Contact shade reaches half a square from a wall; the ink style's hatching of the void reaches
// 0.7 squares, so a wall edit there must repaint that far too.
int BattleArt::reach() const {
  return static_cast<int>(std::ceil((shownBattleStyle(style) == "ink" ? 0.7 : 0.5) * battleGrid(map)));
}

void BattleArt::computeDistance(std::optional<PixelBox> window) {
  const PixelBox b = window ? *window : PixelBox{0, 0, map.W, map.H};
  const Composite layers = effectiveLayers(map);
  // Raw rows: a byte store could alias the vectors' own pointers, which would keep the loop scalar.
  for (int y = b.y0; y < b.y1; ++y) {
    const uint8_t* walls = layers.walls->data() + static_cast<size_t>(y) * map.W;
    uint8_t* out = group.data() + static_cast<size_t>(y) * map.W;
    for (int x = b.x0; x < b.x1; ++x) out[x] = walls[x] != 0;
  }
  chamferDistance(group.data(), dist.data(), map.W, map.H, window);
}

void BattleArt::shade(const PixelBox& box) {
  if (box.empty()) return;
  const Composite layers = effectiveLayers(map);
  const double g = battleGrid(map);
  const std::vector<double> contact = contactShade(g);
  const Layers L{layers.terrain->data(), layers.walls->data(), dist.data(), map.W,  map.H,
                 g,                      toInt32(static_cast<double>(map.seed)), contact};
  const std::string_view shown = shownBattleStyle(style);
  if (shown == "ink")
    shadeBox<Shading::ink>(L, low, fine, img.data.data(), box);
  else if (shown == "scifi")
    shadeBox<Shading::scifi>(L, low, fine, img.data.data(), box);
  else
    shadeBox<Shading::painted>(L, low, fine, img.data.data(), box);
}

std::string BattleArt::geometryKey() const {
  std::string key = std::to_string(version);
  char part[96];
  for (const Stamp& d : effectiveLayers(map).doors) {
    std::snprintf(part, sizeof part, "|%lld,%lld,%.2f,%g,%d", static_cast<long long>(std::trunc(d.x)),
                  static_cast<long long>(std::trunc(d.y)), d.rot, d.scale, d.open ? 1 : 0);
    key += part;
  }
  return key;
}

const std::vector<Outline>& BattleArt::Geometry::walls(const Map& map) const {
  if (!loops_) {
    const Raster open = blockerMask(map, effectiveLayers(map), false);
    loops_ = traceWalls(open.data(), map.W, map.H);
  }
  return *loops_;
}

const BattleArt::Geometry& BattleArt::geometry() const {
  std::string key = geometryKey();
  if (key != geo_.key || geo_.mask.empty()) {
    geo_ = Geometry{};
    geo_.key = std::move(key);
    geo_.mask = blockerMask(map, effectiveLayers(map), true);
    geo_.open = openSpace(geo_.mask.data(), map.W, map.H);
  }
  return geo_;
}

const QImage& BattleArt::lightLayer() const {
  const Geometry& geo = geometry();
  const std::vector<Light> lights = lightSources(map);
  std::string key = geo.key;
  char part[80];
  for (const Light& l : lights) {
    std::snprintf(part, sizeof part, "|%lld,%lld,%lld", static_cast<long long>(l.x), static_cast<long long>(l.y),
                  static_cast<long long>(l.r));
    key += part;
  }
  std::snprintf(part, sizeof part, "|%d|day", map.W);  // the moonlit look comes with the aerial style
  key += part;
  if (key == lightKey_ && light_.width() == map.W && light_.height() == map.H) return light_;
  lightKey_ = std::move(key);
  if (light_.width() != map.W || light_.height() != map.H)
    light_ = QImage(map.W, map.H, QImage::Format_ARGB32_Premultiplied);
  std::vector<LightPool> pools;
  for (const Light& l : lights) pools.push_back({l.x, l.y, l.r, rgbOf(l.color)});
  paintLightPools(light_, nightDarkness(), pools, [&](const LightPool& p) {
    return visibilityPolygon(geo.mask.data(), geo.open, map.W, map.H, p.x, p.y, p.r);
  });
  return light_;
}

void BattleArt::drawVttOverlay(art::Canvas2D& ctx, double z) const {
  ctx.save();
  ctx.setLineJoin("round");
  ctx.setStrokeStyle("#3ef0ff");
  ctx.setFillStyle("#3ef0ff");
  ctx.setLineWidth(2 / z);
  for (const Outline& loop : geometry().walls(map)) {
    polygonPath(ctx, loop);
    ctx.stroke();
    for (const Point& p : loop) ctx.fillRect(p.x - 2 / z, p.y - 2 / z, 4 / z, 4 / z);
  }
  ctx.setStrokeStyle("#ff9d2e");
  ctx.setLineWidth(4 / z);
  for (const Stamp& d : effectiveLayers(map).doors) {
    const auto [a, b] = doorSegment(map, d);
    ctx.setLineDash(d.open ? std::vector<double>{6 / z, 5 / z} : std::vector<double>{});
    ctx.beginPath();
    ctx.moveTo(a.x, a.y);
    ctx.lineTo(b.x, b.y);
    ctx.stroke();
  }
  const Geometry& geo = geometry();
  ctx.setStrokeStyle("rgba(255,230,90,0.9)");
  ctx.setFillStyle("#ffe65a");
  ctx.setLineWidth(1.5 / z);
  for (const Light& l : lightSources(map)) {
    ctx.setLineDash({4 / z, 4 / z});
    polygonPath(ctx, visibilityPolygon(geo.mask.data(), geo.open, map.W, map.H, l.x, l.y, l.r, 360));
    ctx.stroke();
    ctx.setLineDash({});
    ctx.beginPath();
    ctx.arc(l.x, l.y, 5 / z, 0, 2 * 3.141592653589793);
    ctx.fill();
  }
  ctx.restore();
}

void BattleArt::drawKept(art::Canvas2D& ctx, int slot, std::string key,
                         const std::function<void(art::Canvas2D&)>& draw) const {
  if (key != keptKeys_[slot]) {
    pictures_.forget(keptKeys_[slot]);
    keptKeys_[slot] = key;
  }
  pictures_.draw(ctx, key, QRectF(0, 0, map.W, map.H), draw);
}

// The map's stamps and its rooms' doors, rugs and magic circles first and tokens left out, then
// the smoke over them.
void BattleArt::drawStamps(art::Canvas2D& ctx, std::string_view st) const {
  const double g = battleGrid(map);
  std::vector<const Stamp*> list;
  for (const Stamp& s : map.stamps) list.push_back(&s);
  const Composite layers = effectiveLayers(map);
  for (const Stamp& d : layers.doors)
    if (d.roomId) list.push_back(&d);
  std::stable_sort(list.begin(), list.end(),
                   [](const Stamp* a, const Stamp* b) { return stampRank(a->kind) < stampRank(b->kind); });
  for (const Stamp* s : list) {
    if (s->kind == "token" || s->kind == "smoke") continue;
    const double base = s->size.value_or(1) * g * s->scale;
    if (s->kind == "custom") {
      drawCustom(ctx, stampImage(*s), *s, base);
      continue;
    }
    drawBattleStamp(ctx, s->kind, s->x, s->y, base * stampSize(s->kind), s->rot, st, hashId(s->id), *s);
  }
  for (const Stamp& s : map.stamps)
    if (s.kind == "smoke")
      drawBattleStamp(ctx, "smoke", s.x, s.y, g * stampSize("smoke") * s.scale, s.rot, st, hashId(s.id), s);
}

// Tokens, labels and the vignette: everything over the darkness.
void BattleArt::drawTop(art::Canvas2D& ctx, const OverlayOptions& o, std::string_view st) const {
  const double g = battleGrid(map);
  if ((o.show.stamps || o.show.tokens) && !o.noTokens)
    for (const Stamp& s : map.stamps)
      if (s.kind == "token") drawBattleStamp(ctx, "token", s.x, s.y, g * s.scale, s.rot, st, 1, s);
  if (o.show.labels && map.decor.labels && st == "scifi") {
    for (const Label& l : map.labels) drawLabel(ctx, l, fontsFor("scifi"), look("scifi"), "scifi");
  } else if (o.show.labels && map.decor.labels) {
    const bool ink = st == "ink";
    const std::string_view lookStyle = ink ? "parchment" : "painted";
    Look L = look(lookStyle);
    L.label = ink ? "#111" : "#fff";
    L.halo = ink ? "rgba(255,255,255,0.9)" : "rgba(0,0,0,0.85)";
    for (const Label& l : map.labels) drawLabel(ctx, l, fontsFor("battle"), L, lookStyle);
  }
  if (o.decor && map.decor.vignette && st != "ink") {
    const double W = map.W, H = map.H;
    auto v = ctx.createRadialGradient(W / 2, H / 2, 0.3 * std::min(W, H), W / 2, H / 2, 0.6 * std::hypot(W, H));
    v->addColorStop(0, "rgba(0,0,0,0)");
    v->addColorStop(1, "rgba(0,0,0,0.45)");
    ctx.save();
    ctx.setFillStyle(v);
    ctx.fillRect(0, 0, W, H);
    ctx.restore();
  }
}

void BattleArt::drawOverlay(art::Canvas2D& ctx, const OverlayOptions& o) const {
  const std::string_view st = shownBattleStyle(map.style);
  const double g = battleGrid(map);
  // Each layer is the same from frame to frame but for edits, so at a zoom where the whole map
  // fits a picture it is drawn once and copied.
  if (o.show.stamps) {
    VectorPrint v;
    v << st << g;
    for (const Stamp& s : map.stamps) v << s;
    for (const Stamp& d : effectiveLayers(map).doors)
      if (d.roomId) v << d;
    drawKept(ctx, 0, "stamps" + std::to_string(v.value()), [&](art::Canvas2D& c) { drawStamps(c, st); });
  }
  if (st == "night" && o.decor) {
    const QImage& dark = lightLayer();
    drawKept(ctx, 1, "dark" + lightKey_, [&](art::Canvas2D& c) { c.drawImage(dark, 0, 0); });
  }
  VectorPrint top;
  top << st << g << static_cast<double>(o.show.stamps) << static_cast<double>(o.show.tokens)
      << static_cast<double>(o.show.labels) << static_cast<double>(o.noTokens) << static_cast<double>(o.decor)
      << static_cast<double>(map.decor.labels) << static_cast<double>(map.decor.vignette);
  for (const Stamp& s : map.stamps)
    if (s.kind == "token") top << s;
  for (const Label& l : map.labels) top << l.text << l.x << l.y << l.size << l.rot << l.style << l.color;
  drawKept(ctx, 2, "top" + std::to_string(top.value()), [&](art::Canvas2D& c) { drawTop(c, o, st); });
}

}  // namespace tolva::render
