#include "render/raster-art.h"

#include <algorithm>

#include "core/raster/raster.h"
#include "render/overland/chamfer.h"

namespace tolva::render {

const QImage* RasterArt::stampImage(const Stamp& s) const {
  const std::string* src = s.asset && assets ? assets(*s.asset) : nullptr;
  return src ? image(*src) : nullptr;
}

RasterArt::RasterArt(Map& m, Clock clock)
    : map(m), canvas(makeCanvas(m.W, m.H)), dist(static_cast<size_t>(m.W) * m.H, FAR_DISTANCE), clock_(std::move(clock)) {
  img.width = m.W;
  img.height = m.H;
  img.data.assign(static_cast<size_t>(m.W) * m.H * 4, 0);
  lastEdit = now();
}

namespace {

// Later drawing is cut at the map's edges.
void clipToMap(art::Canvas2D& ctx, const Map& map) {
  ctx.beginPath();
  ctx.rect(0, 0, map.W, map.H);
  ctx.clip();
}

// Marks `key` as the latest picture of `pictures` in use, forgetting those beyond the `n` latest.
void keepLatest(OverlayPictures& pictures, std::vector<std::string>& kept, const std::string& key, size_t n) {
  const auto it = std::find(kept.begin(), kept.end(), key);
  if (it != kept.end()) kept.erase(it);
  kept.push_back(key);
  if (kept.size() <= n) return;
  pictures.forget(kept.front());
  kept.erase(kept.begin());
}

}  // namespace

std::string RasterArt::zoomedKey(const art::Canvas2D& ctx, bool icons) const {
  return std::to_string(version) + (icons && iconLayer() ? " icons " : " ") + std::string(ctx.imageSmoothingQuality()) +
         (ctx.imageSmoothingEnabled() ? " smooth" : "");
}

void RasterArt::drawZoomed(art::Canvas2D& ctx, bool icons) const {
  const art::Canvas2D* layer = icons ? iconLayer() : nullptr;
  const std::string key = zoomedKey(ctx, icons);
  keepLatest(zoomed_, zoomedKeys_, key, 1);
  zoomed_.draw(ctx, key, QRectF(0, 0, map.W, map.H), [&](art::Canvas2D& c) {
    c.setImageSmoothingEnabled(ctx.imageSmoothingEnabled());
    c.setImageSmoothingQuality(ctx.imageSmoothingQuality());
    c.drawImage(canvas, 0, 0);
    if (layer) c.drawImage(*layer, 0, 0);
  });
}

void RasterArt::drawLive(art::Canvas2D& ctx, bool icons, const OverlayOptions& o) const {
  const std::optional<std::string> overlay = overlayKey(o);
  const auto drawAll = [&](art::Canvas2D& c) {
    c.save();
    clipToMap(c, map);
    drawZoomed(c, icons);
    drawOverlay(c, o);
    c.restore();
  };
  if (!overlay) return drawAll(ctx);
  const std::string key = zoomedKey(ctx, icons) + '\x1e' + *overlay;
  // The view's map and, on a planet, the copies beside it without the frame decorations.
  keepLatest(live_, liveKeys_, key, 2);
  live_.draw(ctx, key, QRectF(0, 0, map.W, map.H), [&](art::Canvas2D& c) {
    c.setImageSmoothingEnabled(ctx.imageSmoothingEnabled());
    c.setImageSmoothingQuality(ctx.imageSmoothingQuality());
    drawAll(c);
  });
}

void RasterArt::bumpRevision() { map.rev = map.rev.value_or(0) + 1; }

void RasterArt::invalidate(const MaybeRect& rect) {
  bumpRevision();
  const MaybeRect clipped = clipRect(rect, map.W, map.H);
  if (!clipped) return;
  const PixelBox b = boxOf(*clipped);
  dirty = dirty ? joined(*dirty, b) : b;
  lastEdit = now();
}

void RasterArt::invalidateAll() {
  bumpRevision();
  live_.clear();  // its overlay may have changed in ways its key does not name (pictures, fonts)
  full = true;
  lastEdit = now();
}

PixelBox RasterArt::repaint(const PixelBox& r) {
  const int D = reach();
  computeDistance(grown(r, D + 2, map.W, map.H));
  const PixelBox s = grown(r, D, map.W, map.H);
  shade(s);
  return s;
}

bool RasterArt::update() {
  if (map.style != style) {
    style = map.style;
    full = true;
  }
  if (full) {
    full = false;
    dirty.reset();
    computeDistance(std::nullopt);
    shade({0, 0, map.W, map.H});
    canvas.putImageData(img, 0, 0);
  } else if (dirty) {
    const PixelBox r = *dirty;
    dirty.reset();
    const PixelBox s = repaint(r);
    canvas.putImageData(img, 0, 0, s.x0, s.y0, s.width(), s.height());
  } else {
    return false;
  }
  ++version;
  return true;
}

}  // namespace tolva::render
