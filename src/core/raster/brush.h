// The brush engine: four shapes and four modes over byte rasters. Every result is hard-edged (a
// pixel takes one whole value or keeps its own), so the game reads painted classes exactly.
// Each call returns the box it scanned, which the caller reports as the dirty rectangle.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/document/geometry.h"
#include "core/procgen/noise.h"
#include "core/raster/raster.h"

namespace tolva {

enum class BrushShape { round, square, rough, spray };
enum class BrushMode { paint, smooth, grow, shrink };

// In the order they are offered to the user.
inline constexpr std::array<std::string_view, 4> BRUSH_SHAPES{"round", "square", "rough", "spray"};
inline constexpr std::array<std::string_view, 4> BRUSH_MODES{"paint", "smooth", "grow", "shrink"};

// The shape or mode of that id; `round` and `paint` for an unknown one.
BrushShape brushShapeOf(std::string_view id);
BrushMode brushModeOf(std::string_view id);

// Which pixels may be written at all, judged by another layer's value at the same index (land
// types go only where the terrain is not water).
struct IndexFilter {
  const uint8_t* values = nullptr;
  ByteFilter accept{};
  bool operator()(size_t i) const { return accept(values[i]); }
};

struct DabOptions {
  BrushShape shape = BrushShape::round;
  bool wrap = false;
  const ByteFilter* filter = nullptr;        // may a pixel holding `old` be overwritten
  const IndexFilter* filterIndex = nullptr;  // may pixel index i be written
  double density = 0.35;                     // spray
  Rng rng{};                                 // spray dots; an unseeded source when empty
};

// One dab of the shape painting `val`.
Rect brushDab(uint8_t* buf, int W, int H, double cx, double cy, double r, uint8_t val, const DabOptions& options = {});
// A paint stroke from a to b: one capsule for a plain round brush, spaced dabs otherwise.
MaybeRect brushStroke(uint8_t* buf, int W, int H, Point a, Point b, double r, uint8_t val,
                      const DabOptions& options = {});
// One simultaneous step of an edit mode over the covered pixels (`spray` counts as `round`).
Rect modeDab(BrushMode mode, uint8_t* buf, int W, int H, double cx, double cy, double r, uint8_t val,
             const DabOptions& options = {});
// An edit-mode stroke: dabs half a radius apart, repeated at each position for grow and shrink
// so that bigger brushes move an edge faster.
MaybeRect modeStroke(BrushMode mode, uint8_t* buf, int W, int H, Point a, Point b, double r, uint8_t val,
                     const DabOptions& options = {});

}  // namespace tolva
