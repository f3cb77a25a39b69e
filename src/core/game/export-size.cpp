/*
 * Picks the PNG export size and words its refusals. It derives a default width from the map and a
 * height that keeps the map's ratio, or 2:1 for a planet. The pixel size is checked before drawing
 * and the encoded bytes after.
 */
#include "core/game/export-size.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/document/doc.h"
#include "core/game/palette.h"

namespace tolva {

int defaultExportWidth(const Map& map) {
  // The nearest multiple of 1024, halves upward: a 2600 px map gives floor(2.54 + 0.5) = 3, so
  // 3072, and a 300 px map gives 0, raised to 1024.
  const double rounded = std::floor(map.W / 1024.0 + 0.5) * 1024;
  return static_cast<int>(std::clamp(rounded, 1024.0, 4096.0));
}

int exportHeight(const Map& map, int width) {
  if (map.mode == Mode::Planet) return width / 2;
  // At least one row, however flat the map.
  return std::max(1, static_cast<int>(std::floor(static_cast<double>(width) * map.H / map.W + 0.5)));
}

std::string megabytes(size_t bytes, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(bytes) / 1048576.0);
  return text;
}

std::optional<std::string> exportSizeRefusal(int width, int height) {
  if (width >= 1 && height >= 1 && width <= MAX_EXPORT_SIDE && height <= MAX_EXPORT_SIDE &&
      int64_t{width} * height <= MAX_EXPORT_PIXELS)
    return std::nullopt;
  return "The PNG would be " + std::to_string(width) + " x " + std::to_string(height) +
         " px; Tolva Map accepts at most " + std::to_string(MAX_EXPORT_SIDE) + " px on a side and " +
         std::to_string(MAX_EXPORT_PIXELS / 1048576) + " megapixels. Choose a smaller width.";
}

std::optional<std::string> pngSizeRefusal(size_t bytes) {
  if (static_cast<int64_t>(bytes) <= EXPORT_LIMITS.maxBytes) return std::nullopt;
  return "The PNG is " + megabytes(bytes, 1) + " MB; Tolva Map accepts at most 12 MB. Choose a smaller width.";
}

}  // namespace tolva
