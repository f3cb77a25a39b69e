// The terrain palette and the constants of the companion game Tolva Map.
// Every colour a terrain class is painted, exported or previewed in comes from here.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tolva {

// Terrain class ids: identical to the game's own class ids.
namespace T {
inline constexpr uint8_t OCEAN = 0;
inline constexpr uint8_t LAND = 1;
inline constexpr uint8_t MOUNTAIN = 2;
inline constexpr uint8_t WATER = 3;
inline constexpr uint8_t ROAD = 4;
inline constexpr uint8_t VEGETATION = 5;
inline constexpr uint8_t CITY = 6;
inline constexpr uint8_t POI = 7;
inline constexpr uint8_t THREAT = 8;
}  // namespace T

inline constexpr int TERRAIN_COUNT = 9;

struct Rgb {
  uint8_t r, g, b;
  constexpr bool operator==(const Rgb&) const = default;
};

// A paintable feature. `pool` < 0 means the feature has no pooling threshold (land).
struct Feature {
  std::string_view id;
  uint8_t cls;
  std::string_view name;
  Rgb rgb;      // canonical colour: painted by brushes, written by the export
  Rgb preview;  // flat colour in the game's-eye and game-cells views
  double pool;
  std::string_view help;
};

// In palette-button order (number keys 1 to 9).
inline constexpr std::array<Feature, 9> FEATURES{{
    {"ocean", T::OCEAN, "Ocean", {40, 90, 200}, {22, 52, 120}, 0.5,
     "Deep sea. Use a strong blue; pale blue reads as inland water."},
    {"land", T::LAND, "Land", {255, 255, 255}, {236, 228, 205}, -1,
     "Plain land. White, never grey (grey is a city marker)."},
    {"water", T::WATER, "Inland water", {0, 220, 230}, {70, 200, 235}, 0.08,
     "Lakes and rivers. Wins a cell at 8% cover, so rivers can be thin."},
    {"vegetation", T::VEGETATION, "Vegetation", {40, 150, 60}, {46, 125, 50}, 0.15,
     "Forest / jungle. Needs 15% of a cell."},
    {"mountain", T::MOUNTAIN, "Mountains", {140, 90, 50}, {121, 85, 61}, 0.12,
     "Needs 12% of a cell, so a faint speckle is ignored."},
    {"road", T::ROAD, "Roads", {140, 20, 30}, {200, 30, 40}, 0.09,
     "Dark red lines a few px wide. Wins a cell at 9%."},
    {"poi", T::POI, "Point of interest", {245, 230, 40}, {255, 214, 0}, 0.05,
     "Small filled yellow shape. Wins a cell at 5%."},
    {"threat", T::THREAT, "Threat zone", {200, 40, 200}, {190, 40, 190}, 0.12,
     "Magenta danger area. Needs 12% of a cell."},
    {"city", T::CITY, "City", {200, 200, 200}, {20, 20, 20}, 0.02,
     "Filled light-grey circle. Must pool to 3-600 game cells."},
}};

// FEATURE_BY_ID["ocean"] and FEATURE_BY_CLASS[T::OCEAN] give a row of FEATURES (or nullptr).
struct FeatureById {
  constexpr const Feature* operator[](std::string_view id) const {
    for (const auto& f : FEATURES)
      if (f.id == id) return &f;
    return nullptr;
  }
};
inline constexpr FeatureById FEATURE_BY_ID{};

struct FeatureByClass {
  constexpr const Feature& operator[](uint8_t cls) const {
    for (const auto& f : FEATURES)
      if (f.cls == cls) return f;
    return FEATURES[1];  // unknown ids read as land
  }
};
inline constexpr FeatureByClass FEATURE_BY_CLASS{};

struct BorderHint {
  std::string_view id;
  std::string_view name;
  Rgb rgb;
  Rgb preview;
};
inline constexpr BorderHint BORDER_HINT{"hint", "Region border suggestion", {240, 100, 60}, {255, 120, 40}};

struct PoolLayer {
  uint8_t cls;
  double threshold;
};
// Applied in this order when a block is pooled into a cell; a later layer overrides an earlier one.
inline constexpr std::array<PoolLayer, 8> POOL_LAYERS{{
    {T::OCEAN, 0.5},
    {T::VEGETATION, 0.15},
    {T::MOUNTAIN, 0.12},
    {T::WATER, 0.08},
    {T::THREAT, 0.12},
    {T::POI, 0.05},
    {T::ROAD, 0.09},
    {T::CITY, 0.02},
}};

inline constexpr double BORDER_HINT_THRESHOLD = 0.03;

struct GameGrid {
  int w, h;     // cells for the whole sphere
  int scale;    // most work pixels per cell side
  int maxWork;  // largest side of the work image
};
inline constexpr GameGrid GAME_GRID{720, 360, 10, 3200};

struct CityCells {
  int min, max;
};
inline constexpr CityCells CITY_CELLS{3, 600};

struct ExportLimits {
  int64_t maxBytes;
};
inline constexpr ExportLimits EXPORT_LIMITS{12 * 1024 * 1024};

struct CityTier {
  std::string_view id;
  std::string_view name;
  double r;  // marker radius in game cells
};
inline constexpr std::array<CityTier, 4> CITY_TIERS{{
    {"hamlet", "Hamlet", 1.4},
    {"town", "Town", 2},
    {"city", "City", 2.8},
    {"capital", "Capital", 4},
}};
// The tier of that id, or nullptr.
constexpr const CityTier* cityTier(std::string_view id) {
  for (const auto& t : CITY_TIERS)
    if (t.id == id) return &t;
  return nullptr;
}

inline constexpr double POI_RADIUS_CELLS = 1.6;

struct Coverage {
  double lon = 1, lat = 1;
  bool operator==(const Coverage&) const = default;
};

struct GameGeometry {
  int boxW, boxH;  // game cells the picture covers
  int k;           // work pixels per cell side
  int workW, workH;
};

// How the game places a picture that spans `coverage` of the globe on its grid.
GameGeometry gameGeometry(Coverage coverage, const GameGrid& grid = GAME_GRID);

// A picture is offered as a whole planet when it is 2:1 within 0.03.
constexpr bool isPlanetLike(int W, int H) {
  const double d = static_cast<double>(W) / H - 2;
  return H > 0 && d < 0.03 && d > -0.03;
}

}  // namespace tolva
