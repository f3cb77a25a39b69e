#include "render/overland/overland-shade.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#include "core/raster/parallel-rows.h"
#include "core/game/palette.h"
#include "core/raster/icon-unit.h"
#include "render/overland/land-looks.h"

namespace tolva::render {

namespace {

// The land types' tints work on the same colour record.
using Colour = Rgb;

constexpr Colour PARCHMENT_INK{58, 42, 28};
constexpr Colour HATCH_INK{70, 52, 36};
constexpr Colour THREAT_OUTLINE{140, 30, 30};
constexpr Colour HINT_STRIPE{150, 50, 36};

Colour plus(const Colour& c, double dr, double dg, double db) { return {c.r + dr, c.g + dg, c.b + db}; }

// Everything a pixel's base colour depends on.
struct Pixel {
  int x, y;
  uint8_t c;
  double dd, v, f, gr;
};

struct Context {
  bool ripples;
  uint32_t seed;  // the map's seed reduced to 32 bits, as the hashes read it
};

// Distances are stored in thirds of a pixel; a table of the quotients spares a division per pixel.
const std::vector<double>& thirds() {
  static const std::vector<double> table = [] {
    std::vector<double> t(65536);
    for (size_t d = 0; d < t.size(); ++d) t[d] = static_cast<double>(d) / 3.0;
    return t;
  }();
  return table;
}

bool isWet(uint8_t c) { return c == T::OCEAN || c == T::WATER; }

// The paper every parchment pixel starts from.
Colour paper(double v, double gr) { return {228 + 30 * v + 10 * gr, 210 + 28 * v + 9 * gr, 168 + 26 * v + 8 * gr}; }

// Parchment water is the paper a shade darker. Ocean is hatched on every fourth row, fading out
// over its first 30 px, lakes on every third row to 999 px. The coast is inked 0.8 px wide on the
// water side, 1.6 px (half-inked to 2.4) on the land side.
constexpr Colour SEA_SHADE{-6, -5, -2};
constexpr int OCEAN_HATCH_ROWS = 4;
constexpr double OCEAN_HATCH_REACH = 30, LAKE_HATCH_REACH = 999;
constexpr double SEA_INK = 0.8, LAND_INK = 1.6, LAND_HALF_INK = 2.4;

bool oceanHatchRow(int y) { return y % OCEAN_HATCH_ROWS == 0; }

// `col` is the pixel's paper.
Colour parchment(const Pixel& p, const Context& k, Colour col) {
  if (isWet(p.c)) {
    col = plus(col, SEA_SHADE.r, SEA_SHADE.g, SEA_SHADE.b);
    const bool lake = p.c == T::WATER;
    const bool hatchRow = lake ? (p.y % 3 == 0 && p.dd < LAKE_HATCH_REACH) : (oceanHatchRow(p.y) && p.dd < OCEAN_HATCH_REACH);
    // 8-pixel dashes along the hatch rows.
    if (k.ripples && hatchRow && hash2u(p.x / 8, p.y, k.seed) > 0.12)  // x >= 0: x / 8 is floor(x / 8)
      col = lerp3(col, HATCH_INK, lake ? 0.45 : 0.85 * (1 - p.dd / OCEAN_HATCH_REACH) * (0.7 + 0.6 * p.f));
    return p.dd < SEA_INK ? PARCHMENT_INK : col;
  }
  switch (p.c) {
    case T::VEGETATION: col = lerp3(col, {196, 196, 140}, 0.25); break;
    case T::MOUNTAIN: col = plus(col, -10, -12, -14); break;
    case T::THREAT:
      col = lerp3(col, {150, 60, 50}, 0.15);
      if ((p.x + p.y) % 9 < 2) col = lerp3(col, {122, 31, 18}, 0.6);  // diagonal hatching
      break;
    case T::ROAD: col = {92, 50, 34}; break;
    case T::CITY: col = {70, 60, 50}; break;
    case T::POI: col = {150, 110, 20}; break;
    default: break;
  }
  if (p.dd < LAND_INK) return PARCHMENT_INK;
  if (p.dd < LAND_HALF_INK) return lerp3(col, PARCHMENT_INK, 0.45);
  return col;
}

// Painted and atlas seas darken over their depth; painted land turns to beach near the shore; both
// draw the coast line 1.1 px wide.
constexpr double PAINTED_SEA_DEPTH = 70, PAINTED_LAKE_DEPTH = 14, PAINTED_BEACH = 6, ATLAS_SEA_DEPTH = 90;
constexpr double COAST_LINE = 1.1;

Colour paintedLand(const Pixel& p) {
  const double s = clamp01(0.5 + 1.4 * p.v);
  auto tone = [s](double r0, double r1, double g0, double g1, double b0, double b1) {
    return Colour{mix(r0, r1, s), mix(g0, g1, s), mix(b0, b1, s)};
  };
  switch (p.c) {
    case T::VEGETATION: return tone(110, 78, 124, 98, 62, 44);
    case T::MOUNTAIN: return tone(136, 98, 124, 90, 110, 82);
    case T::THREAT: return p.f > 0.22 ? Colour{214, 98, 34} : tone(150, 96, 66, 40, 40, 28);  // lava glow
    case T::ROAD: return {84, 62, 42};
    case T::CITY: return {96, 90, 84};
    case T::POI: return {196, 166, 60};
    default: {
      const Colour base = tone(198, 160, 170, 136, 120, 92);
      return p.dd < PAINTED_BEACH ? lerp3(base, {220, 202, 156}, 0.6 * (1 - p.dd / PAINTED_BEACH)) : base;
    }
  }
}

constexpr Colour PAINTED_INK{32, 27, 22}, ATLAS_INK{74, 96, 120};

// Open sea, which no pass after the base colour changes.
Colour paintedSea(double dd, double v, double gr, bool ripples) {
  const double t = std::min(1.0, dd / PAINTED_SEA_DEPTH);  // light shallows darkening to deep sea
  Colour col{mix(98, 30, t) + 18 * v, mix(150, 62, t) + 22 * v, mix(166, 100, t) + 22 * v};
  if (dd > 1.2 && dd < 4.5) col = plus(col, 26, 28, 22);  // pale shore band
  if (ripples && (std::abs(dd - 9) < 0.6 || std::abs(dd - 17) < 0.6)) col = plus(col, 14, 16, 16);
  col = plus(col, 6 * gr, 6 * gr, 6 * gr);
  return dd < COAST_LINE ? PAINTED_INK : col;
}

Colour painted(const Pixel& p, const Context& k) {
  if (p.c == T::OCEAN) return paintedSea(p.dd, p.v, p.gr, k.ripples);
  Colour col;
  if (p.c == T::WATER) {
    const double t = std::min(1.0, p.dd / PAINTED_LAKE_DEPTH);
    col = {mix(80, 40, t) + 14 * p.v, mix(132, 86, t) + 16 * p.v, mix(150, 118, t) + 16 * p.v};
    col = plus(col, 6 * p.gr, 6 * p.gr, 6 * p.gr);
  } else {
    col = plus(paintedLand(p), 16 * p.gr, 14 * p.gr, 12 * p.gr);
  }
  return p.dd < COAST_LINE ? PAINTED_INK : col;
}

// Every atlas colour takes the paper grain and then the coast line.
Colour atlasFinish(Colour col, double dd, double gr) {
  col = plus(col, 4 * gr, 4 * gr, 4 * gr);
  return dd < COAST_LINE ? ATLAS_INK : col;
}

Colour atlasSea(double dd, double gr, bool ripples) {
  const double t = std::min(1.0, dd / ATLAS_SEA_DEPTH);
  Colour col{mix(178, 112, t), mix(212, 162, t), mix(236, 212, t)};
  if (ripples && (std::abs(dd - 8) < 0.55 || std::abs(dd - 18) < 0.55)) col = plus(col, -18, -12, -6);
  return atlasFinish(col, dd, gr);
}

Colour atlas(const Pixel& p, const Context& k) {
  Colour col;
  switch (p.c) {
    case T::OCEAN: return atlasSea(p.dd, p.gr, k.ripples);
    case T::WATER: col = {156, 200, 232}; break;
    case T::VEGETATION: col = {182, 208, 152}; break;
    case T::MOUNTAIN: col = {214, 192, 158}; break;
    case T::THREAT: col = (p.x + p.y) % 10 < 2 ? Colour{200, 80, 120} : Colour{238, 190, 206}; break;
    case T::ROAD: col = {160, 70, 60}; break;
    case T::CITY: col = {120, 120, 120}; break;
    case T::POI: col = {220, 170, 30}; break;
    default: col = {240 + 10 * p.v, 234 + 10 * p.v, 212 + 10 * p.v}; break;
  }
  return atlasFinish(col, p.dd, p.gr);
}

// How far from the coast, in pixels, each style's colours still change.
struct PixelsRead {
  double ocean, water, land;
};
constexpr PixelsRead PARCHMENT_READS{OCEAN_HATCH_REACH, LAKE_HATCH_REACH, LAND_HALF_INK},
    PAINTED_READS{PAINTED_SEA_DEPTH, PAINTED_LAKE_DEPTH, PAINTED_BEACH}, ATLAS_READS{ATLAS_SEA_DEPTH, COAST_LINE, COAST_LINE};

// Whether a style's colour of class c on row y reads the fine noise: the parchment ocean's hatch
// rows and painted threat zones. Other pixels skip the read.
template <ShadingStyle S>
bool usesFine(uint8_t c, int y) {
  if (S == ShadingStyle::parchment) return c == T::OCEAN && oceanHatchRow(y);
  return S == ShadingStyle::painted && c == T::THREAT;
}

// A threat pixel whose left or right neighbour (within the map), or upper or lower neighbour (a
// row beyond the map counting as outside) is not threat.
bool onThreatBorder(const Raster& terrain, int W, int H, int x, int y) {
  const size_t i = static_cast<size_t>(y) * W + x;
  return (x > 0 && terrain[i - 1] != T::THREAT) || (x < W - 1 && terrain[i + 1] != T::THREAT) || y == 0 ||
         terrain[i - W] != T::THREAT || y == H - 1 || terrain[i + W] != T::THREAT;
}

// The noise fields' column parts over a box's columns, computed once for all its rows.
struct Columns {
  std::vector<NoiseField::Column> low, fine;
  Columns(const ShadeInputs& in, const PixelBox& box) {
    low.reserve(box.width());
    fine.reserve(box.width());
    for (int x = box.x0; x < box.x1; ++x) {
      low.push_back(in.low.column(x));
      fine.push_back(in.fine.column(x));
    }
  }
};

// Pixels are shaded a run of a row at a time, in passes over the whole run: what every colour
// reads (noise, paper grain, distance) and the parchment paper first and the stores last, in
// loops the compiler turns into vector code, and only what depends on the terrain class in
// between, pixel by pixel.
constexpr int RUN = 128;

struct Run {
  double v[RUN], gr[RUN], dd[RUN];
  double r[RUN], g[RUN], b[RUN];  // the colours, filled in place by the passes
};

// What every run of a shading job reads besides its pixels, found once per job.
struct JobReads {
  Context k;
  const double* thirdOf;
  const uint8_t* hints;      // null without hint stripes
  const uint8_t* landTypes;  // null without land types
  double u;                  // the icon unit the land types draw with

  explicit JobReads(const Map& map)
      : k{map.decor.ripples, toUint32(static_cast<double>(map.seed))},
        thirdOf(thirds().data()),
        hints(map.hint.size() == map.terrain.size() ? map.hint.data() : nullptr),
        landTypes(map.biome && map.biome->size() == map.terrain.size() ? map.biome->data() : nullptr),
        u(landTypes ? iconUnit(map) : 0) {}
};

template <ShadingStyle S>
void shadeRun(const ShadeInputs& in, const JobReads& job, const Columns& cols, NoiseRows& low, Run& run,
              uint8_t* rgba, int x0, int n, int y, int boxX0) {
  const Map& map = in.map;
  const int W = map.W, H = map.H;
  const Context& k = job.k;
  const double* thirdOf = job.thirdOf;
  const double u = job.u;
  // Plain pointers in locals: the stores below could otherwise alias the containers' own
  // pointers, which would then be read again for every pixel.
  const size_t row = static_cast<size_t>(y) * W + x0;
  const uint8_t* terrain = map.terrain.data() + row;
  const uint8_t* hint = job.hints ? job.hints + row : nullptr;
  const uint8_t* landType = job.landTypes ? job.landTypes + row : nullptr;
  const uint16_t* dist = in.dist + row;
  const NoiseField::Column* fineCols = cols.fine.data() + (x0 - boxX0);
  const NoiseField::Row fineRow = in.fine.row(y);
  double *v = run.v, *gr = run.gr, *dd = run.dd, *r = run.r, *g = run.g, *b = run.b;

  for (int j = 0; j < n; ++j) v[j] = low.at(static_cast<size_t>(x0 - boxX0 + j));
  if (map.decor.paper)
    for (int j = 0; j < n; ++j) gr[j] = hash2u(static_cast<uint32_t>(x0 + j), static_cast<uint32_t>(y), k.seed) - 0.5;
  else
    std::fill_n(gr, n, 0.0);
  for (int j = 0; j < n; ++j) dd[j] = thirdOf[dist[j]];
  if constexpr (S == ShadingStyle::parchment)
    for (int j = 0; j < n; ++j) {
      const Colour c = paper(v[j], gr[j]);
      r[j] = c.r;
      g[j] = c.g;
      b[j] = c.b;
    }

  for (int j = 0; j < n; ++j) {
    const int x = x0 + j;
    const uint8_t c = terrain[j];
    // Open sea, the bulk of most maps, goes straight to its colour: no land type, outline or
    // stripe touches it. On parchment, open sea off the hatch rows and open land with no land
    // type or stripe are their paper as it is, a shade darker at sea.
    if constexpr (S == ShadingStyle::parchment) {
      if (c == T::OCEAN && !oceanHatchRow(y) && dd[j] >= SEA_INK) {
        r[j] += SEA_SHADE.r;
        g[j] += SEA_SHADE.g;
        b[j] += SEA_SHADE.b;
        continue;
      }
      if (c == T::LAND && dd[j] >= LAND_HALF_INK && !(landType && landType[j]) && !(hint && hint[j])) continue;
    } else if (c == T::OCEAN) {
      const Colour col = S == ShadingStyle::painted ? paintedSea(dd[j], v[j], gr[j], k.ripples) : atlasSea(dd[j], gr[j], k.ripples);
      r[j] = col.r;
      g[j] = col.g;
      b[j] = col.b;
      continue;
    }
    const bool fineRead = usesFine<S>(c, y);
    const Pixel p{x, y, c, dd[j], v[j], fineRead ? in.fine.at(fineCols[j], fineRow) : 0, gr[j]};
    Colour col = S == ShadingStyle::parchment ? parchment(p, k, {r[j], g[j], b[j]})
                 : S == ShadingStyle::painted ? painted(p, k)
                                              : atlas(p, k);
    if (landType && landType[j]) {
      const double f = fineRead ? p.f : in.fine.at(fineCols[j], fineRow);
      biomeTint(S, landType[j], c, col, x, y, p.v, f, u, k.seed);
    }
    if (c == T::THREAT && onThreatBorder(map.terrain, W, H, x, y) && ((x + y) / 2) % 2 == 0) col = THREAT_OUTLINE;
    if (hint && hint[j] && !isWet(c) && ((x + y) / 4) % 2 == 0) col = HINT_STRIPE;
    r[j] = col.r;
    g[j] = col.g;
    b[j] = col.b;
  }
  storePixels(rgba + row * 4, r, g, b, n);
}

template <ShadingStyle S>
void shadeRows(const ShadeInputs& in, const Columns& cols, uint8_t* rgba, const PixelBox& box, int y0, int y1) {
  NoiseRows low(in.low, cols.low);  // read at every pixel
  const JobReads job(in.map);
  Run run;
  for (int y = y0; y < y1; ++y) {
    low.seek(in.low.row(y));
    for (int x = box.x0; x < box.x1; x += RUN)
      shadeRun<S>(in, job, cols, low, run, rgba, x, std::min(RUN, box.x1 - x), y, box.x0);
  }
}

// Shares of a shading job per core: small enough that the cores finish together.
constexpr int SHARES_PER_CORE = 16;

// The boxes' rows taken one after another and split into shares by their pixels, so that a wide
// box and narrow strips still make even shares.
template <ShadingStyle S>
void shadeBoxes(const ShadeInputs& in, uint8_t* rgba, const std::vector<PixelBox>& boxes) {
  std::vector<Columns> cols;
  long long pixels = 0;
  for (const PixelBox& b : boxes) {
    cols.emplace_back(in, b);
    pixels += static_cast<long long>(b.width()) * b.height();
  }
  // Small shares taken in turn: rows of land cost more than rows of sea, and a core may be busy.
  const int shares = SHARES_PER_CORE * coreCount();
  forEachShare(shares, coreCount(), pixels, [&](int share) {
    // The rows whose first pixel, counted through all boxes, falls in this share's pixels.
    const long long from = pixels * share / shares, to = pixels * (share + 1) / shares;
    long long start = 0;
    for (size_t k = 0; k < boxes.size(); ++k) {
      const long long w = boxes[k].width(), h = boxes[k].height();
      auto firstRowFrom = [&](long long p) { return std::min(h, (std::max(0LL, p - start) + w - 1) / w); };
      const int r0 = static_cast<int>(firstRowFrom(from)), r1 = static_cast<int>(firstRowFrom(to));
      if (r0 < r1) shadeRows<S>(in, cols[k], rgba, boxes[k], boxes[k].y0 + r0, boxes[k].y0 + r1);
      start += w * h;
    }
  });
}

}  // namespace

ShadingStyle shadingStyle(std::string_view style) {
  if (style == "painted") return ShadingStyle::painted;
  if (style == "atlas") return ShadingStyle::atlas;
  return ShadingStyle::parchment;
}

std::string_view shownStyle(std::string_view style) {
  switch (shadingStyle(style)) {
    case ShadingStyle::painted: return "painted";
    case ShadingStyle::atlas: return "atlas";
    case ShadingStyle::parchment: break;
  }
  return "parchment";
}

DistancesRead distancesRead(ShadingStyle style) {
  const PixelsRead& r = style == ShadingStyle::painted ? PAINTED_READS
                        : style == ShadingStyle::atlas ? ATLAS_READS
                                                       : PARCHMENT_READS;
  const auto thirds = [](double px) { return static_cast<uint16_t>(std::ceil(3 * px)); };
  return {thirds(r.ocean), thirds(r.water), thirds(r.land)};
}

void shadeOverland(ShadingStyle style, const ShadeInputs& in, uint8_t* rgba, const std::vector<PixelBox>& boxes) {
  std::vector<PixelBox> shaded;
  for (const PixelBox& b : boxes)
    if (!b.empty()) shaded.push_back(b);
  if (shaded.empty()) return;
  switch (style) {
    case ShadingStyle::parchment: shadeBoxes<ShadingStyle::parchment>(in, rgba, shaded); break;
    case ShadingStyle::painted: shadeBoxes<ShadingStyle::painted>(in, rgba, shaded); break;
    case ShadingStyle::atlas: shadeBoxes<ShadingStyle::atlas>(in, rgba, shaded); break;
  }
}

}  // namespace tolva::render
