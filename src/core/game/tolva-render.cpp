#include "core/game/tolva-render.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/game/classify.h"

namespace tolva {

namespace {

struct Scale {
  double x, y;  // x also scales every radius and width
  bool wrap;
};

std::vector<Point> scaled(const std::vector<Point>& pts, const Scale& s) {
  std::vector<Point> out(pts.size());
  std::transform(pts.begin(), pts.end(), out.begin(), [&](Point p) { return Point{p.x * s.x, p.y * s.y}; });
  return out;
}

void burnPaths(const Map& map, std::string_view kind, uint8_t cls, const Scale& s, TolvaImage& img) {
  for (const auto& path : map.paths) {
    if (path.kind != kind || path.points.empty()) continue;
    stampPolyline(img.cls.data(), img.W, img.H, scaled(path.points, s), std::max(0.5, path.width * s.x / 2), cls,
                  s.wrap);
  }
}

// Marker radii are game cells times cellPx, so a marker keeps its size in game cells at every width.
void burnMarkers(const Map& map, const Scale& s, TolvaImage& img) {
  for (const auto& m : map.markers)
    if (m.kind == "poi")
      stampDiamond(img.cls.data(), img.W, img.H, m.x * s.x, m.y * s.y, markerRadius(map, m) * s.x, T::POI, s.wrap);
  for (const auto& m : map.markers)  // last, so a city covers whatever lies under it
    if (m.kind == "city")
      stampDisk(img.cls.data(), img.W, img.H, m.x * s.x, m.y * s.y, markerRadius(map, m) * s.x, T::CITY, s.wrap);
}

using Pixel = std::array<uint8_t, 4>;

constexpr Pixel opaque(Rgb c) { return {c.r, c.g, c.b, 255}; }

// Canonical pixel per class, and whether a hint may show over that class.
struct Paint {
  std::array<Pixel, 256> pixel{};
  std::array<bool, 256> hintable{};
  std::array<uint8_t, 256> cls{};  // ids outside the palette are painted, and so read, as land
};
constexpr Paint PAINT = [] {
  Paint p;
  for (int c = 0; c < 256; ++c) {
    p.pixel[c] = opaque(CANONICAL_BY_CLASS[c]);
    p.cls[c] = c < TERRAIN_COUNT ? static_cast<uint8_t>(c) : T::LAND;
    p.hintable[c] = p.cls[c] == T::LAND || c == T::VEGETATION || c == T::MOUNTAIN;
  }
  return p;
}();
constexpr Pixel HINT_PIXEL = opaque(BORDER_HINT.rgb);

// A hint shows only over land, vegetation and mountains, and the hint colour reads as land.
void paint(TolvaImage& img) {
  img.rgba.resize(img.cls.size() * 4);
  for (size_t i = 0; i < img.cls.size(); ++i) {
    const uint8_t c = img.cls[i];
    const bool hint = img.hint[i] && PAINT.hintable[c];
    img.hint[i] = hint;
    img.cls[i] = hint ? T::LAND : PAINT.cls[c];
    std::memcpy(&img.rgba[4 * i], (hint ? HINT_PIXEL : PAINT.pixel[c]).data(), 4);
  }
}

}  // namespace

void tolvaRender(const Map& map, TolvaImage& img, int outW, int outH) {
  img.W = outW > 0 ? outW : map.W;
  img.H = outH > 0 ? outH : map.H;
  const Scale s{static_cast<double>(img.W) / map.W, static_cast<double>(img.H) / map.H, wraps(map)};
  if (img.W == map.W && img.H == map.H) {  // the common case, copied into the buffers we have
    img.cls.assign(map.terrain.begin(), map.terrain.end());
    img.hint.assign(map.hint.begin(), map.hint.end());
  } else {
    img.cls = resampleNearest(map.terrain.data(), map.W, map.H, img.W, img.H);
    img.hint = resampleNearest(map.hint.data(), map.W, map.H, img.W, img.H);
  }
  burnPaths(map, "river", T::WATER, s, img);
  burnPaths(map, "road", T::ROAD, s, img);  // after rivers, so a crossing keeps the road: a bridge
  burnMarkers(map, s, img);
  paint(img);
}

TolvaImage tolvaRender(const Map& map, int outW, int outH) {
  TolvaImage img;
  tolvaRender(map, img, outW, outH);
  return img;
}

}  // namespace tolva
