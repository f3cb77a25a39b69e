#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/game/classify.h"
#include "core/document/doc.h"
#include "core/game/game-view.h"
#include "core/raster/raster.h"
#include "core/game/tolva-render.h"

namespace tolva {
namespace {

uint8_t at(const Raster& r, int W, int x, int y) { return r[static_cast<size_t>(y) * W + x]; }

Rgb colourAt(const TolvaImage& img, int x, int y) {
  const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.W + x) * 4];
  return {p[0], p[1], p[2]};
}

Path path(std::string kind, double width, std::vector<Point> points) {
  Path p;
  p.kind = std::move(kind);
  p.width = width;
  p.points = std::move(points);
  return p;
}

Marker marker(std::string kind, double x, double y, std::optional<double> r = std::nullopt) {
  Marker m;
  m.kind = std::move(kind);
  m.x = x;
  m.y = y;
  m.r = r;
  return m;
}

std::shared_ptr<Map> world(int W, Mode mode, uint8_t fill, Coverage coverage = {1, 1}, int H = 0) {
  MapParams p;
  p.W = W;
  if (H) p.H = H;
  p.mode = mode;
  p.coverage = coverage;
  p.fill = fill;
  p.seed = 1;
  return createMap(p);
}

// A small seeded source for random maps (an LCG is plenty for test fixtures).
struct Rng {
  uint32_t s;
  double operator()() {
    s = s * 1664525u + 1013904223u;
    return (s >> 8) / 16777216.0;
  }
  int below(int n) { return static_cast<int>((*this)() * n); }
  double in(double lo, double hi) { return lo + (*this)() * (hi - lo); }
};

// Terrain patches of every class (including ids outside the palette), hint strokes over all of
// them, paths of every kind with thin and wide strokes running off the edges, markers of every
// kind, tier and radius near the edges too.
std::shared_ptr<Map> randomMap(uint32_t seed, Mode mode) {
  Rng rng{seed};
  auto map = mode == Mode::Planet ? world(300, mode, T::OCEAN) : world(320, mode, T::OCEAN, {0.5, 0.4}, 200);
  const int W = map->W, H = map->H;
  const bool wrap = wraps(*map);
  for (int i = 0; i < 40; ++i) {
    const uint8_t c = rng.below(12) == 0 ? 200 : static_cast<uint8_t>(rng.below(TERRAIN_COUNT));
    const double x = rng.in(-20, W), y = rng.in(-20, H), w = rng.in(2, 80), h = rng.in(2, 60);
    if (rng() < 0.5)
      stampRect(map->terrain.data(), W, H, x, y, x + w, y + h, c, wrap);
    else
      stampDisk(map->terrain.data(), W, H, x, y, w / 3, c, wrap);
  }
  for (int i = 0; i < 25; ++i) {
    const double x = rng.in(-10, W), y = rng.in(-10, H);
    stampRect(map->hint.data(), W, H, x, y, x + rng.in(1, 40), y + rng.in(1, 6), 1, wrap);
  }
  const char* kinds[] = {"road", "river", "wall", "street"};
  for (int i = 0; i < 12; ++i) {
    std::vector<Point> pts;
    Point p{rng.in(-10, W + 10), rng.in(-10, H + 10)};
    const int n = rng.below(6);  // an empty path must be skipped
    for (int j = 0; j < n; ++j) {
      pts.push_back(p);
      p = {p.x + rng.in(-60, 60), p.y + rng.in(-40, 40)};
    }
    map->paths.push_back(path(kinds[rng.below(4)], rng() < 0.3 ? rng.in(0.1, 1) : rng.in(1, 9), pts));
  }
  const char* tiers[] = {"hamlet", "town", "city", "capital"};
  for (int i = 0; i < 14; ++i) {
    Marker m = marker(rng() < 0.5 ? "city" : "poi", rng.in(-3, W + 3), rng.in(-3, H + 3));
    if (rng() < 0.3) m.r = rng.in(0.1, 6);
    if (m.kind == "city" && rng() < 0.8) m.tier = tiers[rng.below(4)];
    map->markers.push_back(m);
  }
  return map;
}

// Whatever the map and the output size, the image reads back as the classes it was painted as,
// and the hint colour stands exactly where the hint raster says.
TEST(TolvaRender, ClassifyingTheImageGivesItsClasses) {
  struct Size {
    double sx, sy;
  };
  const Size sizes[] = {{0, 0}, {2, 2}, {0.5, 0.5}, {1.37, 1.41}, {0.31, 0.29}};
  std::array<size_t, TERRAIN_COUNT> seen{};  // the fixture must exercise every class and the hint
  size_t hintsSeen = 0;
  TolvaImage reused;  // rendered into again and again, across sizes larger and smaller
  for (Mode mode : {Mode::Planet, Mode::Landmass}) {
    for (uint32_t seed = 1; seed <= 12; ++seed) {
      const auto map = randomMap(seed, mode);
      for (const auto& sz : sizes) {
        const int outW = static_cast<int>(map->W * sz.sx), outH = static_cast<int>(map->H * sz.sy);
        const TolvaImage img = tolvaRender(*map, outW, outH);
        const size_t n = static_cast<size_t>(img.W) * img.H;
        ASSERT_EQ(img.W, outW ? outW : map->W);
        ASSERT_EQ(img.H, outH ? outH : map->H);
        ASSERT_EQ(img.cls.size(), n);
        ASSERT_EQ(img.rgba.size(), n * 4);
        Raster cls(n), hint(n);
        classifyPixels(img.rgba.data(), n, cls.data());
        borderHintPixels(img.rgba.data(), n, hint.data());
        EXPECT_EQ(cls, img.cls) << "seed " << seed << " size " << img.W << "x" << img.H;
        EXPECT_EQ(hint, img.hint) << "seed " << seed << " size " << img.W << "x" << img.H;
        for (size_t i = 3; i < img.rgba.size(); i += 4) ASSERT_EQ(img.rgba[i], 255);
        tolvaRender(*map, reused, outW, outH);
        EXPECT_EQ(reused.W, img.W);
        EXPECT_EQ(reused.H, img.H);
        EXPECT_EQ(reused.cls, img.cls);
        EXPECT_EQ(reused.hint, img.hint);
        EXPECT_EQ(reused.rgba, img.rgba);
        for (uint8_t c : img.cls) ++seen[std::min<size_t>(c, TERRAIN_COUNT - 1)];
        hintsSeen += std::count(img.hint.begin(), img.hint.end(), 1);
      }
    }
  }
  for (uint8_t c = 0; c < TERRAIN_COUNT; ++c) EXPECT_GT(seen[c], 0u) << int(c);
  EXPECT_GT(hintsSeen, 0u);
}

// A hint shows over land, vegetation and mountains (reading as land) and is cleared elsewhere.
TEST(TolvaRender, HintShowsOnlyOverLandLikeClasses) {
  for (uint8_t c = 0; c < TERRAIN_COUNT; ++c) {
    auto map = world(16, Mode::Planet, c);
    std::fill(map->hint.begin(), map->hint.end(), 1);
    const auto img = tolvaRender(*map);
    const bool shows = c == T::LAND || c == T::VEGETATION || c == T::MOUNTAIN;
    EXPECT_EQ(at(img.hint, img.W, 5, 3), shows) << int(c);
    EXPECT_EQ(at(img.cls, img.W, 5, 3), shows ? T::LAND : c) << int(c);
    EXPECT_EQ(colourAt(img, 5, 3), shows ? BORDER_HINT.rgb : FEATURE_BY_CLASS[c].rgb) << int(c);
  }
}

TEST(TolvaRender, LaterLayersCoverEarlierOnes) {
  auto map = world(720, Mode::Planet, T::LAND);  // one pixel per game cell
  map->paths.push_back(path("road", 4, {{20, 50}, {120, 50}}));
  map->paths.push_back(path("river", 4, {{70, 10}, {70, 90}}));  // listed after the road, drawn before it
  map->markers.push_back(marker("city", 150.5, 30.5));            // town: radius 2, beyond the POI's 1.6
  map->markers.push_back(marker("poi", 150.5, 30.5));
  const auto img = tolvaRender(*map);
  EXPECT_EQ(at(img.cls, img.W, 70, 50), T::ROAD);  // the crossing is a bridge
  EXPECT_EQ(at(img.cls, img.W, 70, 20), T::WATER);
  EXPECT_EQ(std::count(img.cls.begin(), img.cls.end(), T::POI), 0);  // the city hides it
  EXPECT_EQ(at(img.cls, img.W, 150, 30), T::CITY);
}

TEST(TolvaRender, OnlyRoadsRiversAndMarkersAreBurntIn) {
  auto map = world(200, Mode::Planet, T::LAND);
  map->paths.push_back(path("wall", 6, {{20, 50}, {120, 50}}));
  map->paths.push_back(path("street", 6, {{20, 60}, {120, 60}}));
  map->paths.push_back(path("road", 6, {}));
  Label l;
  l.text = "Nowhere";
  l.x = 50;
  l.y = 50;
  l.size = 20;
  map->labels.push_back(l);
  Stamp st;
  st.kind = "tree";
  st.x = 60;
  st.y = 40;
  map->stamps.push_back(st);
  map->biome->assign(map->biome->size(), 3);
  const auto img = tolvaRender(*map);
  EXPECT_TRUE(std::all_of(img.cls.begin(), img.cls.end(), [](uint8_t c) { return c == T::LAND; }));
}

// A 720-wide map has one pixel per game cell, so marker radii in cells are radii in pixels.
TEST(TolvaRender, CitiesWrapOnPlanetsOnly) {
  for (Mode mode : {Mode::Planet, Mode::Landmass}) {
    auto map = world(720, mode, T::LAND, {1, 0.5}, 360);
    ASSERT_DOUBLE_EQ(cellPx(*map), 1);
    map->markers.push_back(marker("city", 2, 100, 6));
    const auto img = tolvaRender(*map);
    EXPECT_EQ(at(img.cls, img.W, 719, 100), mode == Mode::Planet ? T::CITY : T::LAND);
    EXPECT_EQ(at(img.cls, img.W, 7, 100), T::CITY);
  }
}

TEST(TolvaRender, ThinPathsStillCoverTheirCentreLine) {
  auto map = world(100, Mode::Planet, T::LAND);
  map->paths.push_back(path("river", 0.4, {{10, 20.9}, {40, 20.9}}));
  const auto img = tolvaRender(*map);
  EXPECT_EQ(at(img.cls, img.W, 25, 20), T::WATER);  // centre 0.4 from the line: inside half a pixel
  EXPECT_EQ(at(img.cls, img.W, 25, 21), T::LAND);   // 0.6 away
  EXPECT_EQ(at(img.cls, img.W, 25, 19), T::LAND);
}

// Markers are sized in game cells: at twice the width a city has twice the radius in pixels and
// the game pools it to the same cells. (Centred on a cell corner; off the grid the finer sampling
// of a wider export can catch or miss a cell the disk barely clips.)
TEST(TolvaRender, CitiesPoolToTheSameCellsAtTwiceTheWidth) {
  auto map = world(1440, Mode::Planet, T::LAND);
  const double cp = cellPx(*map);
  const char* tiers[] = {"hamlet", "town", "city", "capital"};
  for (int i = 0; i < 4; ++i) {
    Marker m = marker("city", cp * (100 + 150 * i), cp * 100);
    m.tier = tiers[i];
    map->markers.push_back(m);
  }
  const auto once = tolvaRender(*map), twice = tolvaRender(*map, 2 * map->W, 2 * map->H);
  for (int i = 0; i < 4; ++i) {
    const auto run = [&](const TolvaImage& img, int f) {  // city pixels in the row below the centre
      const int cx = static_cast<int>(f * cp * (100 + 150 * i)), cy = static_cast<int>(f * cp * 100);
      int n = 0;
      for (int x = cx - 40 * f; x < cx + 40 * f; ++x) n += at(img.cls, img.W, x, cy) == T::CITY;
      return n;
    };
    const double r = markerRadius(*map, map->markers[i]);  // pixels at the map's size
    EXPECT_NEAR(run(once, 1), 2 * r, 1) << tiers[i];
    EXPECT_NEAR(run(twice, 2), 4 * r, 1) << tiers[i];
  }
  const auto cityCells = [](const TolvaImage& img) {
    const auto v = gameView(img.rgba.data(), img.W, img.H, {1, 1});
    return std::count(v.pooled.cells.begin(), v.pooled.cells.end(), T::CITY);
  };
  EXPECT_EQ(cityCells(once), 12 + 16 + 32 + 60);
  EXPECT_EQ(cityCells(twice), cityCells(once));
}

// The probe map the game's own reader is checked against.
TEST(TolvaRender, CompatibilityMapReadsAsPainted) {
  auto map = world(1440, Mode::Planet, T::OCEAN);
  map->name = "contract";
  const int W = map->W, H = map->H;
  ASSERT_EQ(H, 720);
  uint8_t* t = map->terrain.data();
  stampRect(t, W, H, 200, 150, 1240, 570, T::LAND);
  stampRect(t, W, H, 260, 200, 460, 360, T::VEGETATION);
  stampRect(t, W, H, 520, 200, 720, 360, T::MOUNTAIN);
  stampDisk(t, W, H, 860, 280, 60, T::WATER);
  stampRect(t, W, H, 1000, 200, 1180, 360, T::THREAT);
  for (int y = 380; y <= 559; ++y) map->hint[static_cast<size_t>(y) * W + 1100] = 1;
  map->paths.push_back(path("road", 6, {{260, 460}, {700, 460}}));
  map->paths.push_back(path("river", 6, {{260, 520}, {700, 520}}));
  Marker poi = marker("poi", 820, 470);
  poi.icon = "ruin";
  poi.name = "Probe POI";
  Marker city = marker("city", 960, 470);
  city.tier = "capital";
  city.name = "Probe City";
  map->markers = {poi, city};

  const auto img = tolvaRender(*map);
  const size_t n = static_cast<size_t>(img.W) * img.H;
  Raster cls(n);
  classifyPixels(img.rgba.data(), n, cls.data());
  struct Probe {
    int x, y;
    uint8_t cls;
  };
  const Probe probes[] = {
      {50, 50, T::OCEAN},    {230, 170, T::LAND},  {360, 280, T::VEGETATION}, {620, 280, T::MOUNTAIN},
      {860, 280, T::WATER},  {480, 520, T::WATER}, {1090, 280, T::THREAT},    {480, 460, T::ROAD},
      {820, 470, T::POI},    {960, 470, T::CITY},  {1100, 470, T::LAND},
  };
  for (const auto& p : probes) EXPECT_EQ(at(cls, W, p.x, p.y), p.cls) << p.x << "," << p.y;
  EXPECT_EQ(colourAt(img, 1100, 470), BORDER_HINT.rgb);
}

}  // namespace
}  // namespace tolva
