// Glyph coverage rasterized once per font, size and sub-pixel position, as browsers cache glyphs:
// a label is then blended from its glyphs' masks instead of rasterizing its outline again.
#pragma once

#include <QImage>
#include <QPainterPath>
#include <QPoint>
#include <cstdint>
#include <vector>

#include "art/clip-mask.h"
#include "art/coverage-mask.h"

namespace tolva::art {

// Sub-pixel positions per pixel along each axis at which a glyph is rasterized.
inline constexpr int GLYPH_SUBPIXELS = 4;

// A glyph's coverage; its pixel (0, 0) lies at `origin` from the whole-pixel pen position.
struct GlyphMask {
  QPoint origin;
  int width = 0, height = 0;
  std::vector<uint8_t> coverage;  // width * height
};

// Strokes flatten their curves to within a quarter of a target pixel.
inline constexpr double STROKE_CURVE_THRESHOLD = 0.25;

// How a glyph is outlined for strokeText, in target pixels; a width of 0 fills the glyph.
struct GlyphStroke {
  double width = 0;
  Qt::PenJoinStyle join = Qt::SvgMiterJoin;
  double miterLimit = 10;
  bool operator==(const GlyphStroke&) const = default;
};

// The coverage of `outline` scaled by `scale`, stroked as `stroke` says, and moved by
// (subX, subY) / GLYPH_SUBPIXELS pixels.
GlyphMask rasterizeGlyph(CoverageMask& scratch, const QPainterPath& outline, double scale, const GlyphStroke& stroke,
                         int subX, int subY);

// A glyph of a line, its mask's origin at `pen` on the target.
struct PlacedMask {
  const GlyphMask* mask;
  QPoint pen;
};

// Sums the glyphs' coverage (overlaps saturate, as a nonzero fill of their outlines does) and
// blends `color` (premultiplied) source-over onto `target` through it, and through `clip` when
// there is one.
void blendGlyphs(const std::vector<PlacedMask>& glyphs, QRgb color, QImage& target, const ClipMask* clip = nullptr);

}  // namespace tolva::art
