/*
 * Checks analyze, checkReport and checkJson against synthetic pictures. Each test stamps class ids
 * into a Picture, which turns them into RGBA in each class's canonical colour and then applies any
 * odd single-pixel colours. The test then asserts on the warnings, stats and pooled view that come
 * back. The helpers codes, find and has read the warning list by code, so tests can check whether
 * a warning is present, its exact message and position, and the order warnings arrive in. Default
 * options check the picture as a whole planet; LANDMASS switches to single-landmass mode.
 */
#include "core/game/analyze.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/document/error.h"
#include "core/raster/raster.h"

namespace tolva {
namespace {

// A picture painted as classes and written in canonical colours, like the export does, so a test
// can stamp shapes with the raster helpers; odd colours are poked into single pixels on top.
struct Picture {
  // cls holds one class id per pixel in row-major order. odd holds pixel-index and colour
  // overrides that are applied after the class colours. rgba is the buffer pixels hands out,
  // rebuilt on every call.
  int W, H;
  Raster cls;
  std::vector<std::pair<size_t, Rgb>> odd;
  std::vector<uint8_t> rgba;

  // The size is widened to size_t before multiplying, so the product cannot overflow int.
  Picture(int w, int h, uint8_t fill) : W(w), H(h), cls(static_cast<size_t>(w) * h, fill) {}
  void disk(double cx, double cy, double r, uint8_t c) { stampDisk(cls.data(), W, H, cx, cy, r, c, true); }
  void rect(int x0, int y0, int x1, int y1, uint8_t c) { stampRect(cls.data(), W, H, x0, y0, x1, y1, c); }
  // Overrides pile up and are never cleared, so every later check of the same Picture still
  // carries them; PaleBlueReadsAsInlandWaterOrLand relies on this to add a single pixel to an
  // existing count.
  void colour(int x, int y, Rgb c) { odd.emplace_back(static_cast<size_t>(y) * W + x, c); }
  // Rebuilds every pixel from the classes on each call, so shapes stamped after an earlier check
  // show up too. Overrides are written second so they beat the class colour, and a later override
  // of the same pixel beats an earlier one.
  const uint8_t* pixels() {
    rgba.resize(cls.size() * 4);
    for (size_t i = 0; i < cls.size(); ++i) setRgb(i, FEATURE_BY_CLASS[cls[i]].rgb);
    for (const auto& [i, c] : odd) setRgb(i, c);
    return rgba.data();
  }
  void setRgb(size_t i, Rgb c) {
    rgba[4 * i] = c.r;
    rgba[4 * i + 1] = c.g;
    rgba[4 * i + 2] = c.b;
    rgba[4 * i + 3] = 255;
  }
  // Default AnalyzeOptions check the picture as a whole planet, which is why the 2048 x 1000
  // picture below fails the aspect check.
  AnalyzeResult check(AnalyzeOptions opts = {}) { return analyze(pixels(), W, H, opts); }
};

const AnalyzeOptions LANDMASS{Mode::Landmass, {0.3, 0.3}};

// Keeps the warnings' order, so a whole expected sequence of codes can be compared at once.
std::vector<std::string> codes(const AnalyzeResult& r) {
  std::vector<std::string> out;
  for (const Warning& w : r.warnings) out.push_back(w.code);
  return out;
}

// Returns the first warning with that code, or nullptr. The pointer points into r.warnings, so it
// is valid only while r lives unchanged.
const Warning* find(const AnalyzeResult& r, std::string_view code) {
  for (const Warning& w : r.warnings)
    if (w.code == code) return &w;
  return nullptr;
}

bool has(const AnalyzeResult& r, std::string_view code) { return find(r, code) != nullptr; }

// A 2048 x 1024 picture pools to a 720 x 360 grid with k 4. The single "empty" info carries no
// position.
TEST(Analyze, AllOceanPlanetIsOnlyEmpty) {
  Picture p(2048, 1024, T::OCEAN);
  const AnalyzeResult r = p.check();
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_EQ(r.warnings[0].level, WarningLevel::Info);
  EXPECT_EQ(r.warnings[0].code, "empty");
  EXPECT_EQ(r.warnings[0].msg, "The map is all ocean.");
  EXPECT_FALSE(r.warnings[0].at);
  EXPECT_EQ(r.stats.pixelShare[T::OCEAN], 1);
  EXPECT_EQ(r.stats.cellShare[T::OCEAN], 1);
  EXPECT_EQ(r.stats.cities, 0);
  EXPECT_EQ(r.stats.cells.w, 720);
  EXPECT_EQ(r.stats.cells.h, 360);
  EXPECT_EQ(r.stats.cells.k, 4);
  EXPECT_EQ(r.cls.size(), 2048u * 1024);
  EXPECT_EQ(r.view.pooled.cells.size(), 720u * 360);
}

// 2048 x 1000 is not 2:1, so the aspect error is the first warning.
TEST(Analyze, PlanetMustBeTwoToOne) {
  Picture p(2048, 1000, T::OCEAN);
  const AnalyzeResult r = p.check();
  ASSERT_FALSE(r.warnings.empty());
  EXPECT_EQ(r.warnings[0].level, WarningLevel::Error);
  EXPECT_EQ(r.warnings[0].code, "aspect");
  EXPECT_EQ(r.warnings[0].msg, "A whole-planet map must be exactly 2:1; this one is 2048x1000.");
  // A landmass may have any shape.
  EXPECT_FALSE(has(p.check(LANDMASS), "aspect"));
}

// The left half is ocean, the right half land with a mountain disk.
TEST(Analyze, OffPaletteCountsEveryShadeThatIsNotCanonical) {
  Picture p(2048, 1024, T::LAND);
  p.rect(0, 0, 1024, 1024, T::OCEAN);
  p.disk(1500, 500, 60, T::MOUNTAIN);
  p.colour(1500, 800, BORDER_HINT.rgb);  // a canonical hint on land is in the palette
  EXPECT_FALSE(has(p.check(), "off-palette"));

  // Anti-aliased edges: 1,234 shades of land and one off-colour hint stroke pixel.
  for (int i = 0; i < 1233; ++i) p.colour(1100 + i % 600, 100 + i / 600, {250, 250, 250});
  // The 1,233 near-white shades plus this one off-colour hint shade make the 1,234 that the
  // message prints, with a thousands separator.
  p.colour(1600, 800, {235, 100, 60});
  const AnalyzeResult r = p.check();
  const Warning* w = find(r, "off-palette");
  ASSERT_TRUE(w);
  EXPECT_EQ(w->level, WarningLevel::Info);
  EXPECT_EQ(w->msg,
            "1,234 pixels are off-palette shades (anti-aliasing or imported art). Export snaps them to the canonical "
            "colour of the class they already read as.");
}

// {120, 200, 240} reads as inland water and {170, 210, 255} as plain land, as the classify edge
// cases show. The check before any colour is added must raise nothing at all.
TEST(Analyze, PaleBlueReadsAsInlandWaterOrLand) {
  Picture p(2048, 1024, T::LAND);
  const AnalyzeResult clean = p.check();
  // N * 0.0005 is 1048.576 pixels: 1,049 are one too many, 1,048 are fine.
  for (int i = 0; i < 1049; ++i) p.colour(300 + i % 100, 200 + i / 100, {120, 200, 240});
  // These read as land and stay one pixel under the threshold, so pale-land does not fire yet.
  for (int i = 0; i < 1048; ++i) p.colour(900 + i % 100, 200 + i / 100, {170, 210, 255});
  AnalyzeResult r = p.check();
  const Warning* blue = find(r, "pale-blue");
  ASSERT_TRUE(blue);
  EXPECT_EQ(blue->msg,
            "1,049 pale-blue pixels will read as INLAND WATER, not ocean. Use the strong Ocean blue for sea.");
  // The pale-blue warning points at the first pale-blue pixel painted.
  EXPECT_EQ(blue->at, (Point{300, 200}));
  EXPECT_FALSE(has(r, "pale-land"));

  // Because overrides accumulate, this single extra pixel lifts the light-blue count from 1,048 to
  // 1,049. It crosses the threshold, while the pale-blue warning is unaffected.
  p.colour(5, 5, {170, 210, 255});
  r = p.check();
  const Warning* land = find(r, "pale-land");
  ASSERT_TRUE(land);
  EXPECT_EQ(land->msg, "1,049 light-blue pixels match no rule and will read as plain LAND.");
  EXPECT_FALSE(land->at);
  EXPECT_TRUE(clean.warnings.empty());
}

// A disk of radius 12 counts as a proper marker. The two specks are 4 x 2 = 8 and 3 x 3 = 9
// pixels, giving 17 pixels in 2 components.
TEST(Analyze, StrayGreySpecksOutsideCityMarkers) {
  Picture p(2048, 1024, T::LAND);
  p.disk(1000, 500, 12, T::CITY);  // a proper marker
  EXPECT_FALSE(has(p.check(), "stray-grey"));
  p.rect(300, 300, 304, 302, T::CITY);  // 8 pixels, under three cells' worth (about 24)
  p.rect(600, 300, 603, 303, T::CITY);  // 9 pixels; their blends still make city cells
  const AnalyzeResult r = p.check();
  const Warning* w = find(r, "stray-grey");
  ASSERT_TRUE(w);
  EXPECT_EQ(w->level, WarningLevel::Warn);
  EXPECT_EQ(w->msg,
            "17 grey pixels in 2 speck(s) or thin line(s) outside proper city markers read as CITY: the game sees "
            "6 city cell(s) there, enough for 1 city(ies). Grey is reserved for cities; use white for land.");
  // The position is the first speck's centre: ((300 + 304) / 2, (300 + 302) / 2) = (302, 301).
  EXPECT_EQ(w->at, (Point{302, 301}));
}

TEST(Analyze, TheRimOfAnErasedCityIsStrayGreyThatTheGameReadsAsACity) {
  // Erasing a city with a slightly smaller brush leaves a grey rim about 1.5 pixels wide: one
  // component far above three cells' worth of pixels, but with no pixel inside it. The game enlarges
  // the picture to its work size, so the rim stays grey and pools into a ring of city cells.
  Picture p(2048, 1024, T::LAND);
  p.disk(1000, 500, 12, T::CITY);
  p.disk(1000, 500, 10.5, T::LAND);
  // The rim size is counted from the class raster rather than computed from the radii, so the
  // expected message matches whatever stampDisk draws.
  const int64_t rim = std::count(p.cls.begin(), p.cls.end(), T::CITY);
  const AnalyzeResult r = p.check();
  // Only the rim is grey, so every pooled city cell comes from it.
  int64_t cityCells = std::count(r.view.pooled.cells.begin(), r.view.pooled.cells.end(), T::CITY);
  EXPECT_GT(cityCells, 20);
  EXPECT_EQ(r.stats.cities, 1);  // the game does place a city there
  const Warning* w = find(r, "stray-grey");
  ASSERT_TRUE(w);
  EXPECT_EQ(w->msg, std::to_string(rim) +
                        " grey pixels in 1 speck(s) or thin line(s) outside proper city markers read as CITY: the game "
                        "sees " +
                        std::to_string(cityCells) +
                        " city cell(s) there, enough for 1 city(ies). Grey is reserved for cities; use white for land.");

  // A proper marker elsewhere adds its city and leaves the rim's count alone.
  p.disk(1100, 500, 12, T::CITY);
  // The second marker raises the city count to 2.
  const AnalyzeResult both = p.check();
  EXPECT_EQ(both.stats.cities, 2);
  // The stray-grey message still quotes the rim's own cell count, so the count covers the stray
  // region only, not every city cell on the map.
  EXPECT_NE(find(both, "stray-grey")->msg.find("the game sees " + std::to_string(cityCells) + " city cell(s) there, "
                                               "enough for 1 city(ies)."),
            std::string::npos);
}

TEST(Analyze, CityMarkersOfEveryTierPoolCleanly) {
  // This is the width of one game cell in pixels, about 2.84 for a 2048-pixel-wide planet.
  const double cell = 2048 / 720.0;
  for (const CityTier& tier : CITY_TIERS) {
    Picture p(2048, 1024, T::LAND);
    // The centre is off the pixel grid, so the disk does not line up with cell borders. Each
    // tier's radius is given in cells and scaled to pixels.
    p.disk(1000.3, 500.7, tier.r * cell, T::CITY);
    const AnalyzeResult r = p.check();
    EXPECT_TRUE(r.warnings.empty()) << tier.id << ": " << (r.warnings.empty() ? "" : r.warnings[0].msg);
    EXPECT_EQ(r.stats.cities, 1) << tier.id;
  }
}

TEST(Analyze, TenSmallCitiesListEightAndCountTheRest) {
  Picture p(2048, 1024, T::LAND);
  // Pixel (100 + 128 i, 100) lies well inside game cell (35 + 45 i, 35): each speck pools to one cell.
  for (int i = 0; i < 10; ++i) p.rect(100 + 128 * i, 100, 101 + 128 * i, 101, T::CITY);
  // Ten 2 x 2 grey specks are far too small to be cities. They also count as stray grey, which is
  // why stray-grey comes before the city-small list.
  const AnalyzeResult r = p.check();
  std::vector<const Warning*> small;
  for (const Warning& w : r.warnings)
    if (w.code == "city-small") small.push_back(&w);
  // Eight specks are listed one by one, and a ninth entry summarises the other two.
  ASSERT_EQ(small.size(), 9u);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(small[i]->msg,
              "City marker pools to only 1 game cell(s) (minimum 3); the game will ignore it. Make the circle bigger.");
    ASSERT_TRUE(small[i]->at);
    // Each speck is reported at the centre of its game cell, mapped back to pixels. For i = 0 that
    // is 35.5 * 2048 / 720, about 100.98.
    EXPECT_DOUBLE_EQ(small[i]->at->x, (35 + 45 * i + 0.5) * 2048 / 720);
    EXPECT_DOUBLE_EQ(small[i]->at->y, 35.5 * 1024 / 360);
  }
  EXPECT_EQ(small[8]->msg, "...and 2 more undersized city markers.");
  EXPECT_FALSE(small[8]->at);
  EXPECT_EQ(r.stats.cities, 0);
  EXPECT_EQ(codes(r), (std::vector<std::string>{"stray-grey", "city-small", "city-small", "city-small", "city-small",
                                                "city-small", "city-small", "city-small", "city-small", "city-small"}));
}

// A 100 x 100 pixel square is about 35 cells per side, roughly 1,225 cells. That is far over the
// 600-cell maximum, so it gets no city, and city-big is reported near the square's centre (250,
// 250).
TEST(Analyze, HugeGreyAreaIsNoCity) {
  Picture p(2048, 1024, T::LAND);
  p.rect(200, 200, 300, 300, T::CITY);  // about 35 x 35 cells
  const AnalyzeResult r = p.check();
  const Warning* w = find(r, "city-big");
  ASSERT_TRUE(w);
  EXPECT_EQ(w->msg.rfind("Grey area pools to ", 0), 0u);
  EXPECT_NE(w->msg.find(" game cells (maximum 600); the game will not treat it as a city."), std::string::npos);
  EXPECT_NEAR(w->at->x, 250, 2);
  EXPECT_NEAR(w->at->y, 250, 2);
  EXPECT_EQ(r.stats.cities, 0);
}

TEST(Analyze, BlendsThatPoolToCityArePhantoms) {
  // Pink land and pale water, finely mixed, average to grey in the game's smoothed work image though
  // no pixel of the picture is grey.
  Picture p(2048, 1024, T::LAND);
  // The checkerboard alternates pink land and pale cyan water across 40 x 40 pixels.
  for (int y = 400; y < 440; ++y)
    for (int x = 400; x < 440; ++x) p.colour(x, y, (x + y) % 2 ? Rgb{255, 160, 160} : Rgb{140, 240, 240});
  const AnalyzeResult r = p.check();
  // No painted pixel is grey, yet pooling produces a city, which the stats count.
  EXPECT_EQ(r.stats.pixelShare[T::CITY], 0);
  const Warning* w = find(r, "city-phantom");
  ASSERT_TRUE(w);
  EXPECT_EQ(w->msg.rfind("Colour blending where features meet makes the game see a ", 0), 0u);
  EXPECT_NE(w->msg.find("-cell city where none is painted. Separate the features (e.g. move the road off the coast)."),
            std::string::npos);
  EXPECT_NEAR(w->at->x, 420, 3);
  EXPECT_NEAR(w->at->y, 420, 3);
  EXPECT_EQ(r.stats.cities, 1);
}

TEST(Analyze, SeamOnlyWhereTheEdgesDisagree) {
  struct Case {
    const char* name;
    // Land runs over rows 300 to 700, that is 401 rows, matching the count in the message.
    int x0, x1;  // land columns, x1 exclusive, wrapping past the right edge
    bool seam;
  };
  // The first case covers columns 1948 to 2047 and 0 to 99, so both edges are land. The second
  // touches only the left edge. The third touches neither.
  const Case cases[] = {
      {"land crossing the seam", 1948, 2148, false},
      {"continent cut at the left edge", 0, 300, true},
      {"inland continent", 500, 900, false},
  };
  for (const Case& c : cases) {
    Picture p(2048, 1024, T::OCEAN);
    for (int x = c.x0; x < c.x1; ++x) p.rect(x % 2048, 300, x % 2048 + 1, 701, T::LAND);
    const AnalyzeResult r = p.check();
    const Warning* w = find(r, "seam");
    ASSERT_EQ(w != nullptr, c.seam) << c.name;
    if (w) {
      EXPECT_EQ(w->msg,
                "Land touching the left edge does not match the right edge on 401 row(s); the globe will show a seam.");
      EXPECT_EQ(w->at, (Point{0, 300}));
    }
  }
}

TEST(Analyze, LandmassEdgeLand) {
  // In landmass mode this 1080 x 540 picture pools to a grid 216 cells wide with k 10. The centred
  // disk of radius 150 stays clear of every edge.
  Picture island(1080, 540, T::OCEAN);
  island.disk(540, 270, 150, T::LAND);
  const AnalyzeResult r = island.check(LANDMASS);
  EXPECT_FALSE(has(r, "edge-land"));
  EXPECT_FALSE(has(r, "seam"));
  EXPECT_EQ(r.stats.cells.w, 216);
  EXPECT_EQ(r.stats.cells.k, 10);

  Picture cut(1080, 540, T::OCEAN);
  cut.rect(0, 100, 200, 400, T::LAND);  // 300 rows on the left column: above (1080 + 540) * 0.02
  const AnalyzeResult edge = cut.check(LANDMASS);
  const Warning* w = find(edge, "edge-land");
  ASSERT_TRUE(w);
  EXPECT_EQ(w->level, WarningLevel::Info);
  EXPECT_EQ(
      w->msg,
      "Land touches the image edge. Tolva Map fills everything outside a single-landmass image with ocean, so the "
      "coast will be cut straight there.");
}

TEST(Analyze, VanishingShapes) {
  struct Case {
    const char* name;
    uint8_t cls;
    int x0, y0, x1, y1;
    const char* msg;  // none when nothing is reported
  };
  // A 1 x 1 point of interest and a 200 x 1 road disappear in pooling. A 3 x 1 road speck is not
  // reported as vanished. A 200 x 6 road survives.
  const Case cases[] = {
      {"one-pixel point of interest", T::POI, 500, 500, 501, 501,
       "1 Point of interest shape(s) are too small or thin and disappear in the game's grid."},
      {"thin road", T::ROAD, 300, 500, 500, 501,
       "1 Roads shape(s) are too small or thin and disappear in the game's grid."},
      {"road speck", T::ROAD, 300, 500, 303, 501, nullptr},
      {"wide road", T::ROAD, 300, 500, 500, 506, nullptr},
  };
  for (const Case& c : cases) {
    Picture p(2048, 1024, T::LAND);
    p.rect(c.x0, c.y0, c.x1, c.y1, c.cls);
    const AnalyzeResult r = p.check();
    const Warning* w = find(r, "vanish");
    ASSERT_EQ(w != nullptr, c.msg != nullptr) << c.name;
    if (!w) continue;
    EXPECT_EQ(w->msg, c.msg) << c.name;
    // A vanished shape is reported at the centre of its rectangle.
    EXPECT_DOUBLE_EQ(w->at->x, (c.x0 + c.x1) / 2.0) << c.name;
    EXPECT_DOUBLE_EQ(w->at->y, (c.y0 + c.y1) / 2.0) << c.name;
  }
}

TEST(Analyze, ShapesOfDifferentClassesStaySeparate) {
  Picture p(2048, 1024, T::LAND);
  // The disk spans x from about 501 to 525, so it touches the point-of-interest pixel at x 500.
  p.disk(513, 500.5, 12, T::CITY);       // a proper city marker ...
  p.rect(500, 500, 501, 501, T::POI);    // ... touched by a point of interest too small to survive
  p.rect(900, 300, 1100, 310, T::ROAD);  // a wide road ...
  p.rect(950, 310, 952, 312, T::CITY);   // ... with a grey speck on its edge
  const AnalyzeResult r = p.check();
  const Warning* vanish = find(r, "vanish");
  ASSERT_TRUE(vanish);
  // The point of interest is reported on its own rather than merged into the touching city marker.
  EXPECT_EQ(vanish->msg, "1 Point of interest shape(s) are too small or thin and disappear in the game's grid.");
  EXPECT_EQ(vanish->at, (Point{500.5, 500.5}));
  const Warning* grey = find(r, "stray-grey");
  ASSERT_TRUE(grey);
  EXPECT_EQ(grey->msg.substr(0, 30), "4 grey pixels in 1 speck(s) or");
  // The 2 x 2 grey speck on the road's edge is its own 4-pixel component, centred at (951, 311).
  EXPECT_EQ(grey->at, (Point{951, 311}));
}

TEST(Analyze, FaintSpeckledPainting) {
  Picture p(2048, 1024, T::LAND);
  // One pixel in every 4 x 4 block over 512 x 512 gives 128 * 128 = 16,384 mountain pixels, 0.78%
  // of the picture, printed as 0.8%.
  for (int y = 0; y < 512; y += 4)
    for (int x = 0; x < 512; x += 4) p.rect(x, y, x + 1, y + 1, T::MOUNTAIN);
  const AnalyzeResult r = p.check();
  const Warning* w = find(r, "faint");
  ASSERT_TRUE(w);
  EXPECT_EQ(w->msg,
            "Most Mountains painting is too speckled/thin to win game cells (0.8% of pixels -> 0.0% of cells).");
  EXPECT_DOUBLE_EQ(r.stats.pixelShare[T::MOUNTAIN], 16384.0 / (2048 * 1024));
}

TEST(Analyze, WarningsComeInStepOrder) {
  // This one picture trips six checks. It is not 2:1, land touches only the left edge, a one-pixel
  // point of interest and a one-pixel grey speck are both too small, and a near-white pixel is
  // off-palette.
  Picture p(2048, 1000, T::OCEAN);
  p.rect(0, 200, 600, 800, T::LAND);
  p.rect(500, 500, 501, 501, T::POI);  // too small to win its cell
  p.rect(150, 300, 151, 301, T::CITY);
  p.colour(200, 400, {250, 250, 250});
  EXPECT_EQ(codes(p.check()),
            (std::vector<std::string>{"aspect", "off-palette", "stray-grey", "city-small", "vanish", "seam"}));
}

TEST(Analyze, TinyAndFlatPicturesAreCheckedWithoutFailing) {
  struct Case {
    int W, H;
    AnalyzeOptions opts;
  };
  // The cases are degenerate sizes, a very flat picture and an unusual landmass option. Each must
  // still give a full-size class raster, a share of 1 for the fill class and at least one grid
  // cell.
  const Case cases[] = {
      {1, 1, {}},    {1, 1, LANDMASS},    {2, 1, {}},
      {3, 1000, {}}, {5000, 2, LANDMASS}, {64, 32, {Mode::Landmass, {0.001, 1}}},
  };
  for (const Case& c : cases)
    for (const uint8_t fill : {T::OCEAN, T::LAND, T::CITY, T::POI}) {
      Picture p(c.W, c.H, fill);
      const AnalyzeResult r = p.check(c.opts);
      EXPECT_EQ(r.cls.size(), static_cast<size_t>(c.W) * c.H);
      EXPECT_EQ(r.stats.pixelShare[fill], 1);
      EXPECT_GT(r.stats.cells.w * r.stats.cells.h, 0);
    }
  // A null picture with zero width throws Error instead of returning a result.
  EXPECT_THROW(analyze(nullptr, 0, 10, {}), Error);
}

TEST(CheckReport, FormatsSummaryGridWarningsAndCoverage) {
  CheckResult result;
  result.stats.cells = {720, 360, 4};
  result.stats.cities = 3;
  result.stats.pixelShare[T::OCEAN] = 0.7;
  result.stats.cellShare[T::OCEAN] = 0.6925;
  // The warning's fractional position is rounded to whole pixels in the text: 505.069 prints as
  // 505 and 325.5 as 326.
  result.warnings = {{WarningLevel::Error, "aspect", "Bad shape.", std::nullopt},
                     {WarningLevel::Warn, "city-small", "Small.", Point{505.0690370370369, 325.5}},
                     {WarningLevel::Info, "empty", "Empty.", std::nullopt}};
  // The headline counts only the error and the warning as problems; the info is not counted.
  const std::string text = checkReport(result);
  EXPECT_EQ(text.substr(0, text.find("Coverage")),
            "2 problem(s) to look at\n"
            "Game grid 720 × 360 cells (k=4). 3 city marker(s) detected.\n"
            "error aspect: Bad shape.\n"
            "warn city-small: Small. at (505, 326)\n"
            "info empty: Empty.\n");
  EXPECT_NE(text.find("Coverage: painted pixels → game cells\n  Ocean               70.0% →  69.3%\n  Land "),
            std::string::npos);
  // The 15 newlines are five summary and warning lines, the coverage heading, and one row for each
  // of the nine classes.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5 + 1 + 9);
  // Machines read the JSON, which keeps every digit.
  EXPECT_EQ(checkJson(result)["warnings"][1]["at"], Json::array({505.0690370370369, 325.5}));

  // Only the info remains, so the report switches to the all-clear headline.
  result.warnings.erase(result.warnings.begin(), result.warnings.begin() + 2);
  const std::string clean = checkReport(result);
  EXPECT_EQ(clean.substr(0, clean.find('\n')), "Tolva Map will read this map as intended ✓");
}

TEST(CheckJson, CarriesWarningsStatsAndView) {
  Picture p(2048, 1024, T::OCEAN);
  p.rect(500, 500, 501, 501, T::POI);
  // A one-pixel point of interest on an all-ocean planet gives the vanish warning first. The
  // second warning has no position, so its "at" key is left out.
  const Json j = checkJson(p.check());
  ASSERT_EQ(j["warnings"].size(), 2u);
  EXPECT_EQ(j["warnings"][0]["level"], "warn");
  EXPECT_EQ(j["warnings"][0]["code"], "vanish");
  EXPECT_EQ(j["warnings"][0]["at"], Json::array({500.5, 500.5}));
  EXPECT_FALSE(j["warnings"][1].contains("at"));
  // The pixelShare keys are lower-case class ids, with ocean first.
  EXPECT_EQ(j["stats"]["pixelShare"].begin().key(), "ocean");
  EXPECT_EQ(j["stats"]["pixelShare"]["poi"], 1.0 / (2048 * 1024));
  EXPECT_EQ(j["stats"]["cities"], 0);
  EXPECT_EQ(j["stats"]["cells"], (Json{{"w", 720}, {"h", 360}, {"k", 4}}));
  EXPECT_EQ(j["view"], (Json{{"cw", 720}, {"ch", 360}, {"k", 4}}));
}

}  // namespace
}  // namespace tolva
