/*
 * Works out the canonical PNG export size: a default width taken from the map's width, and a
 * height that follows the map's mode or proportions.
 */
#include "core/export-size.h"

#include <algorithm>
#include <cmath>

#include "core/doc.h"

namespace tolva {

int defaultExportWidth(const Map& map) {
  // Halves round upward: a 2560-wide map gives 2.5 + 0.5 = 3, so 3072.
  const double rounded = std::floor(map.W / 1024.0 + 0.5) * 1024;
  return static_cast<int>(std::clamp(rounded, 1024.0, 4096.0));
}

int exportHeight(const Map& map, int width) {
  if (map.mode == Mode::Planet) return width / 2;
  // The max keeps at least one row for very wide, short maps.
  return std::max(1, static_cast<int>(std::floor(static_cast<double>(width) * map.H / map.W + 0.5)));
}

}  // namespace tolva
