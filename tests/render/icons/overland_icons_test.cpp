/*
 * Tests the overland icon drawings: mountains, trees, palms, conifers and grass tufts in each
 * style. Several tests replay the same seeded rnd draws the icon makes, such as a mountain's
 * height, half width and peak offset, to find where its parts land, then sample single pixels
 * there. Other tests compare whole images, showing that equal seeds repeat a drawing and that a
 * variant differs from the ordinary icon. near accepts a pixel only when it is almost opaque and
 * within a few levels of a CSS colour.
 */
#include "render/icons/overland-icons.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "art/css/css-color.h"
#include "render/icons/look.h"

namespace tolva::render {
namespace {

struct Rgba {
  int r, g, b, a;
};

Rgba pixel(const art::Canvas2D& ctx, double x, double y) {
  // Coordinates are truncated to whole pixels before reading.
  const auto d = ctx.getImageData(static_cast<int>(x), static_cast<int>(y), 1, 1).data;
  return {d[0], d[1], d[2], d[3]};
}

bool near(const Rgba& p, std::string_view css, int tolerance = 3) {
  // The parse result is dereferenced without a check, so the colour string passed in must parse.
  const art::Color c = *art::parseCssColor(css);
  return p.a > 250 && std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance &&
         std::abs(p.b - c.b) <= tolerance;
}

const char* const STYLES[] = {"parchment", "painted", "atlas", "satellite", "scifi", "ink"};

// The random height and half-width every mountain draws first.
struct MountainShape {
  double hh, w, px;
};
// Replays the first three rnd draws in the order drawMountain is assumed to make them. hh falls in
// [0.75s, 1.2s), w in [0.55s, 0.8s), and the peak px sits within 0.2w either side of x.
MountainShape mountainShape(double x, double s, double seed) {
  IconRandom r = rnd(seed);
  const double hh = s * (0.75 + 0.45 * r()), w = s * (0.55 + 0.25 * r());
  return {hh, w, x + (r() - 0.5) * 0.4 * w};
}

// Ink runs crossing a row between the two foot points of a parchment mountain.
int inkRuns(const art::Canvas2D& ctx, int row, int x0, int x1) {
  int runs = 0;
  bool inRun = false;
  for (int x = x0; x <= x1; ++x) {
    const Rgba p = pixel(ctx, x, row);
    // Dark ink is an opaque-enough pixel (alpha over 128) with red below 150; a run is counted
    // each time the scan enters such a pixel.
    const bool ink = p.a > 128 && p.r < 150;
    if (ink && !inRun) ++runs;
    inRun = ink;
  }
  return runs;
}

TEST(DrawMountain, ParchmentHatchCountFollowsSizeWithAMinimumOfTwoLines) {
  // Drawn 40 times larger, so that a mountain a few pixels tall shows its hatching.
  struct Case {
    double s;
    int hatches;
  };
  for (const Case c : {Case{4, 2}, Case{6.4, 2}, Case{7.8, 2}, Case{10.4, 3}}) {
    SCOPED_TRACE(c.s);
    // The zoom makes the mountain about 400 px wide on screen. For s = 4: zoom = 62.5, the foot is
    // at (4, 5.2), and the canvas is 502 x 327 px.
    const double zoom = 400 / (1.6 * c.s), x = 1.0 * c.s, y = 1.3 * c.s;
    art::Canvas2D ctx(static_cast<int>(2 * x * zoom) + 2, static_cast<int>(y * zoom) + 2);
    ctx.scale(zoom, zoom);
    drawMountain(ctx, x, y, c.s, "parchment", 3);
    const MountainShape m = mountainShape(x, c.s, 3);
    // Low on the right flank every hatch line crosses, between the two outline strokes.
    const int row = static_cast<int>((y - 0.11 * m.hh) * zoom);
    // Every hatch line crosses this row, and so do the two outline strokes, which is where the
    // extra 2 comes from.
    EXPECT_EQ(inkRuns(ctx, row, static_cast<int>((x - m.w) * zoom), static_cast<int>((x + m.w) * zoom)),
              c.hatches + 2);
  }
}

TEST(DrawMountain, PaintedSnowCapOnlyOnMountainsTallerThanNineteenTwentieths) {
  const double s = 100, x = 120, y = 140;
  int capped = 0, bare = 0;
  for (int seed = 1; seed <= 30; ++seed) {
    art::Canvas2D ctx(260, 160);
    drawMountain(ctx, x, y, s, "painted", seed);
    const MountainShape m = mountainShape(x, s, seed);
    // Samples just left of the peak, 0.14hh below its top, where a snow cap would lie.
    const Rgba under = pixel(ctx, m.px - 0.03 * m.w, y - m.hh + 0.14 * m.hh);
    const bool snow = near(under, look("painted").snow);
    // With s = 100, hh ranges from 75 to 120, so across 30 seeds some mountains pass the 95
    // threshold and some do not; the two counts below check that both cases occurred.
    EXPECT_EQ(snow, m.hh > 0.95 * s) << "seed " << seed << " height " << m.hh;
    (snow ? capped : bare) += 1;
  }
  EXPECT_GT(capped, 0);
  EXPECT_GT(bare, 0);
}

TEST(DrawMountain, EqualSeedsDrawEqualMountainsAndOtherSeedsDiffer) {
  for (const char* style : STYLES) {
    SCOPED_TRACE(style);
    art::Canvas2D a(80, 80), b(80, 80), c(80, 80);
    drawMountain(a, 40, 70, 40, style, 12);
    drawMountain(b, 40, 70, 40, style, 12);
    drawMountain(c, 40, 70, 40, style, 13);
    EXPECT_EQ(a.getImageData(0, 0, 80, 80).data, b.getImageData(0, 0, 80, 80).data);
    // Seed 13 must change the picture in every style, so the seed really reaches the drawing.
    EXPECT_NE(a.getImageData(0, 0, 80, 80).data, c.getImageData(0, 0, 80, 80).data);
  }
}

TEST(DrawTree, PalmInEveryStyle) {
  const double s = 60, x = 50, y = 90;
  for (const char* style : STYLES) {
    SCOPED_TRACE(style);
    art::Canvas2D ctx(120, 100);
    drawTree(ctx, x, y, s, style, 5, "palm");
    // With s = 60 this samples (65, 31): just below the top of a trunk that leans right.
    EXPECT_GT(pixel(ctx, x + 0.25 * s, y - s + 1).a, 200);  // the trunk's top, leaning right
    // This samples (47, 48), which a palm leaves empty but an ordinary tree fills.
    EXPECT_EQ(pixel(ctx, x - 0.05 * s, y - 0.7 * s).a, 0);  // no crown, no cone
    art::Canvas2D other(120, 100);
    drawTree(other, x, y, s, style, 5);
    EXPECT_GT(pixel(other, x - 0.05 * s, y - 0.7 * s).a, 200);  // an ordinary tree fills there
  }
}

TEST(DrawTree, ConiferEverywhereButPainted) {
  const double s = 60, x = 50, y = 110;
  for (const char* style : STYLES) {
    SCOPED_TRACE(style);
    art::Canvas2D conifer(120, 120), plain(120, 120);
    drawTree(conifer, x, y, s, style, 8, "conifer");
    drawTree(plain, x, y, s, style, 8);
    const bool same = conifer.getImageData(0, 0, 120, 120).data == plain.getImageData(0, 0, 120, 120).data;
    if (std::string_view(style) == "painted") {
      EXPECT_TRUE(same);  // painted draws stacked conifers for every tree
      continue;
    }
    EXPECT_FALSE(same);
    IconRandom r = rnd(8);
    // The conifer's height comes from the first draw of rnd(8); for s = 60, hh lies between 66 and
    // 90.
    const double hh = s * (1.1 + 0.4 * r());
    EXPECT_TRUE(near(pixel(conifer, x, y - 0.5 * hh), look(style).tree));  // inside the cone
    // 0.45s to the right, 0.3hh above the foot, is outside the cone's widest point, so it stays
    // clear.
    EXPECT_EQ(pixel(conifer, x + 0.45 * s, y - 0.3 * hh).a, 0);            // beyond its widest point
  }
}

TEST(DrawTree, PaintedTreesAreLitFromTheLeft) {
  art::Canvas2D ctx(120, 120);
  const double s = 60, x = 60, y = 110;
  drawTree(ctx, x, y, s, "painted", 4);
  IconRandom r = rnd(4);
  // by is a height inside the painted crown worked out from hh. The pixels 4 px above it, 0.2s
  // either side of the centre, fall on the lit left and the shaded right.
  const double hh = s * (1.1 + 0.5 * r()), by = y - hh + 2 * hh / 3.2 + 0.55 * hh;
  EXPECT_TRUE(near(pixel(ctx, x - 0.2 * s, by - 4), look("painted").tree));
  EXPECT_TRUE(near(pixel(ctx, x + 0.2 * s, by - 4), look("painted").treeDark));
}

TEST(DrawTuft, ThreeBladesInTheStyleColour) {
  struct Case {
    const char* style;
    const char* colour;
  };
  for (const Case c : {Case{"parchment", "rgb(59,42,26)"}, Case{"painted", "rgb(70,60,30)"},
                       Case{"atlas", "rgb(90,130,70)"}}) {
    SCOPED_TRACE(c.style);
    art::Canvas2D ctx(100, 100);
    drawTuft(ctx, 50, 90, 60, c.style);
    // The middle blade, translucent: its colour shows un-premultiplied.
    const Rgba mid = pixel(ctx, 50, 70);
    const art::Color want = *art::parseCssColor(c.colour);
    // The middle blade is translucent, so its colour is compared after un-premultiplying, within 3
    // levels per channel, and its alpha must lie between 100 and 160.
    EXPECT_NEAR(mid.r, want.r, 3);
    EXPECT_NEAR(mid.g, want.g, 3);
    EXPECT_NEAR(mid.b, want.b, 3);
    EXPECT_GT(mid.a, 100);
    EXPECT_LT(mid.a, 160);
    // Blades lean out from the foot; nothing between them halfway up.
    EXPECT_GT(pixel(ctx, 50 - 0.325 * 60, 90 - 0.275 * 60).a, 100);
    // This samples (41, 66), in the gap between the left and middle blades, which must be empty.
    EXPECT_EQ(pixel(ctx, 50 - 0.15 * 60, 90 - 0.4 * 60).a, 0);
  }
}

}  // namespace
}  // namespace tolva::render
