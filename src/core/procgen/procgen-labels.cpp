#include "core/procgen/procgen-labels.h"

#include <algorithm>
#include <cmath>

#include "core/procgen/label-placement.h"
#include "core/procgen/names.h"
#include "core/raster/raster.h"

namespace tolva {
namespace {

Label makeLabel(std::string text, double x, double y, double size, const char* style) {
  Label l;
  l.id = uid("lb");
  l.text = std::move(text);
  l.x = x;
  l.y = y;
  l.size = size;
  l.style = style;
  return l;
}

// City-block distance in cells to the nearest land cell (not wrapping); 10^9 with no land at all.
std::vector<double> distanceFromLand(const Raster& land, int gw, int gh) {
  std::vector<double> d(land.size());
  for (size_t i = 0; i < land.size(); ++i) d[i] = land[i] ? 0 : 1e9;
  for (int j = 0; j < gh; ++j)
    for (int i = 0; i < gw; ++i) {
      double& v = d[static_cast<size_t>(j) * gw + i];
      if (i > 0) v = std::min(v, d[static_cast<size_t>(j) * gw + i - 1] + 1);
      if (j > 0) v = std::min(v, d[static_cast<size_t>(j - 1) * gw + i] + 1);
    }
  for (int j = gh - 1; j >= 0; --j)
    for (int i = gw - 1; i >= 0; --i) {
      double& v = d[static_cast<size_t>(j) * gw + i];
      if (i < gw - 1) v = std::min(v, d[static_cast<size_t>(j) * gw + i + 1] + 1);
      if (j < gh - 1) v = std::min(v, d[static_cast<size_t>(j + 1) * gw + i] + 1);
    }
  return d;
}

// Region names at the largest landmasses' centres and sea names far out on open water, where they belong.
void addGeography(Map& map, Mulberry32& rng, bool wrap) {
  const int W = map.W, H = map.H;
  const int g = std::max(4, static_cast<int>(std::floor(W / 256.0 + 0.5)));
  const int gw = W / g, gh = H / g;
  if (gw <= 0 || gh <= 0) return;
  Raster land(static_cast<size_t>(gw) * gh);
  for (int j = 0; j < gh; ++j)
    for (int i = 0; i < gw; ++i) {
      const uint8_t c = map.terrain[static_cast<size_t>(j * g + g / 2) * W + (i * g + g / 2)];
      land[static_cast<size_t>(j) * gw + i] = c != T::OCEAN && c != T::WATER;
    }

  // Regions: the largest landmasses, biggest first.
  auto comps = components(land.data(), gw, gh, wrap).comps;
  std::stable_sort(comps.begin(), comps.end(), [](const Component& a, const Component& b) { return a.size > b.size; });
  for (size_t k = 0; k < std::min<size_t>(6, comps.size()); ++k) {
    const Component& c = comps[k];
    if (c.size < 0.004 * gw * gh) break;
    const double size = clamp(std::sqrt(static_cast<double>(c.size)) * g * 0.07, 14.0, W / 45.0);
    map.labels.push_back(makeLabel(regionName(rng), c.cx * g, c.cy * g, size, "region"));
  }

  // Seas: the open-water cells farthest from land, spread apart and clear of the top and bottom.
  const auto dist = distanceFromLand(land, gw, gh);
  struct Spot {
    int cell;
    double value;
  };
  std::vector<Spot> spots;
  for (size_t n = 0; n < dist.size(); ++n)
    if (dist[n] > 6 && dist[n] < 1e8) spots.push_back({static_cast<int>(n), dist[n] + 3 * rng()});
  std::stable_sort(spots.begin(), spots.end(), [](const Spot& a, const Spot& b) { return a.value > b.value; });
  std::vector<Point> chosen;
  for (const Spot& s : spots) {
    if (chosen.size() >= 3) break;
    const Point p{static_cast<double>(s.cell % gw * g), static_cast<double>(s.cell / gw * g)};
    if (p.y < 0.1 * H || p.y > 0.9 * H) continue;
    const bool apart = std::all_of(chosen.begin(), chosen.end(),
                                   [&](Point q) {
                                     const double dx = p.x - q.x, dy = p.y - q.y;
                                     return std::sqrt(dx * dx + dy * dy) > 0.2 * W;
                                   });
    if (apart) chosen.push_back(p);
  }
  const double size = clamp(W / 70.0, 14.0, 40.0);
  for (Point p : chosen) map.labels.push_back(makeLabel(seaName(rng), p.x, p.y, size, "sea"));
}

}  // namespace

void labelGeography(Map& map, Mulberry32& rng, bool wrap) {
  const size_t first = map.labels.size();
  addGeography(map, rng, wrap);
  // Drawn from the same names in the same order, then given room among the places; seas stay clear
  // of the top and bottom tenth, as their spots were chosen.
  const double H = map.H;
  placeLabels(map, first, [H](const Label& l) { return l.style != "sea" || (l.y >= 0.1 * H && l.y <= 0.9 * H); });
}

}  // namespace tolva
