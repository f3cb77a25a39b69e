// The renderer of world, region and local maps: the coast-distance field, the shaded terrain in
// the map's style, the scattered terrain symbols and the vector overlay.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/procgen/noise.h"
#include "render/overland/terrain-symbols.h"
#include "render/overlay-pictures.h"
#include "render/raster-art.h"

namespace tolva::render {

// Symbols wait for this much editing quiet, since their redraw covers the whole map.
inline constexpr double SYMBOLS_QUIET_MS = 220;

// A stable drawing seed for a stamp, from its id: a 32-bit FNV-style fold of its character codes.
uint32_t hashId(std::string_view text);

class OverlandArt : public RasterArt {
 public:
  OverlandArt(Map& map, Clock clock);

  void invalidate(const MaybeRect& rect) override;
  void invalidateAll() override;
  // Shades as the base does (a new map seed renews the noise and repaints everything); the symbols follow once no repaint is pending and editing has been
  // quiet for SYMBOLS_QUIET_MS, or at once when the style or the icons switch changed.
  bool update() override;
  void drawOverlay(art::Canvas2D& ctx, const OverlayOptions& o) const override;
  std::optional<std::string> overlayKey(const OverlayOptions& o) const override;
  const art::Canvas2D* iconLayer() const override;

  // Places and draws the terrain symbols anew.
  void rebuildIcons();

  std::vector<uint8_t> group;  // 1 for ocean and inland water, 0 elsewhere: the two sides of the coast
  NoiseField low, fine;
  art::Canvas2D icons;         // terrain symbols over `canvas`; sized when something is drawn on it
  bool iconsDirty = true;
  std::optional<std::string> iconStyle;  // style and icons switch at the last symbol redraw
  std::vector<Symbol> symbols;           // as placed at the last symbol redraw

 protected:
  int reach() const override;
  void computeDistance(std::optional<PixelBox> window) override;
  void shade(const PixelBox& box) override;
  PixelBox repaint(const PixelBox& r) override;

 private:
  std::string symbolKey() const;
  void shadeBoxes(const std::vector<PixelBox>& boxes);
  mutable OverlayPictures pictures_;  // the overlay's lettering, vectors and decor at the zoom last drawn
  mutable std::string vectorsKey_;    // the vectors' picture last drawn, dropped once they change
  std::vector<uint16_t> distBefore_;  // the distances a repaint started from, over its reach
  int64_t noiseSeed_;  // the map seed the noise fields were made from
};

}  // namespace tolva::render
