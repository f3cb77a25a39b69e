/*
 * Tests the land-type look functions: `biomeTint` recolouring one pixel by shading style, land
 * type and terrain code, `plot`'s turned patchwork cells, and the `treeVariant`, `biomeIcon` and
 * `drawBiomeIcon` symbol lookups. Every tint case starts from the fixed `BASE` colour and is
 * compared channel by channel against a colour rebuilt by hand with `towards`. The noise inputs
 * are passed in directly, so each expected colour can be worked out from the arguments alone.
 */
#include "render/overland/land-looks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "core/document/catalog.h"
#include "core/game/palette.h"
#include "core/procgen/noise.h"

namespace tolva::render {
namespace {

// Distinct from every target colour, so any tint shows as a change and an untouched pixel reads
// back exactly as BASE.
constexpr Rgb BASE{100, 120, 140};
constexpr ShadingStyle STYLES[] = {ShadingStyle::parchment, ShadingStyle::painted, ShadingStyle::atlas};

// Defaults put the pixel at (1, 1) with zero low and fine noise, unit 1 and seed 42; `biomeTint`
// writes into `out`, so a pixel it leaves alone comes back as BASE.
Rgb tinted(ShadingStyle style, uint8_t b, uint8_t c, int x = 1, int y = 1, double v = 0, double f = 0, double u = 1) {
  Rgb out = BASE;
  biomeTint(style, b, c, out, x, y, v, f, u, 42);
  return out;
}

// Per-channel linear blend: t = 0 gives a and t = 1 gives b. For example, towards(BASE, {240, 220,
// 168}, 0.55).r = 100 + 140 * 0.55 = 177.
Rgb towards(const Rgb& a, const Rgb& b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// The tolerance is tiny because the expected colours come from the same double arithmetic.
void expectColour(const Rgb& got, const Rgb& want) {
  EXPECT_NEAR(got.r, want.r, 1e-9);
  EXPECT_NEAR(got.g, want.g, 1e-9);
  EXPECT_NEAR(got.b, want.b, 1e-9);
}

TEST(BiomeTint, AutomaticLandTypeAndWaterRoadsSettlementsAndPlacesKeepTheirColour) {
  for (const ShadingStyle style : STYLES) {
    // With land type AUTO, every terrain code from OCEAN through THREAT must come back unchanged
    // in each style.
    for (uint8_t c = T::OCEAN; c <= T::THREAT; ++c) expectColour(tinted(style, B::AUTO, c), BASE);
    for (const uint8_t c : {T::OCEAN, T::WATER, T::ROAD, T::CITY, T::POI})
      for (uint8_t b = B::GRASSLAND; b <= B::TROPICAL; ++b) expectColour(tinted(style, b, c), BASE);
  }
}

TEST(BiomeTint, ParchmentTintsEveryLandTypeByItsAmount) {
  // Pixel (1, 1) lies on no strata or dash row and outside every stipple.
  ASSERT_GE(hash2(1, 1, 7), 0.03);
  // Seed 7 below 0.03 is the desert stipple test that ParchmentMarks searches for, so (1, 1) being
  // at or above it keeps the plain tint.
  ASSERT_GE(hash2(1, 1, 9), 0.02);
  ASSERT_GE(hash2(1, 1, 11), 0.05);
  struct Case {
    uint8_t b;
    Rgb to;
    double t;
  };
  // Each case pairs a land type with its paper colour and blend amount; SNOW gives r = 100 + 148 *
  // 0.7 = 203.6.
  const Case cases[] = {
      {B::DESERT, {240, 220, 168}, 0.55},  {B::BADLANDS, {214, 168, 124}, 0.4}, {B::SAVANNA, {230, 210, 156}, 0.35},
      {B::TUNDRA, {220, 216, 196}, 0.35},  {B::SNOW, {248, 246, 238}, 0.7},     {B::SWAMP, {200, 198, 150}, 0.3},
      {B::VOLCANIC, {150, 138, 126}, 0.45}, {B::TROPICAL, {206, 210, 152}, 0.25}, {B::GRASSLAND, {222, 214, 166}, 0.15},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.b));
    // Land, forest, mountain and threat pixels all take the same parchment tint at an unmarked
    // pixel.
    for (const uint8_t c : {T::LAND, T::VEGETATION, T::MOUNTAIN, T::THREAT})
      expectColour(tinted(ShadingStyle::parchment, k.b, c), towards(BASE, k.to, k.t));
  }
}

TEST(BiomeTint, ParchmentMarks) {
  const Rgb ink{70, 52, 36};
  // Badland strata on every fifth row where the fine noise is positive.
  const Rgb badlands = towards(BASE, {214, 168, 124}, 0.4);
  // Row 5 is a strata row; positive fine noise adds ink at 0.25 over the badlands tint, negative
  // leaves the tint alone.
  expectColour(tinted(ShadingStyle::parchment, B::BADLANDS, T::LAND, 1, 5, 0, 0.1), towards(badlands, ink, 0.25));
  expectColour(tinted(ShadingStyle::parchment, B::BADLANDS, T::LAND, 1, 5, 0, -0.1), badlands);
  // Marsh dashes: every sixth row, four pixels on and eight off.
  const Rgb swamp = towards(BASE, {200, 198, 150}, 0.3);
  // Row 6: x = 3 falls in the four inked pixels, x = 4 in the gap, and x = 12 starts the next
  // 12-pixel period, so it is inked again.
  expectColour(tinted(ShadingStyle::parchment, B::SWAMP, T::LAND, 3, 6), towards(swamp, ink, 0.45));
  expectColour(tinted(ShadingStyle::parchment, B::SWAMP, T::LAND, 4, 6), swamp);
  expectColour(tinted(ShadingStyle::parchment, B::SWAMP, T::LAND, 12, 6), towards(swamp, ink, 0.45));
  // Desert stipple, but never in a forest.
  int x = 0;
  while (hash2(x, 3, 7) >= 0.03) ++x;
  // The loop found the first column on row 3 with a seed-7 hash below 0.03, a stipple point; it
  // assumes such a column exists.
  const Rgb desert = towards(BASE, {240, 220, 168}, 0.55);
  expectColour(tinted(ShadingStyle::parchment, B::DESERT, T::LAND, x, 3), towards(desert, ink, 0.5));
  // Vegetation at the same stipple point keeps the plain desert tint.
  expectColour(tinted(ShadingStyle::parchment, B::DESERT, T::VEGETATION, x, 3), desert);
}

TEST(BiomeTint, PaintedDesertForestTurnsOliveWhileOpenDesertIsRippledSand) {
  expectColour(tinted(ShadingStyle::painted, B::DESERT, T::VEGETATION), towards(BASE, {126, 124, 72}, 0.7));
  const int x = 10, y = 4;
  // s = 0.7 sets the sand between its two tones. dn = 5 * sin(9.4 / 3.75 + 4.4 - 2.7) is about
  // -4.38, so red is about 226 - 16.8 - 4.38 = 204.8, and blue takes only 0.6 of the ripple.
  const double v = 0.2, f = -0.3, u = 1.5, s = 0.5 + v;
  const double dn = 5 * std::sin((0.8 * x + 0.35 * y) / (2.5 * u) + 22 * v + 9 * f);
  expectColour(tinted(ShadingStyle::painted, B::DESERT, T::LAND, x, y, v, f, u),
               {226 + (202 - 226) * s + dn, 200 + (172 - 200) * s + dn, 144 + (120 - 144) * s + 0.6 * dn});
  // A land type without a forest or mountain tint leaves those alone.
  expectColour(tinted(ShadingStyle::painted, B::GRASSLAND, T::VEGETATION), BASE);
  expectColour(tinted(ShadingStyle::painted, B::SWAMP, T::MOUNTAIN), BASE);
  expectColour(tinted(ShadingStyle::painted, B::SNOW, T::MOUNTAIN), towards(BASE, {210, 214, 220}, 0.6));
}

TEST(BiomeTint, PaintedOpenLand) {
  // The tone is not clamped: low noise of 1 runs past the darker end.
  expectColour(tinted(ShadingStyle::painted, B::GRASSLAND, T::LAND, 1, 1, 1), {117, 130, 68});
  // THREAT terrain is shaded like open land, and the positive fine noise turns this swamp pixel
  // into a pool.
  expectColour(tinted(ShadingStyle::painted, B::SWAMP, T::THREAT, 1, 1, 0, 0.2), {66, 88, 82});  // a pool
  expectColour(tinted(ShadingStyle::painted, B::TUNDRA, T::LAND, 1, 1, 0, 0.25), {230, 234, 236});  // snow patch
  expectColour(tinted(ShadingStyle::painted, B::VOLCANIC, T::LAND, 1, 1, -0.5), {70, 65, 62});
}

TEST(BiomeTint, AtlasFlatColoursLightOnForestAndMountain) {
  const Rgb desert{246, 228, 184};
  // Atlas replaces open land with the flat colour outright, but only blends it into forest (0.35)
  // and mountain (0.45).
  expectColour(tinted(ShadingStyle::atlas, B::DESERT, T::LAND), desert);
  expectColour(tinted(ShadingStyle::atlas, B::DESERT, T::VEGETATION), towards(BASE, desert, 0.35));
  expectColour(tinted(ShadingStyle::atlas, B::DESERT, T::MOUNTAIN), towards(BASE, desert, 0.45));
  // Swamp water dashes: every fifth row, four pixels on and four off.
  const Rgb swamp{198, 210, 174};
  // Row 5: x = 3 lies in the four-pixel dash and x = 5 in the four-pixel gap.
  expectColour(tinted(ShadingStyle::atlas, B::SWAMP, T::LAND, 3, 5), towards(swamp, {110, 150, 190}, 0.7));
  expectColour(tinted(ShadingStyle::atlas, B::SWAMP, T::LAND, 5, 5), swamp);
}

TEST(Plot, PatchworkCellsAreSevenUnitsByFourPointNineAlongTheTurnedGrid) {
  // With u = 1.5 a cell is 10.5 px wide and 7.35 px high, on a grid turned 0.45 rad. Walking ten
  // cells along either turned axis must cross exactly ten boundaries.
  const double u = 1.5, cell = 7 * u, c = std::cos(0.45), s = std::sin(0.45);
  const auto changes = [&](double dx, double dy, double length) {
    int n = 0;
    // `k` tells cells apart, so counting changes of `k` counts boundary crossings; 0.05 px steps
    // are too short to skip a cell.
    double last = plot(3, 3, cell, 9).k;
    for (double t = 0; t <= length; t += 0.05) {
      const double k = plot(3 + dx * t, 3 + dy * t, cell, 9).k;
      n += k != last;
      last = k;
    }
    return n;
  };
  EXPECT_EQ(changes(c, s, 10 * cell), 10);          // along the plots' width
  EXPECT_EQ(changes(-s, c, 10 * 0.7 * cell), 10);   // along their height
  // Edges are the first 7 % of a cell's width and 9 % of its height.
  int edges = 0, total = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x, ++total) edges += plot(x, y, cell, 9).edge;
  // Non-edge area is 0.93 * 0.91 = 0.8463, so edges should cover about 15.4% of the 40000 sampled
  // pixels.
  EXPECT_NEAR(static_cast<double>(edges) / total, 1 - 0.93 * 0.91, 0.02);
}

TEST(BiomeTint, ParchmentFarmlandIsTwoPaperTonesWithInkedEdges) {
  std::set<std::tuple<double, double, double>> tones;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 120; ++x) {
      // Cell 7 and seed 42 must match the plot `tinted` reaches through farmland, since the
      // expected colour is rebuilt from it.
      const Plot p = plot(x, y, 7, 42);
      const Rgb got = tinted(ShadingStyle::parchment, B::FARMLAND, T::LAND, x, y);
      const Rgb field = towards(BASE, p.k < 0.5 ? Rgb{226, 216, 170} : Rgb{214, 208, 160}, 0.4);
      expectColour(got, p.edge ? towards(field, {70, 52, 36}, 0.35) : field);
      if (!p.edge) tones.insert({got.r, got.g, got.b});
    }
  // Interior pixels take one of two tones split at k = 0.5, so exactly two distinct colours
  // appear.
  EXPECT_EQ(tones.size(), 2u);
}

TEST(TreeVariant, ConifersInTheColdPalmsInTheTropics) {
  EXPECT_EQ(treeVariant(B::SNOW), "conifer");
  EXPECT_EQ(treeVariant(B::TUNDRA), "conifer");
  EXPECT_EQ(treeVariant(B::TROPICAL), "palm");
  // AUTO and DESERT have no tree variant and give an empty string.
  EXPECT_EQ(treeVariant(B::AUTO), "");
  EXPECT_EQ(treeVariant(B::DESERT), "");
}

TEST(BiomeIcon, SymbolsPerLandType) {
  EXPECT_EQ(biomeIcon(B::DESERT), "dune");
  EXPECT_EQ(biomeIcon(B::BADLANDS), "mesa");
  EXPECT_EQ(biomeIcon(B::SWAMP), "marsh");
  EXPECT_EQ(biomeIcon(B::SAVANNA), "acacia");
  EXPECT_EQ(biomeIcon(B::VOLCANIC), "cinder");
  EXPECT_EQ(biomeIcon(B::TUNDRA), "tuft");
  // A code outside the named land types, such as 200, also gives no icon.
  for (const uint8_t b : {B::AUTO, B::GRASSLAND, B::SNOW, B::FARMLAND, B::TROPICAL, uint8_t{200}})
    EXPECT_EQ(biomeIcon(b), "");
}

TEST(DrawBiomeIcon, FilledSymbolsUseTheStyleFill) {
  struct Case {
    const char* kind;
    double u, v;  // a point inside the filled body, in units of s
    const char* style;
    uint8_t r, g, b;
  };
  const Case cases[] = {
      {"mesa", 0, -0.3, "painted", 0xb0, 0x6a, 0x44},  {"mesa", 0, -0.3, "atlas", 0xe2, 0xb4, 0x93},
      {"mesa", 0, -0.3, "parchment", 0xe8, 0xcf, 0xa6}, {"cinder", -0.3, -0.3, "painted", 0x4a, 0x44, 0x42},
      {"acacia", 0.35, -0.7, "atlas", 0x9c, 0xbf, 0x78}, {"acacia", 0.35, -0.7, "parchment", 0xe3, 0xd4, 0xa6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.style);
    art::Canvas2D ctx(100, 100);
    drawBiomeIcon(ctx, c.kind, 50, 80, 40, c.style);
    // The probe sits at (u, v) times the size of 40 from the anchor (50, 80). Channels may differ
    // by 2 for antialiasing, but alpha must be fully opaque.
    const auto p = ctx.getImageData(static_cast<int>(50 + c.u * 40), static_cast<int>(80 + c.v * 40), 1, 1).data;
    EXPECT_NEAR(p[0], c.r, 2);
    EXPECT_NEAR(p[1], c.g, 2);
    EXPECT_NEAR(p[2], c.b, 2);
    EXPECT_EQ(p[3], 255);
  }
}

TEST(DrawBiomeIcon, MarshWaterLinesInTheStyleWaterColour) {
  art::Canvas2D ctx(100, 100);
  drawBiomeIcon(ctx, "marsh", 50, 50, 40, "atlas");
  const auto p = ctx.getImageData(50 - 20, 50 + 8, 1, 1).data;  // (-0.5, 0.2)
  EXPECT_NEAR(p[0], 90, 3);
  EXPECT_NEAR(p[1], 140, 3);
  EXPECT_NEAR(p[2], 190, 3);
  // An unknown kind draws the tuft: two blades and nothing in the middle.
  art::Canvas2D tuft(100, 100);
  drawBiomeIcon(tuft, "unheard", 50, 50, 40, "parchment");
  // The offset (-8, -8) lands on a blade, while the point straight above the centre must stay
  // fully transparent.
  EXPECT_GT(tuft.getImageData(50 - 8, 50 - 8, 1, 1).data[3], 100);
  EXPECT_EQ(tuft.getImageData(50, 50 - 8, 1, 1).data[3], 0);
}

}  // namespace
}  // namespace tolva::render
