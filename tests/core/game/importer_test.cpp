/*
 * Drives importImage over flat-colour and drawn pictures and checks the Map and report it returns.
 * Oversized pictures are scaled to at most 4096 wide with nearest sampling, so no blended colours
 * appear. Pictures near 2:1 are taken as planets and snapped to exactly 2:1. Grey regions of the
 * city colour become city markers sized to the nearest tier, or stay as city terrain when too
 * large or when conversion is off. Bad pictures and unsupported modes throw Error.
 */
#include "core/game/importer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/game/classify.h"
#include "core/document/error.h"
#include "core/raster/raster.h"
#include "core/rgba-picture.h"

namespace tolva {
namespace {

// Wraps the shared test picture so each test can import its own pixels with one call.
struct Picture : test::RgbaPicture {
  using RgbaPicture::RgbaPicture;
  ImportResult import(const ImportOptions& o = {}) const { return importImage(rgba.data(), W, H, o); }
};

constexpr Rgb WHITE{255, 255, 255};
// The palette's city colour, so drawn disks classify as city pixels before conversion.
constexpr Rgb GREY = FEATURE_BY_ID["city"]->rgb;

TEST(ImportImage, SizesAndModes) {
  struct Case {
    int W, H;
    std::optional<Mode> mode;
    int outW, outH;
    Mode outMode;
  };
  // Worked cases: 1430 x 720 is within 2% of 2:1 and snaps to 1430 x 715; forcing planet on 1440 x
  // 700 gives H = 1440 / 2 = 720. 5000 x 100 scales by 4096 / 5000 to 81.92, rounded to 82, and
  // 9000 x 1 keeps a height of 1.
  const Case cases[] = {
      {1440, 720, std::nullopt, 1440, 720, Mode::Planet},
      {1440, 700, std::nullopt, 1440, 700, Mode::Landmass},
      {1440, 700, Mode::Planet, 1440, 720, Mode::Planet},
      {1430, 720, std::nullopt, 1430, 715, Mode::Planet},  // within 2% of 2:1
      {720, 720, Mode::Landmass, 720, 720, Mode::Landmass},
      {4100, 2050, std::nullopt, 4096, 2048, Mode::Planet},
      {5000, 100, std::nullopt, 4096, 82, Mode::Landmass},
      {1, 1, std::nullopt, 1, 1, Mode::Landmass},
      {9000, 1, std::nullopt, 4096, 1, Mode::Landmass},
  };
  for (const Case& c : cases) {
    // The positional options, as the later tests use them, are name, mode, coverage and whether
    // grey is turned into cities.
    const ImportResult r = Picture(c.W, c.H, WHITE).import({"Imported map", c.mode, std::nullopt, true});
    const Map& m = *r.map;
    EXPECT_EQ(m.W, c.outW) << c.W << "x" << c.H;
    EXPECT_EQ(m.H, c.outH) << c.W << "x" << c.H;
    EXPECT_EQ(m.mode, c.outMode) << c.W << "x" << c.H;
    EXPECT_EQ(m.level, Level::World);
    EXPECT_EQ(m.name, "Imported map");
    // A plain white picture classifies as land everywhere, and the hint raster matches the terrain
    // size.
    EXPECT_EQ(m.terrain, Raster(static_cast<size_t>(m.W) * m.H, T::LAND));
    EXPECT_EQ(m.hint.size(), m.terrain.size());
  }
}

TEST(ImportImage, LandmassKeepsItsCoverage) {
  const ImportResult r = Picture(800, 600, WHITE).import({"Isle", std::nullopt, Coverage{0.2, 0.15}, true});
  EXPECT_EQ(r.map->name, "Isle");
  EXPECT_EQ(r.map->coverage, (Coverage{0.2, 0.15}));
}

TEST(ImportImage, ShrinkingNeverMakesNewColours) {
  // Alternating ocean and mountain columns halve to one of the two, never a blend.
  Picture p(8192, 8, FEATURE_BY_ID["ocean"]->rgb);
  for (int x = 1; x < 8192; x += 2)
    for (int y = 0; y < 8; ++y) p.set(x, y, FEATURE_BY_ID["mountain"]->rgb);
  const auto imported = p.import();  // keeps the map alive
  const Map& m = *imported.map;
  ASSERT_EQ(m.W, 4096);
  // 8192 columns halve to 4096, and nearest sampling lands on the odd mountain columns, so no
  // ocean survives.
  for (const uint8_t c : m.terrain) EXPECT_EQ(c, T::MOUNTAIN);  // nearest takes the odd columns
}

TEST(ImportImage, BorderHintsOnlyOnLand) {
  Picture p(100, 50, WHITE);
  p.set(10, 10, BORDER_HINT.rgb);
  p.set(20, 10, {180, 100, 60});  // matches the hint rule but reads as mountain
  const auto imported = p.import();  // keeps the map alive
  const Map& m = *imported.map;
  EXPECT_EQ(m.terrain[10 * 100 + 10], T::LAND);
  EXPECT_EQ(m.hint[10 * 100 + 10], 1);
  EXPECT_EQ(m.terrain[10 * 100 + 20], T::MOUNTAIN);
  EXPECT_EQ(m.hint[10 * 100 + 20], 0);
  // Exactly one hint cell in the whole map, so the mountain pixel at (20, 10) added none.
  EXPECT_EQ(std::count(m.hint.begin(), m.hint.end(), 1), 1);
}

TEST(ImportImage, GreyDisksBecomeCityMarkers) {
  Picture p(2048, 1024, WHITE);
  const int disk = p.disk(500, 300, 8, GREY);
  for (int i = 0; i < 10; ++i) p.set(1000 + i, 600, GREY);  // a blob of 10: about 0.63 cells
  const ImportResult r = p.import();
  EXPECT_EQ(r.report.cities, 1);
  // The 10-pixel blob is below any tier and is kept as grey city terrain, while the disk becomes
  // the one marker.
  EXPECT_EQ(r.report.keptGrey, 10);
  const Map& m = *r.map;
  ASSERT_EQ(m.markers.size(), 1u);
  const Marker& mk = m.markers[0];
  EXPECT_EQ(mk.kind, "city");
  EXPECT_EQ(mk.tier, "city");
  // The expected radius is the disk's equal-area radius in pixels over the pixels per game cell
  // (2048 / 720, about 2.84), rounded to two decimals; radius 8 gives about 2.8 cells.
  const double cells = std::sqrt(disk / std::numbers::pi) / (2048 / 720.0);
  EXPECT_EQ(mk.r, std::floor(cells * 100 + 0.5) / 100);
  EXPECT_NEAR(*mk.r, 2.8, 0.1);
  EXPECT_DOUBLE_EQ(mk.x, 500);
  EXPECT_DOUBLE_EQ(mk.y, 300);
  EXPECT_EQ(mk.name, "");
  EXPECT_EQ(mk.id.rfind("mk_", 0), 0u);
  // Under the new marker the grey pixels are repainted as land, leaving only the blob's 10 city
  // pixels.
  EXPECT_EQ(m.terrain[300 * 2048 + 500], T::LAND);
  EXPECT_EQ(std::count(m.terrain.begin(), m.terrain.end(), T::CITY), 10);
}

TEST(ImportImage, GreyTooLargeForACityStaysGrey) {
  // A disc 110 px across on a 1024 x 512 planet covers about 4 700 game cells; the game takes at most 600.
  Picture p(1024, 512, WHITE);
  const int huge = p.disk(300, 250, 55, GREY);
  p.disk(800, 250, 6, GREY);  // an ordinary city
  // Just under the limit: radius 13 cells pools to about 600 cells with its grazed rim.
  const double cell = 1024 / 720.0;
  const int large = p.disk(600, 100, 12.5 * cell, GREY);
  const ImportResult r = p.import();
  // The ordinary disk and the just-under-limit disk both become cities; only the huge one is
  // counted too large and keeps all its pixels as city terrain.
  EXPECT_EQ(r.report.cities, 2);
  EXPECT_EQ(r.report.tooLarge, 1);
  EXPECT_EQ(r.report.keptGrey, huge);
  EXPECT_EQ(r.map->terrain[250 * 1024 + 300], T::CITY);
  EXPECT_EQ(std::count(r.map->terrain.begin(), r.map->terrain.end(), T::CITY), huge);
  EXPECT_GT(large, 0);
}

TEST(ImportImage, CityAcrossTheSeamLandsInsideTheMap) {
  Picture p(2048, 1024, WHITE);
  // A disk centred on the right edge wraps onto the left, so its pixels sit at both ends of the
  // planet.
  p.disk(2047.5, 500, 10, GREY);
  const ImportResult r = p.import();
  ASSERT_EQ(r.map->markers.size(), 1u);
  const double x = r.map->markers[0].x;
  EXPECT_GE(x, 0);
  EXPECT_LT(x, 2048);
  // The marker x is brought into [0, 2048) and still equals 2047.5 modulo the width.
  EXPECT_NEAR(std::remainder(x - 2047.5, 2048), 0, 1e-9);
}

TEST(ImportImage, ConvertCitiesOffKeepsGrey) {
  Picture p(2048, 1024, WHITE);
  const int disk = p.disk(500, 300, 8, GREY);
  const ImportResult r = p.import({"Imported map", std::nullopt, std::nullopt, false});
  EXPECT_EQ(r.report.cities, 0);
  EXPECT_EQ(r.report.keptGrey, 0);
  EXPECT_TRUE(r.map->markers.empty());
  // With conversion off nothing is counted and every disk pixel stays city terrain.
  EXPECT_EQ(std::count(r.map->terrain.begin(), r.map->terrain.end(), T::CITY), disk);
}

TEST(ImportImage, BadInput) {
  EXPECT_THROW(importImage(nullptr, 0, 5), Error);
  const Picture p(4, 2, GREY);
  // A flat mode is refused on import even for a valid picture.
  EXPECT_THROW(p.import({"x", Mode::Flat, std::nullopt, true}), Error);
  // A one-pixel grey picture spread over a third of the globe is far more grey than any city.
  const ImportResult r = Picture(1, 1, GREY).import();
  EXPECT_EQ(r.report.cities, 0);
  EXPECT_EQ(r.report.tooLarge, 1);
  EXPECT_EQ(r.map->terrain[0], T::CITY);
}

TEST(NearestTier, TiesGoToTownThenHamletThenCity) {
  // Each value sits on or just past a boundary between neighbouring tiers, pinning both the
  // boundary and which tier takes a tie.
  const std::pair<double, std::string_view> cases[] = {
      {0.9, "hamlet"}, {1.55, "hamlet"}, {1.7, "town"},     {2.4, "town"},
      {2.41, "city"},  {3.4, "city"},    {3.41, "capital"}, {9, "capital"},
  };
  for (const auto& [cells, tier] : cases) EXPECT_EQ(nearestTier(cells).id, tier) << cells;
}

}  // namespace
}  // namespace tolva
