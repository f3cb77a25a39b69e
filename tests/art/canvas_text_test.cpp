#include <QFontInfo>

#include "art/canvas-text.h"
#include "canvas-testing.h"

namespace tolva::art {
namespace {

using testing::CanvasTest;
using testing::pixel;

// The ink's bounding box on the canvas: {left, top, right, bottom} (exclusive), or all -1.
std::array<int, 4> inkBox(const Canvas2D& c) {
  const ImageData d = c.getImageData(0, 0, c.width(), c.height());
  std::array<int, 4> box{-1, -1, -1, -1};
  for (int y = 0; y < d.height; ++y)
    for (int x = 0; x < d.width; ++x)
      if (d.data[(static_cast<size_t>(y) * d.width + x) * 4 + 3] > 20) {
        if (box[0] < 0 || x < box[0]) box[0] = x;
        if (box[1] < 0) box[1] = y;
        box[2] = std::max(box[2], x + 1);
        box[3] = y + 1;
      }
  return box;
}

TEST_F(CanvasTest, TextMetricsArePositiveAndGrowWithSize) {
  Canvas2D c(10, 10);
  c.setFont("10px serif");
  const TextMetrics small = c.measureText("Hamlet gate");
  c.setFont("20px serif");
  const TextMetrics big = c.measureText("Hamlet gate");
  EXPECT_GT(small.width, 0);
  EXPECT_NEAR(big.width / small.width, 2, 0.02);
  EXPECT_GT(small.actualBoundingBoxAscent, 0);
  EXPECT_GT(small.actualBoundingBoxDescent, 0);  // the descender of "g"
  EXPECT_GT(small.fontBoundingBoxAscent, small.actualBoundingBoxAscent * 0.8);
  EXPECT_GT(small.fontBoundingBoxDescent, 0);
  EXPECT_NEAR(small.emHeightAscent + small.emHeightDescent, 10, 1e-9);
  EXPECT_GT(big.actualBoundingBoxAscent, small.actualBoundingBoxAscent * 1.8);
  EXPECT_EQ(c.measureText("").width, 0);
}

TEST_F(CanvasTest, TextIsPlacedByAlignAndBaseline) {
  struct Case {
    std::string_view align, baseline;
    double x, y;
  };
  const Case cases[] = {{"left", "alphabetic", 20, 60}, {"right", "top", 180, 20},
                        {"center", "middle", 100, 50},  {"end", "bottom", 180, 90},
                        {"start", "hanging", 20, 20},   {"left", "ideographic", 20, 80}};
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.align) + " " + std::string(k.baseline));
    Canvas2D c(200, 100);
    c.setFont("30px sans-serif");
    c.setTextAlign(k.align);
    c.setTextBaseline(k.baseline);
    const TextMetrics m = c.measureText("Hxg");
    c.fillText("Hxg", k.x, k.y);
    const auto box = inkBox(c);
    // The ink lies where measureText says, around the anchor.
    EXPECT_NEAR(box[0], k.x - m.actualBoundingBoxLeft, 1.5);
    EXPECT_NEAR(box[2], k.x + m.actualBoundingBoxRight, 1.5);
    EXPECT_NEAR(box[1], k.y - m.actualBoundingBoxAscent, 1.5);
    EXPECT_NEAR(box[3], k.y + m.actualBoundingBoxDescent, 1.5);
  }
  // "top" puts the top of the em box at y: capitals start a little below it.
  Canvas2D c(200, 100);
  c.setFont("30px sans-serif");
  c.setTextBaseline("top");
  c.fillText("H", 10, 10);
  EXPECT_GE(inkBox(c)[1], 10);
  EXPECT_LE(inkBox(c)[1], 18);
}

TEST_F(CanvasTest, MaxWidthCondensesText) {
  Canvas2D c(300, 50);
  c.setFont("30px serif");
  const double full = c.measureText("Wide words").width;
  ASSERT_GT(full, 100);
  c.fillText("Wide words", 10, 40, 100);
  const auto box = inkBox(c);
  EXPECT_LE(box[2], 111);
  EXPECT_GT(box[2], 90);
  c.fillText("nothing", 10, 40, 0);  // a width of zero draws nothing
}

TEST_F(CanvasTest, StrokeTextOutlinesTheGlyphs) {
  Canvas2D c(200, 60);
  c.setFont("bold 40px sans-serif");
  c.setLineWidth(1);
  c.strokeText("O", 20, 45);
  const auto box = inkBox(c);
  ASSERT_GE(box[0], 0);
  // The counter of the O stays empty.
  EXPECT_EQ(pixel(c, (box[0] + box[2]) / 2, (box[1] + box[3]) / 2)[3], 0);
}

TEST_F(CanvasTest, FontFamiliesFallBackInOrder) {
  const auto family = [](std::string_view css) { return QFontInfo(resolveFont(*parseCssFont(css))->font).family(); };
  EXPECT_EQ(family("12px 'No Such Face', 'DejaVu Serif', sans-serif"), "DejaVu Serif");
  EXPECT_EQ(family("12px 'No Such Face', monospace"), family("12px monospace"));
  EXPECT_NE(family("12px serif"), family("12px monospace"));
  // Missing embedded faces fall through to the generic family at the end of the list.
  EXPECT_EQ(family("italic 600 28px 'IM Fell English', 'No Georgia', serif"), family("12px serif"));
  // A monospace fallback really is monospaced.
  Canvas2D c(1, 1);
  c.setFont("20px 'No Such Face', monospace");
  EXPECT_NEAR(c.measureText("iiii").width, c.measureText("WWWW").width, 1e-6);
}

// Labels and their halos are blended from glyph masks cached at quarter-pixel steps; the same
// label drawn as its outline (another composite operation forces that path; "multiply" onto
// transparent pixels leaves the text's own) must give nearly the same pixels wherever it is placed.
TEST_F(CanvasTest, CachedGlyphsMatchTheOutlineFill) {
  struct Case {
    double x, y, scale, alpha;
    bool halo;
  };
  const Case cases[] = {{10, 30, 1, 1, false},     {10.3, 30.6, 1, 1, false}, {-7.8, 12.1, 1, 0.5, false},
                        {4.6, 20.2, 1.5, 1, false}, {150, 45, 1, 1, false},    {10.3, 30.6, 1, 1, true},
                        {4.6, 20.2, 1.5, 0.8, true}};
  for (const auto& k : cases) {
    SCOPED_TRACE(std::to_string(k.x) + "," + std::to_string(k.y) + " x" + std::to_string(k.scale) +
                 (k.halo ? " halo" : ""));
    const auto draw = [&](bool asOutline) {
      Canvas2D c(180, 50);
      c.scale(k.scale, k.scale);
      if (asOutline) c.setGlobalCompositeOperation("multiply");
      c.setFont("italic 18px serif");
      c.setGlobalAlpha(k.alpha);
      c.setFillStyle("#3b2a1a");
      c.setStrokeStyle("rgba(255,250,235,0.8)");
      c.setLineWidth(3);
      c.setLineJoin("round");
      if (k.halo) c.strokeText("Harrow fjord", k.x, k.y);
      else c.fillText("Harrow fjord", k.x, k.y);
      return c.getImageData(0, 0, c.width(), c.height());
    };
    const ImageData cached = draw(false), outline = draw(true);
    long long diff = 0, ink = 0;
    for (size_t i = 3; i < cached.data.size(); i += 4) {
      diff += std::abs(cached.data[i] - outline.data[i]);
      ink += outline.data[i];
    }
    ASSERT_GT(ink, 0);
    // Moving a glyph by at most an eighth of a pixel moves little of its ink.
    EXPECT_LT(static_cast<double>(diff) / static_cast<double>(ink), 0.12);
  }
}

TEST_F(CanvasTest, CachedGlyphsKeepTheirSubpixelPlaceAndRepeatExactly) {
  const auto label = [](double x, std::string_view before) {
    Canvas2D c(120, 40);
    c.setFont("16px sans-serif");
    if (!before.empty()) c.fillText(before, 10, 10);
    c.clearRect(0, 0, 120, 40);
    c.fillText("Keep", x, 25);
    return c.getImageData(0, 0, c.width(), c.height()).data;
  };
  // A label drawn again from the cache is the label drawn first.
  EXPECT_EQ(label(10.25, ""), label(10.25, "Keep peek"));
  // A quarter pixel to the right is a different picture, not the same glyphs snapped to pixels.
  EXPECT_NE(label(10, ""), label(10.25, ""));
}

}  // namespace
}  // namespace tolva::art
