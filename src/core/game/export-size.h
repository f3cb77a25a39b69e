// The sizes the canonical PNG export offers and produces.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace tolva {

struct Map;

inline constexpr std::array<int, 4> EXPORT_WIDTHS{1024, 2048, 3072, 4096};

// The map width rounded to a multiple of 1024, kept within 1024..4096.
int defaultExportWidth(const Map& map);

// Planets are exactly 2:1; other maps keep their ratio (rounded, halves upward).
int exportHeight(const Map& map, int width);

// A size in MiB (bytes / 1048576) with `decimals` decimals, as the export messages write it.
std::string megabytes(size_t bytes, int decimals);

// The largest game export, checked before anything is drawn: a side at most what a picture may
// have, and at most as many pixels as a square at the widest width.
inline constexpr int MAX_EXPORT_SIDE = 16384;
inline constexpr int64_t MAX_EXPORT_PIXELS = int64_t{4096} * 4096;

// Why a `width` x `height` export is refused before rendering; none when it may be drawn.
std::optional<std::string> exportSizeRefusal(int width, int height);

// Why a PNG of `bytes` is refused (the game accepts at most EXPORT_LIMITS.maxBytes); none when it fits.
std::optional<std::string> pngSizeRefusal(size_t bytes);

}  // namespace tolva
