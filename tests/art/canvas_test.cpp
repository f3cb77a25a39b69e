#include <cmath>
#include <limits>
#include <numbers>

#include "canvas-testing.h"

namespace tolva::art {
namespace {

using testing::alphaSum;
using testing::fillRectAs;
using testing::CanvasTest;
using testing::near;
using testing::pixel;
using testing::Rgba;

constexpr double PI = std::numbers::pi;

// Fills the canvas with `below`, then a rectangle in `above` with composite `op`.
Canvas2D composite(std::string_view below, std::string_view op, std::string_view above, double alpha = 1) {
  Canvas2D c(20, 20);
  c.setFillStyle(below);
  c.fillRect(0, 0, 20, 10);
  c.setGlobalCompositeOperation(op);
  c.setGlobalAlpha(alpha);
  c.setFillStyle(above);
  c.fillRect(0, 0, 10, 20);
  return c;
}

struct CompositeCase {
  std::string_view below, op, above;
  double alpha;
  Rgba overlap;  // pixel (5, 5): both drawn
  Rgba aboveOnly;  // pixel (5, 15): only the new shape
  Rgba belowOnly;  // pixel (15, 5): only the old pixels
};

TEST_F(CanvasTest, CompositeOperationsFollowTheStandard) {
  const CompositeCase cases[] = {
      {"#0000ff", "source-over", "rgba(255,0,0,0.5)", 1, {128, 0, 127, 255}, {255, 0, 0, 128}, {0, 0, 255, 255}},
      {"rgb(200,100,50)", "multiply", "#808080", 1, {100, 50, 25, 255}, {128, 128, 128, 255}, {200, 100, 50, 255}},
      {"rgb(200,100,50)", "screen", "#808080", 1, {228, 178, 153, 255}, {128, 128, 128, 255}, {200, 100, 50, 255}},
      {"rgb(200,100,50)", "overlay", "#808080", 1, {200, 100, 51, 255}, {128, 128, 128, 255}, {200, 100, 50, 255}},
      {"rgb(200,100,50)", "lighter", "rgb(100,200,250)", 1, {255, 255, 255, 255}, {100, 200, 250, 255}, {200, 100, 50, 255}},
      // Global alpha scales the source before the saturating sum: 200 + 0.5 * 100.
      {"rgb(200,0,0)", "lighter", "rgb(100,0,0)", 0.5, {250, 0, 0, 255}, {100, 0, 0, 128}, {200, 0, 0, 255}},
      {"#ff0000", "destination-out", "rgba(0,0,0,0.75)", 1, {255, 0, 0, 64}, {0, 0, 0, 0}, {255, 0, 0, 255}},
      {"rgba(255,0,0,0.5)", "source-atop", "#0000ff", 1, {0, 0, 255, 128}, {0, 0, 0, 0}, {255, 0, 0, 128}},
      // The unbounded operations also clear where the new shape is absent.
      {"rgba(255,0,0,0.5)", "destination-in", "rgba(0,0,0,0.5)", 1, {255, 0, 0, 64}, {0, 0, 0, 0}, {0, 0, 0, 0}},
      {"#ff0000", "copy", "rgba(0,255,0,0.5)", 0.5, {0, 255, 0, 64}, {0, 255, 0, 64}, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.op) + " of " + std::string(c.above) + " over " + std::string(c.below));
    const Canvas2D canvas = composite(c.below, c.op, c.above, c.alpha);
    EXPECT_TRUE(near(pixel(canvas, 5, 5), c.overlap));
    EXPECT_TRUE(near(pixel(canvas, 5, 15), c.aboveOnly));
    EXPECT_TRUE(near(pixel(canvas, 15, 5), c.belowOnly));
  }
}

TEST_F(CanvasTest, UnboundedOperationsStayInsideTheClip) {
  Canvas2D c(20, 20);
  c.setFillStyle("#00f");
  c.fillRect(0, 0, 20, 20);
  c.rect(0, 0, 10, 20);
  c.clip();
  c.setGlobalCompositeOperation("copy");
  c.setFillStyle("#f00");
  c.fillRect(0, 0, 5, 5);
  EXPECT_TRUE(near(pixel(c, 2, 2), {255, 0, 0, 255}));
  EXPECT_TRUE(near(pixel(c, 7, 7), {0, 0, 0, 0}));      // inside the clip: cleared
  EXPECT_TRUE(near(pixel(c, 15, 7), {0, 0, 255, 255}));  // outside the clip: kept
}

TEST_F(CanvasTest, ImageDataRoundTripsAndRoundsChannels) {
  Canvas2D c(4, 1);
  ImageData d{4, 1, {10, 20, 30, 255, 255, 128, 0, 128, 200, 100, 50, 0, 100, 100, 100, 2}};
  c.putImageData(d, 0, 0);
  const ImageData back = c.getImageData(0, 0, 4, 1);
  EXPECT_EQ(std::vector<uint8_t>(back.data.begin(), back.data.begin() + 8),
            std::vector<uint8_t>(d.data.begin(), d.data.begin() + 8));
  // Fully transparent pixels read back as transparent black.
  EXPECT_EQ(std::vector<uint8_t>(back.data.begin() + 8, back.data.begin() + 12), (std::vector<uint8_t>{0, 0, 0, 0}));
  // 100 at alpha 2 is stored as 1, which reads back as 127.5 rounded to even.
  EXPECT_EQ(back.data[12], 128);
  // Outside the surface reads as transparent and is not written.
  EXPECT_EQ(c.getImageData(-1, 0, 1, 1).data, (std::vector<uint8_t>{0, 0, 0, 0}));
  c.putImageData(d, 2, 0);
  EXPECT_TRUE(near(pixel(c, 3, 0), {255, 128, 0, 128}));
}

// Opaque pixels are copied four at a time; a group holding a translucent pixel, and the pixels
// after the last full group, go one by one.
TEST_F(CanvasTest, ImageDataRowsOfOpaqueAndTranslucentPixelsRoundTrip) {
  constexpr int W = 11, H = 2;
  ImageData d{W, H, {}};
  for (int k = 0; k < W * H; ++k) {
    const bool translucent = k == 5 || k == W + 9;
    d.data.insert(d.data.end(), {static_cast<uint8_t>(20 * k), static_cast<uint8_t>(255 - 7 * k),
                                 static_cast<uint8_t>(3 * k), static_cast<uint8_t>(translucent ? 254 : 255)});
  }
  Canvas2D c(W + 3, H + 1);
  c.putImageData(d, 1, 1);
  const ImageData back = c.getImageData(1, 1, W, H);
  for (int k = 0; k < W * H; ++k) {
    const auto at = [&](const ImageData& i) { return std::vector<uint8_t>(i.data.begin() + 4 * k, i.data.begin() + 4 * k + 4); };
    if (d.data[4 * k + 3] == 255) {
      EXPECT_EQ(at(back), at(d)) << "pixel " << k;
    } else {
      for (int ch = 0; ch < 4; ++ch) EXPECT_NEAR(back.data[4 * k + ch], d.data[4 * k + ch], 1) << "pixel " << k;
    }
  }
  EXPECT_TRUE(near(pixel(c, 0, 1), {0, 0, 0, 0}, 0));  // beside the written area: untouched
}

TEST_F(CanvasTest, PutImageDataIgnoresTransformAlphaAndClip) {
  Canvas2D c(4, 4);
  c.translate(2, 2);
  c.setGlobalAlpha(0.1);
  c.rect(0, 0, 1, 1);
  c.clip();
  c.putImageData(ImageData{1, 1, {9, 8, 7, 255}}, 0, 0);
  EXPECT_TRUE(near(pixel(c, 0, 0), {9, 8, 7, 255}, 0));
}

TEST_F(CanvasTest, DashesHaveTheirOnAndOffLengths) {
  Canvas2D c(60, 10);
  c.setStrokeStyle("#000");
  c.setLineWidth(4);
  c.setLineDash({10, 5});
  c.beginPath();
  c.moveTo(0, 5);
  c.lineTo(60, 5);
  c.stroke();
  for (int x : {1, 8, 16, 23, 31, 38}) EXPECT_EQ(pixel(c, x, 5)[3], 255) << x;  // on: [0,10) [15,25) [30,40)
  for (int x : {11, 13, 26, 28, 41}) EXPECT_EQ(pixel(c, x, 5)[3], 0) << x;      // off: [10,15) [25,30) ...
  // An odd list repeats; the offset moves the pattern back along the line.
  c.setLineDash({10});
  EXPECT_EQ(c.getLineDash(), (std::vector<double>{10, 10}));
  c.setLineDashOffset(5);
  c.clearRect(0, 0, 60, 10);
  c.stroke();
  EXPECT_EQ(pixel(c, 2, 5)[3], 255);   // [0,5) on
  EXPECT_EQ(pixel(c, 8, 5)[3], 0);     // [5,15) off
  EXPECT_EQ(pixel(c, 17, 5)[3], 255);  // [15,25) on
}

// A closed path's dashes, each stroked by itself, draw what its dashed stroke draws: the dash
// across the path's start is one, joined at the corner there.
TEST_F(CanvasTest, DashedStrokesAreTheirDashesStrokedOneByOne) {
  using Line = std::vector<QPointF>;
  const Line square{{20, 20}, {80, 20}, {80, 80}, {20, 80}};
  // [50, 10] from 20 along a loop of 240: the dashes, the last running on into the first.
  const std::vector<Line> dashes{{{60, 20}, {80, 20}, {80, 50}},
                                 {{80, 60}, {80, 80}, {50, 80}},
                                 {{40, 80}, {20, 80}, {20, 50}},
                                 {{20, 40}, {20, 20}, {50, 20}}};
  const auto trace = [](Canvas2D& c, const Line& line) {
    c.moveTo(line[0].x(), line[0].y());
    for (size_t i = 1; i < line.size(); ++i) c.lineTo(line[i].x(), line[i].y());
  };
  for (const auto& [join, cap] : {std::pair("miter", "butt"), std::pair("round", "butt"), std::pair("round", "round"),
                                  std::pair("bevel", "square")}) {
    Canvas2D dashed(100, 100), pieces(100, 100);
    for (Canvas2D* c : {&dashed, &pieces}) {
      c->setStrokeStyle("#000");
      c->setLineWidth(4);
      c->setLineJoin(join);
      c->setLineCap(cap);
    }
    dashed.setLineDash({50, 10});
    dashed.setLineDashOffset(20);
    dashed.beginPath();
    trace(dashed, square);
    dashed.closePath();
    dashed.stroke();
    for (const Line& d : dashes) {
      pieces.beginPath();
      trace(pieces, d);
      pieces.stroke();
    }
    const ImageData a = dashed.getImageData(0, 0, 100, 100), b = pieces.getImageData(0, 0, 100, 100);
    int worst = 0;
    for (size_t i = 0; i < a.data.size(); ++i) worst = std::max(worst, std::abs(a.data[i] - b.data[i]));
    EXPECT_LE(worst, 1) << join << " " << cap;
  }
}

TEST_F(CanvasTest, DashesScaleWithTheTransformAndDotsAreRound) {
  Canvas2D c(100, 20);
  c.setStrokeStyle("#000");
  c.setLineWidth(3);
  c.scale(2, 2);
  c.setLineDash({5, 5});
  c.beginPath();
  c.moveTo(0, 5);
  c.lineTo(50, 5);
  c.stroke();
  for (int x : {2, 8, 22, 28}) EXPECT_EQ(pixel(c, x, 10)[3], 255) << x;  // on: [0,10) [20,30) in pixels
  for (int x : {12, 18, 32}) EXPECT_EQ(pixel(c, x, 10)[3], 0) << x;
  // Dashes of zero length are dots where caps are round.
  Canvas2D d(60, 20);
  d.setStrokeStyle("#000");
  d.setLineWidth(6);
  d.setLineCap("round");
  d.setLineJoin("round");
  d.setLineDash({0, 20});
  d.beginPath();
  d.moveTo(10, 10);
  d.lineTo(60, 10);
  d.stroke();
  for (int x : {10, 30, 50}) EXPECT_EQ(pixel(d, x, 10)[3], 255) << x;
  for (int x : {20, 40}) EXPECT_EQ(pixel(d, x, 10)[3], 0) << x;
}

// A pattern far finer than its path would make millions of dashes: the stroke is drawn whole.
TEST_F(CanvasTest, AFarTooFineDashPatternDrawsTheStrokeWhole) {
  Canvas2D dashed(100, 20), whole(100, 20);
  for (Canvas2D* c : {&dashed, &whole}) {
    c->setStrokeStyle("#000");
    c->setLineWidth(4);
    c->beginPath();
    c->moveTo(0, 10);
    c->lineTo(100, 10);
  }
  dashed.setLineDash({1e-5, 1e-5});
  dashed.stroke();
  whole.stroke();
  EXPECT_EQ(dashed.getImageData(0, 0, 100, 20).data, whole.getImageData(0, 0, 100, 20).data);
}

TEST_F(CanvasTest, CapsAndJoins) {
  Canvas2D c(60, 40);
  c.setLineWidth(10);
  c.beginPath();
  c.moveTo(20, 20);
  c.lineTo(40, 20);
  c.stroke();
  EXPECT_EQ(pixel(c, 17, 20)[3], 0);  // butt: nothing beyond the end
  c.setLineCap("round");
  c.stroke();
  EXPECT_EQ(pixel(c, 16, 20)[3], 255);  // 3.5 px from the end, radius 5
  EXPECT_EQ(pixel(c, 16, 15)[3], 0);    // corner of a square cap, 5.7 px from the end
  c.setLineCap("square");
  c.stroke();
  EXPECT_EQ(pixel(c, 16, 15)[3], 255);

  // A sharp miter beyond the limit becomes a bevel; a blunt one keeps its point.
  const auto tipCovered = [](double halfAngle, double limit) {
    Canvas2D v(200, 100);
    v.setLineWidth(10);
    v.setMiterLimit(limit);
    v.beginPath();
    v.moveTo(100 - 80 * std::tan(halfAngle), 10);
    v.lineTo(100, 90);
    v.lineTo(100 + 80 * std::tan(halfAngle), 10);
    v.stroke();
    // The miter tip lies 5 / sin(halfAngle) below the corner; test just above it.
    const double tip = 90 + 5 / std::sin(halfAngle);
    return tip < 99 && pixel(v, 100, static_cast<int>(tip) - 1)[3] > 128;
  };
  EXPECT_TRUE(tipCovered(0.6, 10));    // ratio 1 / sin(0.6) = 1.771
  EXPECT_TRUE(tipCovered(0.6, 1.78));
  EXPECT_FALSE(tipCovered(0.6, 1.76));  // below the ratio: beveled
}

TEST_F(CanvasTest, ArcsRunInTheirDirection) {
  // Clockwise from 0 to pi/2 is the lower-right quarter; anticlockwise is the other three.
  for (bool anticlockwise : {false, true}) {
    Canvas2D c(40, 40);
    c.beginPath();
    c.moveTo(20, 20);
    c.arc(20, 20, 15, 0, PI / 2, anticlockwise);
    c.closePath();
    c.fill();
    EXPECT_EQ(pixel(c, 28, 28)[3] == 255, !anticlockwise);
    EXPECT_EQ(pixel(c, 12, 12)[3] == 255, anticlockwise);
    EXPECT_EQ(pixel(c, 28, 12)[3] == 255, anticlockwise);
  }
  // A sweep of a turn or more is the whole circle.
  Canvas2D full(40, 40);
  full.arc(20, 20, 15, 1, 1 + 3 * PI);
  full.fill();
  EXPECT_EQ(pixel(full, 20, 8)[3], 255);
  EXPECT_EQ(pixel(full, 20, 32)[3], 255);
}

TEST_F(CanvasTest, AnArcRightAfterBeginPathStartsAtTheArc) {
  // Stroking a circle drawn after beginPath leaves no line from the origin.
  Canvas2D c(40, 40);
  c.moveTo(0, 0);
  c.beginPath();
  c.arc(30, 30, 5, 0, 2 * PI);
  c.setLineWidth(2);
  c.stroke();
  EXPECT_EQ(pixel(c, 10, 10)[3], 0);
  EXPECT_GT(pixel(c, 35, 30)[3], 0);
}

TEST_F(CanvasTest, PathCommandsBuildTheStandardShapes) {
  Canvas2D c(100, 100);
  // arcTo rounds the corner of (10,10)-(90,10)-(90,90) with radius 20: it passes (90-20+20cos45°...).
  c.beginPath();
  c.moveTo(10, 10);
  c.arcTo(90, 10, 90, 90, 20);
  c.lineTo(90, 90);
  c.lineTo(10, 90);
  c.closePath();
  c.fill();
  EXPECT_EQ(pixel(c, 88, 12)[3], 0);    // the cut-off corner
  EXPECT_EQ(pixel(c, 80, 20)[3], 255);  // inside the rounded corner
  EXPECT_TRUE(c.isPointInPath(50, 50));
  EXPECT_FALSE(c.isPointInPath(89, 11));
  c.setLineWidth(4);
  EXPECT_TRUE(c.isPointInStroke(50, 89));
  EXPECT_FALSE(c.isPointInStroke(50, 50));

  // After closePath, a lineTo continues from the subpath's first point.
  Canvas2D t(40, 40);
  t.moveTo(5, 5);
  t.lineTo(35, 5);
  t.lineTo(35, 35);
  t.closePath();
  t.lineTo(5, 35);
  t.setLineWidth(2);
  t.stroke();
  EXPECT_EQ(pixel(t, 5, 20)[3], 255);  // the line from (5,5) down to (5,35)

  // A rotated ellipse; points are transformed when each command is given.
  Canvas2D e(60, 60);
  e.ellipse(30, 30, 25, 5, PI / 2, 0, 2 * PI);
  EXPECT_TRUE(e.isPointInPath(30, 52));
  EXPECT_FALSE(e.isPointInPath(52, 30));
  e.beginPath();
  e.translate(10, 0);
  e.rect(0, 0, 5, 5);
  e.resetTransform();
  e.lineTo(0, 20);
  EXPECT_TRUE(e.isPointInPath(12, 2));
}

TEST_F(CanvasTest, RoundRectScalesRadiiThatDoNotFitAndRefusesBadOnes) {
  Canvas2D c(60, 60);
  // Radius 100 on a 40 x 40 square shrinks to 20 everywhere: a circle.
  c.roundRect(10, 10, 40, 40, 100);
  EXPECT_TRUE(c.isPointInPath(30, 11));
  EXPECT_FALSE(c.isPointInPath(13, 13));
  EXPECT_FALSE(c.isPointInPath(47, 47));
  // Afterwards the path stands at the rectangle's corner.
  c.lineTo(10, 55);
  c.lineTo(5, 55);
  EXPECT_TRUE(c.isPointInPath(9, 52));

  for (const std::vector<double>& radii : std::vector<std::vector<double>>{{}, {-1}, {1, 2, 3, 4, 5}}) {
    Canvas2D bad(20, 20);
    bad.roundRect(0, 0, 20, 20, radii);
    bad.fill();
    EXPECT_EQ(alphaSum(bad), 0) << radii.size() << " radii";
  }
  Canvas2D infinite(20, 20);
  infinite.roundRect(0, 0, 20, 20, std::numeric_limits<double>::infinity());
  infinite.fill();
  EXPECT_EQ(alphaSum(infinite), 0);
}

TEST_F(CanvasTest, LargeFillsAndSelfCrossingStrokesCoverEachPixelOnce) {
  // A translucent stroke crossing itself is one shape: its crossings are no darker than its arms.
  Canvas2D c(600, 400);
  c.setStrokeStyle("rgba(0,0,255,0.5)");
  c.setLineWidth(6);
  c.moveTo(20, 20);
  c.lineTo(580, 380);
  c.lineTo(580, 20);
  c.lineTo(20, 380);
  c.stroke();
  const Rgba arm = pixel(c, 100, 71);  // on the first diagonal, away from the crossing
  EXPECT_EQ(arm[3], 128);
  EXPECT_EQ(pixel(c, 300, 200), arm);  // where the diagonals cross
  EXPECT_EQ(pixel(c, 300, 100)[3], 0);
  EXPECT_EQ(pixel(c, 20, 200)[3], 0);

  // A fill large enough to be shared between threads covers every row alike.
  c.setFillStyle("rgba(255,0,0,0.5)");
  c.fillRect(0, 0, 600, 400);
  for (int y : {0, 199, 200, 201, 399}) EXPECT_TRUE(near(pixel(c, 450, y), {255, 0, 0, 128})) << "row " << y;
}

// fillRect blends upright rectangles row by row without a coverage mask; every pixel must match
// the same rectangle filled as a path.
TEST_F(CanvasTest, UprightFillRectMatchesTheRectanglePath) {
  struct Case {
    double x, y, w, h, alpha;
    std::string_view fill;
    QTransform transform;
  };
  const Case cases[] = {
      {2.3, 3.7, 10.45, 6.2, 1, "rgba(200,40,0,0.6)", {}},
      {5, 5, 12, 9, 1, "#135", {}},                       // whole pixels, opaque
      {4.2, 2.1, 0.5, 0.3, 1, "#fff", {}},                // inside one pixel
      {4.2, 2.1, 1.6, 12, 0.4, "#0a0", {}},               // two columns, both in part
      {30, 20, -12.5, -7.25, 1, "rgba(0,0,255,0.3)", {}},  // negative size
      {-5.5, -3, 50, 40, 0.7, "#f80", {}},                // beyond every side
      {3, 4, 5, 6, 1, "#08f", QTransform(-1.5, 0, 0, 2.25, 30.3, 1.1)},
  };
  for (const Case& k : cases) {
    const auto draw = [&](bool asPath) {
      Canvas2D c(32, 24);
      c.setFillStyle("rgba(90,120,150,0.5)");
      c.fillRect(0, 0, 32, 24);
      c.setTransform(k.transform);
      c.setGlobalAlpha(k.alpha);
      c.setFillStyle(k.fill);
      fillRectAs(c, k.x, k.y, k.w, k.h, asPath);
      return c.image();
    };
    const QImage a = draw(false), b = draw(true);
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x)
        for (int shift : {0, 8, 16, 24})
          worst = std::max(worst, std::abs(static_cast<int>((a.pixel(x, y) >> shift) & 255) -
                                           static_cast<int>((b.pixel(x, y) >> shift) & 255)));
    EXPECT_LE(worst, 1) << k.x << ", " << k.y;
  }
}

TEST_F(CanvasTest, APath2DIsDrawnThroughTheTransformInForceEachTime) {
  Path2D square;
  square.rect(0, 0, 10, 10);
  Canvas2D c(60, 40);
  c.rect(40, 30, 5, 5);  // the current path, which drawing a Path2D leaves alone
  c.setFillStyle("#f00");
  c.fill(square);
  c.translate(20, 0);
  c.fill(square);
  EXPECT_TRUE(near(pixel(c, 5, 5), {255, 0, 0, 255}));
  EXPECT_TRUE(near(pixel(c, 25, 5), {255, 0, 0, 255}));
  EXPECT_EQ(pixel(c, 15, 5)[3], 0);
  EXPECT_TRUE(c.isPointInPath(square, 25, 5));  // (x, y) untransformed, the path transformed
  EXPECT_FALSE(c.isPointInPath(square, 5, 5));
  EXPECT_TRUE(c.isPointInPath(42, 32));

  c.setStrokeStyle("#00f");
  c.setLineWidth(2);
  c.stroke(square);
  EXPECT_TRUE(near(pixel(c, 30, 5), {0, 0, 255, 255}));
  EXPECT_TRUE(c.isPointInStroke(square, 20, 5));

  // addPath maps the other path's points; a clip to a Path2D keeps drawing inside it.
  Path2D two;
  two.addPath(square, QTransform::fromTranslate(0, 20));
  two.arc(45, 30, 5, 0, 2 * PI);
  c.resetTransform();
  c.clip(two);
  c.setFillStyle("#0f0");
  c.fillRect(0, 0, 60, 40);
  EXPECT_TRUE(near(pixel(c, 5, 25), {0, 255, 0, 255}));
  EXPECT_TRUE(near(pixel(c, 45, 30), {0, 255, 0, 255}));
  EXPECT_TRUE(near(pixel(c, 5, 5), {255, 0, 0, 255}));  // outside the clip
}

TEST_F(CanvasTest, EvenOddFillAndClip) {
  Canvas2D c(40, 40);
  c.rect(0, 0, 40, 40);
  c.rect(10, 10, 20, 20);
  EXPECT_TRUE(c.isPointInPath(20, 20, "nonzero"));
  EXPECT_FALSE(c.isPointInPath(20, 20, "evenodd"));
  c.clip("evenodd");
  c.setFillStyle("#f00");
  c.fillRect(0, 0, 40, 40);
  EXPECT_TRUE(near(pixel(c, 20, 20), {0, 0, 0, 0}, 0));
  EXPECT_TRUE(near(pixel(c, 5, 5), {255, 0, 0, 255}, 0));
  // A clip edge on a half pixel covers half of it.
  Canvas2D h(10, 10);
  h.rect(0, 0, 4.5, 10);
  h.clip();
  h.fillRect(0, 0, 10, 10);
  EXPECT_NEAR(pixel(h, 4, 5)[3], 128, 2);
}

TEST_F(CanvasTest, EachClipAfterARestoreAppliesAfresh) {
  // Clip A, draw, restore, clip B, draw: the second fill lands in B, however the clips are allocated.
  Canvas2D c(40, 10);
  c.setFillStyle("#00f");
  for (int copy = 0; copy < 4; ++copy) {
    c.save();
    c.beginPath();
    c.rect(copy * 10, 0, 10, 10);
    c.clip();
    c.fillRect(0, 0, 40, 10);
    c.restore();
  }
  for (int x = 5; x < 40; x += 10) EXPECT_TRUE(near(pixel(c, x, 5), {0, 0, 255, 255}, 0)) << x;
}

// What a drawing operation does inside a clip is what it does without one, cut by the clip's
// coverage: pixels the clip leaves out keep their colour, pixels it covers whole get the unclipped
// drawing's, and an edge pixel of a one-part drawing lies between the two by the edge's coverage.
TEST_F(CanvasTest, DrawingInsideAClipIsTheDrawingCutByTheClipsCoverage) {
  struct Clip {
    std::string_view name;
    void (*trace)(Canvas2D&);
  };
  const Clip clips[] = {
      {"whole-pixel rectangle", [](Canvas2D& c) { c.rect(12, 9, 40, 30); }},
      {"rectangle", [](Canvas2D& c) { c.rect(12.4, 9.7, 40.25, 29.5); }},
      {"scaled rectangle", [](Canvas2D& c) { c.setTransform(1.5, 0, 0, 1.25, 0.3, 0.6); c.rect(8, 7, 27, 24); c.resetTransform(); }},
      {"rotated square", [](Canvas2D& c) { c.translate(32, 25); c.rotate(0.4); c.rect(-18, -18, 36, 36); c.resetTransform(); }},
      {"disc", [](Canvas2D& c) { c.arc(30, 24, 17.5, 0, 2 * PI); }},
      {"ring", [](Canvas2D& c) { c.arc(30, 24, 19, 0, 2 * PI); c.arc(30, 24, 8, 0, 2 * PI, true); }},
  };
  struct Op {
    std::string_view name;
    bool onePart;  // drawn in one blend, so its edge pixels are a blend of the two by the coverage
    void (*draw)(Canvas2D&);
  };
  const Op ops[] = {
      {"path", true, [](Canvas2D& c) { c.setFillStyle("rgba(200,40,20,0.8)"); c.beginPath(); c.moveTo(2, 50); c.lineTo(40, 1); c.lineTo(62, 44); c.fill(); }},
      {"rectangle", true, [](Canvas2D& c) { c.setFillStyle("#2050c0"); c.fillRect(5.5, 4.25, 50, 40); }},
      {"round stroke", true, [](Canvas2D& c) { c.setStrokeStyle("rgba(20,120,40,0.9)"); c.setLineWidth(5); c.setLineJoin("round"); c.beginPath(); c.moveTo(0, 10); c.lineTo(58, 30); c.lineTo(6, 44); c.stroke(); }},
      {"miter stroke", true, [](Canvas2D& c) { c.setStrokeStyle("#402010"); c.setLineWidth(3); c.beginPath(); c.moveTo(4, 40); c.quadraticCurveTo(30, -20, 60, 40); c.stroke(); }},
      {"gradient", true, [](Canvas2D& c) { auto g = c.createRadialGradient(25, 20, 2, 30, 24, 30); g->addColorStop(0, "#fff0a0"); g->addColorStop(1, "rgba(0,60,120,0.7)"); c.setFillStyle(g); c.fillRect(0, 0, 64, 48); }},
      {"text", true, [](Canvas2D& c) { c.setFont("bold 16px sans-serif"); c.setFillStyle("#102030"); c.fillText("Wyrm", 6.3, 31.6); }},
      {"shadowed path", false, [](Canvas2D& c) { c.setShadowColor("rgba(0,0,40,0.6)"); c.setShadowBlur(6); c.setShadowOffsetX(4); c.setShadowOffsetY(3); c.setFillStyle("#c08030"); c.beginPath(); c.arc(28, 22, 14, 0, 2 * PI); c.fill(); }},
      {"shadowed rectangle", false, [](Canvas2D& c) { c.setShadowColor("rgba(0,0,40,0.6)"); c.setShadowBlur(5); c.setShadowOffsetX(-3); c.setShadowOffsetY(4); c.setFillStyle("#c08030"); c.fillRect(14, 10, 30, 22); }},
      {"blurred", false, [](Canvas2D& c) { c.setFilter("blur(2px)"); c.setFillStyle("#30a0a0"); c.fillRect(16, 12, 28, 20); }},
      // Pictures are composited by Qt through its own rasterization of the clip, whose edges
      // may cover a few levels more or less.
      {"picture", false, [](Canvas2D& c) { Canvas2D p(8, 8); p.setFillStyle("#a03080"); p.fillRect(0, 0, 8, 4); c.drawImage(p, 3.5, 2.5, 56, 40); }},
  };
  const auto background = [] {
    Canvas2D c(64, 48);
    for (int y = 0; y < 48; y += 8)
      for (int x = 0; x < 64; x += 8) {
        c.setFillStyle((x + y) % 16 ? "rgba(230,220,190,0.9)" : "rgba(90,110,70,0.6)");
        c.fillRect(x, y, 8, 8);
      }
    return c;
  };
  for (const Clip& clip : clips) {
    Canvas2D coverage(64, 48);
    clip.trace(coverage);
    coverage.clip();
    coverage.setFillStyle("#fff");
    coverage.fillRect(0, 0, 64, 48);
    const ImageData m = coverage.getImageData(0, 0, 64, 48);
    for (const Op& op : ops) {
      SCOPED_TRACE(std::string(op.name) + " inside a " + std::string(clip.name));
      Canvas2D free = background(), cut = background();
      const QImage before = free.image().copy();
      op.draw(free);
      cut.save();
      clip.trace(cut);
      cut.clip();
      op.draw(cut);
      cut.restore();
      const QImage a = free.image(), b = cut.image();
      int worstInside = 0, worstEdge = 0, changedOutside = 0;
      for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
          const int k = m.data[static_cast<size_t>(y * 64 + x) * 4 + 3];
          const QRgb was = before.pixel(x, y), unclipped = a.pixel(x, y), got = b.pixel(x, y);
          for (int shift : {0, 8, 16, 24}) {
            const auto at = [shift](QRgb p) { return static_cast<int>((p >> shift) & 255); };
            if (k == 0) changedOutside += std::abs(at(got) - at(was)) > (op.name == "picture" ? 4 : 0);
            else if (k == 255) worstInside = std::max(worstInside, std::abs(at(got) - at(unclipped)));
            else if (op.onePart)
              worstEdge = std::max(worstEdge, std::abs(at(got) - (at(was) * (255 - k) + at(unclipped) * k) / 255));
          }
        }
      EXPECT_EQ(changedOutside, 0);
      EXPECT_LE(worstInside, 1);
      EXPECT_LE(worstEdge, 2);
    }
  }
}

TEST_F(CanvasTest, NestedClipsLetThroughWhatBothDo) {
  // A disc inside a rectangle inside another rectangle: the product of their coverages.
  Canvas2D c(40, 40);
  c.rect(0, 0, 30.5, 40);
  c.clip();
  c.beginPath();
  c.rect(5, 0, 40, 25.5);
  c.clip();
  c.beginPath();
  c.arc(20, 20, 14, 0, 2 * PI);
  c.clip();
  c.setFillStyle("#000");
  c.fillRect(0, 0, 40, 40);
  EXPECT_TRUE(near(pixel(c, 20, 12), {0, 0, 0, 255}, 0));
  EXPECT_TRUE(near(pixel(c, 20, 30), {0, 0, 0, 0}, 0));   // under the second rectangle
  EXPECT_TRUE(near(pixel(c, 32, 20), {0, 0, 0, 0}, 0));   // right of the first
  EXPECT_NEAR(pixel(c, 20, 25)[3], 128, 2);                // half of a row on the second's edge
  EXPECT_NEAR(pixel(c, 30, 20)[3], 128, 2);                // half of a column on the first's edge
  // A clip that lets nothing through draws nothing, shadows and all.
  c.beginPath();
  c.rect(50, 50, 5, 5);
  c.clip();
  c.setShadowColor("#f00");
  c.setShadowBlur(4);
  c.setFillStyle("#0f0");
  c.fillRect(0, 0, 40, 40);
  EXPECT_TRUE(near(pixel(c, 20, 12), {0, 0, 0, 255}, 0));
}

TEST_F(CanvasTest, TransformsComposeAsTheCanvasDoes) {
  Canvas2D c(40, 40);
  c.translate(20, 0);
  c.rotate(PI / 2);  // x now runs down the canvas
  c.scale(2, 1);
  c.fillRect(0, 0, 5, 5);  // device x 15..20, y 0..10
  EXPECT_EQ(pixel(c, 17, 8)[3], 255);
  EXPECT_EQ(pixel(c, 22, 8)[3], 0);
  const QTransform t = c.getTransform();
  EXPECT_NEAR(t.map(QPointF(1, 0)).y(), 2, 1e-12);
  c.setTransform(1, 0, 0, 1, 0, 0);
  c.transform(1, 0, 0, 1, 3, 4);
  EXPECT_EQ(c.getTransform().map(QPointF(0, 0)), QPointF(3, 4));
  // Non-finite arguments change nothing.
  c.translate(std::nan(""), 1);
  EXPECT_EQ(c.getTransform().map(QPointF(0, 0)), QPointF(3, 4));
}

TEST_F(CanvasTest, LinearGradientsInterpolateStraightColours) {
  Canvas2D c(101, 1);
  auto g = c.createLinearGradient(0, 0, 100, 0);
  g->addColorStop(0, "rgba(255,0,0,1)");
  g->addColorStop(1, "rgba(0,0,255,0)");
  c.setFillStyle(g);
  c.fillRect(0, 0, 101, 1);
  // Halfway: straight-alpha interpolation gives (127.5, 0, 127.5) at alpha 0.5.
  EXPECT_TRUE(near(pixel(c, 50, 0), {128, 0, 127, 128}, 3));
  // Stops at the same offset make a hard edge.
  Canvas2D h(100, 1);
  auto e = h.createLinearGradient(0, 0, 100, 0);
  e->addColorStop(0.5, "#f00");
  e->addColorStop(0.5, "#00f");
  e->addColorStop(7, "#0f0");  // outside 0..1: ignored
  h.setFillStyle(e);
  h.fillRect(0, 0, 100, 1);
  EXPECT_TRUE(near(pixel(h, 45, 0), {255, 0, 0, 255}));
  EXPECT_TRUE(near(pixel(h, 55, 0), {0, 0, 255, 255}));
}

TEST_F(CanvasTest, RadialGradientHasItsColourAtKnownRadii) {
  Canvas2D c(100, 100);
  auto g = c.createRadialGradient(50, 50, 0, 50, 50, 40);
  g->addColorStop(0, "#ff0000");
  g->addColorStop(1, "#0000ff");
  c.setFillStyle(g);
  c.fillRect(0, 0, 100, 100);
  EXPECT_TRUE(near(pixel(c, 50, 50), {255, 0, 0, 255}, 4));
  EXPECT_TRUE(near(pixel(c, 70, 50), {128, 0, 127, 255}, 4));  // r = 20.5: t about 0.51
  EXPECT_TRUE(near(pixel(c, 50, 95), {0, 0, 255, 255}, 1));    // beyond the end circle: padded
  // Two circles: the start circle has radius 10, so everything within it is the first stop.
  Canvas2D two(100, 100);
  auto h = two.createRadialGradient(50, 50, 10, 50, 50, 30);
  h->addColorStop(0, "#ff0000");
  h->addColorStop(1, "#0000ff");
  two.setFillStyle(h);
  two.fillRect(0, 0, 100, 100);
  EXPECT_TRUE(near(pixel(two, 55, 50), {255, 0, 0, 255}, 2));
  EXPECT_TRUE(near(pixel(two, 70, 50), {128, 0, 127, 255}, 8));  // r = 20.5, halfway from 10 to 30
  EXPECT_EQ(c.createRadialGradient(0, 0, -1, 0, 0, 1), nullptr);
}

TEST_F(CanvasTest, PatternsRepeatAndStop) {
  Canvas2D tile(4, 4);
  tile.setFillStyle("#f00");
  tile.fillRect(0, 0, 2, 4);
  tile.setFillStyle("#0f0");
  tile.fillRect(2, 0, 2, 4);
  Canvas2D c(16, 16);
  c.setFillStyle(c.createPattern(tile, "repeat"));
  c.fillRect(0, 0, 16, 16);
  EXPECT_TRUE(near(pixel(c, 9, 13), {255, 0, 0, 255}, 0));   // 9 mod 4 = 1
  EXPECT_TRUE(near(pixel(c, 14, 13), {0, 255, 0, 255}, 0));  // 14 mod 4 = 2
  // The pattern keeps the tile as it was; its own transform moves it.
  tile.setFillStyle("#00f");
  tile.fillRect(0, 0, 4, 4);
  c.fillRect(0, 0, 16, 16);
  EXPECT_TRUE(near(pixel(c, 9, 13), {255, 0, 0, 255}, 0));
  auto shifted = c.createPattern(c, "no-repeat");
  shifted->setTransform(QTransform::fromTranslate(1, 0));
  Canvas2D d(20, 20);
  d.setFillStyle(shifted);
  d.fillRect(0, 0, 20, 20);
  EXPECT_TRUE(near(pixel(d, 0, 0), {0, 0, 0, 0}, 0));        // left of the image
  EXPECT_TRUE(near(pixel(d, 1, 0), {255, 0, 0, 255}, 0));    // its first column
  EXPECT_TRUE(near(pixel(d, 18, 5), {0, 0, 0, 0}, 0));       // right of it: no repeat
  EXPECT_EQ(c.createPattern(tile, "sideways"), nullptr);
}

TEST_F(CanvasTest, DrawImageInItsThreeForms) {
  Canvas2D src(2, 2);
  src.putImageData(ImageData{2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}}, 0, 0);
  Canvas2D c(20, 20);
  c.drawImage(src, 1, 1);
  EXPECT_TRUE(near(pixel(c, 2, 1), {0, 255, 0, 255}, 0));
  c.setImageSmoothingEnabled(false);
  c.drawImage(src, 10, 10, 8, 8);  // nearest neighbour: 4 x 4 blocks
  EXPECT_TRUE(near(pixel(c, 13, 13), {255, 0, 0, 255}, 0));
  EXPECT_TRUE(near(pixel(c, 14, 17), {255, 255, 255, 255}, 0));
  c.drawImage(src, 1, 0, 1, 2, 0, 10, 4, 8);  // the right column only
  EXPECT_TRUE(near(pixel(c, 1, 11), {0, 255, 0, 255}, 0));
  EXPECT_TRUE(near(pixel(c, 1, 17), {255, 255, 255, 255}, 0));
  // With smoothing, a magnified edge blends its neighbours.
  c.setImageSmoothingEnabled(true);
  c.clearRect(0, 0, 20, 20);
  c.drawImage(src, 0, 0, 2, 1, 0, 0, 20, 2);
  const Rgba mid = pixel(c, 10, 0);
  EXPECT_GT(mid[0], 40);
  EXPECT_GT(mid[1], 40);
  // Drawing a canvas onto itself reads it as it was.
  Canvas2D self(4, 1);
  self.fillRect(0, 0, 1, 1);
  self.drawImage(self, 1, 0);
  EXPECT_EQ(pixel(self, 1, 0)[3], 255);
  EXPECT_EQ(pixel(self, 2, 0)[3], 0);
}

TEST_F(CanvasTest, HighQualityReductionAveragesEverySourcePixel) {
  // One-pixel stripes, one in three opaque, drawn at a tenth of their size: a third grey.
  Canvas2D stripes(400, 40);
  for (int x = 0; x < 400; x += 3) stripes.fillRect(x, 0, 1, 40);
  const auto reduced = [&](std::string_view quality) {
    Canvas2D c(40, 4);
    c.setImageSmoothingQuality(quality);
    c.drawImage(stripes, 0, 0, 40, 4);
    std::vector<int> alphas;
    for (int x = 2; x < 38; ++x) alphas.push_back(pixel(c, x, 2)[3]);
    return alphas;
  };
  for (std::string_view quality : {"medium", "high"})
    for (int a : reduced(quality)) EXPECT_NEAR(a, 85, 24) << quality;
  // Plain bilinear sampling misses most stripes.
  const auto low = reduced("low");
  EXPECT_TRUE(std::any_of(low.begin(), low.end(), [](int a) { return std::abs(a - 85) > 60; }));
  // The reduced copies follow changes to the image.
  Canvas2D c(40, 4);
  c.setImageSmoothingQuality("high");
  c.drawImage(stripes, 0, 0, 40, 4);
  stripes.fillRect(0, 0, 400, 40);
  c.clearRect(0, 0, 40, 4);
  c.drawImage(stripes, 0, 0, 40, 4);
  EXPECT_EQ(pixel(c, 20, 2)[3], 255);
}

TEST_F(CanvasTest, ClearRectIgnoresAlphaCompositeAndShadow) {
  Canvas2D c(10, 10);
  c.fillRect(0, 0, 10, 10);
  c.setGlobalAlpha(0.2);
  c.setGlobalCompositeOperation("lighter");
  c.setShadowColor("#000");
  c.setShadowOffsetX(3);
  c.clearRect(0, 0, 5, 10);
  EXPECT_EQ(pixel(c, 2, 5)[3], 0);
  EXPECT_EQ(pixel(c, 7, 5)[3], 255);
}

TEST_F(CanvasTest, InvalidValuesLeavePropertiesUnchanged) {
  Canvas2D c(1, 1);
  c.setFillStyle("#123456");
  c.setFillStyle("not a colour");
  EXPECT_EQ(std::get<Color>(c.fillStyle()), (Color{0x12, 0x34, 0x56, 1}));
  c.setGlobalAlpha(1.5);
  c.setLineWidth(-1);
  c.setLineWidth(0);
  c.setLineCap("pointy");
  c.setGlobalCompositeOperation("nonsense");
  c.setFont("bold");
  c.setFilter("blur(");
  c.setLineDash({1, -2});
  EXPECT_EQ(c.globalAlpha(), 1);
  EXPECT_EQ(c.lineWidth(), 1);
  EXPECT_EQ(c.lineCap(), "butt");
  EXPECT_EQ(c.globalCompositeOperation(), "source-over");
  EXPECT_EQ(c.font(), "10px sans-serif");
  EXPECT_EQ(c.filter(), "none");
  EXPECT_TRUE(c.getLineDash().empty());
}

TEST_F(CanvasTest, RestoreBringsEveryFieldBack) {
  Canvas2D c(10, 10);
  const auto snapshot = [&c] {
    return std::make_tuple(c.getTransform(), c.globalAlpha(), std::string(c.globalCompositeOperation()),
                           c.fillStyle().index(), c.strokeStyle().index(), c.lineWidth(), std::string(c.lineCap()),
                           std::string(c.lineJoin()), c.miterLimit(), c.getLineDash(), c.lineDashOffset(), c.font(),
                           std::string(c.textAlign()), std::string(c.textBaseline()), c.shadowColor(),
                           c.shadowBlur(), c.shadowOffsetX(), c.shadowOffsetY(), c.filter(),
                           c.imageSmoothingEnabled(), std::string(c.imageSmoothingQuality()));
  };
  const auto before = snapshot();
  c.save();
  c.translate(3, 4);
  c.setGlobalAlpha(0.5);
  c.setGlobalCompositeOperation("multiply");
  c.setFillStyle(c.createLinearGradient(0, 0, 1, 1));
  c.setStrokeStyle(c.createPattern(c, "repeat"));
  c.setLineWidth(3);
  c.setLineCap("round");
  c.setLineJoin("bevel");
  c.setMiterLimit(2);
  c.setLineDash({1, 2});
  c.setLineDashOffset(1);
  c.setFont("italic 600 28px 'IM Fell English', Georgia, serif");
  c.setTextAlign("center");
  c.setTextBaseline("middle");
  c.setShadowColor("red");
  c.setShadowBlur(4);
  c.setShadowOffsetX(1);
  c.setShadowOffsetY(2);
  c.setFilter("blur(2px)");
  c.setImageSmoothingEnabled(false);
  c.setImageSmoothingQuality("high");
  EXPECT_NE(snapshot(), before);
  c.restore();
  EXPECT_EQ(snapshot(), before);
  // The clip is restored too: after restore the whole canvas paints again.
  c.save();
  c.rect(0, 0, 1, 1);
  c.clip();
  c.restore();
  c.fillRect(0, 0, 10, 10);
  EXPECT_EQ(pixel(c, 8, 8)[3], 255);
  c.restore();  // more restores than saves do nothing
}

}  // namespace
}  // namespace tolva::art
