#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/game/classify.h"
#include "core/game/game-view.h"
#include "core/game/palette.h"
#include "core/rgba-picture.h"

namespace tolva {
namespace {

using Picture = test::RgbaPicture;

const Rgb OCEAN = FEATURE_BY_ID["ocean"]->rgb;
const Rgb LAND = FEATURE_BY_ID["land"]->rgb;
const Rgb POI = FEATURE_BY_ID["poi"]->rgb;

TEST(GameView, WholePlanetGivesTheFullGrid) {
  const Picture pic(2048, 1024, OCEAN);
  const auto v = gameView(pic.rgba.data(), pic.W, pic.H, {1, 1});
  EXPECT_EQ(v.geometry.boxW, 720);
  EXPECT_EQ(v.geometry.boxH, 360);
  EXPECT_EQ(v.geometry.k, 4);
  EXPECT_EQ(v.pooled.cw, 720);
  EXPECT_EQ(v.pooled.ch, 360);
  EXPECT_EQ(v.pooled.cells, Raster(720 * 360, T::OCEAN));
  EXPECT_EQ(v.pooled.hints, Raster(720 * 360, 0));
}

// At the work size nothing is smoothed: one-pixel POI dots (1 of 16 pixels, above the 5% share)
// win their cells, which any blur would wash out.
TEST(GameView, PictureAtWorkSizeIsReadAsItStands) {
  Picture pic(2880, 1440, LAND);
  for (int y = 1; y < pic.H; y += 8)
    for (int x = 2; x < pic.W; x += 8) pic.set(x, y, POI);
  const auto v = gameView(pic.rgba.data(), pic.W, pic.H, {1, 1});
  const size_t n = pic.rgba.size() / 4;
  Raster cls(n), hint(n);
  classifyPixels(pic.rgba.data(), n, cls.data());
  borderHintPixels(pic.rgba.data(), n, hint.data());
  const auto direct = poolBlocks(cls.data(), hint.data(), pic.W, pic.H, 4);
  EXPECT_EQ(v.pooled.cells, direct.cells);
  EXPECT_EQ(v.pooled.cells[0], T::POI);
  EXPECT_EQ(v.pooled.cells[1], T::LAND);
  EXPECT_EQ(v.pooled.cells[2], T::POI);
}

// A picture is smoothed to the work size before it is classified, so where ocean meets white
// land the blended pixels read as pale inland water and win the coastal cells.
TEST(GameView, SmoothingBlendsCoastsIntoInlandWater) {
  Picture pic(1440, 720, LAND);
  for (int y = 0; y < pic.H; ++y)
    for (int x = 0; x < 720; ++x) pic.set(x, y, OCEAN);
  const auto v = gameView(pic.rgba.data(), pic.W, pic.H, {1, 1});
  const uint8_t* row = &v.pooled.cells[100 * 720];
  EXPECT_EQ(row[0], T::OCEAN);
  EXPECT_EQ(row[359], T::OCEAN);
  EXPECT_EQ(row[360], T::WATER);
  EXPECT_EQ(row[361], T::LAND);
}

TEST(GameView, LandmassCoverageAndHints) {
  Picture pic(1000, 500, LAND);
  for (int y = 0; y < pic.H; ++y)
    for (int x = 499; x <= 501; ++x) pic.set(x, y, BORDER_HINT.rgb);
  const auto v = gameView(pic.rgba.data(), pic.W, pic.H, {0.3, 0.3});
  EXPECT_EQ(v.geometry.k, 10);
  EXPECT_EQ(v.geometry.workW, 2160);
  EXPECT_EQ(v.pooled.cw, 216);
  EXPECT_EQ(v.pooled.ch, 108);
  int hintCells = 0;
  for (int j = 0; j < v.pooled.cw; ++j) hintCells += v.pooled.hints[50 * 216 + j];
  EXPECT_GE(hintCells, 1);  // the stroke survives the smoothing as a hint line
  EXPECT_LE(hintCells, 2);
  EXPECT_EQ(v.pooled.cells[50 * 216 + 108], T::LAND);
}

}  // namespace
}  // namespace tolva
