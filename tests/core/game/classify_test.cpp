#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/game/classify.h"
#include "core/game/palette.h"

namespace tolva {
namespace {

// The game's rules written as plainly as they read, with the unrounded brightness: the oracle
// the vectorised pixel passes are held to.
uint8_t referenceClass(int r, int g, int b) {
  const double bright = (r + g + b) / 3.0;
  const bool ocean = b - r > 70 && b > 150 && b - g > 50;
  const bool water = g > 170 && b > 170 && r < 210 && std::abs(g - b) < 45;
  const bool road = r > 90 && r < 175 && g < 45 && b < 55 && r - g > 55 && r - b > 45;
  const bool mountain = !ocean && !water && r - g > 45 && r < 225 && b < 140 && g < 190;
  const bool vegetation = !ocean && !water && g > 100 && g - r > 40 && g - b > 40 && r < 150;
  const bool poi = r > 195 && g > 185 && b < 110 && r - b > 110 && g - b > 100;
  const bool threat = r > 120 && b > 120 && std::abs(r - b) < 45 && g < r - 55 && g < b - 55;
  const bool city = std::abs(r - g) < 10 && std::abs(g - b) < 10 && std::abs(r - b) < 10 && bright > 165 &&
                    bright < 228;
  const bool chip = bright < 95 && b >= r - 10 && b >= g - 10 && b - std::min(r, g) > 12;
  uint8_t c = T::LAND;
  if (ocean) c = T::OCEAN;
  if (water) c = T::WATER;
  if (vegetation) c = T::VEGETATION;
  if (mountain) c = T::MOUNTAIN;
  if (threat) c = T::THREAT;
  if (poi) c = T::POI;
  if (chip) c = T::OCEAN;
  if (road) c = T::ROAD;
  if (city) c = T::CITY;
  return c;
}

bool referenceHint(int r, int g, int b) {
  return r > 130 && g > 25 && g < 130 && b > 20 && b < 100 && r - g > 50 && r - b > 60;
}

// Every one of the 2^24 colours, one red value (65536 pixels) at a time, through the pixel passes,
// the single-colour functions and the canonical snap.
TEST(Classify, EveryColourFollowsTheRules) {
  std::vector<uint8_t> rgba(65536 * 4), cls(65536), hint(65536), snapped(65536 * 4), again(65536);
  size_t classMismatches = 0, hintMismatches = 0, snapMismatches = 0;
  for (int r = 0; r < 256; ++r) {
    for (int i = 0; i < 65536; ++i) {
      rgba[4 * i] = static_cast<uint8_t>(r);
      rgba[4 * i + 1] = static_cast<uint8_t>(i >> 8);
      rgba[4 * i + 2] = static_cast<uint8_t>(i);
      rgba[4 * i + 3] = static_cast<uint8_t>(i * 7);  // alpha must not matter
    }
    classifyPixels(rgba.data(), 65536, cls.data());
    borderHintPixels(rgba.data(), 65536, hint.data());
    snapToCanonical(rgba.data(), 65536, snapped.data());
    classifyPixels(snapped.data(), 65536, again.data());
    for (int i = 0; i < 65536; ++i) {
      const int g = i >> 8, b = i & 255;
      const uint8_t want = referenceClass(r, g, b);
      const bool wantHint = referenceHint(r, g, b);
      classMismatches += cls[i] != want || classifyRGB(r, g, b) != want;
      hintMismatches += hint[i] != wantHint || isBorderHint(r, g, b) != wantHint;
      const uint8_t* s = &snapped[4 * i];
      snapMismatches += again[i] != want || s[3] != 255 ||
                        isBorderHint(s[0], s[1], s[2]) != (wantHint && want == T::LAND);
    }
  }
  EXPECT_EQ(classMismatches, 0u);
  EXPECT_EQ(hintMismatches, 0u);
  EXPECT_EQ(snapMismatches, 0u);
}

struct ColourCase {
  int r, g, b;
  uint8_t cls;
  bool hint;
};

TEST(Classify, EdgeColours) {
  const ColourCase cases[] = {
      {128, 128, 128, T::LAND, false},      // mid grey
      {166, 166, 166, T::CITY, false},      // just above the city brightness floor
      {165, 165, 165, T::LAND, false},      // bright exactly 165 is not above it
      {227, 227, 227, T::CITY, false},
      {228, 228, 228, T::LAND, false},      // bright 228 is not below the ceiling
      {230, 230, 230, T::LAND, false},
      {250, 250, 250, T::LAND, false},
      {0, 0, 0, T::LAND, false},            // black: blue does not stand out, no chip
      {20, 30, 60, T::OCEAN, false},        // navy label chip
      {20, 30, 43, T::OCEAN, false},        // chip: b - min(r, g) = 23
      {40, 40, 52, T::LAND, false},         // chip needs blue above the smaller channel by more than 12
      {40, 40, 53, T::OCEAN, false},
      {30, 100, 41, T::LAND, false},        // b < g - 10 fails the chip's >= test
      {30, 100, 90, T::OCEAN, false},       // b = g - 10 passes it (bright 73)
      {120, 200, 240, T::WATER, false},     // pale blue
      {170, 210, 255, T::LAND, false},      // paler blue matches nothing
      {200, 30, 40, T::MOUNTAIN, true},     // too bright for a road: mountain, and a hint
      {180, 100, 60, T::MOUNTAIN, true},
      {174, 30, 30, T::ROAD, true},         // road wins over mountain
      {175, 30, 30, T::MOUNTAIN, true},
      {100, 220, 150, T::VEGETATION, false},
      {0, 200, 200, T::WATER, false},       // water blocks vegetation
      {0, 150, 255, T::OCEAN, false},
      {240, 230, 100, T::POI, false},
      {200, 40, 180, T::THREAT, false},
      {225, 110, 90, T::LAND, true},        // red too high for a mountain: land, still a hint
      {174, 20, 30, T::ROAD, false},        // green too low for a hint
  };
  for (const auto& c : cases) {
    EXPECT_EQ(classifyRGB(c.r, c.g, c.b), c.cls) << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(isBorderHint(c.r, c.g, c.b), c.hint) << c.r << "," << c.g << "," << c.b;
  }
}

TEST(Classify, PaletteColoursReadAsTheirOwnClass) {
  for (const auto& f : FEATURES) {
    EXPECT_EQ(classifyRGB(f.rgb.r, f.rgb.g, f.rgb.b), f.cls) << f.id;
    EXPECT_FALSE(isBorderHint(f.rgb.r, f.rgb.g, f.rgb.b)) << f.id;
  }
  const Rgb h = BORDER_HINT.rgb;
  EXPECT_EQ(classifyRGB(h.r, h.g, h.b), T::LAND);
  EXPECT_TRUE(isBorderHint(h.r, h.g, h.b));
  // Previews are for display only; these would be misread if ever exported.
  for (const char* id : {"mountain", "road", "city"}) {
    const Rgb p = FEATURE_BY_ID[id]->preview;
    EXPECT_NE(classifyRGB(p.r, p.g, p.b), FEATURE_BY_ID[id]->cls) << id;
  }
}

TEST(Classify, RenderClassesUsesPreviewsAndHints) {
  const uint8_t cls[] = {T::OCEAN, T::LAND, T::CITY, 200};
  const uint8_t hints[] = {0, 1, 0, 0};
  uint8_t out[16];
  renderClasses(cls, hints, 4, out);
  const Rgb want[] = {FEATURE_BY_CLASS[T::OCEAN].preview, BORDER_HINT.preview, FEATURE_BY_CLASS[T::CITY].preview,
                      FEATURE_BY_CLASS[T::LAND].preview};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ((Rgb{out[4 * i], out[4 * i + 1], out[4 * i + 2]}), want[i]) << i;
    EXPECT_EQ(out[4 * i + 3], 255);
  }
  renderClasses(cls, nullptr, 4, out);
  EXPECT_EQ((Rgb{out[4], out[5], out[6]}), FEATURE_BY_CLASS[T::LAND].preview);
}

struct Share {
  uint8_t cls;
  int count;
};
struct PoolCase {
  const char* what;
  int k;
  uint8_t base;                 // class of the rest of the block
  std::vector<Share> shares;    // painted from the block's bottom-right corner backwards
  int hints;                    // hint pixels in the block
  uint8_t cell;
  uint8_t hintCell;
};

// The case block is cell (1, 1) of a 3 x 2 cell picture whose other cells are all threat, so a
// block read from the wrong place shows up in either cell.
TEST(PoolBlocks, SharesThresholdsAndOrder) {
  const PoolCase cases[] = {
      {"2% city stays ocean", 10, T::OCEAN, {{T::CITY, 2}}, 0, T::OCEAN, 0},
      {"3% city wins", 10, T::OCEAN, {{T::CITY, 3}}, 0, T::CITY, 0},
      {"3% city beats 90% ocean", 10, T::LAND, {{T::OCEAN, 90}, {T::CITY, 3}}, 0, T::CITY, 0},
      {"half ocean is land", 10, T::LAND, {{T::OCEAN, 50}}, 0, T::LAND, 0},
      {"51% ocean", 10, T::LAND, {{T::OCEAN, 51}}, 0, T::OCEAN, 0},
      {"mountain after vegetation", 10, T::LAND, {{T::VEGETATION, 40}, {T::MOUNTAIN, 13}}, 0, T::MOUNTAIN, 0},
      {"12% mountain is not enough", 10, T::VEGETATION, {{T::MOUNTAIN, 12}}, 0, T::VEGETATION, 0},
      {"road after water", 10, T::LAND, {{T::WATER, 30}, {T::ROAD, 10}}, 0, T::ROAD, 0},
      {"9% road is not enough", 10, T::LAND, {{T::WATER, 30}, {T::ROAD, 9}}, 0, T::WATER, 0},
      {"poi after threat", 10, T::LAND, {{T::THREAT, 50}, {T::POI, 6}}, 0, T::POI, 0},
      {"3% hint is not a hint cell", 10, T::LAND, {}, 3, T::LAND, 0},
      {"4% hint", 10, T::MOUNTAIN, {}, 4, T::MOUNTAIN, 1},
      {"uniform city", 4, T::CITY, {}, 16, T::CITY, 1},
      {"uniform land", 4, T::LAND, {}, 0, T::LAND, 0},
      {"k 4: 1 of 16 is above 5%", 4, T::LAND, {{T::POI, 1}}, 0, T::POI, 0},
      {"ids outside the palette count for nothing", 4, 200, {{T::VEGETATION, 2}}, 0, T::LAND, 0},
      {"k 12 read at run time: 2 of 144 city", 12, T::LAND, {{T::CITY, 2}}, 0, T::LAND, 0},
      {"k 12 read at run time: 3 of 144 city", 12, T::LAND, {{T::CITY, 3}}, 5, T::CITY, 1},
  };
  for (const auto& c : cases) {
    const int k = c.k, W = 3 * k, H = 2 * k;
    Raster cls(static_cast<size_t>(W) * H, T::THREAT), hint(cls.size(), 0);
    std::vector<size_t> block;  // the case block's pixels, bottom-right first
    for (int y = 2 * k - 1; y >= k; --y)
      for (int x = 2 * k - 1; x >= k; --x) block.push_back(static_cast<size_t>(y) * W + x);
    size_t n = 0;
    for (size_t i : block) cls[i] = c.base;
    for (const auto& s : c.shares)
      for (int m = 0; m < s.count; ++m) cls[block[n++]] = s.cls;
    for (int m = 0; m < c.hints; ++m) hint[block[m]] = 1;
    const auto pooled = poolBlocks(cls.data(), hint.data(), W, H, k);
    ASSERT_EQ(pooled.cw, 3) << c.what;
    ASSERT_EQ(pooled.ch, 2) << c.what;
    for (int cell = 0; cell < 6; ++cell) {
      EXPECT_EQ(pooled.cells[cell], cell == 4 ? c.cell : T::THREAT) << c.what << " cell " << cell;
      EXPECT_EQ(pooled.hints[cell], cell == 4 ? c.hintCell : 0) << c.what << " cell " << cell;
    }
  }
}

TEST(PoolBlocks, DropsPartialBlocksAndAcceptsNoHints) {
  const int W = 25, H = 13, k = 10;
  Raster cls(static_cast<size_t>(W) * H, T::OCEAN);
  for (int y = 0; y < H; ++y)
    for (int x = 20; x < W; ++x) cls[static_cast<size_t>(y) * W + x] = T::CITY;  // beyond the last whole block
  const auto pooled = poolBlocks(cls.data(), nullptr, W, H, k);
  EXPECT_EQ(pooled.cw, 2);
  EXPECT_EQ(pooled.ch, 1);
  EXPECT_EQ(pooled.cells, (Raster{T::OCEAN, T::OCEAN}));
  EXPECT_EQ(pooled.hints, (Raster{0, 0}));
}

}  // namespace
}  // namespace tolva
