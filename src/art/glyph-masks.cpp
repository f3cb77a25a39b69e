/*
 * Turns glyph outlines into cached coverage masks and composites a line's masks onto an image.
 * rasterizeGlyph scales an outline, strokes it when a width is given, and shifts it by a sub-pixel
 * step. It then rasterizes it through the caller's reusable CoverageMask and copies the swept
 * spans into a mask that just bounds the shape. blendGlyphs sums the masks of placed glyphs into
 * one saturating coverage buffer over their union, then blends the colour row by row, through the
 * clip when one is given.
 */
#include "art/glyph-masks.h"

#include <QPainterPathStroker>
#include <algorithm>

#include "art/span-fill.h"

namespace tolva::art {

GlyphMask rasterizeGlyph(CoverageMask& scratch, const QPainterPath& outline, double scale, const GlyphStroke& stroke,
                         int subX, int subY) {
  GlyphMask out;
  if (outline.isEmpty()) return out;
  // Scaling comes before stroking, so the stroke width is measured in target pixels.
  QPainterPath shape = QTransform::fromScale(scale, scale).map(outline);
  if (stroke.width > 0) {
    QPainterPathStroker stroker;
    stroker.setWidth(stroke.width);
    stroker.setJoinStyle(stroke.join);
    stroker.setMiterLimit(stroke.miterLimit);
    stroker.setCurveThreshold(STROKE_CURVE_THRESHOLD);
    shape = stroker.createStroke(shape);
  }
  // With GLYPH_SUBPIXELS at 4, subX = 2 shifts the glyph right by 2 / 4 = 0.5 pixel.
  const QTransform place = QTransform::fromTranslate(double(subX) / GLYPH_SUBPIXELS, double(subY) / GLYPH_SUBPIXELS);
  // The control-point rectangle bounds every curve, and toAlignedRect rounds outward, so each
  // partly covered pixel is inside the box.
  const QRect box = place.mapRect(shape.controlPointRect()).toAlignedRect();
  // An empty box leaves width 0, which blendGlyphs skips when it builds its union.
  if (box.isEmpty()) return out;
  out.origin = box.topLeft();
  out.width = box.width();
  out.height = box.height();
  // The mask starts at zero, so pixels the sweep never reports stay uncovered.
  out.coverage.assign(static_cast<size_t>(out.width) * out.height, 0);
  scratch.rasterize(shape, place, box);
  // Maps a target pixel to its byte in the mask, relative to the box's top left.
  const auto at = [&](int y, int x) {
    return out.coverage.data() + static_cast<size_t>(y - box.y()) * out.width + (x - box.x());
  };
  // The first callback takes runs of one coverage value and the second takes runs of varying
  // values. Winding fill counts overlapping contours once.
  scratch.sweep(
      0, box.height(), Qt::WindingFill, [&](int y, int x, int n, uint8_t c) { std::fill_n(at(y, x), n, c); },
      [&](int y, int x, int n, const uint8_t* cover) { std::copy_n(cover, n, at(y, x)); });
  return out;
}

namespace {

// Adds n coverage bytes of s into d, saturating at 255. Glyph rows are short: eight at a time.
void addCoverage(uint8_t* d, const uint8_t* s, int n) {
  int i = 0;
#if defined(__SSE2__)
  // _mm_adds_epu8 is an unsigned saturating add, so eight bytes clamp at 255 exactly as the scalar
  // loop does.
  for (; i + 8 <= n; i += 8) {
    auto* at = reinterpret_cast<__m128i*>(d + i);
    _mm_storel_epi64(at, _mm_adds_epu8(_mm_loadl_epi64(at), _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + i))));
  }
#endif
  // Handles the remaining bytes, or every byte when SSE2 is absent.
  for (; i < n; ++i) d[i] = static_cast<uint8_t>(std::min(255, d[i] + s[i]));
}

}  // namespace

void blendGlyphs(const std::vector<PlacedMask>& glyphs, QRgb color, QImage& target, const ClipMask* clip) {
  QRect box;
  for (const auto& g : glyphs)
    if (g.mask->width > 0) box |= QRect(g.pen + g.mask->origin, QSize(g.mask->width, g.mask->height));
  box &= clip ? clip->box() : target.rect();
  if (box.isEmpty()) return;
  // A label lands on pixels far apart in memory: ask for them while the masks are summed.
  prefetchBox(target, box);
  // The buffer is reused by each thread across calls, and assign zeroes it for this box.
  thread_local std::vector<uint8_t> cover;
  cover.assign(static_cast<size_t>(box.width()) * box.height(), 0);
  for (const auto& g : glyphs) {
    const GlyphMask& m = *g.mask;
    const QRect placed = QRect(g.pen + m.origin, QSize(m.width, m.height)) & box;
    if (placed.isEmpty()) continue;
    // Column in the mask of the first placed pixel: with pen.x 10, origin.x -1 and placed.x 12, mx
    // is 3.
    const int mx = placed.x() - g.pen.x() - m.origin.x();
    for (int y = placed.top(); y <= placed.bottom(); ++y) {
      const uint8_t* s = m.coverage.data() + static_cast<size_t>(y - g.pen.y() - m.origin.y()) * m.width + mx;
      uint8_t* d = cover.data() + static_cast<size_t>(y - box.y()) * box.width() + (placed.x() - box.x());
      addCoverage(d, s, placed.width());
    }
  }
  uchar* bits = target.bits();
  const qsizetype stride = target.bytesPerLine();
  // Scratch space is only allocated when a clip needs it.
  std::vector<uint8_t> scratch(clip ? static_cast<size_t>(box.width()) : 0);
  for (int y = box.top(); y <= box.bottom(); ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(bits + y * stride);
    const uint8_t* values = cover.data() + static_cast<size_t>(y - box.y()) * box.width();
    if (clip)
      clip->clipPixels(y, box.x(), box.width(), values, scratch.data(),
                       [&](int x, int n, const uint8_t* k) { blendCoverage(row + x, k, n, color); });
    else
      blendCoverage(row + box.x(), values, box.width(), color);
  }
}

}  // namespace tolva::art
