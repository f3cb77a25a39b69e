#include "core/procgen/procgen-climate.h"

#include <algorithm>
#include <cmath>

#include "core/document/catalog.h"

namespace tolva {
namespace {

// Every gradient-noise value lies within +-1.5: it blends its cell's eight corner values, each the sum of
// two offsets along different axes, and along each axis the blend weights the offsets to at most 0.5.
// So the climate jitter 0.22 * fbm + 0.05 * fbm never moves by more than 0.075 through its fine term,
// nor by more than 0.405 in all (a hair more allows for rounding).
constexpr double FINE_JITTER_MAX = 0.05 * 1.5 + 1e-9;
constexpr double JITTER_MAX = 0.22 * 1.5 + FINE_JITTER_MAX;

struct Climate {
  float dryQ, semiQ, wetQ;
};

// Whether a jitter between j - slack and j + slack could change the rules below.
bool jitterMatters(uint8_t cls, double lat, double m, double height, const Climate& c, double j, double slack) {
  const double lo = lat + j - slack, hi = lat + j + slack;
  const auto straddles = [&](double threshold) { return lo <= threshold && hi > threshold; };
  if (straddles(0.86) || straddles(0.72)) return true;
  if (cls == T::MOUNTAIN && height > 0.45 && straddles(0.55)) return true;
  return lat > 0.08 && lat < 0.48 && m < c.dryQ && cls != T::VEGETATION && j - slack <= 0.035 && j + slack > 0.035;
}

// The first climate rule that holds, or AUTO.
uint8_t climateBiome(uint8_t cls, double lat, double jitter, double m, double height, const Climate& c) {
  if (lat + jitter > 0.86) return B::SNOW;
  if (lat + jitter > 0.72) return B::TUNDRA;
  if (cls == T::MOUNTAIN && lat + jitter > 0.55 && height > 0.45) return B::SNOW;  // glaciated ranges
  if (lat > 0.08 && lat < 0.48 && m < c.dryQ)
    return jitter > 0.035 && cls != T::VEGETATION ? B::BADLANDS : B::DESERT;
  if (lat < 0.55 && m < c.semiQ) return B::SAVANNA;
  if (lat < 0.22 && m > c.wetQ) return B::TROPICAL;
  if (m > c.wetQ && height < 0.12 && cls != T::MOUNTAIN) return B::SWAMP;
  return B::AUTO;
}

// The climate jitter makes borders wavy. It costs five noise octaves per pixel, so its terms are only
// evaluated where they can change the outcome: a stand-in value with the same comparisons is used
// otherwise.
double climateJitter(const WorldContext& ctx, int x, int y, uint8_t cls, double lat, double m, double height,
                     const Climate& c) {
  if (!jitterMatters(cls, lat, m, height, c, 0, JITTER_MAX)) return 0;
  const double coarse = 0.22 * fbm(ctx.nB, x / 160.0, y / 160.0, 3.3, 3);
  if (!jitterMatters(cls, lat, m, height, c, coarse, FINE_JITTER_MAX)) return coarse;
  return coarse + 0.05 * fbm(ctx.nB, x / 40.0, y / 40.0, 8.1, 2);
}

double distance(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

double farmRadiusCells(const std::optional<std::string>& tier) {
  if (tier == "hamlet") return 3;
  if (tier == "town") return 4.5;
  if (tier == "city") return 6;
  if (tier == "capital") return 8;
  return 4;
}

}  // namespace

void assignBiomes(WorldContext& ctx) {
  std::vector<float> landMoisture;
  for (size_t i = 0; i < ctx.elevation.v.size(); ++i)
    if (ctx.elevation.v[i] > ctx.seaLevel) landMoisture.push_back(ctx.moisture.v[i]);
  if (landMoisture.empty()) return;
  const Climate climate{quantile(landMoisture, 0.16), quantile(landMoisture, 0.3), quantile(landMoisture, 0.9)};
  const float eMax = quantile(ctx.elevation.v, 0.995);
  const double relief = std::max(1e-6, static_cast<double>(eMax) - ctx.seaLevel);

  const uint8_t* cls = ctx.map.terrain.data();
  uint8_t* biome = ctx.map.biome->data();
  for (int y = 0; y < ctx.H; ++y) {
    const double lat = ctx.wrap ? std::abs(0.5 - (y + 0.5) / ctx.H) * 2 : 0.35;
    for (int x = 0; x < ctx.W; ++x) {
      const size_t i = static_cast<size_t>(y) * ctx.W + x;
      if (cls[i] == T::OCEAN || cls[i] == T::WATER) continue;  // water keeps its land type
      const auto probe = ctx.elevation.probe(x + 0.5, y + 0.5);
      const double e = ctx.elevation.at(probe), m = ctx.moisture.at(probe);
      const double height = (e - ctx.seaLevel) / relief;  // 0 at the coast, 1 on the highest peaks
      const double jitter = climateJitter(ctx, x, y, cls[i], lat, m, height, climate);
      biome[i] = climateBiome(cls[i], lat, jitter, m, height, climate);
    }
  }

  // Farmland around the settlements (the only markers so far).
  for (const auto& mk : ctx.map.markers) {
    if (mk.kind != "city") continue;
    const double R = ctx.cpx * farmRadiusCells(mk.tier);
    forEachInSquare(ctx.W, ctx.H, ctx.wrap, mk.x, mk.y, R, [&](int x, int y, size_t i) {
      if (cls[i] != T::LAND || (biome[i] != B::AUTO && biome[i] != B::SAVANNA)) return;
      const double d = distance(x - mk.x, y - mk.y) / R;
      if (d < 1 - 0.3 * fbm(ctx.nB, x / 25.0, y / 25.0, 7.1, 2)) biome[i] = B::FARMLAND;
    });
  }

  // Up to two volcanic fields on mountains.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (ctx.rng() < 0.4) continue;
    std::optional<Point> vent;
    for (int t = 0; t < 3000 && !vent; ++t) {
      const double x = std::floor(ctx.rng() * ctx.W);
      const double y = std::floor(ctx.rng() * ctx.H);
      if (cls[static_cast<size_t>(y) * ctx.W + static_cast<size_t>(x)] == T::MOUNTAIN) vent = Point{x, y};
    }
    if (!vent) break;
    const double R = ctx.cpx * (5 + 5 * ctx.rng());
    forEachInSquare(ctx.W, ctx.H, ctx.wrap, vent->x, vent->y, R, [&](int x, int y, size_t i) {
      if (cls[i] == T::OCEAN || cls[i] == T::WATER) return;
      if (distance(x - vent->x, y - vent->y) < R * (1 + 0.3 * fbm(ctx.nB, x / 20.0, y / 20.0, 9.4, 2)))
        biome[i] = B::VOLCANIC;
    });
  }
}

}  // namespace tolva
