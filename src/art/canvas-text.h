// Canvas text: fonts resolved from CSS font strings, glyph outlines and metrics.
#pragma once

#include <QFont>
#include <QPainterPath>
#include <QString>
#include <memory>

#include "art/css/css-font.h"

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

// One line of text laid out at the origin: x from 0 along the advance, y = 0 on the alphabetic
// baseline. Canvas text turns tabs and line breaks into spaces.
struct TextRun {
  QPainterPath outline;
  double width = 0;
};
TextRun layoutText(const ResolvedFont& font, const QString& text);

}  // namespace tolva::art
