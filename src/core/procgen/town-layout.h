// Settlement layouts: main streets continuing the roads that arrive, a ring road in larger places,
// side lanes, a plaza with landmarks facing it, houses lining the streets and thinning towards the
// edge, a wall with gates where the main streets leave, and farm fields outside. A layout is plain
// geometry in map pixels; overland and battle maps each turn it into their own objects. The same
// inputs and seed always give the same layout.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/document/doc.h"
#include "core/document/geometry.h"

namespace tolva {

struct TownSize {
  std::string_view key;
  std::string_view name;
  double R;  // radius in house widths
  int streets;
  int lanes;
  bool ring;
  bool walls;
  std::array<std::string_view, 6> landmarks;  // in order; empty entries unused
  int fields;
};

inline constexpr std::array<TownSize, 4> TOWN_SIZES{{
    {"hamlet", "Hamlet", 3.5, 2, 0, false, false, {}, 8},
    {"village", "Village", 6.5, 3, 5, false, false, {"temple", "tavern"}, 16},
    {"town", "Town", 10, 4, 12, true, true, {"keep", "temple", "tavern", "tavern"}, 26},
    {"city", "City", 15, 6, 26, true, true, {"keep", "temple", "temple", "tavern", "tavern", "tavern"}, 36},
}};

// The size of that key; village for any other.
const TownSize& townSize(std::string_view key);

struct TierTown {
  std::string_view tier;
  std::string_view town;
};
// The settlement a city marker of each tier grows into.
inline constexpr std::array<TierTown, 4> TIER_TO_TOWN{{
    {"hamlet", "hamlet"},
    {"town", "village"},
    {"city", "town"},
    {"capital", "city"},
}};
// The town size of a marker tier: a missing tier counts as "town", an unknown one gives village.
std::string_view townSizeForTier(const std::optional<std::string>& tier);

// A rectangle of size w x h centred on (x, y), its w axis turned by rot.
struct Box {
  double x = 0, y = 0, w = 0, h = 0, rot = 0;
};

// Whether a, grown to (w + gap) x (h + gap), and b overlap (separating axes).
bool rectsOverlap(const Box& a, const Box& b, double gap = 0);
// The four corners of a box, clockwise from its (-w/2, -h/2) corner.
std::array<Point, 4> boxCorners(const Box& b);
// Whether a point lies inside a box (edges included).
bool inBox(const Box& b, double x, double y);

// Calls visit(x, y, v) for every pixel of a W x H raster whose centre lies in the box, v being that
// centre's coordinate along the box's h axis.
template <class Visit>
void forEachPixelInBox(const Box& b, int W, int H, Visit visit) {
  const double r = std::hypot(b.w, b.h) / 2;
  const int x0 = std::max(0, static_cast<int>(std::floor(b.x - r))), x1 = std::min(W - 1, static_cast<int>(std::ceil(b.x + r)));
  const int y0 = std::max(0, static_cast<int>(std::floor(b.y - r))), y1 = std::min(H - 1, static_cast<int>(std::ceil(b.y + r)));
  const double c = std::cos(-b.rot), s = std::sin(-b.rot);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const double dx = x + 0.5 - b.x, dy = y + 0.5 - b.y;
      const double u = dx * c - dy * s, v = dx * s + dy * c;
      if (std::abs(u) <= b.w / 2 && std::abs(v) <= b.h / 2) visit(x, y, v);
    }
}
// Distance from p to the segment a-b.
double segDist(Point p, Point a, Point b);
// |a - b| folded into [0, pi].
double angleDiff(double a, double b);

struct TownStreet {
  std::vector<Point> pts;
  double half = 0;
  bool main = false;
};

struct TownBuilding : Box {
  std::string kind = "house";  // house, shop, tavern, temple, keep
  double face = 0;             // direction from the building towards its street or plaza
};

struct TownPlaza {
  double x = 0, y = 0, r = 0;
};

struct TownWall {
  std::vector<Point> pts;  // closed: the first point repeats at the end
  std::vector<Gate> gates;
  double half = 0;
};

struct TownField : Box {
  std::string crop = "wheat";  // wheat, green, plowed
};

struct TownLayout {
  std::string size;  // empty for objects collected back from a map
  double cx = 0, cy = 0, R = 0, unit = 0;
  std::vector<TownStreet> streets;
  std::vector<TownBuilding> buildings;
  std::vector<TownPlaza> plazas;
  std::vector<TownWall> walls;
  std::vector<TownField> fields;
};

using Blocked = std::function<bool(double x, double y)>;

struct TownInputs {
  double cx = 0, cy = 0;
  double unit = 5;  // pixels per house width
  std::string size = "village";
  double seed = 1;
  std::vector<double> roadDirs{};  // angles of roads leaving the centre
  Blocked blocked{};               // where nothing may be built or walked; none blocks nothing
  std::string walls = "auto";      // auto, yes, no
  bool fields = true;
  std::optional<double> radius{};  // fit to this radius (battle-map slices)
};

TownLayout townLayout(const TownInputs& in);

}  // namespace tolva
