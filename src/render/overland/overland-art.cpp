#include "render/overland/overland-art.h"

#include <QString>
#include <algorithm>
#include <array>

#include "core/document/catalog.h"
#include "core/game/palette.h"
#include "core/raster/icon-unit.h"
#include "render/icons/overland-markers.h"
#include "render/overland/chamfer.h"
#include "render/overland/distance-lanes.h"
#include "render/overland/overland-decor.h"
#include "render/overland/overland-footprints.h"
#include "render/overland/overland-labels.h"
#include "render/overland/overland-paths.h"
#include "render/overland/overland-shade.h"
#include "render/vector-print.h"

namespace tolva::render {

namespace {

// The noise fields' seed: the map's, or 1 for a map without one.
double noiseSeed(const Map& map) { return map.seed ? static_cast<double>(map.seed) : 1; }

// The broad tone variation and the fine texture the styles read.
NoiseField lowNoise(const Map& map) { return noiseField(map.W, map.H, noiseSeed(map), 9, 4, 8); }
NoiseField fineNoise(const Map& map) { return noiseField(map.W, map.H, noiseSeed(map) + 5, 40, 2, 4); }

}  // namespace

OverlandArt::OverlandArt(Map& m, Clock clock)
    : RasterArt(m, std::move(clock)),
      group(static_cast<size_t>(m.W) * m.H, 0),
      low(lowNoise(m)),
      fine(fineNoise(m)),
      noiseSeed_(m.seed) {}

void OverlandArt::invalidate(const MaybeRect& rect) {
  RasterArt::invalidate(rect);
  iconsDirty = true;
}

void OverlandArt::invalidateAll() {
  RasterArt::invalidateAll();
  iconsDirty = true;
  pictures_.clear();
}

std::string OverlandArt::symbolKey() const { return map.style + (map.decor.icons ? "true" : "false"); }

bool OverlandArt::update() {
  if (map.seed != noiseSeed_) {  // the world was regenerated in place, or that undone
    noiseSeed_ = map.seed;
    low = lowNoise(map);
    fine = fineNoise(map);
    full = true;
  }
  bool changed = RasterArt::update();
  if (iconStyle != symbolKey()) iconsDirty = true;
  if (iconsDirty && !dirty && now() - lastEdit > SYMBOLS_QUIET_MS) {
    rebuildIcons();
    changed = true;
  }
  return changed;
}

int OverlandArt::reach() const {
  // A pixel's colour reads its coast distance up to the style's deepest gradient (painted sea
  // darkens over 70 px, atlas sea over 90), so a change of coast reaches that far.
  switch (shadingStyle(style)) {
    case ShadingStyle::painted: return 72;
    case ShadingStyle::atlas: return 92;
    case ShadingStyle::parchment: break;
  }
  return 48;
}

void OverlandArt::computeDistance(std::optional<PixelBox> window) {
  const PixelBox b = window ? *window : PixelBox{0, 0, map.W, map.H};
  // Raw rows: a byte store could alias the vectors' own pointers, which would keep the loop scalar.
  for (int y = b.y0; y < b.y1; ++y) {
    const uint8_t* terrain = map.terrain.data() + static_cast<size_t>(y) * map.W;
    uint8_t* out = group.data() + static_cast<size_t>(y) * map.W;
    for (int x = b.x0; x < b.x1; ++x) out[x] = (terrain[x] == T::OCEAN) | (terrain[x] == T::WATER);
  }
  chamferDistance(group.data(), dist.data(), map.W, map.H, window);
}

void OverlandArt::shade(const PixelBox& box) {
  shadeBoxes({box});
}

void OverlandArt::shadeBoxes(const std::vector<PixelBox>& boxes) {
  shadeOverland(shadingStyle(style), {map, dist.data(), low, fine}, img.data.data(), boxes);
}

namespace {

// One row of a strip: the distances now and before, and the terrain that says how far its
// pixels' colours read them.
struct StripRow {
  const uint16_t *now, *was;
  const uint8_t* terrain;
  const DistancesRead& reads;

  bool differs(int x) const {
    const uint16_t farthest = reads.of(terrain[x]);
    return std::min(now[x], farthest) != std::min(was[x], farthest);
  }
#if defined(__SSE2__)
  // Whether any of pixels x..x+7 differs.
  bool anyOfEightDiffers(int x) const {
    const auto at = [](const uint16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    const __m128i c = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(terrain + x)), _mm_setzero_si128());
    const __m128i ocean = _mm_cmpeq_epi16(c, _mm_set1_epi16(T::OCEAN)), water = _mm_cmpeq_epi16(c, _mm_set1_epi16(T::WATER));
    __m128i farthest = _mm_set1_epi16(static_cast<short>(reads.land));
    farthest = _mm_or_si128(_mm_andnot_si128(ocean, farthest), _mm_and_si128(ocean, _mm_set1_epi16(static_cast<short>(reads.ocean))));
    farthest = _mm_or_si128(_mm_andnot_si128(water, farthest), _mm_and_si128(water, _mm_set1_epi16(static_cast<short>(reads.water))));
    const __m128i same = _mm_cmpeq_epi16(minU16(at(now + x), farthest), minU16(at(was + x), farthest));
    return _mm_movemask_epi8(same) != 0xffff;
  }
#endif
};

// The smallest box holding every pixel of `b` whose distance differs from `before` (laid out over
// `area`, row by row) as far as its colour reads it; empty when none does.
PixelBox changedWithin(const PixelBox& b, const PixelBox& area, const std::vector<uint16_t>& before,
                       const std::vector<uint16_t>& dist, const Map& map, const DistancesRead& reads) {
  PixelBox found{b.x1, b.y1, b.x0, b.y0};
  for (int y = b.y0; y < b.y1; ++y) {
    const size_t row = static_cast<size_t>(y) * map.W;
    const StripRow r{dist.data() + row, before.data() + static_cast<size_t>(y - area.y0) * area.width() - area.x0,
                     map.terrain.data() + row, reads};
    int x = b.x0;
#if defined(__SSE2__)
    while (x + 8 <= b.x1 && !r.anyOfEightDiffers(x)) x += 8;
#endif
    while (x < b.x1 && !r.differs(x)) ++x;
    if (x == b.x1) continue;
    int last = b.x1 - 1;
#if defined(__SSE2__)
    while (last - 7 > x && !r.anyOfEightDiffers(last - 7)) last -= 8;
#endif
    while (!r.differs(last)) --last;
    found = joined(found, {x, y, last + 1, y + 1});
  }
  return found;
}

}  // namespace

PixelBox OverlandArt::repaint(const PixelBox& r) {
  const PixelBox s = grown(r, reach(), map.W, map.H);
  const int W = map.W;
  distBefore_.resize(static_cast<size_t>(s.width()) * s.height());
  for (int y = s.y0; y < s.y1; ++y)
    std::copy_n(dist.data() + static_cast<size_t>(y) * W + s.x0, s.width(),
                distBefore_.data() + static_cast<size_t>(y - s.y0) * s.width());
  computeDistance(grown(r, reach() + 2, map.W, map.H));
  // A colour reads the pixel's own distance and the terrain of the pixel and its four neighbours,
  // so around the edited box only the pixels whose distance changed, within what their colour
  // reads of it, are shaded again.
  const PixelBox edited = grown(r, 1, map.W, map.H);
  std::vector<PixelBox> boxes{edited};
  PixelBox changed = edited;
  const PixelBox strips[] = {{s.x0, s.y0, s.x1, edited.y0},
                             {s.x0, edited.y1, s.x1, s.y1},
                             {s.x0, edited.y0, edited.x0, edited.y1},
                             {edited.x1, edited.y0, s.x1, edited.y1}};
  const DistancesRead reads = distancesRead(shadingStyle(style));
  for (const PixelBox& strip : strips) {
    if (strip.empty()) continue;
    const PixelBox b = changedWithin(strip, s, distBefore_, dist, map, reads);
    if (b.empty()) continue;
    boxes.push_back(b);
    changed = joined(changed, b);
  }
  shadeBoxes(boxes);  // in one go, so both cores share the strips as well
  return changed;
}

void OverlandArt::rebuildIcons() {
  iconsDirty = false;
  iconStyle = symbolKey();
  symbols.clear();
  if (map.decor.icons) symbols = placeSymbols(map, shownStyle(map.style));
  // Sized on first use, so that a map without symbols never holds a layer.
  if (!symbols.empty() && (icons.width() != map.W || icons.height() != map.H))
    icons.resize(map.W, map.H);
  else
    icons.reset();  // cleared, with the drawing state the last redraw left behind
  drawSymbols(icons, map, symbols, shownStyle(map.style));
  ++version;
}

const art::Canvas2D* OverlandArt::iconLayer() const { return icons.width() > 0 ? &icons : nullptr; }

namespace {

// Paths are drawn rivers first, then roads, streets and walls; an unknown kind with the roads.
int pathRank(const std::string& kind) {
  if (kind == "river") return 0;
  if (kind == "street") return 2;
  if (kind == "wall") return 3;
  return 1;
}

// A generous width of lettering, for deciding whether it can reach across the seam.
double textReach(const std::string& s, double size) { return static_cast<double>(s.size()) * size; }

// Draws `draw` once in place and, on a wrapping map, again one map width to the left or right
// wherever the horizontal extent [x0, x1] crosses the seam, so nothing is cut at the edge.
class SeamCopies {
 public:
  SeamCopies(art::Canvas2D& ctx, const Map& map) : ctx_(ctx), W_(map.W), wraps_(wraps(map)) {}
  template <class Draw>
  void operator()(double x0, double x1, Draw&& draw) const {
    draw();
    if (!wraps_) return;
    for (double ox : {-W_, W_}) {
      if (x1 + ox < 0 || x0 + ox > W_) continue;
      ctx_.save();
      ctx_.translate(ox, 0);
      draw();
      ctx_.restore();
    }
  }

 private:
  art::Canvas2D& ctx_;
  double W_;
  bool wraps_;
};

std::pair<double, double> pathExtent(const Path& p, double u) {
  double x0 = 0, x1 = 0;
  if (!p.points.empty()) {
    const auto [lo, hi] = std::minmax_element(p.points.begin(), p.points.end(),
                                              [](const Point& a, const Point& b) { return a.x < b.x; });
    x0 = lo->x;
    x1 = hi->x;
  }
  const double margin = 2 * p.width + textReach(p.name, 7.5 * u) / 2;
  return {x0 - margin, x1 + margin};
}

// Everything a cached part of the overlay looks like, joined into its key.
std::string pictureKey(std::initializer_list<std::string_view> parts, std::initializer_list<double> numbers) {
  std::string key;
  for (std::string_view p : parts) (key += p) += '\x1f';
  for (double n : numbers) (key += std::to_string(n)) += '\x1f';
  return key;
}

uint64_t vectorPrint(const Map& map) {
  VectorPrint v;
  for (const Path& p : map.paths) {
    v << p.kind << p.width << p.name << p.town << static_cast<double>(p.main) << static_cast<double>(p.points.size());
    for (const Point& q : p.points) v << q.x << q.y;
    if (p.gates)
      for (const Gate& g : *p.gates) v << g.x << g.y << g.a;
  }
  for (const Marker& m : map.markers) v << m.kind << m.x << m.y << m.name << m.tier << m.r << m.icon << m.town;
  for (const Stamp& s : map.stamps) v << s;
  return v.value();
}

// The box of a label turned by its rotation about its point.
QRectF labelBounds(const Label& l) {
  const double sz = l.size > 0 ? l.size : 18;
  const QRectF box = textBounds(l.x, l.y, l.text.size(), 1.4 * sz, "center", "middle", 0.11 * sz);
  return QTransform().translate(l.x, l.y).rotateRadians(l.rot).translate(-l.x, -l.y).mapRect(box);
}

// The keys of the overlay's kept parts: the vectors, one label, the frame decorations.
std::string vectorsKey(const Map& map, std::string_view st, const OverlayOptions& o) {
  return pictureKey({"vectors", st, std::to_string(vectorPrint(map))},
                    {static_cast<double>(o.show.paths), static_cast<double>(o.show.stamps),
                     static_cast<double>(o.show.markers), static_cast<double>(o.show.labels),
                     static_cast<double>(map.decor.labels), static_cast<double>(map.decor.cityNames)});
}

std::string labelKey(const Label& l, std::string_view st) {
  return pictureKey({"label", st, l.text, l.style, l.color.value_or("")}, {l.x, l.y, l.size, l.rot});
}

std::string decorKey(const Map& map, std::string_view st, const OverlayOptions& o, const DecorPlaces& at) {
  const Decor& d = map.decor;
  const CompassPlace rose = at.compass.value_or(CompassPlace{-1, -1, 0});
  const ScaleBarPlace bar = at.scaleBar.value_or(ScaleBarPlace{-1, -1, 0, {}});
  return pictureKey({"decor", st}, {static_cast<double>(d.vignette), static_cast<double>(d.frame), map.kmPerPx,
                                    static_cast<double>(map.W), static_cast<double>(map.H),
                                    static_cast<double>(o.endless), rose.x, rose.y, rose.size, bar.x, bar.y});
}

bool drawsVectors(const OverlayOptions& o) { return o.show.paths || o.show.stamps || o.show.markers; }
bool drawsLabels(const Map& map, const OverlayOptions& o) { return o.show.labels && map.decor.labels; }

// What every part of the overlay draws with.
struct Scene {
  art::Canvas2D& ctx;
  const RasterArt& art;
  const Map& map;
  OverlayPictures& pictures;
  std::string_view style;
  const Look& L;
  const StyleFonts& F;
  double u;
  SeamCopies copies;
};

void drawPaths(const Scene& sc, const OverlayOptions& o) {
  const Map& map = sc.map;
  art::Canvas2D& ctx = sc.ctx;
  const std::string_view st = sc.style;
  const double u = sc.u;
  const SeamCopies& copies = sc.copies;
  std::vector<const Path*> paths;
  for (const Path& p : map.paths) paths.push_back(&p);
  std::stable_sort(paths.begin(), paths.end(),
                   [](const Path* a, const Path* b) { return pathRank(a->kind) < pathRank(b->kind); });
  const bool names = o.show.labels && map.decor.labels;
  for (const Path* p : paths) {
    const auto [x0, x1] = pathExtent(*p, u);
    const size_t n = p->points.size();
    const bool named = names && !p->name.empty() && n >= 2 && p->kind != "street" && p->kind != "wall";
    copies(x0, x1, [&] {
      drawPath(ctx, *p, st, u, false);  // the name goes through the lettering cache
      if (!named) return;
      // The name's place and slant come from the middle point and its two neighbours.
      const Point &mid = p->points[n / 2], &before = p->points[n / 2 - 1], &after = p->points[std::min(n - 1, n / 2 + 1)];
      const double reach = textReach(p->name, 7.5 * u) / 2 + 0.8 * p->width + 12 * u;
      const std::string key = pictureKey({"path", st, p->name},
                                        {mid.x, mid.y, before.x, before.y, after.x, after.y, p->width, u});
      sc.pictures.draw(ctx, key, QRectF(mid.x - reach, mid.y - reach, 2 * reach, 2 * reach),
                      [&](art::Canvas2D& c) { drawPathName(c, *p, st, u); });
    });
  }
}

void drawMarkers(const Scene& sc, const OverlayOptions& o) {
  const Map& map = sc.map;
  art::Canvas2D& ctx = sc.ctx;
  const std::string_view st = sc.style;
  const Look& L = sc.L;
  const StyleFonts& F = sc.F;
  const double u = sc.u;
  const SeamCopies& copies = sc.copies;
  const bool names = o.show.labels && map.decor.cityNames;
  // A name is lettered through the cache, from its anchor, alignment and baseline.
  auto name = [&](const Marker& m, double x, double y, const std::string& font, double size, std::string_view align,
                  double halo, std::string_view base) {
    const std::string key = pictureKey({"name", st, m.name, font, align, base}, {x, y, halo});
    sc.pictures.draw(ctx, key, textBounds(x, y, m.name.size(), size, align, base, halo),
                    [&](art::Canvas2D& c) { text(c, m.name, x, y, font, L.label, L.halo, align, halo, base); });
  };
  for (const Marker& m : map.markers) {
    const bool named = names && !m.name.empty();
    if (m.kind == "city") {
      const std::string tier = m.tier.value_or("town");
      const TierMark& mark = tierMark(tier);
      const double sz = cityMarkSize(map, m), fs = mark.font * u;
      copies(m.x - 1.5 * sz, m.x + 1.5 * sz + (named ? textReach(m.name, fs) : 0), [&] {
        if (!m.town || m.town->empty()) drawCity(ctx, m.x, m.y, sz, tier, st);
        if (named)
          name(m, m.x + 0.8 * sz, m.y - 0.15 * sz, cssFont(mark.bold ? "bold " : "", fs, F.city), fs, "left", 0.18 * fs,
               "middle");
      });
    } else {
      const double s = 9 * u;
      const double reach = std::max(1.5 * s, named ? textReach(m.name, 8 * u) / 2 : 0);
      copies(m.x - reach, m.x + reach, [&] {
        drawPoi(ctx, m.x, m.y, s, m.icon.value_or(""), st);
        if (named) name(m, m.x, m.y + 1.05 * s, cssFont("italic ", 8 * u, F.city), 8 * u, "center", 1.5 * u, "top");
      });
    }
  }
}

// Footprints, paths, stamps and markers, bottom to top.
void drawVectors(const Scene& sc, const OverlayOptions& o) {
  art::Canvas2D& ctx = sc.ctx;
  const Map& map = sc.map;
  const std::string_view st = sc.style;
  const double u = sc.u;
  const SeamCopies& copies = sc.copies;
  auto footprintReach = [](const Stamp& s) { return std::max(s.w.value_or(0), s.h.value_or(0)); };
  if (o.show.stamps)
    for (const Stamp& s : map.stamps)
      if (s.kind == "field" || s.kind == "plaza")
        copies(s.x - footprintReach(s), s.x + footprintReach(s), [&] { drawFootprint(ctx, s, st); });
  if (o.show.paths) drawPaths(sc, o);
  if (o.show.stamps)
    for (const Stamp& s : map.stamps) {
      if (s.kind == "field" || s.kind == "plaza") continue;
      if (s.kind == "building") {
        copies(s.x - footprintReach(s), s.x + footprintReach(s), [&] { drawFootprint(ctx, s, st); });
      } else if (s.kind == "custom") {
        const double size = s.size.value_or(40) * s.scale;
        copies(s.x - size, s.x + size, [&] { drawCustom(ctx, sc.art.stampImage(s), s, size); });
      } else {
        const StampKind* kind = stampKind(s.kind);
        const double size = s.size.value_or(kind ? kind->size : 24) * u * s.scale;
        copies(s.x - 1.5 * size, s.x + 1.5 * size,
               [&] { drawOverlandStamp(ctx, s.kind, s.x, s.y, size, st, hashId(s.id)); });
      }
    }
  if (o.show.markers) drawMarkers(sc, o);
}

}  // namespace

uint32_t hashId(std::string_view text) {
  uint32_t h = 7;
  for (const QChar c : QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())))
    h = (h ^ c.unicode()) * 16777619u;
  return h;
}

void OverlandArt::drawOverlay(art::Canvas2D& ctx, const OverlayOptions& o) const {
  const std::string_view st = shownStyle(map.style);
  const Scene sc{ctx, *this, map, pictures_, st, look(st), fontsFor(st), iconUnit(map), SeamCopies(ctx, map)};
  const SeamCopies& copies = sc.copies;
  const double u = sc.u;
  ctx.save();
  // Inside a frame the map's content stops at the inner frame line; on a planet only at the top and
  // bottom, since what crosses the seam goes on at the other edge.
  if (const double inset = o.decor && !o.endless ? frameInset(map, st) : 0; inset > 0) {
    const double side = wraps(map) ? 0 : inset;
    ctx.beginPath();
    ctx.rect(side, inset, map.W - 2 * side, map.H - 2 * inset);
    ctx.clip();
  }
  // Footprints, paths, stamps and markers are the same from frame to frame but for edits, so at a
  // zoom where the whole map fits a picture they are drawn once and copied.
  if (drawsVectors(o)) {
    const std::string key = vectorsKey(map, st, o);
    if (key != vectorsKey_) {
      pictures_.forget(vectorsKey_);
      vectorsKey_ = key;
    }
    pictures_.draw(ctx, key, QRectF(0, 0, map.W, map.H), [&](art::Canvas2D& c) {
      drawVectors({c, *this, map, pictures_, st, sc.L, sc.F, u, SeamCopies(c, map)}, o);
    });
  }
  if (drawsLabels(map, o))
    for (const Label& l : map.labels) {
      const double reach = textReach(l.text, (l.size > 0 ? l.size : 18) * 1.3);
      const std::string key = labelKey(l, st);
      copies(l.x - reach, l.x + reach,
             [&] { pictures_.draw(ctx, key, labelBounds(l), [&](art::Canvas2D& c) { drawLabel(c, l, sc.F, sc.L, st); }); });
    }
  ctx.restore();
  if (o.decor) {
    const DecorPlaces at = decorPlaces(map);
    pictures_.draw(ctx, decorKey(map, st, o, at), QRectF(0, 0, map.W, map.H),
                   [&](art::Canvas2D& c) { drawDecor(c, map, st, at, o.endless); });
  }
}

std::optional<std::string> OverlandArt::overlayKey(const OverlayOptions& o) const {
  // Every part is drawn from what its own kept picture is named by, the frame's clip from the decor.
  const std::string_view st = shownStyle(map.style);
  std::string key(st);
  if (drawsVectors(o)) key += vectorsKey(map, st, o);
  if (drawsLabels(map, o))
    for (const Label& l : map.labels) key += labelKey(l, st);
  if (o.decor) key += decorKey(map, st, o, decorPlaces(map));
  return key;
}

}  // namespace tolva::render
