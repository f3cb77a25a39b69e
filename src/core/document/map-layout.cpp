#include "core/document/map-layout.h"

#include <algorithm>
#include <cmath>

#include "core/raster/icon-unit.h"

namespace tolva {

namespace {

// Characters, not bytes: a name's letters beyond ASCII take two or more bytes each.
double letters(std::string_view s) {
  return static_cast<double>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Advance per character in font sizes, the widest of the overland styles' faces: region names are
// letter-spaced capitals, sea names spaced italics, city labels bold.
double advance(std::string_view style) {
  if (style == "region") return 1.0;
  if (style == "sea") return 0.82;
  if (style == "city") return 0.68;
  return 0.62;
}

// The box of lettering `width` wide and one line of `size` high, with its halo, from its left edge
// and vertical middle.
Rect line(double left, double middle, double width, double size, double halo) {
  const double half = 0.62 * size + halo;
  return {left - halo, middle - half, left + width + halo, middle + half};
}

bool meets(const Rect& a, const Rect& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

}  // namespace

const TierMark& tierMark(std::string_view tier) {
  for (const TierMark& t : TIER_MARKS)
    if (t.tier == tier) return t;
  return TIER_MARKS[1];
}

double cityMarkSize(const Map& map, const Marker& m) {
  const std::string_view tier = m.tier ? std::string_view(*m.tier) : "town";
  double sz = tierMark(tier).size * iconUnit(map);
  const CityTier* t = cityTier(tier);
  if (m.r) sz *= *m.r / (t ? t->r : cityTier("town")->r);
  return sz;
}

Rect labelBox(const Label& l) {
  const double sz = l.size > 0 ? l.size : 18;
  const double w = letters(l.text) * advance(l.style) * sz;
  const Rect box = line(l.x - w / 2, l.y, w, sz, 0.11 * sz);
  if (l.rot == 0) return box;
  // The turned box's bounds: each corner turned about the label's point.
  const double c = std::cos(l.rot), s = std::sin(l.rot);
  Rect out{INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (const Point p : {Point{box.x0, box.y0}, Point{box.x1, box.y0}, Point{box.x0, box.y1}, Point{box.x1, box.y1}}) {
    const double dx = p.x - l.x, dy = p.y - l.y;
    const double x = l.x + dx * c - dy * s, y = l.y + dx * s + dy * c;
    out = {std::min(out.x0, x), std::min(out.y0, y), std::max(out.x1, x), std::max(out.y1, y)};
  }
  return out;
}

std::vector<Rect> markerBoxes(const Map& map, const Marker& m) {
  const double u = iconUnit(map);
  if (m.kind == "city") {
    const double sz = cityMarkSize(map, m);
    const TierMark& mark = tierMark(m.tier ? std::string_view(*m.tier) : "town");
    std::vector<Rect> boxes{{m.x - sz, m.y - sz, m.x + sz, m.y + sz}};
    if (!m.name.empty()) {
      const double fs = mark.font * u;
      boxes.push_back(line(m.x + 0.8 * sz, m.y - 0.15 * sz, letters(m.name) * 0.68 * fs, fs, 0.18 * fs));
    }
    return boxes;
  }
  const double s = 9 * u;
  std::vector<Rect> boxes{{m.x - 0.7 * s, m.y - 0.7 * s, m.x + 0.7 * s, m.y + 0.7 * s}};
  if (!m.name.empty()) {
    const double fs = 8 * u, w = letters(m.name) * 0.62 * fs;
    boxes.push_back(line(m.x - w / 2, m.y + 1.05 * s + 0.62 * fs, w, fs, 1.5 * u));
  }
  return boxes;
}

bool overlaps(const Rect& a, const Rect& b, double period) {
  if (meets(a, b)) return true;
  if (period <= 0) return false;
  return meets({a.x0 - period, a.y0, a.x1 - period, a.y1}, b) || meets({a.x0 + period, a.y0, a.x1 + period, a.y1}, b);
}

ScaleBarLength scaleBarLength(double W, double kmPerPx) {
  const double target = 0.16 * W * kmPerPx;
  const double p = std::pow(10, std::floor(std::log10(target)));
  double nice = p;
  for (double k : {1, 2, 5, 10})
    if (k * p <= target) nice = k * p;
  return {nice, nice / kmPerPx};
}

double frameThickness(const Map& map) { return std::max(2.0, 0.004 * std::min(map.W, map.H)); }

namespace {

bool west(Corner c) { return c == Corner::bottomLeft || c == Corner::topLeft; }
bool south(Corner c) { return c == Corner::bottomLeft || c == Corner::bottomRight; }

}  // namespace

CompassPlace compassAt(const Map& map, Corner corner) {
  // 0.1 m in from the side and 0.12 m from the top or bottom, as in the lower left corner.
  const double m = std::min(map.W, map.H);
  return {west(corner) ? 0.1 * m : map.W - 0.1 * m, south(corner) ? map.H - 0.12 * m : 0.12 * m, 0.14 * m};
}

std::optional<ScaleBarPlace> scaleBarAt(const Map& map, Corner corner) {
  if (!(map.kmPerPx > 0) || !std::isfinite(map.kmPerPx)) return std::nullopt;
  const ScaleBarLength len = scaleBarLength(map.W, map.kmPerPx);
  const double m = std::min(map.W, map.H), h = 0.012 * m;
  // In the lower right corner the bar ends 0.06 m from the side, its top 0.06 m above the bottom;
  // elsewhere mirrored, the caption above the bar staying with it.
  const double x = west(corner) ? 0.06 * m : map.W - 0.06 * m - len.lengthPx;
  const double y = south(corner) ? map.H - 0.06 * m : 0.06 * m + 0.9 * h;
  return ScaleBarPlace{x, y, h, len};
}

Rect compassBox(const CompassPlace& c) {
  const double r = c.size / 2;
  return {c.x - r, c.y - 1.4 * r, c.x + r, c.y + r};
}

Rect scaleBarBox(const ScaleBarPlace& s) {
  // The caption ("5,000 km") is centred over the bar and may be the wider of the two.
  const double mid = s.x + s.length.lengthPx / 2;
  const double half = std::max(s.length.lengthPx, 9 * 0.62 * 1.5 * s.h) / 2;
  return {mid - half, s.y - 2 * s.h, mid + half, s.y + s.h};
}

std::vector<Rect> letteringBoxes(const Map& map) {
  std::vector<Rect> boxes;
  if (map.decor.labels)
    for (const Label& l : map.labels) boxes.push_back(labelBox(l));
  if (map.decor.cityNames)
    for (const Marker& m : map.markers) {
      const std::vector<Rect> b = markerBoxes(map, m);
      boxes.insert(boxes.end(), b.begin() + 1, b.end());  // the name without the mark
    }
  return boxes;
}

namespace {

// Each corner's place and, failing it, places slid along the top or bottom edge towards the middle,
// so that one name in a corner does not send a piece to another corner.
constexpr int SLIDES = 4;

std::optional<ScaleBarPlace> slid(std::optional<ScaleBarPlace> bar, Corner c, int k) {
  if (bar) bar->x += (west(c) ? 1 : -1) * k * 0.25 * bar->length.lengthPx;
  return bar;
}

CompassPlace slid(CompassPlace rose, Corner c, int k) {
  rose.x += (west(c) ? 1 : -1) * k * 0.5 * rose.size;
  return rose;
}

}  // namespace

DecorPlaces decorPlaces(const Map& map) {
  DecorPlaces out;
  if (!map.decor.compass && !map.decor.scaleBar) return out;
  const std::vector<Rect> taken = letteringBoxes(map);
  const double period = wraps(map) ? map.W : 0;
  const auto free = [&](const Rect& box) {
    return std::none_of(taken.begin(), taken.end(), [&](const Rect& t) { return overlaps(box, t, period); });
  };
  if (map.decor.scaleBar && scaleBarAt(map, Corner::bottomRight))
    for (Corner c : {Corner::bottomRight, Corner::topRight, Corner::bottomLeft, Corner::topLeft})
      for (int k = 0; k <= SLIDES && !out.scaleBar; ++k)
        if (const auto bar = slid(scaleBarAt(map, c), c, k); free(scaleBarBox(*bar))) out.scaleBar = bar;
  if (map.decor.compass)
    for (Corner c : {Corner::bottomLeft, Corner::topLeft, Corner::topRight, Corner::bottomRight})
      for (int k = 0; k <= SLIDES && !out.compass; ++k) {
        const CompassPlace rose = slid(compassAt(map, c), c, k);
        const Rect box = compassBox(rose);
        if (free(box) && !(out.scaleBar && meets(box, scaleBarBox(*out.scaleBar)))) out.compass = rose;
      }
  return out;
}

}  // namespace tolva
