#include "render/overland/terrain-symbols.h"

#include <algorithm>
#include <cmath>

#include "core/document/catalog.h"
#include "core/raster/icon-unit.h"
#include "core/procgen/noise.h"
#include "core/game/palette.h"
#include "core/raster/raster.h"

namespace tolva::render {

namespace {

struct Reader {
  const Map& map;
  size_t index(double x, double y) const {
    const int row = std::clamp(static_cast<int>(std::floor(y)), 0, map.H - 1);
    return static_cast<size_t>(row) * map.W + mod(static_cast<int>(std::floor(x)), map.W);
  }
  uint8_t at(double x, double y) const { return map.terrain[index(x, y)]; }
  uint8_t bAt(double x, double y) const { return map.biome ? (*map.biome)[index(x, y)] : 0; }
};

// Visits the points of a jittered staggered lattice of the given spacing that lie on the map:
// visit(x, y, i, j) with (i, j) the lattice column and row.
template <class Visit>
void scatter(const Map& map, double spacing, double seed, Visit&& visit) {
  int j = 0;
  for (double gy = 0; gy < map.H + spacing; gy += 0.86 * spacing, ++j) {
    int i = 0;
    for (double gx = j % 2 ? 0.5 * spacing : 0; gx < map.W; gx += spacing, ++i) {
      const double x = gx + (hash2(i, j, seed + spacing) - 0.5) * 0.8 * spacing;
      const double y = gy + (hash2(j, i, seed + 7) - 0.5) * 0.8 * spacing;
      if (y >= 0 && y < map.H) visit(x, y, i, j);
    }
  }
}

}  // namespace

std::vector<Symbol> placeSymbols(const Map& map, std::string_view style) {
  std::vector<Symbol> out;
  if (map.W <= 0 || map.H <= 0 || map.terrain.size() != static_cast<size_t>(map.W) * map.H) return out;
  const Reader r{map};
  const double u = iconUnit(map);
  const double seed = toInt32(static_cast<double>(map.seed));
  const bool painted = style == "painted";

  // A mountain only where its whole footprint (left, right and top probes) is mountain.
  const double mz = (painted ? 15 : 16) * u;
  scatter(map, (painted ? 11 : 13) * u, seed, [&](double x, double y, int i, int j) {
    if (r.at(x, y) == T::MOUNTAIN && r.at(x - 0.4 * mz, y) == T::MOUNTAIN && r.at(x + 0.4 * mz, y) == T::MOUNTAIN &&
        r.at(x, y - 0.5 * mz) == T::MOUNTAIN)
      out.push_back({SymbolKind::mountain, x, y, mz * (0.85 + 0.4 * hash2(i, j, 3)), i * 7919.0 + j, r.bAt(x, y)});
  });

  if (style != "scifi") {
    const double tz = (painted ? 7.5 : 6.5) * u;
    scatter(map, (painted ? 5 : 6.5) * u, seed, [&](double x, double y, int i, int j) {
      if (r.at(x, y) == T::VEGETATION && r.at(x, y - 0.8 * tz) == T::VEGETATION &&
          hash2(std::floor(x), std::floor(y), 11) > 0.12)
        out.push_back({SymbolKind::tree, x, y, tz * (0.8 + 0.45 * hash2(i, j, 5)), i * 131.0 + j, r.bAt(x, y)});
    });
  }

  if (style == "parchment" || painted) {
    scatter(map, 16 * u, seed, [&](double x, double y, int i, int j) {
      const uint8_t b = r.bAt(x, y);
      if (r.at(x, y) == T::LAND && (b == 0 || b == B::GRASSLAND || b == B::SAVANNA) && hash2(i, j, 13) < 0.4)
        out.push_back({SymbolKind::tuft, x, y, 4 * u, 0, b});
    });
  }

  std::stable_sort(out.begin(), out.end(), [](const Symbol& a, const Symbol& b) { return a.y < b.y; });
  return out;
}

}  // namespace tolva::render
