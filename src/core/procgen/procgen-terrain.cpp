/*
 * Builds the terrain of a world in stages that share one WorldContext. buildFields samples
 * elevation, ridge and moisture noise onto one coarse grid. computeThresholds turns quantiles of
 * those fields into sea level and the mountain and forest cut-offs, and paintClasses uses them to
 * give every pixel one class. addLakes, addRivers and addThreats then stamp water, river paths and
 * threat blobs over that raster, each reading classes, seaLevel or riverPts left by earlier steps,
 * so the order matters. stampBlob is the shared painter for noisy round blobs.
 */
#include "core/procgen/procgen-terrain.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "core/procgen/names.h"

namespace tolva {
namespace {

constexpr double PI = std::numbers::pi;

// Where the fields sample pixel (x, y). A planet maps it onto the unit sphere, so the fields join across
// the seam and shrink towards the poles; the angles' sines and cosines depend on the column or the row
// alone and are computed once each. A landmass takes a flat slice of noise space.
class SamplePositions {
 public:
  // The last column lands on 2π, the same point as column 0, so the seam matches; latitude runs
  // from +π/2 at the top row to −π/2 at the bottom.
  SamplePositions(const CoarseField& grid, bool planet) : planet_(planet), W_(grid.W), H_(grid.H) {
    if (!planet) return;
    for (int i = 0; i < grid.gw; ++i) {
      const double lon = (std::min(W_, i * grid.step) / static_cast<double>(W_)) * 2 * PI;
      cosLon_.push_back(std::cos(lon));
      sinLon_.push_back(std::sin(lon));
    }
    for (int j = 0; j < grid.gh; ++j) {
      const double lat = (0.5 - std::min(H_, j * grid.step) / static_cast<double>(H_)) * PI;
      cosLat_.push_back(std::cos(lat));
      sinLat_.push_back(std::sin(lat));
    }
  }
  // Sample (i, j) at pixel (x, y).
  std::array<double, 3> at(int i, int j, double x, double y) const {
    // On a planet the point is on the unit sphere and x, y are unused. A landmass is scaled by its
    // aspect ratio so features stay square, on a fixed z slice.
    if (planet_) return {cosLat_[j] * cosLon_[i], cosLat_[j] * sinLon_[i], sinLat_[j]};
    const double aspect = static_cast<double>(W_) / H_;
    return {(x / W_) * aspect * 1.4, (y / H_) * 1.4, 0.37};
  }

 private:
  bool planet_;
  int W_, H_;
  std::vector<double> cosLon_, sinLon_, cosLat_, sinLat_;
};

double mScore(double e, double r, double seaLevel) { return r * (0.55 + 0.45 * clamp((e - seaLevel) * 5, 0.0, 1.0)); }

// A filter allowing every byte value except the listed ones.
ByteFilter allowAllBut(std::initializer_list<uint8_t> kept) {
  ByteFilter f;
  f.allow.fill(true);
  for (uint8_t v : kept) f.allow[v] = false;
  return f;
}
// Lakes never flood the sea; threat zones stay on dry land.
const ByteFilter NOT_OCEAN = allowAllBut({T::OCEAN});
const ByteFilter DRY_LAND = allowAllBut({T::OCEAN, T::WATER});

}  // namespace

void stampBlob(uint8_t* buf, int W, int H, double cx, double cy, double r, uint8_t val, const Noise3& noise,
               bool wrap, const ByteFilter* filter) {
  // The square reaches 1.45 r to take in the blob's widest edge.
  forEachInSquare(W, H, wrap, cx, cy, 1.45 * r, [&](int x, int y, size_t i) {
    if (filter && !(*filter)(buf[i])) return;
    const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
    // Noise is sampled at 3x/r, so the wobble scales with the blob; 0.01·cx as z gives different
    // blobs different outlines.
    if (std::sqrt(dx * dx + dy * dy) <= r * (1 + 0.45 * fbm(noise, 3 * x / r, 3 * y / r, 0.01 * cx, 3))) buf[i] = val;
  });
}

void buildFields(WorldContext& ctx) {
  // Coarse cell size is W/1024 rounded, at least 2: W 2048 gives 2, W 4096 gives 4.
  const int step = std::max(2, static_cast<int>(roundHalfUp(ctx.W / 1024.0)));
  const bool landmass = !ctx.wrap;
  ctx.elevation = ctx.ridges = ctx.moisture = CoarseField::sized(ctx.W, ctx.H, step, ctx.wrap);
  const CoarseField& grid = ctx.elevation;
  const SamplePositions positions(grid, ctx.wrap);
  for (int j = 0; j < grid.gh; ++j) {
    // Clamped so the last row, which may overshoot, samples the bottom edge.
    const double y = std::min(ctx.H, j * step);
    // 0 at the equator, 1 at the poles; a landmass uses one fixed 0.4 everywhere.
    const double lat = landmass ? 0.4 : std::abs(0.5 - y / ctx.H) * 2;
    // Drier towards the poles and in a subtropical belt around lat 0.28.
    const double dryness = 0.35 * smoothstep(0.75, 1, lat);
    // Peaks at 0.15 at lat 0.28 and falls to zero 0.25 either side.
    const double belt = 0.15 * smoothstep(0, 0.25, 0.25 - std::abs(lat - 0.28));
    for (int i = 0; i < grid.gw; ++i) {
      const double x = std::min(ctx.W, i * step);
      const auto [px, py, pz] = positions.at(i, j, x, y);
      // Elevation: fractal noise warped by a second noise, so coasts meander.
      const double q = fbm(ctx.nB, 1.7 * px, 1.7 * py, 1.7 * pz, 3);
      // Domain warping: q shifts where elevation is sampled.
      double e = fbm(ctx.nA, 1.25 * px + 0.55 * q, 1.25 * py - 0.55 * q, 1.25 * pz + 0.3 * q, 6);
      if (landmass) {  // gather the land in the middle and let the edges fall into sea
        const double dx = (x / ctx.W - 0.5) * 2, dy = (y / ctx.H - 0.5) * 2;
        // The centre gains 0.35; past normalized radius 1.05 the field loses 0.55, so corners
        // sink.
        e += 0.35 - 0.9 * smoothstep(0.45, 1.05, std::sqrt(dx * dx + dy * dy));
      }
      const size_t k = static_cast<size_t>(j) * grid.gw + i;
      ctx.elevation.v[k] = static_cast<float>(e);
      ctx.ridges.v[k] = static_cast<float>(ridged(ctx.nC, 2.4 * px + 5, 2.4 * py, 2.4 * pz, 4));
      ctx.moisture.v[k] = static_cast<float>(fbm(ctx.nD, 1.9 * px, 1.9 * py, 1.9 * pz + 9, 4) - dryness - belt);
    }
  }
}

void computeThresholds(WorldContext& ctx) {
  const auto& elev = ctx.elevation.v;
  // Sea level at the (1 − land) quantile of coarse cells, so land 0.4 puts it at the 60th
  // percentile.
  ctx.seaLevel = quantile(elev, 1 - ctx.opt.land);
  std::vector<float> scores, moist;
  for (size_t i = 0; i < elev.size(); ++i) {
    // Only cells above sea level count, so mountain and forest shares are shares of land; the
    // negated test also skips NaN.
    if (!(elev[i] > ctx.seaLevel)) continue;
    scores.push_back(static_cast<float>(mScore(elev[i], ctx.ridges.v[i], ctx.seaLevel)));
    moist.push_back(ctx.moisture.v[i]);
  }
  if (scores.empty()) {
    // With no land, both thresholds fall back to 1.
    ctx.mThr = ctx.vThr = 1;
    return;
  }
  ctx.mThr = quantile(std::move(scores), 1 - ctx.opt.mountains);
  ctx.vThr = quantile(std::move(moist), 1 - ctx.opt.forest);
}

void paintClasses(WorldContext& ctx) {
  // A zero share turns the class off outright rather than relying on the quantile.
  const bool mountains = ctx.opt.mountains > 0, forest = ctx.opt.forest > 0;
  uint8_t* out = ctx.map.terrain.data();
  for (int y = 0; y < ctx.H; ++y) {
    const double py = y + 0.5;
    for (int x = 0; x < ctx.W; ++x, ++out) {
      // One probe serves all three fields; precedence is ocean, then mountain, then forest, then
      // plain land.
      const auto probe = ctx.elevation.probe(x + 0.5, py);
      const double e = ctx.elevation.at(probe);
      if (e <= ctx.seaLevel)
        *out = T::OCEAN;
      else if (mountains && mScore(e, ctx.ridges.at(probe), ctx.seaLevel) > ctx.mThr)
        *out = T::MOUNTAIN;
      else if (forest && ctx.moisture.at(probe) > ctx.vThr)
        *out = T::VEGETATION;
      else
        *out = T::LAND;
    }
  }
}

void addLakes(WorldContext& ctx) {
  for (int n = 0; n < ctx.opt.lakes; ++n) {
    const auto p = ctx.randomWhere([&](Point q) {
      // Lakes only on plain land, low (within 0.12 of sea level) and more than 6 cpx inland.
      return ctx.at(q.x, q.y) == T::LAND && ctx.elevation.at(q.x, q.y) < ctx.seaLevel + 0.12 &&
             ctx.coastDist(q.x, q.y) > 6 * ctx.cpx;
    });
    if (!p) continue;
    // Radius 2 to 5.5 cpx.
    const double r = ctx.cpx * (2 + 3.5 * ctx.rng());
    stampBlob(ctx.map.terrain.data(), ctx.W, ctx.H, p->x, p->y, r, T::WATER, ctx.nB, ctx.wrap, &NOT_OCEAN);
  }
}

std::vector<Point> traceRiver(WorldContext& ctx, Point source) {
  // Each step is 1.6 cpx; points within √0.8 of a step (≈0.89 step) count as touching.
  const double step = 1.6 * ctx.cpx, near2 = 0.8 * step * step;
  double dir = 2 * PI * ctx.rng();
  std::vector<Point> pts{source};
  for (int s = 0; s < 400; ++s) {
    const Point cur = pts.back();
    int best = -1;
    double bestScore = 0, bestA = 0;
    Point bestP;
    for (int k = 0; k < 16; ++k) {
      const double a = (k / 16.0) * 2 * PI;
      const Point c{cur.x + std::cos(a) * step, cur.y + std::sin(a) * step};
      if (c.y < 1 || c.y > ctx.H - 1) continue;
      if (!ctx.wrap && (c.x < 1 || c.x > ctx.W - 1)) continue;
      const Point cw = ctx.wrapped(c);
      bool crossed = false;
      // The last point, the current one, is left out of the self-crossing test.
      for (size_t i = 0; i + 1 < pts.size() && !crossed; ++i) crossed = ctx.dist2(cw, ctx.wrapped(pts[i])) < near2;
      if (crossed) continue;
      // Turn folded into [0, π]; small weights make it and the jitter only tie-breakers against
      // elevation.
      double turn = std::abs(a - dir);
      if (turn > PI) turn = 2 * PI - turn;
      const double score = ctx.elevation.at(c.x, c.y) + 0.004 * turn + 0.004 * ctx.rng();
      if (best < 0 || score < bestScore) {
        best = k;
        bestScore = score;
        bestA = a;
        bestP = c;
      }
    }
    if (best < 0) break;
    // Requiring strictly lower ground guarantees descent and ends the walk at the first flat or
    // rising step.
    if (!(ctx.elevation.at(bestP.x, bestP.y) < ctx.elevation.at(cur.x, cur.y))) {
      // A basin: a river that got going leaves a small lake where it stalls.
      if (pts.size() > 4)
        stampBlob(ctx.map.terrain.data(), ctx.W, ctx.H, cur.x, cur.y, 2.2 * ctx.cpx, T::WATER, ctx.nB, ctx.wrap,
                  &NOT_OCEAN);
      break;
    }
    // Candidates step off the unwrapped current point, so a course crossing the seam stays continuous.
    dir = bestA;
    pts.push_back(bestP);
    // The first non-land point is kept as the mouth.
    if (!ctx.isLand(bestP.x, bestP.y)) break;  // reached the sea or a lake
    const Point bw = ctx.wrapped(bestP);
    // riverPts holds only earlier accepted rivers, so a river cannot join itself here.
    const bool joins = std::any_of(ctx.riverPts.begin(), ctx.riverPts.end(),
                                   [&](Point q) { return ctx.dist2(bw, q) < near2; });
    if (joins) break;
  }
  return pts;
}

void addRivers(WorldContext& ctx) {
  for (int n = 0; n < ctx.opt.rivers; ++n) {
    const auto source = ctx.randomWhere([&](Point q) {
      const uint8_t c = ctx.at(q.x, q.y);
      return c == T::MOUNTAIN || (c != T::OCEAN && ctx.elevation.at(q.x, q.y) > ctx.seaLevel + 0.18);
    });
    // The first failed source search ends all river placement.
    if (!source) break;
    auto pts = traceRiver(ctx, *source);
    // Short courses are dropped and never enter riverPts, though a five-point course may already
    // have left a basin lake.
    if (pts.size() < 6) continue;
    Path river;
    river.id = uid("path");
    river.kind = "river";
    river.width = std::max(2.0, 1.1 * ctx.cpx);
    river.name = ctx.opt.names ? "R. " + makeName(ctx.rng) : "";
    // riverPts keeps wrapped copies for distance tests; the path keeps the unwrapped course.
    for (Point p : pts) ctx.riverPts.push_back(ctx.wrapped(p));
    river.points = std::move(pts);
    ctx.map.paths.push_back(std::move(river));
  }
}

void addThreats(WorldContext& ctx) {
  for (int n = 0; n < ctx.opt.threats; ++n) {
    const auto p = ctx.randomWhere([&](Point q) { return ctx.isLand(q.x, q.y); });
    if (!p) continue;
    // Radius 4 to 10 cpx; DRY_LAND keeps threats off ocean and lakes.
    const double r = ctx.cpx * (4 + 6 * ctx.rng());
    stampBlob(ctx.map.terrain.data(), ctx.W, ctx.H, p->x, p->y, r, T::THREAT, ctx.nD, ctx.wrap, &DRY_LAND);
  }
}

}  // namespace tolva
