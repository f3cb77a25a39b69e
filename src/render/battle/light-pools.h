// The night's darkness with a pool of light round every light source, composed straight into the
// layer's premultiplied pixels: each pool's lit polygon is rasterised once into an antialiased
// coverage tile, then the layer is built in short runs of rows shared out across the cores.
#pragma once

#include <QImage>
#include <functional>
#include <vector>

#include "core/document/geometry.h"

namespace tolva::render {

struct LightPool {
  double x = 0, y = 0;  // where the light stands, map pixels
  double r = 0;         // how far it reaches; a pool of reach 0 or less shows nothing
  QRgb tint = 0;        // the colour of its warm glow; the alpha byte is ignored
};

// The polygon a pool lights around its light, where walls leave it; asked from several threads
// at once.
using PoolSight = std::function<std::vector<Point>(const LightPool&)>;

// Fills `layer` (premultiplied ARGB32) with `darkness` (premultiplied), then takes the darkness
// away within every pool's polygon (from `sight`) by a radial falloff from the light: fully at its
// centre, to 0.78 at 0.55 of its reach, to nothing at its reach (overlapping pools take away in
// turn); then glazes every pool's polygon, in order, with its tint, 0.3 opaque at the centre
// fading to nothing at the reach. The pixels match those of the same gradients filled through the
// drawing context to within a step or two of rounding.
void paintLightPools(QImage& layer, QRgb darkness, const std::vector<LightPool>& pools, const PoolSight& sight);

}  // namespace tolva::render
