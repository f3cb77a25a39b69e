/*
 * Converts between map pixels and the cells of a square or hex grid. gridOf builds a Grid from a
 * map's decor and scale. cellCenter is the basic mapping from a cell to a point. cellAt goes the
 * other way: it floors for squares, and for hexes it picks the nearest centre around an estimate.
 * Corners, snapping and rectangle queries are built from these two, and no function keeps any
 * state.
 */
#include "core/raster/grid-geometry.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "core/document/doc.h"

namespace tolva {

namespace {

// Turns a grid measured in miles into kilometres, and then into pixels through the map's
// km-per-pixel scale.
constexpr double KM_PER_MILE = 1.609344;


// Circumradius of a hex whose flat-to-flat width is the grid size.
double hexRadius(const Grid& g) { return g.size / std::sqrt(3.0); }

// The lowest bit decides, so row or column -1 counts as odd.
bool shifted(const Grid& g, int n) { return ((n & 1) == 1) != g.even; }

double dist2(Point a, double x, double y) { return (a.x - x) * (a.x - x) + (a.y - y) * (a.y - y); }

// Rounding gives only a rough cell near slanted edges and in shifted rows or columns. Checking the
// 3x3 block around it and keeping the nearest centre finds the hex that holds the point; on a tie,
// the first cell found wins because the test is strict.
Cell nearestHex(const Grid& g, double x, double y) {
  const double s = g.size, r = hexRadius(g);
  const Cell est = g.flat ? Cell{static_cast<int>(roundHalfUp((x - r) / (1.5 * r))),
                                 static_cast<int>(roundHalfUp((y - s / 2) / s))}
                          : Cell{static_cast<int>(roundHalfUp((x - s / 2) / s)),
                                 static_cast<int>(roundHalfUp((y - r) / (1.5 * r)))};
  Cell best = est;
  double bestD = INFINITY;
  for (int dj = -1; dj <= 1; ++dj)
    for (int di = -1; di <= 1; ++di) {
      const Cell c{est.i + di, est.j + dj};
      const double d = dist2(cellCenter(g, c.i, c.j), x, y);
      if (d < bestD) {
        bestD = d;
        best = c;
      }
    }
  return best;
}

}  // namespace

Grid gridOf(const Map& map) {
  const Decor& d = map.decor;
  Grid g;
  g.type = d.grid == "square" ? GridType::square : d.grid == "hex" ? GridType::hex : GridType::none;
  g.flat = d.hexOrientOrDefault() == "flat";
  g.even = d.hexOffsetOrDefault() == "even";
  // Example: gridMiles 6 at 0.5 km per pixel gives 6 × 1.609344 / 0.5 ≈ 19.31 px. A zero mile
  // count or zero scale falls through to gridSize.
  if (isBattle(map))
    g.size = map.gridPx;
  else if (d.gridMiles && *d.gridMiles != 0 && map.kmPerPx != 0)
    g.size = *d.gridMiles * KM_PER_MILE / map.kmPerPx;
  else
    g.size = d.gridSize > 0 ? d.gridSize : 64;
  return g;
}

Point cellCenter(const Grid& g, int i, int j) {
  const double s = g.size;
  if (g.type != GridType::hex) return {(i + 0.5) * s, (j + 0.5) * s};
  const double r = hexRadius(g);
  // Flat-top columns lie 1.5r apart and shifted columns drop by half a size. With size 64 (r ≈
  // 36.95), odd column 1 with even false has x ≈ 92.38 and y = 64j + 64.
  if (g.flat) return {r + 1.5 * r * i, s / 2 + j * s + (shifted(g, i) ? s / 2 : 0)};
  return {s / 2 + i * s + (shifted(g, j) ? s / 2 : 0), r + 1.5 * r * j};
}

Cell cellAt(const Grid& g, double x, double y) {
  if (g.type == GridType::hex) return nearestHex(g, x, y);
  // Floor rather than truncation, so x = -1 with size 64 gives column -1, not 0.
  return {static_cast<int>(std::floor(x / g.size)), static_cast<int>(std::floor(y / g.size))};
}

CellCorners cellCorners(const Grid& g, int i, int j) {
  const Point c = cellCenter(g, i, j);
  CellCorners out;
  if (g.type != GridType::hex) {
    const double h = g.size / 2;
    out.p[0] = {c.x - h, c.y - h};
    out.p[1] = {c.x + h, c.y - h};
    out.p[2] = {c.x + h, c.y + h};
    out.p[3] = {c.x - h, c.y + h};
    out.n = 4;
    return out;
  }
  // Flat-top hexes start with a corner at angle 0 and pointy-top ones at 30°, stepping 60°.
  // Because y grows downward, rising angles run clockwise on screen.
  const double r = hexRadius(g), a0 = g.flat ? 0 : std::numbers::pi / 6;
  for (int k = 0; k < 6; ++k) {
    const double a = a0 + k * std::numbers::pi / 3;
    out.p[k] = {c.x + r * std::cos(a), c.y + r * std::sin(a)};
  }
  out.n = 6;
  return out;
}

Point snapToCell(const Grid& g, double x, double y) {
  if (g.type == GridType::none) return {x, y};
  const Cell c = cellAt(g, x, y);
  return cellCenter(g, c.i, c.j);
}

Point snapToVertex(const Grid& g, double x, double y) {
  if (g.type == GridType::none) return {x, y};
  if (g.type == GridType::square) {
    const double h = g.size / 2;
    // A half-size lattice holds every square corner, edge midpoint and centre. With size 64, x =
    // 70 gives roundHalfUp(2.1875) = 2, so x snaps to 64.
    return {roundHalfUp(x / h) * h, roundHalfUp(y / h) * h};
  }
  const Cell cell = cellAt(g, x, y);
  const CellCorners k = cellCorners(g, cell.i, cell.j);
  // The candidates are the holding hex's centre, its six corners and its six edge midpoints.
  std::array<Point, 13> cand{};
  cand[0] = cellCenter(g, cell.i, cell.j);
  for (int n = 0; n < 6; ++n) {
    cand[1 + n] = k.p[n];
    const Point& b = k.p[(n + 1) % 6];
    cand[7 + n] = {(k.p[n].x + b.x) / 2, (k.p[n].y + b.y) / 2};
  }
  Point best = cand[0];
  double bestD = dist2(best, x, y);
  for (const Point& p : cand) {
    const double d = dist2(p, x, y);
    if (d < bestD) {
      bestD = d;
      best = p;
    }
  }
  return best;
}

std::vector<Cell> cellsIn(const Grid& g, double x0, double y0, double x1, double y1) {
  std::vector<Cell> out;
  if (g.type == GridType::none) return out;
  const double s = g.size;
  const Cell a = cellAt(g, x0, y0), b = cellAt(g, x1, y1);
  // Hex shifts move centres by up to half a cell, so the loops go one cell past the corner cells
  // and then keep each cell whose centre lies within one size of the rectangle.
  for (int j = a.j - 1; j <= b.j + 1; ++j)
    for (int i = a.i - 1; i <= b.i + 1; ++i) {
      const Point c = cellCenter(g, i, j);
      if (c.x >= x0 - s && c.x <= x1 + s && c.y >= y0 - s && c.y <= y1 + s) out.push_back({i, j});
    }
  return out;
}

std::string cellLabel(int i, int j) {
  char buf[32];
  // Example: (3, 11) gives "0412"; numbers above 99 keep all their digits.
  std::snprintf(buf, sizeof buf, "%02d%02d", i + 1, j + 1);
  return buf;
}

std::string_view foundryGridName(const Grid& g) {
  switch (g.type) {
    case GridType::none:
      return "Gridless";
    case GridType::square:
      return "Square";
    case GridType::hex:
      break;
  }
  // Flat-top hexes sit in offset columns, pointy-top hexes in offset rows.
  if (g.flat) return g.even ? "Hexagonal Columns - Even" : "Hexagonal Columns - Odd";
  return g.even ? "Hexagonal Rows - Even" : "Hexagonal Rows - Odd";
}

}  // namespace tolva
