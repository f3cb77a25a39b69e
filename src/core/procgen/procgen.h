// The world generator: one call makes a complete, exportable world map from a seed and a few
// proportions (continents, mountain chains, forests, lakes, rivers that run strictly downhill, threat
// zones, land types by climate, ranked settlements, a road network, points of interest, and region and
// sea names). The same options and seed give the same rasters, vectors and names; only ids differ.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/document/doc.h"

namespace tolva {

// Options of generateWorld; a default-constructed record is GEN_DEFAULTS.
struct GenOptions {
  Mode mode = Mode::Planet;  // Planet (a whole globe, 2:1, wraps in x) or Landmass
  int W = 2048;
  Coverage coverage{0.3, 0.3};  // handed to a landmass map record
  double land = 0.4;            // share of the surface that is land
  double mountains = 0.14;      // share of the land that becomes mountain
  double forest = 0.35;         // share of the land that becomes forest
  int lakes = 6;
  int rivers = 14;
  int cities = 24;
  int pois = 14;
  int threats = 4;
  bool roads = true;
  bool names = true;
  std::optional<int64_t> seed;  // absent: a fresh unseeded integer below 10^9
  std::string name = "New world";
  std::optional<int> H;  // landmass height (1024 when absent); a planet is always W / 2 high
  bool biomes = true;    // assign land types by climate
};


inline const GenOptions GEN_DEFAULTS{};

// A world map (level world) filled with terrain classes, land types, rivers, roads, settlements,
// points of interest and labels.
std::shared_ptr<Map> generateWorld(const GenOptions& options = GEN_DEFAULTS);

// What a world holds, counted from its records.
struct WorldSummary {
  int64_t seed = 0;
  int W = 0, H = 0;
  std::array<int, 4> cities{};  // by tier in CITY_TIERS order (hamlet, town, city, capital)
  int roads = 0, rivers = 0, pois = 0, labels = 0;
};
WorldSummary summarizeWorld(const Map& map);

}  // namespace tolva
