/*
 * Turns random draws into settlement and point-of-interest markers. placeSettlements scores 5000
 * random points, keeping only land or vegetation: a random base, plus bonuses near the coast or an
 * earlier river, minus a penalty near the poles of a wrapping map. It sorts them best first and
 * greedily keeps those spaced beyond a minimum distance, and rank then sets the tier. placePois
 * draws land points clear of every existing marker, so it must run after the settlements are
 * placed.
 */
#include "core/procgen/procgen-settlements.h"

#include <algorithm>
#include <cmath>

#include "core/document/catalog.h"
#include "core/procgen/names.h"

namespace tolva {

// Capitals are 12% of n rounded, at least one; cities run to 38%, towns to 72%. For n = 24:
// capitals 0–2, cities 3–9, towns 10–17, hamlets 18–23.
std::string_view settlementTier(int i, int n) {
  const int capitals = std::max(1, static_cast<int>(roundHalfUp(0.12 * n)));
  if (i < capitals) return "capital";
  if (i < 0.38 * n) return "city";
  if (i < 0.72 * n) return "town";
  return "hamlet";
}

void placeSettlements(WorldContext& ctx) {
  const auto& terrain = ctx.map.terrain;
  const auto landPx = std::count_if(terrain.begin(), terrain.end(), [](uint8_t c) { return c != T::OCEAN && c != T::WATER; });
  const int wanted = ctx.opt.cities;
  // Spacing from land area per wanted settlement, at least 8 cpx. For 1,000,000 land pixels and 24
  // wanted: 0.55·√41667 ≈ 112. A count of zero divides by one instead.
  const double minSep = std::max(8 * ctx.cpx, 0.55 * std::sqrt(static_cast<double>(landPx) / std::max(1, wanted)));

  struct Candidate {
    Point p;
    double score;
  };
  std::vector<Candidate> candidates;
  const double riverNear2 = (3 * ctx.cpx) * (3 * ctx.cpx);
  // Every draw consumes two rng values, even one that lands on the wrong class, so the count fixes
  // the random sequence.
  for (int t = 0; t < 5000; ++t) {
    const Point p{ctx.rng() * ctx.W, ctx.rng() * ctx.H};
    const uint8_t c = ctx.at(p.x, p.y);
    if (c != T::LAND && c != T::VEGETATION) continue;
    // A coastal site by a river scores at least 2.1, above any dry inland site, which tops out at
    // 0.8.
    double s = 0.8 * ctx.rng();
    if (ctx.coastDist(p.x, p.y) <= 2 * ctx.cpx) s += 1.1;
    if (std::any_of(ctx.riverPts.begin(), ctx.riverPts.end(), [&](Point q) { return ctx.dist2(p, q) < riverNear2; }))
      s += 1;
    if (ctx.wrap && std::abs(0.5 - p.y / ctx.H) > 0.35) s -= 1.2;  // near the poles
    candidates.push_back({p, s});
  }
  // A stable sort keeps draw order among equal scores.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.score > b.score; });

  std::vector<Point> chosen;
  const double minSep2 = minSep * minSep;
  // Greedy, best first; fewer than `wanted` are kept when spacing rules out the rest, so n may be
  // below opt.cities.
  for (const auto& c : candidates) {
    if (static_cast<int>(chosen.size()) >= wanted) break;
    if (std::all_of(chosen.begin(), chosen.end(), [&](Point q) { return ctx.dist2(c.p, q) > minSep2; }))
      chosen.push_back(c.p);
  }

  const int n = static_cast<int>(chosen.size());
  for (int i = 0; i < n; ++i) {
    Marker m;
    m.id = uid("mk");
    m.kind = "city";
    m.tier = std::string(settlementTier(i, n));
    m.x = chosen[i].x;
    m.y = chosen[i].y;
    // Names draw from the same rng, so turning names off shifts every later draw.
    if (ctx.opt.names) m.name = makeName(ctx.rng);
    ctx.map.markers.push_back(std::move(m));
  }
}

void placePois(WorldContext& ctx) {
  const double sep2 = (5 * ctx.cpx) * (5 * ctx.cpx);
  for (int n = 0; n < ctx.opt.pois; ++n) {
    const auto p = ctx.randomWhere([&](Point q) {
      return ctx.isLand(q.x, q.y) && std::all_of(ctx.map.markers.begin(), ctx.map.markers.end(), [&](const Marker& m) {
               return ctx.dist2(q, Point{m.x, m.y}) > sep2;
             });
    });
    if (!p) continue;
    Marker m;
    m.id = uid("mk");
    m.kind = "poi";
    // Picks one of the first ten icons.
    m.icon = std::string(POI_ICONS[static_cast<size_t>(std::floor(ctx.rng() * 10))]);
    m.x = p->x;
    m.y = p->y;
    if (ctx.opt.names) m.name = poiName(ctx.rng);
    ctx.map.markers.push_back(std::move(m));
  }
}

}  // namespace tolva
