/*
 * Checks LineShaper against Qt's own text layout. For four families, two styles, two weights and
 * several lines, the shaped width, glyph indexes and glyph positions must match what QTextLayout
 * produces with design metrics, within 1/32 px. Kerning and ligatures therefore have to agree. A
 * second test checks that lines the shaper cannot handle with the face alone are declined.
 */
#include "art/line-shaper.h"

#include <QFont>
#include <QGlyphRun>
#include <QTextLayout>

#include "canvas-testing.h"

namespace tolva::art {
namespace {

// A face at 128 px, unhinted, as canvas text shapes with.
QFont referenceFont(const QString& family, bool italic, int weight) {
  // A QFont needs a GUI application to exist first.
  testing::ensureGuiApp();
  QFont f(family);
  f.setPixelSize(128);
  f.setItalic(italic);
  f.setWeight(static_cast<QFont::Weight>(weight));
  // With hinting off, and design metrics in the layout, advances are not rounded, so the two sides
  // can agree within 1/32 px.
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setKerning(true);
  return f;
}

TEST(LineShaper, ShapesPlainLinesAsQtDoes) {
  const char* lines[] = {"Harrow 17", "AVATAR Wave To", "office fluffy", "Tolva Vale, Ye Olde Keep!", "Ærø Ça Łódź", "  "};
  for (const char* family : {"DejaVu Serif", "DejaVu Sans", "Liberation Serif", "Liberation Sans"})
    for (const bool italic : {false, true})
      for (const int weight : {400, 700}) {
        const QFont font = referenceFont(family, italic, weight);
        LineShaper shaper(QRawFont::fromFont(font));
        for (const char* text : lines) {
          const QString line = QString::fromUtf8(text);
          const auto shaped = shaper.shape(line);
          ASSERT_TRUE(shaped) << family << ": " << text;
          QTextLayout layout(line, font);
          QTextOption option = layout.textOption();
          option.setUseDesignMetrics(true);
          layout.setTextOption(option);
          layout.beginLayout();
          const QTextLine textLine = layout.createLine();
          layout.endLayout();
          const QList<QGlyphRun> runs = layout.glyphRuns();
          // A line of spaces may produce any number of runs, but any other line must lay out as
          // exactly one.
          ASSERT_EQ(runs.size(), line.trimmed().isEmpty() ? runs.size() : 1);
          // The width is compared even for the blank line, before any glyphs are looked at.
          EXPECT_NEAR(shaped->width, textLine.horizontalAdvance(), 1.0 / 32) << family << ": " << text;
          if (runs.isEmpty()) continue;
          // Qt orders its glyphs by position; kerning and ligatures must come out the same.
          const QList<quint32> indexes = runs[0].glyphIndexes();
          const QList<QPointF> positions = runs[0].positions();
          ASSERT_EQ(static_cast<size_t>(indexes.size()), shaped->glyphs.size()) << family << ": " << text;
          for (qsizetype i = 0; i < indexes.size(); ++i) {
            EXPECT_EQ(indexes[i], shaped->glyphs[static_cast<size_t>(i)]) << family << ": " << text << " #" << i;
            EXPECT_NEAR(positions[i].x(), shaped->positions[static_cast<size_t>(i)].x(), 1.0 / 32);
            // The shaper's y equals Qt's y less the line's ascent, so it is measured from the
            // baseline rather than from the top of the line.
            EXPECT_NEAR(positions[i].y() - textLine.ascent(), shaped->positions[static_cast<size_t>(i)].y(), 1.0 / 32);
          }
        }
      }
}

TEST(LineShaper, DeclinesWhatNeedsMoreThanTheFace) {
  LineShaper shaper(QRawFont::fromFont(referenceFont("DejaVu Serif", false, 400)));
  // A plain Latin word is shaped, so each decline below comes from the text and not from the face.
  EXPECT_TRUE(shaper.shape(QStringLiteral("Keep")));
  // Another script, a combining mark, a soft hyphen, a character no Latin face has.
  for (const char* text : {"Ἀθῆναι", "Cafe\u0301", "Harrow\u00adgate", "Keep \u2603", "tab\there"})
    EXPECT_FALSE(shaper.shape(QString::fromUtf8(text))) << text;
}

}  // namespace
}  // namespace tolva::art
