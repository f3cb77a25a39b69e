/*
 * Checks the grid maths that turns cells into screen points and back. gridOf reads a map's grid
 * settings into a Grid value. cellCenter and cellCorners place a cell, given its column i and row
 * j, in pixels, and cellAt, the two snaps and cellsIn go the other way, from points to cells. Most
 * tests are round trips: every centre maps back to its own cell, and every point falls in the hex
 * whose centre is nearest. Labels and export names are checked against fixed strings.
 */
#include "core/raster/grid-geometry.h"

#include "core/document/doc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace tolva {
namespace {

// Each literal gives the type, the cell size, the flat orientation and the even offset, in that
// order, as the flat and even fields read back by gridOf confirm; all use a 70 px cell.
constexpr Grid square70{GridType::square, 70, false, false};
constexpr Grid pointyOdd{GridType::hex, 70, false, false};
constexpr Grid pointyEven{GridType::hex, 70, false, true};
constexpr Grid flatOdd{GridType::hex, 70, true, false};
constexpr Grid flatEven{GridType::hex, 70, true, true};
// A none grid still carries a size; the snap tests below show that it hands points back unchanged.
constexpr Grid gridless{GridType::none, 70, false, false};

// Only the level is set, so gridOf sees just the decor fields that each test then writes.
std::shared_ptr<Map> mapAt(Level level) {
  MapParams p;
  p.level = level;
  return createMap(p);
}

TEST(GridGeometry, GridOfTakesTheCellSizeByLevelAndScale) {
  auto battle = mapAt(Level::Battle);
  // At Battle level the cell stays 70 even with gridSize set to 100.
  battle->decor.gridSize = 100;
  EXPECT_EQ(gridOf(*battle).type, GridType::square);
  EXPECT_DOUBLE_EQ(gridOf(*battle).size, 70);

  auto region = mapAt(Level::Region);
  region->decor.grid = "hex";
  region->decor.hexOrient = "flat";
  region->decor.hexOffset = "even";
  region->decor.gridSize = 0;
  Grid g = gridOf(*region);
  EXPECT_EQ(g.type, GridType::hex);
  EXPECT_TRUE(g.flat);
  EXPECT_TRUE(g.even);
  EXPECT_DOUBLE_EQ(g.size, 64);
  // Once gridMiles is set the cell is that distance in km over kmPerPx: 6 miles is 9.656 km, which
  // at 1.5 km per px is about 6.44 px.
  region->decor.gridMiles = 6;
  region->kmPerPx = 1.5;
  EXPECT_DOUBLE_EQ(gridOf(*region).size, 6 * 1.609344 / 1.5);

  region->decor.grid = "squares?";  // anything unknown is no grid
  // An unknown orientation reads as pointy, so flat comes back false.
  region->decor.hexOrient = "sideways";
  EXPECT_EQ(gridOf(*region).type, GridType::none);
  EXPECT_FALSE(gridOf(*region).flat);
}

// A pointy hex 70 wide has circumradius r = 70/sqrt(3), about 40.41. Hex (0, 0) centres at (35,
// r); row 1 moves half a width right and 1.5r down, to (70, 101.04). Flat layouts swap the axes,
// and a square cell (2, 3) centres at (2.5 * 70, 3.5 * 70).
TEST(GridGeometry, HexCentresMatchTheWorkedExamples) {
  const double r = 70 / std::sqrt(3.0);
  EXPECT_DOUBLE_EQ(cellCenter(pointyOdd, 0, 0).x, 35);
  EXPECT_DOUBLE_EQ(cellCenter(pointyOdd, 0, 0).y, r);
  EXPECT_DOUBLE_EQ(cellCenter(pointyOdd, 0, 1).x, 70);
  EXPECT_NEAR(cellCenter(pointyOdd, 0, 1).y, 101.04, 0.01);
  EXPECT_NEAR(cellCenter(flatOdd, 1, 0).x, 101.04, 0.01);
  EXPECT_DOUBLE_EQ(cellCenter(flatOdd, 1, 0).y, 70);
  EXPECT_DOUBLE_EQ(cellCenter(square70, 2, 3).x, 175);
  EXPECT_DOUBLE_EQ(cellCenter(square70, 2, 3).y, 245);
}

// Row and column -1 must count as odd, so on an odd-offset layout they shift like 1 and on an
// even-offset layout they do not shift.
TEST(GridGeometry, NegativeRowAndColumnCountAsOdd) {
  EXPECT_DOUBLE_EQ(cellCenter(pointyOdd, 0, -1).x, 70);  // shifted like row 1
  EXPECT_DOUBLE_EQ(cellCenter(pointyEven, 0, -1).x, 35);
  EXPECT_DOUBLE_EQ(cellCenter(flatOdd, -1, 0).y, 70);
  EXPECT_DOUBLE_EQ(cellCenter(flatEven, -1, 0).y, 35);
}

TEST(GridGeometry, CellAtFindsEveryCentreItsOwnCell) {
  // The loops include negative indices, so cellAt has to invert the offset parity on both sides of
  // the origin.
  for (const Grid& g : {square70, pointyOdd, pointyEven, flatOdd, flatEven})
    for (int j = -3; j <= 6; ++j)
      for (int i = -3; i <= 6; ++i) {
        const Point c = cellCenter(g, i, j);
        EXPECT_EQ(cellAt(g, c.x, c.y), (Cell{i, j})) << "flat " << g.flat << " even " << g.even;
      }
}

TEST(GridGeometry, CellAtPicksTheNearerHexNotTheRowEstimate) {
  // Just inside the slanted edge of hex (0, 1) near its top corner: the row estimate says row 0.
  const Point top = cellCorners(pointyOdd, 0, 1).p[4];  // the corner at the top (k = 4)
  // 3 px below the top corner still lies inside the slanted edges of hex (0, 1).
  const Cell c = cellAt(pointyOdd, top.x, top.y + 3);
  EXPECT_EQ(c, (Cell{0, 1}));
  // Every point lies in the hex whose centre is nearest.
  for (double y = 0; y < 300; y += 7.3)
    for (double x = 0; x < 300; x += 6.1) {
      const Cell got = cellAt(pointyOdd, x, y);
      const Point gc = cellCenter(pointyOdd, got.i, got.j);
      const double dGot = std::hypot(gc.x - x, gc.y - y);
      // Brute force against every centre in columns and rows -1..6; the 1e-9 slack allows exact
      // ties on shared edges.
      for (int j = -1; j <= 6; ++j)
        for (int i = -1; i <= 6; ++i) {
          const Point o = cellCenter(pointyOdd, i, j);
          EXPECT_LE(dGot, std::hypot(o.x - x, o.y - y) + 1e-9);
        }
    }
}

TEST(GridGeometry, CornersRunClockwiseFromTheLayoutsFirstCorner) {
  // Square corners start at the cell's top-left; p[2] is the opposite corner at (70, 70).
  const CellCorners sq = cellCorners(square70, 0, 0);
  ASSERT_EQ(sq.n, 4);
  EXPECT_EQ(sq.p[0], (Point{0, 0}));
  EXPECT_EQ(sq.p[2], (Point{70, 70}));
  const double r = 70 / std::sqrt(3.0);
  const CellCorners flat = cellCorners(flatOdd, 0, 0);
  ASSERT_EQ(flat.n, 6);
  // The flat hex (0, 0) centres at (r, 35), so its first corner is r further east, at 2r.
  EXPECT_NEAR(flat.p[0].x, 2 * r, 1e-9);  // due east
  EXPECT_NEAR(flat.p[0].y, 35, 1e-9);
  EXPECT_GT(flat.p[1].y, flat.p[0].y);  // clockwise on screen: next corner lies below
  const CellCorners pointy = cellCorners(pointyOdd, 0, 0);
  EXPECT_NEAR(pointy.p[0].x, 70, 1e-9);  // 30 degrees below east
  EXPECT_NEAR(pointy.p[0].y, r + r / 2, 1e-9);
  EXPECT_NEAR(pointy.p[1].y, 2 * r, 1e-9);  // bottom corner
}

TEST(GridGeometry, Snapping) {
  // The square vertex snap picks whichever is nearest among the corners and the centre: (52, 19)
  // goes to the centre (35, 35) and (69, 2) to the corner (70, 0). The cell snap always takes the
  // centre.
  EXPECT_EQ(snapToVertex(square70, 52, 19), (Point{35, 35}));
  EXPECT_EQ(snapToVertex(square70, 69, 2), (Point{70, 0}));
  EXPECT_EQ(snapToCell(square70, 69, 2), (Point{35, 35}));
  EXPECT_EQ(snapToCell(gridless, 12.3, 45.6), (Point{12.3, 45.6}));
  EXPECT_EQ(snapToVertex(gridless, 12.3, 45.6), (Point{12.3, 45.6}));
  // Hexes: the centre, a corner and an edge midpoint are each their own snap.
  const Point c = cellCenter(pointyOdd, 2, 2);
  const CellCorners k = cellCorners(pointyOdd, 2, 2);
  EXPECT_EQ(snapToVertex(pointyOdd, c.x + 1, c.y - 1), c);
  const Point corner = snapToVertex(pointyOdd, k.p[1].x, k.p[1].y - 1);
  EXPECT_NEAR(corner.x, k.p[1].x, 1e-9);
  EXPECT_NEAR(corner.y, k.p[1].y, 1e-9);
  // Edge midpoints are snap targets as well; the probe sits half a pixel off in both axes.
  const Point mid{(k.p[0].x + k.p[1].x) / 2, (k.p[0].y + k.p[1].y) / 2};
  const Point gotMid = snapToVertex(pointyOdd, mid.x - 0.5, mid.y - 0.5);
  EXPECT_NEAR(gotMid.x, mid.x, 1e-9);
  EXPECT_NEAR(gotMid.y, mid.y, 1e-9);
}

TEST(GridGeometry, CellsInCoversPartialCellsInRowMajorOrder) {
  // A gridless layout has no cells, whatever the rectangle.
  EXPECT_TRUE(cellsIn(gridless, 0, 0, 500, 500).empty());
  const auto cells = cellsIn(square70, 10, 10, 150, 80);
  // Columns -1..2 and rows -1..1 have centres within the rectangle grown by one cell.
  ASSERT_FALSE(cells.empty());
  EXPECT_EQ(cells.front(), (Cell{-1, -1}));
  EXPECT_EQ(cells.back(), (Cell{2, 1}));
  // Columns -1..2 times rows -1..1 give 4 * 3 = 12 cells.
  EXPECT_EQ(cells.size(), 12u);
  // Row-major means j never decreases and i rises within a row.
  for (size_t n = 1; n < cells.size(); ++n)
    EXPECT_TRUE(cells[n - 1].j < cells[n].j || (cells[n - 1].j == cells[n].j && cells[n - 1].i < cells[n].i));
  // Every hex overlapping a rectangle is listed.
  const auto hexes = cellsIn(flatEven, 100, 100, 400, 300);
  // Sampling every 9 px inside the rectangle checks that cellsIn lists every hex cellAt can return
  // there.
  for (double y = 100; y <= 300; y += 9)
    for (double x = 100; x <= 400; x += 9) {
      const Cell c = cellAt(flatEven, x, y);
      EXPECT_NE(std::find(hexes.begin(), hexes.end(), c), hexes.end()) << x << "," << y;
    }
}

TEST(GridGeometry, CellLabels) {
  // Column and row each get 1 added and are zero-padded to at least two digits, then joined: (99,
  // 0) gives 100 and 01, so 10001.
  EXPECT_EQ(cellLabel(0, 0), "0101");
  EXPECT_EQ(cellLabel(3, 11), "0412");
  EXPECT_EQ(cellLabel(99, 0), "10001");
  EXPECT_EQ(cellLabel(8, 99), "09100");
}

TEST(GridGeometry, FoundryNames) {
  // One fixed name per type, and for hexes one per orientation and offset.
  EXPECT_EQ(foundryGridName(gridless), "Gridless");
  EXPECT_EQ(foundryGridName(square70), "Square");
  EXPECT_EQ(foundryGridName(pointyOdd), "Hexagonal Rows - Odd");
  EXPECT_EQ(foundryGridName(pointyEven), "Hexagonal Rows - Even");
  EXPECT_EQ(foundryGridName(flatOdd), "Hexagonal Columns - Odd");
  EXPECT_EQ(foundryGridName(flatEven), "Hexagonal Columns - Even");
}

}  // namespace
}  // namespace tolva
