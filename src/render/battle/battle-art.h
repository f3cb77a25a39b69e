// The renderer of battle maps: the floor-material and wall rasters (rooms composited on top) shaded
// in the map's battle style, and over them the stamps, smoke, the night's darkness with its light
// pools, tokens, labels and the vignette; also the outline of what a virtual tabletop receives.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/battle/lights.h"
#include "core/battle/wall-trace.h"
#include "core/document/doc.h"
#include "core/procgen/noise.h"
#include "render/overlay-pictures.h"
#include "render/raster-art.h"

namespace tolva::render {

// The battle style a map is drawn in: painted, ink, night or scifi; the aerial style, not drawn
// yet, and unknown ones look painted.
std::string_view shownBattleStyle(std::string_view style);

// Pixels per grid square: the map's, or 70 when it has none.
double battleGrid(const Map& map);

// The catalog size of a stamp kind in grid squares, 1 for a kind the catalog lacks.
double stampSize(std::string_view kind);

class BattleArt : public RasterArt {
 public:
  BattleArt(Map& map, Clock clock);

  // Shades as the base does; a new seed or grid size renews the noise and repaints everything.
  bool update() override;
  void drawOverlay(art::Canvas2D& ctx, const OverlayOptions& o) const override;

  // What blocks light and sight, cached until the picture or any door changes.
  struct Geometry {
    std::string key;
    Raster mask;     // walls with doors cut out and closed doors sealed again
    OpenSpace open;  // the mask's open space, for marching rays
    // The traced wall outlines (doors open), traced on first use.
    const std::vector<Outline>& walls(const Map& map) const;

   private:
    mutable std::optional<std::vector<Outline>> loops_;
  };
  const Geometry& geometry() const;

  // The darkness with a pool of light around every light source, as wide as the map
  // (premultiplied ARGB32).
  const QImage& lightLayer() const;

  // Traced walls, doors and light reach over a context carrying the view transform; z is the view
  // zoom, so lines keep their width on screen.
  void drawVttOverlay(art::Canvas2D& ctx, double z) const override;

  std::vector<uint8_t> group;  // 1 on wall pixels: the two sides the distance is measured between
  NoiseField low, fine;

 protected:
  int reach() const override;
  void computeDistance(std::optional<PixelBox> window) override;
  void shade(const PixelBox& box) override;

 private:
  std::string geometryKey() const;
  void drawStamps(art::Canvas2D& ctx, std::string_view style) const;
  void drawTop(art::Canvas2D& ctx, const OverlayOptions& o, std::string_view style) const;
  // Draws through the picture kept for `slot` (one of kStamps, kDark, kTop) under `key`, dropping
  // the one it kept before when the key changed.
  void drawKept(art::Canvas2D& ctx, int slot, std::string key, const std::function<void(art::Canvas2D&)>& draw) const;

  mutable OverlayPictures pictures_;  // the overlay's layers at the zoom last drawn
  mutable std::string keptKeys_[3];

  mutable Geometry geo_;
  mutable QImage light_;
  mutable std::string lightKey_;
  int64_t noiseSeed_;
  double noiseGrid_;
};

}  // namespace tolva::render
