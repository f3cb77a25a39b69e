// The base of every map renderer: a shaded picture of the map's rasters kept in step with edits by
// re-shading only the dirty rectangle, grown by how far a change can reach.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "art/canvas.h"
#include "core/document/doc.h"
#include "core/raster/change-log.h"
#include "render/custom-stamps.h"
#include "render/overlay-pictures.h"
#include "render/pixel-box.h"

namespace tolva::render {

// A monotonic clock in milliseconds.
using Clock = std::function<double()>;

// Which vector layers an overlay draws.
struct LayerSwitches {
  bool paths = true, stamps = true, markers = true, labels = true;
  bool tokens = false;  // battle maps
};

struct OverlayOptions {
  LayerSwitches show{};
  bool decor = false;     // frame decorations
  // The window scrolling a planet endlessly: no vignette or frame line, which would bar its seam.
  bool endless = false;
  bool noTokens = false;  // battle maps
  bool noRoofs = false;   // battle maps
};

// A new transparent raster surface.
inline art::Canvas2D makeCanvas(int w, int h) { return art::Canvas2D(w, h); }

class RasterArt {
 public:
  // The renderer reads the map and never changes it, except for the revision counter every
  // invalidation bumps. Starts with a full repaint pending.
  RasterArt(Map& map, Clock clock);
  virtual ~RasterArt() = default;
  RasterArt(const RasterArt&) = delete;
  RasterArt& operator=(const RasterArt&) = delete;

  // The terrain under `rect` (map pixels) changed; a rectangle crossing the left or right edge
  // repaints full rows, one outside the map nothing.
  virtual void invalidate(const MaybeRect& rect);
  // Everything may have changed (vectors, decor, style).
  virtual void invalidateAll();
  // Does the pending work; true when anything visible changed.
  virtual bool update();
  // The vector content in map pixels, onto a context whose transform maps map pixels.
  virtual void drawOverlay(art::Canvas2D& ctx, const OverlayOptions& o) const = 0;
  // What a virtual tabletop will read (walls, doors, light reach) in map pixels at view zoom z;
  // only battle maps have it.
  virtual void drawVttOverlay(art::Canvas2D&, double /*z*/) const {}
  // The symbol layer drawn over `canvas`, or nothing when the renderer has none or it is empty.
  virtual const art::Canvas2D* iconLayer() const { return nullptr; }
  // `canvas`, and the symbol layer over it when `icons`, as a picture kept at the zoom last drawn:
  // scaling the two whole images anew costs more than a frame may take, while they change only
  // with edits. ctx's transform maps map pixels; its smoothing settings apply.
  void drawZoomed(art::Canvas2D& ctx, bool icons) const;
  // What the overlay drawn with `o` looks like, as a key naming all it is drawn from, when a
  // picture of it may be kept until that key changes; nothing when it must be drawn every frame.
  virtual std::optional<std::string> overlayKey(const OverlayOptions& /*o*/) const { return std::nullopt; }
  // The map as the art view shows it, clipped to the map: drawZoomed, then the overlay. With an
  // overlay key the whole is one picture kept per zoom, so that a frame copies one picture
  // instead of blending one per layer over the whole view.
  void drawLive(art::Canvas2D& ctx, bool icons, const OverlayOptions& o) const;
  // A picture from a data URL (a reference picture), or nullptr when it cannot be decoded.
  const QImage* image(const std::string& src) const { return images_.image(src); }
  // The picture of a custom stamp: its project asset, decoded.
  const QImage* stampImage(const Stamp& s) const;

  Map& map;
  art::Canvas2D canvas;               // the shaded terrain, what the viewport draws first
  art::ImageData img;                 // where shading writes; copied to canvas afterwards
  std::vector<uint16_t> dist;         // distance to the nearest group boundary, thirds of a pixel
  std::optional<PixelBox> dirty;      // the pending repaint area
  bool full = true;                   // a full repaint is pending
  double lastEdit = 0;                // clock time of the last invalidation
  uint64_t version = 0;               // bumped whenever anything visible changed
  std::string style;                  // the style last shaded
  AssetLookup assets{};               // the project's pictures; without it no custom stamp shows

 protected:
  // How far, in pixels, a terrain change can alter the shading of other pixels.
  virtual int reach() const = 0;
  // Refreshes `dist` and the derived rasters over the window, or the whole map without one.
  virtual void computeDistance(std::optional<PixelBox> window) = 0;
  virtual void shade(const PixelBox& box) = 0;
  // After the terrain under r changed: the distance window and the shading. Returns the box whose
  // pixels may have changed; by default everything within reach of r is shaded again.
  virtual PixelBox repaint(const PixelBox& r);
  double now() const { return clock_(); }

 private:
  // A kept picture: what it shows apart from the version (the symbols, ctx's smoothing, the
  // overlay), and the version it shows.
  struct Kept {
    std::string what;
    uint64_t version;
  };
  void bumpRevision();
  // The part of a kept picture's key that names the symbols and ctx's smoothing.
  std::string zoomedWhat(const art::Canvas2D& ctx, bool icons) const;
  // Draws through `pictures` the picture of `what` at the current version, made with `draw`. A
  // picture of it kept at an earlier version is brought up to date by drawing again only what
  // the repaints since then changed. `kept` lists the pictures kept, the latest last, at most n.
  void drawKept(OverlayPictures& pictures, std::vector<Kept>& kept, size_t n, const std::string& what,
                art::Canvas2D& ctx, const std::function<void(art::Canvas2D&)>& draw) const;
  Clock clock_;
  mutable ImageCache images_;
  ChangeLog<uint64_t, PixelBox> repaints_{32};  // each repaint's box, by the versions it took
  mutable OverlayPictures zoomed_;
  mutable std::vector<Kept> zoomedKept_;
  mutable OverlayPictures live_;
  mutable std::vector<Kept> liveKept_;
};

}  // namespace tolva::render
