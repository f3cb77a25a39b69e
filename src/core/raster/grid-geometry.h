// Square and hex grid geometry: where cells lie, which cell holds a point, where tools snap
// and what a virtual tabletop calls the layout. Pure geometry in map pixels.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/document/geometry.h"

namespace tolva {

struct Map;

enum class GridType { none, square, hex };

// A map's grid. `size` is the side of a square or a hex's flat-to-flat width (Foundry's grid size).
struct Grid {
  GridType type = GridType::none;
  double size = 64;
  bool flat = false;  // flat-top hexes in offset columns; otherwise pointy-top hexes in offset rows
  bool even = false;  // even rows or columns are shifted; otherwise odd ones
};

// Cell coordinates: i the column, j the row, from 0 at the top-left; negative beyond the edges.
struct Cell {
  int i = 0, j = 0;
  bool operator==(const Cell&) const = default;
};

// The corners of one cell, clockwise on screen: 4 for squares, 6 for hexes.
struct CellCorners {
  std::array<Point, 6> p{};
  int n = 0;
};

// The grid a map carries: battle maps count in squares of `gridPx`; overland maps use `gridMiles`
// when they have a km scale, else `gridSize` (64 when zero).
Grid gridOf(const Map& map);

Point cellCenter(const Grid& g, int i, int j);
Cell cellAt(const Grid& g, double x, double y);
CellCorners cellCorners(const Grid& g, int i, int j);
// The centre of the cell holding the point; the point itself on a gridless map.
Point snapToCell(const Grid& g, double x, double y);
// The nearest structural point (corner, edge midpoint or centre) where walls go; unchanged when gridless.
Point snapToVertex(const Grid& g, double x, double y);
// Every cell at least partly inside the rectangle, row-major; empty when gridless.
std::vector<Cell> cellsIn(const Grid& g, double x0, double y0, double x1, double y1);
// Hexcrawl key: column then row, counted from 1, each with at least two digits ("0412").
std::string cellLabel(int i, int j);
// The name of the matching scene grid setting in Foundry VTT.
std::string_view foundryGridName(const Grid& g);

}  // namespace tolva
