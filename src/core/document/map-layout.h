// Where lettering and decorations lie on an overland map, in map pixels: boxes of labels and place
// names estimated without fonts (generous, so that boxes kept apart leave the drawn letters apart
// in every style), and the corners the compass rose and scale bar take so that they cover none.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "core/document/doc.h"
#include "core/document/geometry.h"

namespace tolva {

// Settlement marks and name sizes by tier, in icon units; an unknown tier takes a town's.
struct TierMark {
  std::string_view tier;
  double size, font;
  bool bold;
};
inline constexpr std::array<TierMark, 4> TIER_MARKS{{
    {"hamlet", 5, 8, false},
    {"town", 7, 10, false},
    {"city", 9, 12, true},
    {"capital", 12, 15, true},
}};
const TierMark& tierMark(std::string_view tier);

// A settlement's mark size in map pixels: its tier's, scaled by the marker's own radius if it has one.
double cityMarkSize(const Map& map, const Marker& m);

// The box a label's lettering covers, halo included, turned by its rotation about its point.
Rect labelBox(const Label& l);
// The boxes a marker's symbol and, when it has one, its name cover.
std::vector<Rect> markerBoxes(const Map& map, const Marker& m);

// Whether two boxes overlap; on a map that wraps (`period` its width, else 0) also across the seam.
bool overlaps(const Rect& a, const Rect& b, double period);

// The scale bar's length: the roundest 1, 2 or 5 times a power of ten not above the target.
struct ScaleBarLength {
  double nice;  // kilometres
  double lengthPx;
};
ScaleBarLength scaleBarLength(double W, double kmPerPx);

// The width of the frame's outer line; the inner one lies four of them in from the edge.
double frameThickness(const Map& map);

enum class Corner { bottomLeft, topLeft, topRight, bottomRight };

struct CompassPlace {
  double x, y, size;  // centre and diameter
};
struct ScaleBarPlace {
  double x, y, h;  // the bar's top-left corner and height
  ScaleBarLength length;
};
CompassPlace compassAt(const Map& map, Corner corner);
// Nothing for a map without a scale.
std::optional<ScaleBarPlace> scaleBarAt(const Map& map, Corner corner);
// What each covers: the rose with its "N", the bar with its caption above it.
Rect compassBox(const CompassPlace& c);
Rect scaleBarBox(const ScaleBarPlace& s);

// The compass rose and scale bar where the map's switches ask for them. Each takes the first place
// that no label or place name covers, the rose also clear of the bar: in its corner or slid a
// little from it along the edge, else likewise in the next corner (the rose: bottom left, top
// left, top right, bottom right; the bar: bottom right, top right, bottom left, top left).
// Lettering always wins: with no room near any corner the piece is left out.
struct DecorPlaces {
  std::optional<CompassPlace> compass;
  std::optional<ScaleBarPlace> scaleBar;
};
DecorPlaces decorPlaces(const Map& map);

// The boxes of the lettering drawn on the map as its switches ask: labels and place names.
std::vector<Rect> letteringBoxes(const Map& map);

}  // namespace tolva
