/*
 * Runs the whole world generator and counts what a map holds. generateWorld builds a map record
 * from the options, then runs terrain, settlements, roads, climate, points of interest and labels
 * in turn on one WorldContext. summarizeWorld tallies markers by kind and tier, paths by kind, and
 * labels.
 */
#include "core/procgen/procgen.h"

#include "core/document/error.h"
#include "core/game/palette.h"
#include "core/procgen/procgen-climate.h"
#include "core/procgen/procgen-context.h"
#include "core/procgen/procgen-labels.h"
#include "core/procgen/procgen-roads.h"
#include "core/procgen/procgen-settlements.h"
#include "core/procgen/procgen-terrain.h"

namespace tolva {

std::shared_ptr<Map> generateWorld(const GenOptions& options) {
  MapParams params;
  params.name = options.name;
  params.level = Level::World;
  params.mode = options.mode;
  params.W = options.W;
  if (options.H) params.H = *options.H;
  params.coverage = options.coverage;
  // Without a seed, a fresh one from randomSeed.
  params.seed = options.seed ? *options.seed : randomSeed();
  auto map = createMap(params);
  if (map->W < 1 || map->H < 1) throw Error("A world needs a width and height of at least one pixel.");

  // The order of the steps fixes the sequence of random draws.
  WorldContext ctx(*map, options);
  // Later steps read earlier results: roads link the settlements, and points of interest keep
  // clear of every marker already placed.
  buildFields(ctx);
  computeThresholds(ctx);
  paintClasses(ctx);
  addLakes(ctx);
  addRivers(ctx);
  addThreats(ctx);
  placeSettlements(ctx);
  buildRoads(ctx);
  if (options.biomes) assignBiomes(ctx);
  placePois(ctx);
  if (options.names) labelGeography(*map, ctx.rng, ctx.wrap);
  return map;
}

WorldSummary summarizeWorld(const Map& map) {
  WorldSummary s;
  s.seed = map.seed;
  s.W = map.W;
  s.H = map.H;
  for (const auto& m : map.markers) {
    if (m.kind == "poi") {
      ++s.pois;
    } else if (m.kind == "city") {
      // A city without a tier counts as a town; a tier not in CITY_TIERS is not counted.
      const std::string_view tier = m.tier ? std::string_view(*m.tier) : "town";
      for (size_t t = 0; t < CITY_TIERS.size(); ++t)
        if (CITY_TIERS[t].id == tier) ++s.cities[t];
    }
  }
  for (const auto& p : map.paths) {
    if (p.kind == "road") ++s.roads;
    if (p.kind == "river") ++s.rivers;
  }
  s.labels = static_cast<int>(map.labels.size());
  return s;
}

}  // namespace tolva
