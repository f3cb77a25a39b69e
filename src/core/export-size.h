// The sizes the canonical PNG export offers and produces.
#pragma once

#include <array>

namespace tolva {

struct Map;

inline constexpr std::array<int, 4> EXPORT_WIDTHS{1024, 2048, 3072, 4096};

// The map width rounded to a multiple of 1024, kept within 1024..4096.
int defaultExportWidth(const Map& map);

// Planets are exactly 2:1; other maps keep their ratio (rounded, halves upward).
int exportHeight(const Map& map, int width);

}  // namespace tolva
