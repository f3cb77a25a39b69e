#include "core/battle/scatter.h"

#include <cmath>

#include "core/battle/rooms.h"
#include "core/document/catalog.h"
#include "core/game/palette.h"

namespace tolva {

namespace {

struct Dressing {
  std::string_view kind;
  double scale;
};

// The first rule that fires at a point with floor `mat` over class `cls`; each random test is drawn
// only when the conditions before it hold, and a forest point failing its test still gets the grass
// chance.
std::optional<Dressing> pick(uint8_t mat, std::optional<uint8_t> cls, const Rng& rng) {
  if (cls == T::VEGETATION && mat == M::GRASS && rng() < 0.75) return Dressing{"tree", 0.9 + 0.9 * rng()};
  if (mat == M::GRASS && rng() < 0.06) {
    const std::string_view kind = rng() < 0.7 ? "bush" : "tree";
    return Dressing{kind, 0.7 + 0.6 * rng()};
  }
  if (mat == M::ROCK && rng() < 0.3) return Dressing{"boulder", 0.6 + 1.2 * rng()};
  return std::nullopt;
}

}  // namespace

void scatterBattleDressing(Map& map, const Rng& rng, const ClassAt& classAt) {
  const double step = 1.3 * map.gridPx;
  if (!(step > 0)) return;  // not a battle map: no squares to scatter over
  // The map as it is, so nothing grows inside a room.
  const Composite layers = effectiveLayers(map);
  const Raster &floor = *layers.terrain, &walls = *layers.walls;
  for (double y = step / 2; y < map.H; y += step)
    for (double x = step / 2; x < map.W; x += step) {
      const double jx = x + (rng() - 0.5) * step;
      const double jy = y + (rng() - 0.5) * step;
      if (jx < 0 || jy < 0 || jx >= map.W || jy >= map.H) continue;
      const size_t i = static_cast<size_t>(std::floor(jy)) * map.W + static_cast<size_t>(std::floor(jx));
      if (walls[i]) continue;
      const auto dressing = pick(floor[i], classAt ? classAt(jx, jy) : std::nullopt, rng);
      if (!dressing) continue;
      const double rot = 6.28 * rng();
      map.stamps.push_back(
          {.id = uid("st"), .kind = std::string(dressing->kind), .x = jx, .y = jy, .scale = dressing->scale, .rot = rot});
    }
}

}  // namespace tolva
