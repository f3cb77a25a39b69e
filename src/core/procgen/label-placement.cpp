#include "core/procgen/label-placement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "core/document/map-layout.h"
#include "core/raster/raster.h"

namespace tolva {

namespace {

// Smaller sizes tried when a label fits nowhere near its spot, as shares of its own; none goes
// below the smallest size lettering stays legible at.
constexpr std::array<double, 4> SHRINK{1, 0.85, 0.72, 0.6};
constexpr double SMALLEST = 8;
// Rings of spots around the label's own, in steps of half its height up and down and a whole
// height sideways: labels read as belonging to what lies beside them rather than above.
constexpr int RINGS = 6;
constexpr std::array<std::array<int, 2>, 8> AROUND{{{0, -1}, {0, 1}, {-2, 0}, {2, 0}, {-2, -1}, {2, -1}, {-2, 1}, {2, 1}}};

struct LabelRoom {
  Rect inside;    // where a label's box must lie
  double period;  // the map's width when it wraps, else 0
  double inset;   // the frame's band, which a label clear of a planet's seam keeps out of too
  std::vector<Rect> taken;
  std::function<bool(const Label&)> allowed;

  bool fits(const Rect& b, bool clearOfSeam) const {
    if (b.x0 < inside.x0 || b.x1 > inside.x1 || b.y0 < inside.y0 || b.y1 > inside.y1) return false;
    if (clearOfSeam && (b.x0 < inset || b.x1 > period - inset)) return false;
    return std::none_of(taken.begin(), taken.end(), [&](const Rect& t) { return overlaps(b, t, period); });
  }
};

std::optional<Label> spotFor(const Label& l, const LabelRoom& room) {
  const double size = l.size > 0 ? l.size : 18;
  // On a planet a label is first sought a spot clear of the seam, since every picture of the map
  // splits one that crosses it between its two edges; failing that, the seam is no bar.
  struct Try {
    double share;
    bool clearOfSeam;
  };
  std::vector<Try> tries;
  if (room.period > 0) tries.push_back({1, true});
  for (double share : SHRINK) tries.push_back({share, false});
  for (const auto& [share, clearOfSeam] : tries) {
    if (share < 1 && size * share < SMALLEST) break;
    Label t = l;
    if (share < 1) t.size = size * share;
    const Rect own = labelBox(t);
    const double step = 0.5 * (own.y1 - own.y0);
    const auto tryAt = [&](double dx, double dy) -> std::optional<Label> {
      Label at = t;
      at.x = room.period > 0 ? mod(l.x + dx, room.period) : l.x + dx;
      at.y = l.y + dy;
      if ((room.allowed && !room.allowed(at)) || !room.fits(labelBox(at), clearOfSeam)) return std::nullopt;
      return at;
    };
    if (auto at = tryAt(0, 0)) return at;
    for (int ring = 1; ring <= RINGS; ++ring)
      for (const auto& [sx, sy] : AROUND)
        if (auto at = tryAt(sx * ring * step, sy * ring * step)) return at;
  }
  return std::nullopt;
}

}  // namespace

void placeLabels(Map& map, size_t first, const std::function<bool(const Label&)>& allowed) {
  first = std::min(first, map.labels.size());
  LabelRoom room;
  room.allowed = allowed;
  room.period = wraps(map) ? map.W : 0;
  // Inside the frame's inner line; a planet's labels may run on across its seam.
  const double inset = map.decor.frame ? 4 * frameThickness(map) : 0;
  const double far = std::numeric_limits<double>::infinity();
  room.inside = {room.period > 0 ? -far : inset, inset, room.period > 0 ? far : map.W - inset, map.H - inset};
  room.inset = inset;
  for (const Marker& m : map.markers)
    for (const Rect& b : markerBoxes(map, m)) room.taken.push_back(b);
  // The corners the compass rose and scale bar take unless lettering is there.
  if (map.decor.compass) room.taken.push_back(compassBox(compassAt(map, Corner::bottomLeft)));
  if (const auto bar = map.decor.scaleBar ? scaleBarAt(map, Corner::bottomRight) : std::nullopt)
    room.taken.push_back(scaleBarBox(*bar));
  for (size_t k = 0; k < first; ++k) room.taken.push_back(labelBox(map.labels[k]));

  std::vector<Label> placed(map.labels.begin(), map.labels.begin() + static_cast<std::ptrdiff_t>(first));
  for (size_t k = first; k < map.labels.size(); ++k)
    if (auto at = spotFor(map.labels[k], room)) {
      room.taken.push_back(labelBox(*at));
      placed.push_back(std::move(*at));
    }
  map.labels = std::move(placed);
}

}  // namespace tolva
