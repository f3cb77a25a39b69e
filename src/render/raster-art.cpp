/*
 * Keeps a shaded picture of the map in step with edits, and draws it zoomed through kept pictures.
 * An invalidation bumps the map's revision and either grows the pending dirty box or sets a full
 * repaint. update() then shades the whole map, or only the dirty box grown by reach(), copies the
 * result into canvas, logs the repainted box and bumps version. drawZoomed and drawLive pass their
 * drawing to drawKept, which names each picture by what it shows plus the version. It uses the
 * logged boxes to patch an older picture in place instead of drawing it anew.
 */
#include "render/raster-art.h"

#include <algorithm>
#include <cmath>

#include "core/raster/raster.h"
#include "render/overland/chamfer.h"

namespace tolva::render {

const QImage* RasterArt::stampImage(const Stamp& s) const {
  // Null when the stamp names no asset, no lookup is set, or the lookup does not know the asset.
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

// The version leads, so every kept picture of one `what` gets a new key at each version: "high
// smooth" at version 5 becomes "5 high smooth".
std::string keyOf(const std::string& what, uint64_t version) { return std::to_string(version) + ' ' + what; }

// The map pixels whose look on ctx a change of the pixels in `box` can reach: reduced copies
// average up to 1 / scale pixels and smoothing reads one more on each side.
QRectF reachOnScreen(const PixelBox& box, const art::Canvas2D& ctx) {
  const QTransform t = ctx.getTransform();
  // The smaller of the two axis lengths of the transform, so a squeezed axis decides the reach.
  const double scale = std::min(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()));
  // At scale 0.25 a screen pixel averages 4 map pixels: g = 2 / 0.25 + 2 = 10. Zoomed in at scale
  // 2, g = 2 / 1 + 2 = 4; a degenerate scale of 0 gives 2.
  const double g = scale > 0 ? 2 / std::min(scale, 1.0) + 2 : 2;
  return QRectF(box.x0 - g, box.y0 - g, box.width() + 2 * g, box.height() + 2 * g);
}

}  // namespace

std::string RasterArt::zoomedWhat(const art::Canvas2D& ctx, bool icons) const {
  return std::string(icons && iconLayer() ? "icons " : "") + std::string(ctx.imageSmoothingQuality()) +
         (ctx.imageSmoothingEnabled() ? " smooth" : "");
}

void RasterArt::drawKept(OverlayPictures& pictures, std::vector<Kept>& kept, size_t n, const std::string& what,
                         art::Canvas2D& ctx, const std::function<void(art::Canvas2D&)>& draw) const {
  auto it = std::find_if(kept.begin(), kept.end(), [&](const Kept& k) { return k.what == what; });
  if (it == kept.end()) {
    kept.push_back({what, version});
  } else {
    if (it->version != version) {
      std::optional<PixelBox> changed;
      // Joins every repaint box logged between the picture's version and now into one box.
      const bool known = repaints_.follow(it->version, version, [&](const PixelBox& b) {
        changed = changed ? joined(*changed, b) : b;
      });
      const std::string before = keyOf(what, it->version), now = keyOf(what, version);
      // If the log cannot span the versions, no box was logged, or there is no picture at this
      // zoom, the stale picture is dropped and the draw below makes it whole.
      if (!known || !changed || !pictures.redraw(ctx, before, now, reachOnScreen(*changed, ctx), draw))
        pictures.forget(before);
    }
    // Moves the entry to the back, so the front is always the least recently drawn and is the one
    // evicted.
    std::rotate(it, it + 1, kept.end());
    kept.back().version = version;
  }
  // At most n pictures are kept; the oldest loses both its entry and its picture.
  if (kept.size() > n) {
    pictures.forget(keyOf(kept.front().what, kept.front().version));
    kept.erase(kept.begin());
  }
  pictures.draw(ctx, keyOf(what, version), QRectF(0, 0, map.W, map.H), draw);
}

void RasterArt::drawZoomed(art::Canvas2D& ctx, bool icons) const {
  const art::Canvas2D* layer = icons ? iconLayer() : nullptr;
  drawKept(zoomed_, zoomedKept_, 1, zoomedWhat(ctx, icons), ctx, [&](art::Canvas2D& c) {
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
  // Without an overlay key the overlay cannot be kept, so the whole is drawn straight onto ctx
  // each frame.
  if (!overlay) return drawAll(ctx);
  // The view's map and, on a planet, the copies beside it without the frame decorations.
  drawKept(live_, liveKept_, 2, zoomedWhat(ctx, icons) + '\x1e' + *overlay, ctx, [&](art::Canvas2D& c) {
    c.setImageSmoothingEnabled(ctx.imageSmoothingEnabled());
    c.setImageSmoothingQuality(ctx.imageSmoothingQuality());
    drawAll(c);
  });
}

// A map without a revision starts counting at 1.
void RasterArt::bumpRevision() { map.rev = map.rev.value_or(0) + 1; }

void RasterArt::invalidate(const MaybeRect& rect) {
  // The revision is bumped even when the rectangle lies wholly outside the map and nothing is
  // marked dirty.
  bumpRevision();
  const MaybeRect clipped = clipRect(rect, map.W, map.H);
  if (!clipped) return;
  const PixelBox b = boxOf(*clipped);
  // Successive edits before an update merge into one bounding box.
  dirty = dirty ? joined(*dirty, b) : b;
  lastEdit = now();
}

void RasterArt::invalidateAll() {
  bumpRevision();
  live_.clear();  // its overlay may have changed in ways its key does not name (pictures, fonts)
  liveKept_.clear();
  // The next update() shades everything and clears any pending dirty box.
  full = true;
  lastEdit = now();
}

PixelBox RasterArt::repaint(const PixelBox& r) {
  const int D = reach();
  // Distances are refreshed two pixels beyond the shaded box, which itself lies D pixels around r,
  // all clamped to the map.
  computeDistance(grown(r, D + 2, map.W, map.H));
  const PixelBox s = grown(r, D, map.W, map.H);
  shade(s);
  return s;
}

bool RasterArt::update() {
  // A style change made on the map makes every pixel stale.
  if (map.style != style) {
    style = map.style;
    full = true;
  }
  if (full) {
    full = false;
    dirty.reset();
    computeDistance(std::nullopt);
    shade({0, 0, map.W, map.H});
    // The full path records nothing in repaints_, so kept pictures older than this version cannot
    // be patched and are drawn anew.
    canvas.putImageData(img, 0, 0);
  } else if (dirty) {
    const PixelBox r = *dirty;
    dirty.reset();
    const PixelBox s = repaint(r);
    // Only the repainted box is copied from img to canvas, and its box is logged as the change
    // from version to version + 1.
    canvas.putImageData(img, 0, 0, s.x0, s.y0, s.width(), s.height());
    repaints_.record(version, version + 1, s);
  } else {
    return false;
  }
  // version moves only when pixels were shaded, which is what changes the keys of kept pictures.
  ++version;
  return true;
}

}  // namespace tolva::render
