// Canvas text: fonts resolved from CSS font strings, glyph outlines and metrics.
#pragma once

#include <QFont>
#include <QPainterPath>
#include <QString>
#include <QPointF>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "art/css/css-font.h"
#include "art/glyph-masks.h"

namespace tolva::art {

struct TextCache;

// A font ready for drawing: the first family of the list that exists on this machine, with the
// rest of the list (and the generic families, mapped to installed faces) as glyph fallbacks.
struct ResolvedFont {
  QFont font;        // at the reference size below, unhinted, so outlines scale linearly
  double scale = 1;  // CSS size / reference size
  double ascent = 0, descent = 0;  // the font's ascent and descent at the CSS size
  // Glyph outlines and laid-out lines already made with this font: labels are drawn again and
  // again, and a glyph's outline is read from its face once.
  std::shared_ptr<TextCache> cache;
};

std::shared_ptr<const ResolvedFont> resolveFont(const FontRequest& request);

// Forget resolved fonts, so faces registered since (the embedded fonts) are found.
void resetFontCache();
// The font cache this thread resolves from now: a font resolved under another token (before a
// reset, or on another thread, whose glyph caches are that thread's) must be resolved again.
uint64_t fontCacheGeneration();

// One line of text laid out at the origin: x from 0 along the advance, y = 0 on the alphabetic
// baseline. Canvas text turns tabs and line breaks into spaces.
// Its glyphs are kept as well: the face they come from (one of the font and its fallbacks), their
// index in it, and their origin at the reference size.
struct LineGlyph {
  uint32_t face = 0, index = 0;
  QPointF at;
};
struct TextRun {
  double width = 0;
  std::vector<LineGlyph> glyphs;
  // Made on first use by textOutline: most labels are blended from glyph masks and never need it.
  mutable std::optional<QPainterPath> outline;
};
// The line as cached by the font, valid until the next line is laid out with it.
const TextRun& layoutText(const ResolvedFont& font, const QString& text);
// The line's glyph outlines, at the CSS size.
const QPainterPath& textOutline(const ResolvedFont& font, const TextRun& run);

// The masks of a line's glyphs, filled or stroked, cached by the font, for the line's origin at
// `origin` (target pixels) and its size times `scale`; each glyph is placed at the nearest
// sub-pixel step. The masks stay valid until the next call for this font.
std::vector<PlacedMask> lineMasks(const ResolvedFont& font, const TextRun& run, QPointF origin, double scale,
                                  const GlyphStroke& stroke);

}  // namespace tolva::art
