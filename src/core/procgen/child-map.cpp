/*
 * Builds a detail map from a frame of its parent and converts points between the two.
 * createChildMap sizes the child from the frame, then inherits the grid and warps terrain from the
 * parent's pixels. After grounding and variety it carries paths, markers, labels and stamps. It
 * finishes with an inherited town and scatter for a battle child, or generated towns for an
 * overland child. childToParent and parentToChild scale through the child's frame, and every carry
 * step maps points through ChildMapping, which wraps parentToChild. CoarseNoise samples fractal
 * noise every `step` pixels, on a grid two samples wider and taller than the image.
 */
#include "core/procgen/label-placement.h"
#include "core/procgen/child-map.h"

#include <algorithm>
#include <cmath>

#include "core/battle/scatter.h"
#include "core/document/catalog.h"
#include "core/game/palette.h"
#include "core/procgen/noise.h"
#include "core/procgen/town-battle.h"
#include "core/procgen/towns.h"
#include "core/raster/parallel-rows.h"
#include "core/raster/raster.h"

namespace tolva {

// A 1000 x 600 image at step 4 gets ceil(250) + 2 = 252 columns and ceil(150) + 2 = 152 rows of
// samples.
CoarseNoise::CoarseNoise(int W, int H, double seed, double featurePx, int octaves, int step)
    : step_(step),
      powerOfTwo_(step > 0 && (step & (step - 1)) == 0),
      inverse_(1.0 / step),
      columns_(static_cast<int>(std::ceil(static_cast<double>(W) / step)) + 2),
      rows_(static_cast<int>(std::ceil(static_cast<double>(H) / step)) + 2),
      samples_(static_cast<size_t>(columns_) * rows_) {
  const Noise3 noise = makeNoise3(seed);
  // Sample (i, j) reads the noise at pixel (i·step, j·step) divided by featurePx, so a larger
  // featurePx gives broader features.
  const auto sampleRows = [&](int from, int to) {
    for (int j = from; j < to; ++j)
      for (int i = 0; i < columns_; ++i)
        samples_[static_cast<size_t>(j) * columns_ + i] = fbm(noise, static_cast<double>(i) * step / featurePx,
                                                              static_cast<double>(j) * step / featurePx, 0.5, octaves);
  };
  // Each sample stands alone, and a detail map needs hundreds of thousands: the cores share the rows.
  forRowBands(rows_, coreCount(), static_cast<long long>(columns_) * rows_ * octaves * 4, sampleRows);
}

// Scales by frame size over child size and offsets by the frame origin: a 2048-wide child of a
// frame 512 wide at x 100 maps child x 1024 to parent x 100 + 256 = 356.
Point childToParent(const Map& child, double x, double y) {
  const Frame& f = *child.frame;
  return {f.x + (x / child.W) * f.w, f.y + (y / child.H) * f.h};
}

Point parentToChild(const Map& child, double px, double py, std::optional<double> parentW) {
  const Frame& f = *child.frame;
  // On a planet, px is shifted by whole widths until it lies within half a width of the frame's
  // span. Example: width 4000, frame at x 3900 and 200 wide: px 50 is below 1900, so it becomes
  // 4050, which is child x 0.75·W.
  if (parentW && *parentW > 0) {
    // The copy of the point nearest the frame.
    while (px < f.x - *parentW / 2) px += *parentW;
    while (px > f.x + f.w + *parentW / 2) px -= *parentW;
  }
  return {((px - f.x) / f.w) * child.W, ((py - f.y) / f.h) * child.H};
}

namespace {

// "region map", "battle map": a level as a sentence names it.
std::string levelNoun(Level level) { return std::string(toString(level)) + " map"; }

}  // namespace

// Tests size, then the parent's level, then depth, then placement, and returns the message of the
// first failure.
std::optional<std::string> detailFrameProblem(const Map& parent, const Frame& frame, Level level) {
  if (!(frame.w > 0 && frame.h > 0)) return "The frame has no size: give it a positive width and height.";
  if (parent.level == Level::Battle) return "A battle map cannot hold detail maps: it is the deepest level.";
  if (levelInfo(level).depth <= levelInfo(parent.level).depth)
    return "A " + levelNoun(parent.level) + " cannot hold a " + levelNoun(level) +
           ": a detail map lies deeper than its parent.";
  const bool planet = wraps(parent);
  // A planet frame may run past the east edge, so only its start must lie on the map and its width
  // must not exceed the map's; on other maps it must end within the width.
  const bool across = planet ? frame.x >= 0 && frame.x < parent.W && frame.w <= parent.W
                             : frame.x >= 0 && frame.x + frame.w <= parent.W;
  if (!across || frame.y < 0 || frame.y + frame.h > parent.H)
    return "The frame lies outside the map: it must fit within its " + std::to_string(parent.W) + " × " +
           std::to_string(parent.H) + " pixels.";
  return std::nullopt;
}

namespace {

// When the parent wraps, a marker also counts if, moved one map width east, it lies at or before
// the frame's right edge. This catches a marker on the west side of a frame that crosses the east
// edge.
bool inFrame(const Map& parent, const Frame& f, const Marker& m) {
  const bool across = wraps(parent) && m.x + parent.W <= f.x + f.w;  // past a planet's east edge
  return ((m.x >= f.x && m.x <= f.x + f.w) || across) && m.y >= f.y && m.y <= f.y + f.h;
}

}  // namespace

// Only the first city marker inside the frame is tried; if it has no name, the fallback is the
// level name and one more than the parent's child count, so a parent with two children names the
// third one 3.
std::string detailName(const Project& project, const Map& parent, const Frame& frame, Level level) {
  const auto city = std::find_if(parent.markers.begin(), parent.markers.end(),
                                 [&](const Marker& m) { return m.kind == "city" && inFrame(parent, frame, m); });
  if (city != parent.markers.end() && !city->name.empty()) return city->name + (level == Level::Battle ? " encounter" : "");
  return std::string(levelInfo(level).name) + " " + std::to_string(childrenOf(project, parent.id).size() + 1);
}

// Keeps each segment whose bounding box touches the rectangle and joins consecutive kept segments
// into one run; a missing segment ends the run. Points are not cut at the edge, so a run may start
// and end outside, and fewer than two points give no runs.
std::vector<std::vector<Point>> clipPolyline(const std::vector<Point>& pts, double x0, double y0, double x1, double y1) {
  std::vector<std::vector<Point>> runs;
  bool open = false;
  for (size_t k = 0; k + 1 < pts.size(); ++k) {
    const Point a = pts[k], b = pts[k + 1];
    const bool hits = std::max(a.x, b.x) >= x0 && std::min(a.x, b.x) <= x1 && std::max(a.y, b.y) >= y0 &&
                      std::min(a.y, b.y) <= y1;
    if (!hits) {
      open = false;
      continue;
    }
    if (!open) runs.push_back({a});
    runs.back().push_back(b);
    open = true;
  }
  return runs;
}

namespace {

// Nearest-pixel reads of the parent: rows clamped, columns wrapped on a planet and clamped
// otherwise; a missing layer reads 0.
struct ParentReader {
  const Map& map;
  bool wrap;
  size_t index(double px, double py) const {
    const int y = std::clamp(static_cast<int>(std::floor(py)), 0, map.H - 1);
    // Floored rather than truncated, so px -0.5 reads column -1, wrapped or clamped, not column 0.
    const double fx = std::floor(px);
    // A whole number near the map (a frame lies within its parent), so the integer remainder holds.
    const int x = wrap ? mod(static_cast<int>(fx), map.W)
                       : static_cast<int>(std::clamp(fx, 0.0, static_cast<double>(map.W - 1)));
    return static_cast<size_t>(y) * map.W + x;
  }
  uint8_t terrain(size_t i) const { return map.terrain[i]; }
  uint8_t landType(size_t i) const { return map.biome ? (*map.biome)[i] : 0; }
};

// An overland class as a battle floor material.
uint8_t classMaterial(uint8_t c) {
  switch (c) {
    case T::OCEAN: return M::DEEP;
    case T::WATER: return M::SHALLOW;
    case T::MOUNTAIN: return M::ROCK;
    case T::ROAD: return M::DIRT;
    case T::CITY:
    case T::POI: return M::STONE;
    case T::THREAT: return M::BLIGHT;
    default: return M::GRASS;  // land, vegetation and anything unlisted
  }
}

// The floor a battle child of an overland map gets for class c and land type b on row y.
uint8_t battleMaterial(uint8_t c, uint8_t b, int y, double gridPx) {
  // Water, roads, settlements, points of interest and threats keep their class material whatever
  // the land type. Only land, vegetation and mountains consult the land type.
  switch (c) {
    case T::OCEAN:
    case T::WATER:
    case T::ROAD:
    case T::CITY:
    case T::POI:
    case T::THREAT: return classMaterial(c);
    default: break;
  }
  const bool mountain = c == T::MOUNTAIN;
  switch (b) {
    case B::SNOW: return M::SNOW;
    case B::DESERT: return M::SAND;
    case B::BADLANDS: return mountain ? M::ROCK : M::SAND;
    case B::SWAMP: return M::SWAMP;
    case B::VOLCANIC: return M::ROCK;
    case B::TUNDRA: return mountain ? M::ROCK : M::DIRT;
    // Farmland alternates grass and dirt in horizontal bands of max(8, gridPx / 2) rows: with
    // gridPx 70 the bands are 35 rows, and row 40 falls in band 1, which is odd, so it is dirt.
    case B::FARMLAND: return static_cast<int64_t>(std::floor(y / std::max(8.0, 0.5 * gridPx))) % 2 != 0 ? M::DIRT : M::GRASS;
    default: return classMaterial(c);
  }
}

std::string defaultName(const Map& parent, Level level) {
  return std::string(levelInfo(level).name) + " of " + parent.name;
}

// A battle child is satellite only under a satellite parent and painted otherwise; an overland
// child of a battle parent is parchment, and any other child keeps the parent's style.
std::string childStyle(const Map& parent, bool battle) {
  if (battle) return parent.style == "satellite" ? "satellite" : "painted";
  return parent.level == Level::Battle ? "parchment" : parent.style;
}

void inheritGrid(const Map& parent, Map& child, bool battle) {
  const Decor& p = parent.decor;
  // Hex grids pass to every child and square grids only to overland children; any other grid
  // leaves the child's decor untouched.
  if (!(p.grid == "hex" || (p.grid == "square" && !battle))) return;
  Decor& d = child.decor;
  d.grid = p.grid;
  d.hexOrient = p.hexOrient;
  d.hexOffset = p.hexOffset;
  // Battle children never label their grid cells.
  d.gridLabels = battle ? std::optional<bool>(false) : p.gridLabels;
  if (!battle && p.gridMiles) d.gridMiles = *p.gridMiles / 6;  // hexes of 36, 6, then 1 mile
}

// The parent's terrain, warped into fractal coasts, at the child's resolution.
void fillTerrain(const Map& parent, Map& child, double sc, bool battle) {
  // Each child pixel centre maps through the frame to a parent point, displaced by two fine warps
  // plus 0.6 of a broad one, all scaled by amp. The nearest parent pixel then gives the class and
  // land type.
  const int W = child.W, H = child.H;
  // Feature sizes are in child pixels times sc, so the warp features span about 3 parent pixels
  // and the broad ones 12; the broad noise is sampled every 8 pixels.
  const CoarseNoise warpA(W, H, child.seed, 3 * sc, 4), warpB(W, H, child.seed + 7, 3 * sc, 4);
  const CoarseNoise big(W, H, child.seed + 11, 12 * sc, 3, 8);
  // A battle parent is copied without warping.
  const double amp = parent.level == Level::Battle ? 0 : 1.6;
  // Only a battle child of an overland parent turns classes into floor materials; a battle child
  // of a battle parent copies its material codes as they stand.
  const bool materials = battle && parent.level != Level::Battle;
  const ParentReader reader{parent, wraps(parent)};
  const Frame& f = *child.frame;
  // Every pixel reads only the parent: the cores share the rows.
  forRowBands(H, coreCount(), static_cast<long long>(W) * H, [&](int from, int to) {
    for (int y = from; y < to; ++y) {
      // The two warps share one grid; `big` is read at (x, y) and, transposed, at (y, x).
      const CoarseNoise::Axis warpRow = warpA.row(y), bigRow = big.row(y), bigColumn = big.column(y);
      for (int x = 0; x < W; ++x) {
        const CoarseNoise::Axis warpColumn = warpA.column(x);
        // bigB reads the transposed position, so the y displacement differs from the x one while
        // sharing the same samples.
        const double bigA = big.at(big.column(x), bigRow), bigB = big.at(bigColumn, big.row(x));
        const double px = f.x + ((x + 0.5) / W) * f.w + amp * (warpA.at(warpColumn, warpRow) + 0.6 * bigA);
        const double py = f.y + ((y + 0.5) / H) * f.h + amp * (warpB.at(warpColumn, warpRow) + 0.6 * bigB);
        const size_t at = reader.index(px, py), i = static_cast<size_t>(y) * W + x;
        const uint8_t c = reader.terrain(at), b = reader.landType(at);
        child.terrain[i] = materials ? battleMaterial(c, b, y, child.gridPx) : c;
        if (child.biome) (*child.biome)[i] = b;
      }
    }
  });
}

// Painted roads, cities and points of interest become ground (they return as vectors), then
// clearings, copses and valleys add variety at the new scale.
void groundAndVariety(Map& child, bool detail) {
  const int W = child.W, H = child.H;
  for (auto& c : child.terrain)
    if (c == T::ROAD || c == T::CITY || c == T::POI) c = T::LAND;
  // Without detail only the grounding happens.
  if (!detail) return;
  // The feature size grows with the width and is never below 24 px: a 2048-wide child uses 51.2.
  const CoarseNoise vary(W, H, child.seed + 31, std::max(24.0, W / 40.0), 4);
  forRowBands(H, coreCount(), static_cast<long long>(W) * H, [&](int from, int to) {
    for (int y = from; y < to; ++y)
      for (int x = 0; x < W; ++x) {
        uint8_t& c = child.terrain[static_cast<size_t>(y) * W + x];
        if (c != T::VEGETATION && c != T::LAND && c != T::MOUNTAIN) continue;
        // The thresholds differ: noise 0.35 turns land into vegetation, and -0.25 clears
        // vegetation but leaves a mountain, which needs less than -0.26.
        const double n = vary(x, y);
        if (c == T::VEGETATION && n < -0.22)
          c = T::LAND;
        else if (c == T::LAND && n > 0.3)
          c = T::VEGETATION;
        else if (c == T::MOUNTAIN && n < -0.26)
          c = T::LAND;
      }
  });
}

struct ChildMapping {
  const Map& child;
  std::optional<double> parentW;  // a planet parent's width
  Point operator()(const Point& p) const { return parentToChild(child, p.x, p.y, parentW); }
  // Accepts points up to m pixels beyond any edge of the child.
  bool inside(const Point& p, double m) const { return p.x >= -m && p.x <= child.W + m && p.y >= -m && p.y <= child.H + m; }
};

// Each segment split into pieces that wobble along its normal; every original point stays put.
std::vector<Point> meandered(const std::vector<Point>& run, const CoarseNoise& meander, double sc, bool river) {
  std::vector<Point> out{run.front()};
  for (size_t k = 0; k + 1 < run.size(); ++k) {
    const Point a = run[k], b = run[k + 1];
    const double dx = b.x - a.x, dy = b.y - a.y;
    // A zero-length segment divides by 1, giving a zero normal, so it only adds its end point
    // once.
    const double len = std::hypot(dx, dy), unit = len > 0 ? len : 1;
    const Point normal{-dy / unit, dx / unit};
    const int n = std::max(1, static_cast<int>(roundHalfUp(len / std::max(6.0, 0.6 * sc))));
    for (int i = 1; i <= n; ++i) {
      const double t = static_cast<double>(i) / n;
      const Point p{a.x + dx * t, a.y + dy * t};
      const double wob = i == n ? 0 : meander(p.x, p.y) * sc * (river ? 0.9 : 0.4);
      out.push_back({p.x + normal.x * wob, p.y + normal.y * wob});
    }
  }
  return out;
}

void carryPaths(const Map& parent, Map& child, const ChildMapping& toChild, double sc, bool battle) {
  const CoarseNoise meander(child.W, child.H, child.seed + 23, 2 * sc, 3);
  // The parent's width in child pixels. A point is stepped by whole spans until it lies within
  // half a span of the previous point, so a path crossing the seam stays continuous.
  const double span = parent.W * sc;
  for (const Path& path : parent.paths) {
    std::vector<Point> pts;
    for (const Point& p : path.points) {
      Point q = toChild(p);
      if (toChild.parentW && !pts.empty()) {  // no jumps across the seam
        while (q.x - pts.back().x > span / 2) q.x -= span;
        while (q.x - pts.back().x < -span / 2) q.x += span;
      }
      pts.push_back(q);
    }
    // The clip rectangle is the child plus a 5% margin on every side, so lines run past the edges.
    for (auto& run : clipPolyline(pts, -0.05 * child.W, -0.05 * child.H, 1.05 * child.W, 1.05 * child.H)) {
      // Streets and walls keep their points without meander, their width is scaled by sc, and
      // their gates are moved into child coordinates too.
      if (path.kind == "street" || path.kind == "wall") {
        if (battle) continue;  // battle children get their towns as rooms instead
        Path copy = path;
        copy.id = uid("path");
        copy.points = std::move(run);
        copy.width = path.width * sc;
        if (copy.gates)
          for (Gate& g : *copy.gates) {
            const Point q = toChild({g.x, g.y});
            g.x = q.x;
            g.y = q.y;
          }
        child.paths.push_back(std::move(copy));
        continue;
      }
      const bool river = path.kind == "river";
      std::vector<Point> line = meandered(run, meander, sc, river);
      // Battle children burn every non-street path into the floor. Rivers become shallow water of
      // radius 1.6 grid cells with a deep core at 0.45 of that; other paths become dirt of radius
      // 0.9 grid cells.
      if (battle) {
        const double r = (river ? 1.6 : 0.9) * child.gridPx;
        for (size_t k = 0; k + 1 < line.size(); ++k) {
          const Point a = line[k], b = line[k + 1];
          stampSegment(child.terrain.data(), child.W, child.H, a.x, a.y, b.x, b.y, r, river ? M::SHALLOW : M::DIRT);
          if (river) stampSegment(child.terrain.data(), child.W, child.H, a.x, a.y, b.x, b.y, 0.45 * r, M::DEEP);
        }
        continue;
      }
      Path copy = path;
      copy.id = uid("path");
      copy.points = std::move(line);
      // Overland children take a quarter of the scaled width, kept within 2.5 to 14 px for rivers
      // and 2.5 to 7 otherwise: width 3 at sc 8 gives 6.
      copy.width = std::clamp(path.width * sc * 0.25, 2.5, river ? 14.0 : 7.0);
      child.paths.push_back(std::move(copy));
    }
  }
}

void carryMarkers(const Map& parent, Map& child, const ChildMapping& toChild, bool battle) {
  for (const Marker& m : parent.markers) {
    const Point p = toChild({m.x, m.y});
    // Markers whose point falls outside the child, with no margin, are dropped.
    if (!toChild.inside(p, 0)) continue;
    if (battle) {  // a paved square where the settlement or site stands
      const double g = child.gridPx;
      // An 8 x 6 grid-cell square centred on the marker.
      stampRect(child.terrain.data(), child.W, child.H, p.x - 4 * g, p.y - 3 * g, p.x + 4 * g, p.y + 3 * g, M::STONE);
      continue;
    }
    Marker copy = m;
    copy.id = uid("mk");
    copy.x = p.x;
    copy.y = p.y;
    copy.r.reset();
    child.markers.push_back(std::move(copy));
  }
}

void carryLabelsAndStamps(const Map& parent, Map& child, const ChildMapping& toChild, double sc) {
  for (const Label& l : parent.labels) {
    const Point p = toChild({l.x, l.y});
    if (!toChild.inside(p, 0)) continue;
    Label copy = l;
    copy.id = uid("lb");
    copy.x = p.x;
    copy.y = p.y;
    // Labels grow 1.6 times, to at least 14, but never past a 25th of the child's width: size 20
    // on a 2048-wide child gives min(32, 81.92) = 32.
    copy.size = std::min(std::max(l.size * 1.6, 14.0), child.W / 25.0);
    child.labels.push_back(std::move(copy));
  }
  for (const Stamp& s : parent.stamps) {
    const StampKind* kind = stampKind(s.kind);
    const bool footprint = kind && kind->footprint;
    const Point p = toChild({s.x, s.y});
    // A footprint stamp is kept while its centre lies outside by no more than its larger side
    // scaled by sc, so a building half in the frame survives. Other stamps need their centre
    // inside, and they grow 1.5 times instead.
    if (!toChild.inside(p, footprint ? std::max(s.w.value_or(0), s.h.value_or(0)) * sc : 0)) continue;
    Stamp copy = s;
    copy.id = uid("st");
    copy.x = p.x;
    copy.y = p.y;
    if (footprint) {
      if (copy.w) *copy.w *= sc;
      if (copy.h) *copy.h *= sc;
    } else {
      copy.scale = s.scale * 1.5;
    }
    child.stamps.push_back(std::move(copy));
  }
}

// The parent's settlement objects reaching into the area become streets, fields and rooms.
void buildInheritedTown(const Map& parent, Map& child, const ChildMapping& toChild, double sc) {
  // Settlement objects are gathered from up to six grid cells beyond the child's edges.
  const double margin = 6 * child.gridPx;
  const TownLayout town = townObjects(
      parent, [&](const Point& p) { return toChild.inside(p, margin); }, toChild, sc);
  // With no buildings, streets or fields in reach, the floor stays as it is.
  if (town.buildings.empty() && town.streets.empty() && town.fields.empty()) return;
  applyTownBattle(child, town, static_cast<double>(child.seed));
}

// Trees, bushes and boulders; forests of an overland parent come out wooded.
void scatterOverParent(const Map& parent, Map& child) {
  // Seeded from the child's seed, so the same child always gets the same dressing.
  Mulberry32 rng = mulberry32(static_cast<double>(child.seed));
  ClassAt classAt;
  // A battle parent leaves classAt empty; for an overland parent it reads the parent's class under
  // a child point through its own copy of the reader.
  if (parent.level != Level::Battle)
    classAt = [&child, reader = ParentReader{parent, wraps(parent)}](double x, double y) {
      const Point p = childToParent(child, x, y);
      return std::optional<uint8_t>(reader.terrain(reader.index(p.x, p.y)));
    };
  scatterBattleDressing(child, [&rng] { return rng(); }, classAt);
}

}  // namespace

std::shared_ptr<Map> createChildMap(const Map& parent, const Frame& frame, const ChildOptions& o) {
  // The level defaults to the one after the parent's, or to battle when none follows.
  const Level level = o.level ? *o.level : levelInfo(parent.level).next.value_or(Level::Battle);
  const bool battle = level == Level::Battle;
  MapParams params;
  params.level = level;
  params.name = o.name ? *o.name : defaultName(parent, level);
  params.seed = o.seed ? *o.seed : randomSeed();
  if (battle) {
    // Battle maps are measured in grid squares: 40 columns of 70 px by default, with rows from the
    // frame's ratio and at least 4. A 300 x 150 frame gives 20 rows and a 2800 x 1400 px map.
    const int gridPx = o.gridPx.value_or(70), cols = o.cols.value_or(40);
    const int rows = o.rows ? *o.rows : std::max(4, static_cast<int>(roundHalfUp(cols * frame.h / frame.w)));
    params.W = static_cast<double>(cols) * gridPx;
    params.H = static_cast<double>(rows) * gridPx;
    params.gridPx = gridPx;
  } else {
    // Overland children default to 2048 px wide, with the height from the frame's ratio and at
    // least 64.
    const int W = o.W.value_or(2048);
    params.W = W;
    params.H = std::max(64.0, roundHalfUp(W * frame.h / frame.w));
    params.gridPx = 0;
  }
  params.parentId = parent.id;
  params.frame = frame;
  // The child covers the frame's distance across its own width: a frame 512 parent px wide in a
  // 2048-wide child divides kmPerPx by 4.
  params.kmPerPx = parent.kmPerPx * frame.w / *params.W;
  params.style = childStyle(parent, battle);
  auto map = createMap(params);
  Map& child = *map;

  // Child pixels per parent pixel, used for the widths, sizes and noise scales of every step
  // below.
  const double sc = child.W / frame.w;
  inheritGrid(parent, child, battle);
  fillTerrain(parent, child, sc, battle);
  // Runs after fillTerrain, whose painted roads, cities and points of interest it grounds before
  // the vector copies arrive.
  if (!battle) groundAndVariety(child, o.detail);
  // Only a planet parent passes its width, which lets parentToChild and carryPaths undo the seam.
  const ChildMapping toChild{child, wraps(parent) ? std::optional<double>(parent.W) : std::nullopt};
  carryPaths(parent, child, toChild, sc, battle);
  carryMarkers(parent, child, toChild, battle);
  if (!battle) {
    carryLabelsAndStamps(parent, child, toChild, sc);
    placeLabels(child);  // enlarged, they must make room for each other and the place names
  }
  if (battle) {
    buildInheritedTown(parent, child, toChild, sc);
    scatterOverParent(parent, child);
  } else if (o.towns) {
    generateTownsForMarkers(child, static_cast<double>(child.seed));
  }
  return map;
}

}  // namespace tolva
