#include "core/game/importer.h"

#include <array>
#include <cmath>
#include <numbers>

#include "core/game/classify.h"
#include "core/document/error.h"
#include "core/raster/raster.h"

namespace tolva {

namespace {

// Smaller blobs stay painted grey: too small to be meant as a city marker.
constexpr double MIN_CITY_CELLS = 0.9;
// Radii closer than this are a tie; decimal radii such as 1.7 sit exactly between two tiers.
constexpr double TIE = 1e-9;


// Classes and land hints of the picture's pixels. Hints only count on land: a hint-coloured pixel
// that reads as, say, mountain is a mountain pixel.
void classify(const uint8_t* rgba, size_t n, Raster& cls, Raster& hint) {
  cls.resize(n);
  hint.resize(n);
  classifyPixels(rgba, n, cls.data());
  borderHintPixels(rgba, n, hint.data());
  for (size_t i = 0; i < n; ++i) hint[i] &= cls[i] == T::LAND;
}

// Class and hint rasters on their way to the map's size. They are resampled by nearest neighbour,
// never as colours, so no new shades appear.
struct Classes {
  Raster cls, hint;
  int w, h;
  void resample(int nw, int nh) {
    if (nw == w && nh == h) return;
    cls = resampleNearest(cls.data(), w, h, nw, nh);
    hint = resampleNearest(hint.data(), w, h, nw, nh);
    w = nw;
    h = nh;
  }
};

// Game cells a city disk of `radius` cells turns grey: the disk and the rim cells it grazes, which
// pool to city at a small share.
double pooledCityCells(double radius) { return std::numbers::pi * (radius + 0.5) * (radius + 0.5); }

// Grey blobs of at least MIN_CITY_CELLS become markers at their centroid, their pixels land. A blob
// whose marker the game would find too large for a city stays painted: the check points at it.
ImportReport convertCities(Map& map) {
  ImportReport report;
  Raster mask(map.terrain.size());
  bool any = false;
  for (size_t i = 0; i < mask.size(); ++i) any |= (mask[i] = map.terrain[i] == T::CITY);
  if (!any) return report;
  const Components grey = components(mask.data(), map.W, map.H, wraps(map));
  const double cell = cellPx(map);
  std::vector<uint8_t> convert(grey.comps.size());
  for (const Component& c : grey.comps) {
    const double cells = std::sqrt(c.size / std::numbers::pi) / cell;
    const bool tooLarge = pooledCityCells(cells) > CITY_CELLS.max;
    if (cells < MIN_CITY_CELLS || tooLarge) {
      report.keptGrey += c.size;
      report.tooLarge += tooLarge;
      continue;
    }
    convert[c.id - 1] = 1;
    Marker m;
    m.id = uid("mk");
    m.kind = "city";
    m.x = c.cx;
    m.y = c.cy;
    m.tier = std::string(nearestTier(cells).id);
    m.r = std::floor(cells * 100 + 0.5) / 100;
    map.markers.push_back(std::move(m));
    ++report.cities;
  }
  for (size_t i = 0; i < map.terrain.size(); ++i)
    if (grey.lab[i] && convert[grey.lab[i] - 1]) map.terrain[i] = T::LAND;
  return report;
}

}  // namespace

const CityTier& nearestTier(double cells) {
  static constexpr std::array<std::string_view, 4> PREFERENCE{"town", "hamlet", "city", "capital"};
  const CityTier* best = nullptr;
  double bestDist = 0;
  for (const std::string_view id : PREFERENCE) {
    const CityTier* tier = cityTier(id);
    const double d = std::abs(tier->r - cells);
    if (!best || d < bestDist - TIE) {
      best = tier;
      bestDist = d;
    }
  }
  return *best;
}

ImportResult importImage(const uint8_t* rgba, int W, int H, const ImportOptions& options) {
  if (W <= 0 || H <= 0) throw Error("The picture is empty.");
  if (options.mode == Mode::Flat) throw Error("An imported world map is a planet or a landmass.");
  // Size and mode follow from the picture's size alone, so the map is made first and, when nothing
  // needs resampling, the picture is classified straight into its rasters.
  const bool capped = W > MAX_IMPORT_WIDTH;
  const int w = capped ? MAX_IMPORT_WIDTH : W;
  const int h = capped ? std::max(1, static_cast<int>(roundHalfUp(static_cast<double>(H) * MAX_IMPORT_WIDTH / W))) : H;
  MapParams params;
  params.name = options.name;
  params.level = Level::World;
  params.mode = options.mode.value_or(std::abs(static_cast<double>(w) / h - 2) < 0.02 ? Mode::Planet : Mode::Landmass);
  params.W = w;
  params.H = h;  // a planet takes W / 2 rounded whatever is given
  params.coverage = options.coverage;
  ImportResult result{createMap(params), {}};
  Map& map = *result.map;

  const size_t n = static_cast<size_t>(W) * H;
  if (map.W == W && map.H == H) {
    classify(rgba, n, map.terrain, map.hint);
  } else {
    // Two steps, as the width is capped and then a planet made 2:1.
    Classes c{{}, {}, W, H};
    classify(rgba, n, c.cls, c.hint);
    c.resample(w, h);
    c.resample(map.W, map.H);
    map.terrain = std::move(c.cls);
    map.hint = std::move(c.hint);
  }
  if (options.convertCities) result.report = convertCities(map);
  return result;
}

}  // namespace tolva
