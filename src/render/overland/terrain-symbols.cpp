#include "render/overland/terrain-symbols.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "core/raster/parallel-rows.h"
#include "core/document/catalog.h"
#include "core/raster/icon-unit.h"
#include "core/procgen/noise.h"
#include "core/game/palette.h"
#include "core/raster/raster.h"
#include "render/icons/overland-icons.h"
#include "render/overland/land-looks.h"

namespace tolva::render {

namespace {

struct Reader {
  const Map& map;
  size_t index(double x, double y) const {
    const int row = std::clamp(static_cast<int>(std::floor(y)), 0, map.H - 1);
    return static_cast<size_t>(row) * map.W + mod(static_cast<int>(std::floor(x)), map.W);
  }
  uint8_t at(double x, double y) const { return map.terrain[index(x, y)]; }
  uint8_t bAt(double x, double y) const { return map.biome ? (*map.biome)[index(x, y)] : 0; }
};

// Visits the points of a jittered staggered lattice of the given spacing that lie on the map:
// visit(x, y, i, j) with (i, j) the lattice column and row.
template <class Visit>
void scatter(const Map& map, double spacing, double seed, Visit&& visit) {
  int j = 0;
  for (double gy = 0; gy < map.H + spacing; gy += 0.86 * spacing, ++j) {
    int i = 0;
    for (double gx = j % 2 ? 0.5 * spacing : 0; gx < map.W; gx += spacing, ++i) {
      const double x = gx + (hash2(i, j, seed + spacing) - 0.5) * 0.8 * spacing;
      const double y = gy + (hash2(j, i, seed + 7) - 0.5) * 0.8 * spacing;
      if (y >= 0 && y < map.H) visit(x, y, i, j);
    }
  }
}

// A mountain symbol's size in icon units.
double mountainSize(std::string_view style) { return style == "painted" ? 15 : 16; }

// The share of lattice points where a land type's symbol stands.
double landSymbolDensity(std::string_view icon) {
  if (icon == "dune") return 0.45;
  if (icon == "mesa") return 0.25;
  if (icon == "marsh") return 0.5;
  if (icon == "acacia") return 0.18;
  if (icon == "cinder") return 0.2;
  return 0.35;  // tuft
}

}  // namespace

std::vector<Symbol> placeSymbols(const Map& map, std::string_view style) {
  std::vector<Symbol> out;
  if (map.W <= 0 || map.H <= 0 || map.terrain.size() != static_cast<size_t>(map.W) * map.H) return out;
  const Reader r{map};
  const double u = iconUnit(map);
  const double seed = toInt32(static_cast<double>(map.seed));
  const bool painted = style == "painted";

  // A mountain only where its whole footprint (left, right and top probes) is mountain.
  const double mz = mountainSize(style) * u;
  scatter(map, (painted ? 11 : 13) * u, seed, [&](double x, double y, int i, int j) {
    if (r.at(x, y) == T::MOUNTAIN && r.at(x - 0.4 * mz, y) == T::MOUNTAIN && r.at(x + 0.4 * mz, y) == T::MOUNTAIN &&
        r.at(x, y - 0.5 * mz) == T::MOUNTAIN)
      out.push_back({SymbolKind::mountain, x, y, mz * (0.85 + 0.4 * hash2(i, j, 3)), i * 7919.0 + j, r.bAt(x, y)});
  });

  if (style != "scifi") {
    const double tz = (painted ? 7.5 : 6.5) * u;
    scatter(map, (painted ? 5 : 6.5) * u, seed, [&](double x, double y, int i, int j) {
      if (r.at(x, y) == T::VEGETATION && r.at(x, y - 0.8 * tz) == T::VEGETATION &&
          hash2(std::floor(x), std::floor(y), 11) > 0.12)
        out.push_back({SymbolKind::tree, x, y, tz * (0.8 + 0.45 * hash2(i, j, 5)), i * 131.0 + j, r.bAt(x, y)});
    });
  }

  if (style == "parchment" || painted) {
    scatter(map, 16 * u, seed, [&](double x, double y, int i, int j) {
      const uint8_t b = r.bAt(x, y);
      if (r.at(x, y) == T::LAND && (b == 0 || b == B::GRASSLAND || b == B::SAVANNA) && hash2(i, j, 13) < 0.4)
        out.push_back({SymbolKind::tuft, x, y, 4 * u, 0, b});
    });
  }

  if (map.biome && style != "scifi") {
    scatter(map, 13 * u, seed, [&](double x, double y, int i, int j) {
      const uint8_t b = r.bAt(x, y);
      const std::string_view icon = biomeIcon(b);
      if (icon.empty()) return;
      const uint8_t c = r.at(x, y);
      if (c == T::OCEAN || c == T::WATER || c == T::ROAD || c == T::CITY) return;
      if (c != T::LAND && (icon == "dune" || icon == "mesa" || icon == "acacia" || icon == "tuft")) return;
      if (hash2(i, j, 17) < landSymbolDensity(icon))
        out.push_back({SymbolKind::landType, x, y, 4.2 * u * (0.8 + 0.5 * hash2(i, j, 19)), i * 31.0 + j, b});
    });
  }

  std::stable_sort(out.begin(), out.end(), [](const Symbol& a, const Symbol& b) { return a.y < b.y; });
  return out;
}

namespace {

void drawSymbol(art::Canvas2D& ctx, const Symbol& s, double x, std::string_view style) {
  // Every symbol starts from the same line ends and corners, whatever the one before it left, so
  // that a symbol looks the same however the layer is split between threads.
  ctx.setLineCap("butt");
  ctx.setLineJoin("miter");
  switch (s.kind) {
    case SymbolKind::mountain: drawMountain(ctx, x, s.y, s.size, style, s.seed); break;
    case SymbolKind::tree: drawTree(ctx, x, s.y, s.size, style, s.seed, treeVariant(s.landType)); break;
    case SymbolKind::tuft: drawTuft(ctx, x, s.y, s.size, style); break;
    case SymbolKind::landType: drawBiomeIcon(ctx, biomeIcon(s.landType), x, s.y, s.size, style); break;
  }
}

// How far a symbol can paint above and below its foot: the tallest, a palm's fronds or a tall
// mountain, stay within twice their size above, shadows within half their size below; two more
// pixels cover line widths and smoothing.
double reachAbove(const Symbol& s) { return 2 * s.size + 2; }
double reachBelow(const Symbol& s) { return 0.5 * s.size + 2; }

// Draws onto `band`, which holds rows [y0, y1) of the layer, the symbols reaching into it.
void drawBand(art::Canvas2D& band, const Map& map, const std::vector<Symbol>& symbols, std::string_view style,
              int y0, int y1) {
  // As far as the widest symbol, a mountain, reaches out from its foot.
  const double strip = wraps(map) ? std::ceil(1.5 * mountainSize(style) * iconUnit(map)) : 0;
  band.translate(0, -y0);
  for (const Symbol& s : symbols) {
    if (s.y + reachBelow(s) < y0 || s.y - reachAbove(s) >= y1) continue;
    drawSymbol(band, s, s.x, style);
    if (s.x < strip) drawSymbol(band, s, s.x + map.W, style);
    if (s.x > map.W - strip) drawSymbol(band, s, s.x - map.W, style);
  }
}

}  // namespace

void drawSymbols(art::Canvas2D& ctx, const Map& map, const std::vector<Symbol>& symbols, std::string_view style,
                 int threads) {
  if (threads <= 0) threads = symbols.size() < 256 ? 1 : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const int n = std::clamp(threads, 1, std::max(1, map.H));
  if (n == 1) return drawBand(ctx, map, symbols, style, 0, map.H);
  // Bands of rows drawn side by side on surfaces of their own, then laid onto the layer.
  std::vector<art::Canvas2D> bands(static_cast<size_t>(n));
  std::vector<int> top(bands.size());
  forRowBands(map.H, n, PARALLEL_MIN_PIXELS, [&](int y0, int y1) {
    const auto k = static_cast<size_t>((static_cast<long long>(y0) * n + map.H - 1) / map.H);  // y0 = floor(H k / n)
    bands[k] = art::Canvas2D(map.W, y1 - y0);
    top[k] = y0;
    drawBand(bands[k], map, symbols, style, y0, y1);
    bands[k].image();  // finish the drawing on this thread
  });
  for (size_t k = 0; k < bands.size(); ++k) ctx.drawImage(bands[k], 0, top[k]);
}

}  // namespace tolva::render
