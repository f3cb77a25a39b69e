#include "render/overland/overland-art.h"

#include "core/game/palette.h"
#include "render/overland/chamfer.h"
#include "render/overland/overland-shade.h"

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

int OverlandArt::reach() const { return 48; }

void OverlandArt::computeDistance(std::optional<PixelBox> window) {
  const PixelBox b = window ? *window : PixelBox{0, 0, map.W, map.H};
  for (int y = b.y0; y < b.y1; ++y) {
    const size_t row = static_cast<size_t>(y) * map.W;
    for (int x = b.x0; x < b.x1; ++x) {
      const uint8_t c = map.terrain[row + x];
      group[row + x] = c == T::OCEAN || c == T::WATER;
    }
  }
  chamferDistance(group.data(), dist.data(), map.W, map.H, window);
}

void OverlandArt::shade(const PixelBox& box) {
  shadeOverland(shadingStyle(style), {map, dist.data(), low, fine}, img.data.data(), box);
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

void OverlandArt::drawOverlay(art::Canvas2D&, const OverlayOptions&) const {
  // Footprints, paths, stamps, markers, labels and the frame decorations are drawn here, in that
  // order, once the vector drawing exists.
}

}  // namespace tolva::render
