#include "core/game/analyze.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/game/classify.h"
#include "core/document/error.h"

namespace tolva {

namespace {

// Pale blue above this share of the picture is worth a warning.
constexpr double PALE_SHARE = 0.0005;
// Cell components listed one by one, at most.
constexpr int MAX_PHANTOMS = 5;
constexpr int MAX_SMALL = 8;

bool isWet(uint8_t c) { return c == T::OCEAN || c == T::WATER; }

// "12,345". Always a comma, whatever the machine's locale, so a check reads the same everywhere.
std::string withThousands(int64_t n) {
  const std::string digits = std::to_string(n);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// One decimal with exact ties rounded away from zero (0.25 -> "0.3"), where printf would round them
// to even. The only doubles that tie at one decimal are the odd multiples of 0.25: nudge them outward.
std::string fixed1(double x) {
  const double q = x * 4;
  if (std::floor(q) == q && std::fmod(std::abs(q), 2.0) == 1.0)
    x = std::nextafter(x, std::copysign(std::numeric_limits<double>::infinity(), x));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", x);
  return buf;
}

std::string percent(double share) { return fixed1(share * 100) + "%"; }

// A position in a message, to the whole pixel a reader looks for; halves round upward.
std::string wholePixels(double x) { return std::to_string(static_cast<int64_t>(std::floor(x + 0.5))); }

// Colours packed as 0xBBGGRR, so a pixel is compared with its canonical colour in one go.
constexpr uint32_t pack(Rgb c) { return c.r | c.g << 8 | c.b << 16; }
constexpr uint32_t pixelAt(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16; }

// Canonical colour per class id; ids outside the palette read as land.
constexpr std::array<uint32_t, 256> canonicalByClass() {
  std::array<uint32_t, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = pack(FEATURE_BY_CLASS[static_cast<uint8_t>(c)].rgb);
  return t;
}
constexpr auto CANONICAL = canonicalByClass();
constexpr uint32_t HINT_COLOUR = pack(BORDER_HINT.rgb);

// Everything the steps share: the picture, its classes, the game's cells and where each pixel falls.
struct Check {
  const uint8_t* rgba;
  int W, H;
  int64_t N;
  bool wrap;  // planets join their left and right edges
  const Raster& cls;
  const PooledCells& pooled;
  std::vector<int> cellCol, cellRow;  // game cell column of each image column, row of each image row
  double cellArea;                    // image pixels per game cell
  std::array<int64_t, TERRAIN_COUNT> count{};
  std::vector<Warning>& out;

  int cellOf(int x, int y) const { return cellRow[y] * pooled.cw + cellCol[x]; }
  void add(WarningLevel level, std::string code, std::string msg, std::optional<Point> at = std::nullopt) {
    out.push_back({level, std::move(code), std::move(msg), at});
  }
};

std::vector<int> cellIndex(int n, int cells) {
  std::vector<int> idx(n);
  for (int i = 0; i < n; ++i) idx[i] = std::min(cells - 1, static_cast<int>(int64_t{i} * cells / n));
  return idx;
}

void checkAspect(Check& k) {
  if (k.W != 2 * k.H)
    k.add(
        WarningLevel::Error, "aspect",
        "A whole-planet map must be exactly 2:1; this one is " + std::to_string(k.W) + "x" + std::to_string(k.H) + ".");
}

void checkColours(Check& k) {
  int64_t off = 0, paleWater = 0, paleLand = 0, firstPale = -1;
  for (int64_t i = 0; i < k.N; ++i) {
    const uint8_t* p = k.rgba + 4 * i;
    const uint8_t c = k.cls[i];
    ++k.count[c];
    // A land pixel should be the hint colour when it reads as a hint and white otherwise; since the
    // hint colour is itself a hint and white is not, any land colour but those two is off-palette.
    const uint32_t px = pixelAt(p);
    off += px != CANONICAL[c] && !(c == T::LAND && px == HINT_COLOUR);
    const int r = p[0], g = p[1], b = p[2];
    const bool pale = b > 140 && b - r > 30 && b - g > 20;
    paleLand += pale && c == T::LAND;
    if (pale && c == T::WATER && paleWater++ == 0) firstPale = i;
  }
  if (off > 0)
    k.add(WarningLevel::Info, "off-palette",
          withThousands(off) +
              " pixels are off-palette shades (anti-aliasing or imported art). Export snaps them to the canonical "
              "colour of the class they already read as.");
  if (paleWater > k.N * PALE_SHARE)
    k.add(WarningLevel::Warn, "pale-blue",
          withThousands(paleWater) +
              " pale-blue pixels will read as INLAND WATER, not ocean. Use the strong Ocean blue for sea.",
          Point{static_cast<double>(firstPale % k.W), static_cast<double>(firstPale / k.W)});
  if (paleLand > k.N * PALE_SHARE)
    k.add(WarningLevel::Warn, "pale-land",
          withThousands(paleLand) + " light-blue pixels match no rule and will read as plain LAND.");
}

// The painted shapes the check follows: cities, points of interest, threat zones and roads, labelled
// in one pass (neighbours join only within a class).
struct Shapes {
  Components comps;
  std::vector<uint8_t> cls;       // class of each shape
  std::vector<uint8_t> survives;  // some pixel of the shape lies in a game cell of its class
  std::vector<uint8_t> core;      // some pixel of the shape has all four neighbours in it
  Raster greyCells;               // per game cell: a CITY image pixel lies in it
  Raster strayCells;              // per game cell: a pixel of stray grey (below) lies in it
};

// Grey that is no city marker: a speck smaller than three cells' worth of pixels, or a line one or
// two pixels wide (no pixel inside it), such as the rim an eraser leaves around a removed city.
// Blending as the game enlarges the picture keeps such a line grey, so it still turns cells to city.
bool isStrayGrey(const Check& k, const Shapes& s, const Component& c) {
  return s.cls[c.id - 1] == T::CITY && (c.size < k.cellArea * CITY_CELLS.min || !s.core[c.id - 1]);
}

Shapes shapesOf(const Check& k) {
  constexpr auto TRACKED = [] {
    std::array<bool, 256> t{};
    for (const uint8_t c : {T::CITY, T::POI, T::THREAT, T::ROAD}) t[c] = true;
    return t;
  }();
  Shapes s;
  s.greyCells.assign(k.pooled.cells.size(), 0);
  s.strayCells.assign(k.pooled.cells.size(), 0);
  if (k.count[T::CITY] + k.count[T::POI] + k.count[T::THREAT] + k.count[T::ROAD] == 0) return s;
  Raster mask(k.N);
  for (int64_t i = 0; i < k.N; ++i) mask[i] = TRACKED[k.cls[i]] ? k.cls[i] : 0;
  s.comps = components(mask.data(), k.W, k.H, k.wrap);
  s.cls.resize(s.comps.comps.size());
  s.survives.resize(s.comps.comps.size());
  s.core.resize(s.comps.comps.size());
  const auto same = [&](int x, int y, uint8_t c) {
    if (y < 0 || y >= k.H) return false;
    if (x < 0 || x >= k.W) {
      if (!k.wrap) return false;
      x = (x + k.W) % k.W;
    }
    return k.cls[int64_t{y} * k.W + x] == c;
  };
  for (int y = 0; y < k.H; ++y)
    for (int x = 0; x < k.W; ++x) {
      const int64_t i = int64_t{y} * k.W + x;
      const int32_t id = s.comps.lab[i];
      if (!id) continue;
      const uint8_t c = k.cls[i];
      const int cell = k.cellOf(x, y);
      s.cls[id - 1] = c;
      s.survives[id - 1] |= k.pooled.cells[cell] == c;
      if (c != T::CITY) continue;
      s.greyCells[cell] = 1;
      if (!s.core[id - 1]) s.core[id - 1] = same(x - 1, y, c) && same(x + 1, y, c) && same(x, y - 1, c) && same(x, y + 1, c);
    }
  std::vector<uint8_t> stray(s.comps.comps.size());
  bool anyStray = false;
  for (const Component& c : s.comps.comps) anyStray |= (stray[c.id - 1] = isStrayGrey(k, s, c));
  if (!anyStray) return s;
  for (int y = 0; y < k.H; ++y)
    for (int x = 0; x < k.W; ++x)
      if (const int32_t id = s.comps.lab[int64_t{y} * k.W + x]; id && stray[id - 1]) s.strayCells[k.cellOf(x, y)] = 1;
  return s;
}

// The game's cities: components of the game view's CITY cells.
Components cityCellComponents(const Check& k) {
  Raster cityCells(k.pooled.cells.size());
  for (size_t j = 0; j < cityCells.size(); ++j) cityCells[j] = k.pooled.cells[j] == T::CITY;
  return components(cityCells.data(), k.pooled.cw, k.pooled.ch, k.wrap);
}

// What stray grey becomes in the game: the city cells it makes, and the cities among them. A city
// component holding only stray grey counts whole; one that also holds a proper marker counts only
// the cells where the stray grey lies alone.
struct StrayCities {
  int64_t cells = 0;
  int cities = 0;
};

StrayCities strayCities(const Shapes& s, const Components& cc) {
  std::vector<uint8_t> stray(cc.comps.size()), proper(cc.comps.size());
  std::vector<int64_t> strayHeld(cc.comps.size());
  for (size_t j = 0; j < cc.lab.size(); ++j) {
    const int32_t id = cc.lab[j];
    if (!id) continue;
    const bool properHere = s.greyCells[j] && !s.strayCells[j];
    stray[id - 1] |= s.strayCells[j];
    proper[id - 1] |= properHere;
    strayHeld[id - 1] += s.strayCells[j];
  }
  StrayCities out;
  for (const Component& c : cc.comps) {
    if (!stray[c.id - 1]) continue;
    if (proper[c.id - 1]) {
      out.cells += strayHeld[c.id - 1];
      continue;
    }
    out.cells += c.size;
    out.cities += c.size >= CITY_CELLS.min && c.size <= CITY_CELLS.max;
  }
  return out;
}

void checkStrayGrey(Check& k, const Shapes& shapes, const Components& cityCells) {
  int64_t pixels = 0;
  int specks = 0;
  const Component* first = nullptr;
  for (const Component& c : shapes.comps.comps) {
    if (!isStrayGrey(k, shapes, c)) continue;
    pixels += c.size;
    ++specks;
    if (!first) first = &c;
  }
  if (specks == 0) return;
  // Say what the game makes of them: a thin rim can be a handful of pixels and a whole city.
  const StrayCities game = strayCities(shapes, cityCells);
  std::string seen;
  if (game.cells > 0) {
    seen = ": the game sees " + std::to_string(game.cells) + " city cell(s) there";
    if (game.cities > 0) seen += ", enough for " + std::to_string(game.cities) + " city(ies)";
  }
  k.add(WarningLevel::Warn, "stray-grey",
        withThousands(pixels) + " grey pixels in " + std::to_string(specks) +
            " speck(s) or thin line(s) outside proper city markers read as CITY" + seen +
            ". Grey is reserved for cities; use white for land.",
        Point{first->cx, first->cy});
}

// Cities as the game sees them: components of city cells, told apart by whether anything grey was
// painted under them. Returns the number of cities the game will detect.
int checkCities(Check& k, const Raster& painted, const Components& cc) {
  const int cw = k.pooled.cw, ch = k.pooled.ch;
  std::vector<uint8_t> isPainted(cc.comps.size());
  for (size_t j = 0; j < painted.size(); ++j)
    if (cc.lab[j] && painted[j]) isPainted[cc.lab[j] - 1] = 1;
  const auto at = [&](const Component& c) { return Point{c.cx * k.W / cw, c.cy * k.H / ch}; };

  int phantoms = 0;
  for (const Component& c : cc.comps) {
    if (isPainted[c.id - 1] || c.size < CITY_CELLS.min) continue;
    if (++phantoms <= MAX_PHANTOMS)
      k.add(WarningLevel::Warn, "city-phantom",
            "Colour blending where features meet makes the game see a " + std::to_string(c.size) +
                "-cell city where none is painted. Separate the features (e.g. move the road off the coast).",
            at(c));
  }
  int paintedCount = 0, small = 0, big = 0;
  for (const Component& c : cc.comps) {
    if (!isPainted[c.id - 1]) continue;
    ++paintedCount;
    if (c.size < CITY_CELLS.min && ++small <= MAX_SMALL)
      k.add(WarningLevel::Warn, "city-small",
            "City marker pools to only " + std::to_string(c.size) +
                " game cell(s) (minimum 3); the game will ignore it. Make the circle bigger.",
            at(c));
  }
  if (small > MAX_SMALL)
    k.add(WarningLevel::Warn, "city-small",
          "...and " + std::to_string(small - MAX_SMALL) + " more undersized city markers.");
  for (const Component& c : cc.comps) {
    if (!isPainted[c.id - 1] || c.size <= CITY_CELLS.max) continue;
    ++big;
    k.add(WarningLevel::Warn, "city-big",
          "Grey area pools to " + std::to_string(c.size) +
              " game cells (maximum 600); the game will not treat it as a city.",
          at(c));
  }
  return paintedCount - small - big + phantoms;
}

// Painted shapes of which no game cell of their class remains.
void checkVanishing(Check& k, const Shapes& shapes) {
  for (const uint8_t cls : {T::POI, T::THREAT, T::ROAD}) {
    int lost = 0;
    const Component* first = nullptr;
    for (const Component& c : shapes.comps.comps) {
      // Thin threat and road specks are noisy edges; a point of interest matters at any size.
      if (shapes.cls[c.id - 1] != cls || shapes.survives[c.id - 1] || (cls != T::POI && c.size < k.cellArea * 2))
        continue;
      ++lost;
      if (!first) first = &c;
    }
    if (lost > 0)
      k.add(WarningLevel::Warn, "vanish",
            std::to_string(lost) + " " + std::string(FEATURE_BY_CLASS[cls].name) +
                " shape(s) are too small or thin and disappear in the game's grid.",
            Point{first->cx, first->cy});
  }
}

void checkFaint(Check& k, const AnalyzeStats& stats) {
  for (const uint8_t cls : {T::MOUNTAIN, T::VEGETATION, T::WATER}) {
    const double p = stats.pixelShare[cls], c = stats.cellShare[cls];
    if (p > 0.003 && c < 0.35 * p)
      k.add(WarningLevel::Warn, "faint",
            "Most " + std::string(FEATURE_BY_CLASS[cls].name) + " painting is too speckled/thin to win game cells (" +
                fixed1(p * 100) + "% of pixels -> " + fixed1(c * 100) + "% of cells).");
  }
}

void checkSeam(Check& k) {
  const auto wetAt = [&](int x, int y) { return isWet(k.cls[int64_t{y} * k.W + x]); };
  int bad = 0, firstBad = -1;
  for (int y = 0; y < k.H; ++y)
    if (wetAt(0, y) != wetAt(k.W - 1, y) && bad++ == 0) firstBad = y;
  // How often wetness changes between neighbouring columns anywhere: a busy coastline is no seam.
  // A picture one pixel wide has no neighbouring columns and no seam to measure against.
  double baseline = 0;
  if (k.W >= 2) {
    int64_t total = 0;
    for (int s = 1; s <= 48; ++s) {
      const int x = static_cast<int>(int64_t{s} * (k.W - 2) / 49);
      for (int y = 0; y < k.H; ++y) total += wetAt(x, y) != wetAt(x + 1, y);
    }
    baseline = total / 48.0;
  }
  if (bad > std::max(k.H * 0.004, baseline * 3 + 2))
    k.add(WarningLevel::Warn, "seam",
          "Land touching the left edge does not match the right edge on " + std::to_string(bad) +
              " row(s); the globe will show a seam.",
          Point{0, static_cast<double>(firstBad)});
}

void checkEdgeLand(Check& k) {
  int64_t dry = 0;
  for (int x = 0; x < k.W; ++x) dry += !isWet(k.cls[x]) + !isWet(k.cls[int64_t{k.H - 1} * k.W + x]);
  for (int y = 0; y < k.H; ++y) dry += !isWet(k.cls[int64_t{y} * k.W]) + !isWet(k.cls[int64_t{y} * k.W + k.W - 1]);
  if (dry > (k.W + k.H) * 0.02)
    k.add(WarningLevel::Info, "edge-land",
          "Land touches the image edge. Tolva Map fills everything outside a single-landmass image with ocean, so "
          "the coast will be cut straight there.");
}


}  // namespace

std::string_view toString(WarningLevel level) {
  switch (level) {
    case WarningLevel::Error:
      return "error";
    case WarningLevel::Warn:
      return "warn";
    case WarningLevel::Info:
      return "info";
  }
  return "info";
}

AnalyzeResult analyze(const uint8_t* rgba, int W, int H, const AnalyzeOptions& opts) {
  if (W <= 0 || H <= 0) throw Error("The picture is empty.");
  const bool planet = opts.mode == Mode::Planet;
  AnalyzeResult r;
  const int64_t N = int64_t{W} * H;
  r.cls.resize(N);
  classifyPixels(rgba, N, r.cls.data());
  r.view = gameView(rgba, W, H, planet ? Coverage{1, 1} : opts.coverage, opts.grid);
  const PooledCells& pooled = r.view.pooled;
  Check k{rgba,
          W,
          H,
          N,
          planet,
          r.cls,
          pooled,
          cellIndex(W, pooled.cw),
          cellIndex(H, pooled.ch),
          (static_cast<double>(W) / pooled.cw) * (static_cast<double>(H) / pooled.ch),
          {},
          r.warnings};

  if (planet) checkAspect(k);
  checkColours(k);
  const Shapes shapes = shapesOf(k);
  const Components cityCells = cityCellComponents(k);
  checkStrayGrey(k, shapes, cityCells);

  const int cells = pooled.cw * pooled.ch;
  std::array<int64_t, TERRAIN_COUNT> cellCount{};
  for (const uint8_t c : pooled.cells) ++cellCount[c];
  for (int c = 0; c < TERRAIN_COUNT; ++c) {
    r.stats.pixelShare[c] = static_cast<double>(k.count[c]) / N;
    r.stats.cellShare[c] = static_cast<double>(cellCount[c]) / cells;
  }
  r.stats.cells = {pooled.cw, pooled.ch, r.view.geometry.k};

  r.stats.cities = checkCities(k, shapes.greyCells, cityCells);
  checkVanishing(k, shapes);
  checkFaint(k, r.stats);
  if (planet)
    checkSeam(k);
  else
    checkEdgeLand(k);
  if (r.stats.pixelShare[T::OCEAN] > 0.995) k.add(WarningLevel::Info, "empty", "The map is all ocean.");
  return r;
}

int problemCount(const std::vector<Warning>& warnings) {
  int n = 0;
  for (const Warning& w : warnings) n += w.level != WarningLevel::Info;
  return n;
}

std::string checkReport(const CheckResult& result) {
  const int problems = problemCount(result.warnings);
  std::string s =
      problems > 0 ? std::to_string(problems) + " problem(s) to look at" : "Tolva Map will read this map as intended ✓";
  const CellGridSize& g = result.stats.cells;
  s += "\nGame grid " + std::to_string(g.w) + " × " + std::to_string(g.h) + " cells (k=" + std::to_string(g.k) + "). " +
       std::to_string(result.stats.cities) + " city marker(s) detected.\n";
  for (const Warning& w : result.warnings) {
    s += std::string(toString(w.level)) + " " + w.code + ": " + w.msg;
    if (w.at) s += " at (" + wholePixels(w.at->x) + ", " + wholePixels(w.at->y) + ")";
    s += "\n";
  }
  s += "Coverage: painted pixels → game cells\n";
  for (const Feature& f : FEATURES) {
    char row[128];
    std::snprintf(row, sizeof row, "  %-18s %6s → %6s\n", std::string(f.name).c_str(),
                  percent(result.stats.pixelShare[f.cls]).c_str(), percent(result.stats.cellShare[f.cls]).c_str());
    s += row;
  }
  return s;
}

Json checkJson(const CheckResult& result) {
  Json warnings = Json::array();
  for (const Warning& w : result.warnings) {
    Json j{{"level", toString(w.level)}, {"code", w.code}, {"msg", w.msg}};
    if (w.at) j["at"] = {w.at->x, w.at->y};
    warnings.push_back(std::move(j));
  }
  Json pixelShare = Json::object(), cellShare = Json::object();
  for (const Feature& f : FEATURES) {
    pixelShare[std::string(f.id)] = result.stats.pixelShare[f.cls];
    cellShare[std::string(f.id)] = result.stats.cellShare[f.cls];
  }
  const CellGridSize& g = result.stats.cells;
  return {{"warnings", std::move(warnings)},
          {"stats",
           {{"pixelShare", std::move(pixelShare)},
            {"cellShare", std::move(cellShare)},
            {"cities", result.stats.cities},
            {"cells", {{"w", g.w}, {"h", g.h}, {"k", g.k}}}}},
          {"view", {{"cw", g.w}, {"ch", g.h}, {"k", g.k}}}};
}

}  // namespace tolva
