/*
 * Tests the shadow, blur and colour-filter paths of Canvas2D and the blur and byte helpers beneath
 * them. Shadow tests draw a shape with shadow settings and probe pixels against offsets, against
 * Gaussian profiles computed with erfc, and against total alpha. RectShadow tests compare the
 * rectangle's own shadow with castShadow applied to a picture painted with the rectangle's exact
 * coverage, allowing one level of difference. The filter tests check that blur keeps energy and
 * follows the Gaussian, that colour filters give the expected values, and that custom steps run;
 * the last tests check gaussianKernel and scaledBytes.
 */
#include <algorithm>
#include <cmath>

#include "art/pixels/gaussian-blur.h"
#include "canvas-testing.h"

namespace tolva::art {
namespace {

using testing::alphaSum;
using testing::fillRectAs;
using testing::CanvasTest;
using testing::near;
using testing::pixel;

// Draws a 20 by 20 white square at (10, 10) on a 120 by 80 canvas; an offset of (40, 5) puts the
// unblurred shadow at 50..70 by 15..35.
Canvas2D shadowedSquare(double offsetX, double offsetY, double blur, std::string_view color = "#000") {
  Canvas2D c(120, 80);
  c.setShadowColor(color);
  c.setShadowOffsetX(offsetX);
  c.setShadowOffsetY(offsetY);
  c.setShadowBlur(blur);
  c.setFillStyle("#fff");
  c.fillRect(10, 10, 20, 20);
  return c;
}

// With offset (40, 5), (45, 25) lies in the gap between shape and shadow, and (60, 12) lies above
// the shadow.
TEST_F(CanvasTest, ShadowIsOffsetUnderTheShape) {
  const Canvas2D c = shadowedSquare(40, 5, 0);
  EXPECT_TRUE(near(pixel(c, 60, 25), {0, 0, 0, 255}, 0));
  EXPECT_TRUE(near(pixel(c, 20, 20), {255, 255, 255, 255}, 0));
  EXPECT_EQ(pixel(c, 45, 25)[3], 0);
  EXPECT_EQ(pixel(c, 60, 12)[3], 0);
  // Under the shape where they overlap.
  const Canvas2D under = shadowedSquare(5, 5, 0);
  // The shape covers 10..30 and the shadow 15..35, so (27, 27) is in both and shows the shape,
  // while (32, 32) shows only the shadow.
  EXPECT_TRUE(near(pixel(under, 27, 27), {255, 255, 255, 255}, 0));
  EXPECT_TRUE(near(pixel(under, 32, 32), {0, 0, 0, 255}, 0));
  // A half-pixel offset covers the edge pixel by half.
  const Canvas2D half = shadowedSquare(40.5, 0, 0);
  // The shadow's left edge is at 50.5, so pixel column 50 is half covered: 127.5, within 1 of 128.
  EXPECT_NEAR(pixel(half, 50, 20)[3], 128, 1);
  EXPECT_EQ(pixel(half, 60, 20)[3], 255);
}

TEST_F(CanvasTest, ShadowOffsetIgnoresTheTransform) {
  Canvas2D c(120, 80);
  c.scale(2, 2);
  c.setShadowColor("#000");
  c.setShadowOffsetX(30);
  c.setFillStyle("#fff");
  c.fillRect(5, 5, 10, 10);  // device 10..30
  EXPECT_EQ(pixel(c, 45, 20)[3], 255);  // shifted 30 device pixels, not 60
  EXPECT_EQ(pixel(c, 65, 20)[3], 0);
}

TEST_F(CanvasTest, BlurredShadowHasGaussianSpreadAndDarkness) {
  // sigma = blur / 2 = 5; the shadow is the square 70..90 x 40..60 blurred.
  const Canvas2D c = shadowedSquare(60, 30, 10, "rgba(0,0,0,1)");
  // A 20-wide box convolved with a Gaussian of sigma 5 is the difference of two normal CDFs,
  // Phi(d) - Phi(d - 20), with Phi written through erfc.
  const auto blurredBand = [](double d) {  // a 20-wide band blurred, at distance d into it
    const auto phi = [](double v) { return 0.5 * std::erfc(-v / (5 * std::sqrt(2.0))); };
    return phi(d) - phi(d - 20);
  };
  // Samples at pixel centres; the blur is separable, so the expected alpha is the product of the
  // two bands, e.g. (80, 50) gives d = 10.5 on both axes, band about 0.953, alpha about 232.
  const auto expected = [&](int x, int y) { return 255 * blurredBand(x + 0.5 - 70) * blurredBand(y + 0.5 - 40); };
  for (auto [x, y] : {std::pair{80, 50}, {70, 50}, {67, 50}, {80, 42}, {74, 44}})
    EXPECT_NEAR(pixel(c, x, y)[3], expected(x, y), 2) << x << "," << y;
  EXPECT_GT(pixel(c, 62, 50)[3], 0);                       // 1.6 sigma outside
  EXPECT_EQ(pixel(c, 53, 50)[3], 0);                       // beyond 3 sigma
  // All of the shadow's alpha is there: 400 pixels' worth, plus the opaque shape itself.
  EXPECT_NEAR(alphaSum(c) / 255.0, 400 + 400, 6);
  // The shadow colour's alpha and the global alpha darken it less.
  Canvas2D light(120, 80);
  // Global alpha 0.5 times shadow alpha 0.5 gives 0.25, and 255 * 0.25 = 63.75, about 64.
  light.setGlobalAlpha(0.5);
  light.setShadowColor("rgba(0,0,0,0.5)");
  light.setShadowOffsetX(50);
  light.fillRect(10, 10, 20, 20);
  EXPECT_NEAR(pixel(light, 70, 20)[3], 64, 1);
}

TEST_F(CanvasTest, ShadowUsesTheCompositeOperation) {
  Canvas2D c(120, 80);
  // An opaque background, so destination-out shows as alpha dropping to 0.
  c.fillRect(0, 0, 120, 80);
  c.setGlobalCompositeOperation("destination-out");
  c.setShadowColor("#000");
  c.setShadowOffsetX(50);
  c.fillRect(10, 10, 20, 20);
  EXPECT_EQ(pixel(c, 20, 20)[3], 0);  // the shape punches
  EXPECT_EQ(pixel(c, 70, 20)[3], 0);  // and so does its shadow
  // Outside both the square and its shadow at 60..80 by 10..30, so the background stays.
  EXPECT_EQ(pixel(c, 100, 70)[3], 255);
}

// A rectangle's shadow is made from its outline alone; it must match the blur of the rectangle's
// picture, as any other path's shadow is made.
TEST_F(CanvasTest, RectangleShadowMatchesThePathShadow) {
  struct Case {
    double x, y, w, h, offsetX, offsetY, blur, globalAlpha;
    std::string_view fill, op, transform;
  };
  const Case cases[] = {
      {10, 10, 20, 20, 60, 30, 10, 1, "#fff", "source-over", ""},
      {10.3, 9.6, 17.45, 13.2, 4.25, -3.7, 8, 1, "rgba(200,40,0,0.6)", "source-over", ""},
      {-30, -20, 70, 50, 3, 3, 6, 0.5, "#0a0", "source-over", ""},          // partly off the surface
      {100, 50, -40, -25.5, -7.5, 2.5, 3, 1, "#000", "source-over", ""},    // negative size
      {5, 5, 10, 8, 20, 10, 5, 0.7, "#f0f", "source-over", "scale"},      // scaled and flipped
      {20, 20, 30, 20, 10, 10, 4, 1, "#08f", "multiply", ""},
      {20, 20, 30, 20, 10, 10, 4, 1, "#08f", "source-in", ""},            // unbounded: through a layer
      {20, 20, 30, 20, 10, 10, 4, 0.6, "#08f", "lighter", ""},
      {20, 20, 30, 20, 15.5, 0, 0, 1, "#333", "source-over", ""},         // offset without blur
      {30, 20, 40, 30, 0, 0, 5, 1, "#000", "source-over", "rotate"},       // not upright
      {-30, -20, 70, 50, 3, 3, 6, 1, "#0a0", "source-over", ""},            // opaque, partly off
      {20.5, 20, 30, 20.5, -6, 5, 4, 1, "#08f", "source-over", "clip"},     // opaque, clipped
  };
  // Each case is drawn twice over a half-transparent background, once by fillRect and once as a
  // path, and every byte is compared.
  for (const Case& k : cases) {
    const auto draw = [&](bool asPath) {
      Canvas2D c(140, 100);
      c.setFillStyle("rgba(90,120,150,0.5)");
      c.fillRect(0, 0, 140, 100);
      // A negative x scale mirrors the rectangle as well as stretching it.
      if (k.transform == "scale") c.setTransform(-2, 0, 0, 1.5, 120, 10);
      if (k.transform == "rotate") c.rotate(0.3);
      if (k.transform == "clip") {
        c.beginPath();
        c.arc(40, 35, 22, 0, 2 * M_PI);
        c.clip();
      }
      c.setShadowColor("rgba(10,0,40,0.8)");
      c.setShadowOffsetX(k.offsetX);
      c.setShadowOffsetY(k.offsetY);
      c.setShadowBlur(k.blur);
      c.setGlobalAlpha(k.globalAlpha);
      c.setGlobalCompositeOperation(k.op);
      c.setFillStyle(k.fill);
      fillRectAs(c, k.x, k.y, k.w, k.h, asPath);
      return c;
    };
    // Premultiplied, as drawn: unpremultiplying magnifies a rounding step where alpha is low.
    const QImage a = draw(false).image(), b = draw(true).image();
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) {
        const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
        // Compares each of the four ARGB bytes by shifting them down in turn.
        for (int shift : {0, 8, 16, 24}) worst = std::max(worst, std::abs(int((p >> shift) & 255) - int((q >> shift) & 255)));
      }
    EXPECT_LE(worst, 1) << k.x << " " << k.op << " " << k.transform;
  }
}

TEST(RectShadow, IsTheBlurOfTheRectanglesCoverageInsideTheWindow) {
  // The rectangle 3.25..9.75 x 2.5..6 of alpha 0.5, its exact coverage painted pixel by pixel.
  QImage picture(16, 12, QImage::Format_ARGB32_Premultiplied);
  // The length of pixel i's span [i, i + 1) that lies inside [a, b], clamped to 0..1; cover(3,
  // 3.25, 9.75) is 0.75.
  const auto cover = [](int i, double a, double b) { return std::clamp(std::min(i + 1.0, b) - std::max(i + 0.0, a), 0.0, 1.0); };
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) {
      // 127.5 is 255 times the rectangle's alpha of 0.5, scaled by the pixel's coverage on both
      // axes.
      const int a = static_cast<int>(std::lround(127.5 * cover(x, 3.25, 9.75) * cover(y, 2.5, 6)));
      reinterpret_cast<QRgb*>(picture.scanLine(y))[x] = qRgba(0, 0, 0, a);
    }
  // The same offset (2.5, -1.25) and blur parameter 1.5 are given to castShadow and to RectShadow.
  const AlphaPlane whole = castShadow(picture, 2.5, -1.25, 1.5);
  // The window, -4..25 by -8..21, is wide enough to hold all of the shadow.
  const QRect window(-4, -8, 30, 30);
  const AlphaPlane rect = RectShadow(QRectF(3.25, 2.5, 6.5, 3.5), 0.5, 2.5, -1.25, 1.5, window).plane(QRect());
  // Reads a plane at absolute coordinates, giving 0 outside it.
  const auto at = [](const AlphaPlane& p, int x, int y) {
    x -= p.origin.x(), y -= p.origin.y();
    return x >= 0 && y >= 0 && x < p.width && y < p.height ? p.data[static_cast<size_t>(y) * p.width + x] : 0;
  };
  int worst = 0, total = 0;
  for (int y = window.top(); y <= window.bottom(); ++y)
    for (int x = window.left(); x <= window.right(); ++x) {
      worst = std::max(worst, std::abs(at(whole, x, y) - at(rect, x, y)));
      total += at(rect, x, y);
    }
  EXPECT_LE(worst, 1);
  // Blurring keeps the total: 0.5 * 255 * 6.5 * 3.5 is about 2901.
  EXPECT_NEAR(total, 0.5 * 255 * 6.5 * 3.5, 40);
  // Only the window is made.
  const AlphaPlane cut = RectShadow(QRectF(3.25, 2.5, 6.5, 3.5), 0.5, 2.5, -1.25, 1.5, QRect(8, 3, 4, 2)).plane(QRect());
  EXPECT_EQ(cut.origin, QPoint(8, 3));
  EXPECT_EQ(cut.width, 4);
  EXPECT_EQ(cut.height, 2);
  for (int y = 3; y < 5; ++y)
    for (int x = 8; x < 12; ++x) EXPECT_EQ(at(cut, x, y), at(rect, x, y));
  // A window well away from the rectangle and its blur yields an empty plane.
  EXPECT_TRUE(RectShadow(QRectF(3, 2, 6, 3), 1, 0, 0, 1.5, QRect(40, 40, 10, 10)).plane(QRect()).data.empty());
}

TEST(RectShadow, MatchesTheBlurOfItsCoverageForThinAndWholePixelRectangles) {
  struct Case {
    double x, y, w, h;
  };
  // Inside one pixel, within one column, on whole pixels, and wider than the kernel.
  const Case cases[] = {{3.2, 2.1, 0.5, 0.3}, {4.6, 1.5, 0.3, 5.25}, {2, 3, 5, 4}, {0.5, 0.75, 14.5, 1}};
  for (const Case& k : cases) {
    QImage picture(20, 14, QImage::Format_ARGB32_Premultiplied);
    const auto cover = [](int i, double a, double b) { return std::clamp(std::min(i + 1.0, b) - std::max(i + 0.0, a), 0.0, 1.0); };
    for (int y = 0; y < 14; ++y)
      for (int x = 0; x < 20; ++x) {
        // Alpha 1 here, so full coverage is 255.
        const int a = static_cast<int>(std::lround(255 * cover(x, k.x, k.x + k.w) * cover(y, k.y, k.y + k.h)));
        reinterpret_cast<QRgb*>(picture.scanLine(y))[x] = qRgba(0, 0, 0, a);
      }
    const AlphaPlane whole = castShadow(picture, 1.5, 0.25, 1.2);
    const AlphaPlane rect = RectShadow(QRectF(k.x, k.y, k.w, k.h), 1, 1.5, 0.25, 1.2, QRect(0, 0, 20, 14)).plane(QRect());
    const auto at = [](const AlphaPlane& p, int x, int y) {
      x -= p.origin.x(), y -= p.origin.y();
      return x >= 0 && y >= 0 && x < p.width && y < p.height ? p.data[static_cast<size_t>(y) * p.width + x] : 0;
    };
    int worst = 0;
    for (int y = 0; y < 14; ++y)
      for (int x = 0; x < 20; ++x) worst = std::max(worst, std::abs(at(whole, x, y) - at(rect, x, y)));
    EXPECT_LE(worst, 1) << k.x << "," << k.y << " " << k.w << "x" << k.h;
  }
}

TEST(RectShadow, RowsLeaveOutTheHiddenPixelsAndMatchThePlane) {
  const RectShadow shadow(QRectF(3.25, 2.5, 6.5, 3.5), 0.8, 1.5, 2, 1.5, QRect(-4, -8, 30, 30));
  const AlphaPlane plane = shadow.plane(QRect());
  const QRect hidden(5, 5, 3, 2);
  std::vector<int> seen(plane.data.size(), 0);
  // The callback gets runs of n values starting at (x, y); each value is checked against the plane
  // and counted.
  shadow.rows(hidden, [&](int y, int x, int n, const uint8_t* values) {
    for (int i = 0; i < n; ++i) {
      EXPECT_FALSE(hidden.contains(x + i, y)) << x + i << "," << y;
      // Turns absolute coordinates into an index in the plane's row-major data.
      const size_t at = static_cast<size_t>(y - plane.origin.y()) * plane.width + (x + i - plane.origin.x());
      EXPECT_EQ(values[i], plane.data[at]);
      ++seen[at];
    }
  });
  // Every pixel outside the hidden part that has a value is handed over once.
  for (size_t i = 0; i < seen.size(); ++i) {
    // Recovers the pixel from index i: column i % width and row i / width, shifted by the plane's
    // origin.
    const QPoint p(plane.origin.x() + static_cast<int>(i) % plane.width, plane.origin.y() + static_cast<int>(i) / plane.width);
    // Zero values may be left out of the runs, so only non-zero pixels must be handed over exactly
    // once.
    if (!hidden.contains(p) && plane.data[i]) {
      EXPECT_EQ(seen[i], 1) << p.x() << "," << p.y();
    }
  }
}

// With no offset and no blur, or with a transparent shadow colour, only the square's 400 opaque
// pixels remain.
TEST_F(CanvasTest, NoShadowWithTransparentColourOrNoOffsetAndBlur) {
  for (const auto& c : {shadowedSquare(0, 0, 0), shadowedSquare(40, 0, 0, "rgba(0,0,0,0)")})
    EXPECT_EQ(alphaSum(c), 400 * 255);
}

// blur(3px) is a Gaussian of sigma 3 here, as at the 6px test below, so a 10 by 10 square keeps
// 100 pixels of alpha while its centre drops below 255.
TEST_F(CanvasTest, BlurFilterPreservesEnergy) {
  Canvas2D c(64, 64);
  c.setFilter("blur(3px)");
  c.setFillStyle("#fff");
  c.fillRect(27, 27, 10, 10);
  EXPECT_NEAR(alphaSum(c) / 255.0, 100, 0.5);
  EXPECT_LT(pixel(c, 32, 32)[3], 255);
  // Row 40 lies 3.5 pixels below the square's bottom edge at 37, inside the blur.
  EXPECT_GT(pixel(c, 32, 40)[3], 0);
  // Colour stays white where there is alpha: blur works on premultiplied pixels.
  EXPECT_TRUE(near(pixel(c, 32, 38), {255, 255, 255, pixel(c, 32, 38)[3]}, 1));
}

TEST_F(CanvasTest, BlurMatchesTheGaussianAcrossAnEdge) {
  // A half-plane blurred by sigma: alpha(x) = 255 * Phi(x / sigma) around the edge.
  Canvas2D c(200, 10);
  c.setFilter("blur(6px)");
  // Covers x from 100 on and runs well past both ends of the 10 rows, so across x it acts as a
  // half-plane.
  c.fillRect(100, -50, 200, 110);
  for (int x : {88, 94, 97, 100, 103, 106, 112}) {
    // Distance from the pixel's centre to the edge; at x = 100 it is 0.5, a little over half
    // alpha.
    const double d = x + 0.5 - 100;
    EXPECT_NEAR(pixel(c, x, 5)[3], 255 * 0.5 * std::erfc(-d / (6 * std::sqrt(2.0))), 1.5) << x;
  }
}

TEST_F(CanvasTest, ColourFiltersFollowFilterEffects) {
  struct Case {
    std::string_view filter, colour;
    testing::Rgba expected;
  };
  const Case cases[] = {
      {"brightness(0.5)", "#808080", {64, 64, 64, 255}},
      {"brightness(50%)", "#808080", {64, 64, 64, 255}},
      {"sepia(1)", "#ffffff", {255, 255, 239, 255}},
      {"hue-rotate(180deg)", "#ff0000", {0, 109, 109, 255}},
      {"hue-rotate(0.5turn)", "#ff0000", {0, 109, 109, 255}},
      {"saturate(0)", "#ff0000", {54, 54, 54, 255}},
      {"contrast(1.5)", "#606060", {80, 80, 80, 255}},
      {"grayscale(1)", "#00ff00", {182, 182, 182, 255}},
      {"invert(1)", "rgba(255,0,0,0.5)", {0, 255, 255, 128}},
      // Each step clamps: doubled then halved is not the identity on bright colours.
      {"brightness(2) brightness(0.5)", "#c0c0c0", {128, 128, 128, 255}},
      {"brightness(0.45) sepia(0.2) hue-rotate(180deg)", "#000000", {0, 0, 0, 255}},
  };
  for (const auto& k : cases) {
    Canvas2D c(4, 4);
    c.setFilter(k.filter);
    // The filter string reads back exactly as it was set.
    EXPECT_EQ(c.filter(), k.filter);
    c.setFillStyle(k.colour);
    c.fillRect(0, 0, 4, 4);
    EXPECT_TRUE(near(pixel(c, 2, 2), k.expected, 1)) << k.filter;
  }
}

TEST_F(CanvasTest, FilterAppliesToImagesAndCustomSteps) {
  Canvas2D src(4, 4);
  src.setFillStyle("#808080");
  src.fillRect(0, 0, 4, 4);
  Canvas2D c(4, 4);
  int calls = 0;
  Filter f = *parseCssFilter("brightness(0.5)");
  // Appended after the brightness step, so it sees the halved grey and clears pixel (0, 0).
  f.steps.push_back(CustomStep{[&calls](QImage& layer) {
                                 ++calls;
                                 layer.setPixel(0, 0, qRgba(0, 0, 0, 0));
                               },
                               0});
  c.setFilter(std::move(f), "custom");
  c.drawImage(src, 0, 0);
  // The custom step runs once for one drawImage.
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(near(pixel(c, 2, 2), {64, 64, 64, 255}, 1));
  EXPECT_EQ(pixel(c, 0, 0)[3], 0);
  c.setFilter("none");
  EXPECT_EQ(c.filter(), "none");
}

TEST(GaussianKernel, IsNormalisedAndShifts) {
  for (double sigma : {0.0, 0.5, 2.0, 7.3}) {
    for (double shift : {0.0, 0.25}) {
      const BlurKernel k = gaussianKernel(sigma, shift);
      double sum = 0, mean = 0;
      for (size_t i = 0; i < k.weights.size(); ++i) {
        sum += k.weights[i];
        // The weights' mean position, taken relative to origin.
        mean += k.weights[i] * (static_cast<int>(i) - k.origin);
      }
      EXPECT_NEAR(sum, 1, 1e-6);
      // out[x] reads in[x + i - origin]: a shift to the right reads from the left.
      EXPECT_NEAR(mean, -shift, 1e-6) << sigma;
    }
  }
  // A reach of 12 for an argument of 4, three times it.
  EXPECT_EQ(blurReach(4), 12);
}

TEST(ScaledBytes, RoundLikeToByteInTheVectorPartAndTheTail) {
  // Ties both ways, values past either end, and a fraction that only the product makes.
  std::vector<float> in = {0.5f, 1.5f, 2.5f, 254.5f, 253.5f, -0.6f, -3.f, 255.4f, 255.6f, 300.f, 127.49f, 84.99f};
  // Adds 29 more values, from -6 up to about 256.4, so the count of 41 leaves a tail after any
  // vector part.
  for (int i = 0; i < 29; ++i) in.push_back(static_cast<float>(i) * 9.37f - 6.f);
  for (const float k : {1.f, 0.5f, 0.3333f}) {
    std::vector<uint8_t> out(in.size());
    scaledBytes(in.data(), k, static_cast<int>(in.size()), out.data());
    // Each output must equal toByte of the same product, for every factor.
    for (size_t i = 0; i < in.size(); ++i) EXPECT_EQ(out[i], toByte(in[i] * k)) << in[i] << " * " << k;
  }
}

}  // namespace
}  // namespace tolva::art
