/*
 * Exercises townLayout through small TownInputs centred at (500, 400) with unit 10. expectSound
 * gathers the invariants every layout must keep, and each test adds expectations for one feature:
 * street counts per size, walls and gates, landmark facing, coastal clipping, merged road
 * directions and radius fitting. The helpers mainCount and insidePolygon read results back, and
 * the RectsOverlap cases pin down the box collision test that expectSound uses.
 */
#include "core/procgen/town-layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tolva {
namespace {

constexpr double PI = std::numbers::pi;

TownInputs inputs(std::string size, double seed = 11) {
  TownInputs in;
  in.cx = 500;
  in.cy = 400;
  in.unit = 10;
  in.size = std::move(size);
  in.seed = seed;
  return in;
}

int mainCount(const TownLayout& L) {
  int n = 0;
  // The bool main adds 0 or 1.
  for (const auto& s : L.streets) n += s.main;
  return n;
}

// Whether p lies inside the closed polygon (even-odd rule).
bool insidePolygon(const std::vector<Point>& poly, Point p) {
  bool in = false;
  // j trails i, so the first edge runs from the last vertex to the first; each edge straddling p.y
  // whose crossing lies right of p flips the parity. For the square (0,0) to (10,10) and p =
  // (5,5), only the two vertical edges straddle and only the one at x = 10 lies to the right, so
  // one flip gives inside.
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
    if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
        p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
      in = !in;
  return in;
}

// What every layout must hold: nothing built on blocked ground or on a street, no building on
// another or on the plaza, no field on a building or another field.
void expectSound(const TownLayout& L, const Blocked& blocked = {}) {
  const double u = L.unit;
  for (size_t i = 0; i < L.buildings.size(); ++i) {
    const TownBuilding& b = L.buildings[i];
    for (size_t j = i + 1; j < L.buildings.size(); ++j) EXPECT_FALSE(rectsOverlap(b, L.buildings[j])) << i << " " << j;
    for (const auto& s : L.streets)
      for (size_t k = 0; k + 1 < s.pts.size(); ++k)
        EXPECT_GT(segDist({b.x, b.y}, s.pts[k], s.pts[k + 1]), s.half + 0.45 * std::min(b.w, b.h));
    const TownPlaza& p = L.plazas.front();
    // The centre must sit at least the plaza radius plus half the longer side from the plaza
    // centre.
    EXPECT_GE(std::hypot(b.x - p.x, b.y - p.y), p.r + std::max(b.w, b.h) / 2);
    if (blocked) {
      // Only the four corners are tested against blocked ground.
      for (const Point& c : boxCorners(b)) EXPECT_FALSE(blocked(c.x, c.y));
    }
  }
  for (size_t i = 0; i < L.fields.size(); ++i) {
    // Fields must keep a gap of 0.15 units from one another, but only plain non-overlap from
    // buildings.
    for (size_t j = i + 1; j < L.fields.size(); ++j) EXPECT_FALSE(rectsOverlap(L.fields[i], L.fields[j], 0.15 * u));
    for (const auto& b : L.buildings) EXPECT_FALSE(rectsOverlap(L.fields[i], b));
  }
}

TEST(TownLayout, SizesGiveTheirStreetsLandmarksAndWalls) {
  struct Case {
    std::string size;
    int mains;
    bool ring, walls;
  };
  for (const Case& c : {Case{"hamlet", 2, false, false}, Case{"village", 3, false, false}, Case{"town", 4, true, true},
                        Case{"city", 6, true, true}}) {
    SCOPED_TRACE(c.size);
    const TownLayout L = townLayout(inputs(c.size));
    EXPECT_EQ(L.size, c.size);
    EXPECT_EQ(mainCount(L), c.mains);
    EXPECT_EQ(L.walls.size(), c.walls ? 1u : 0u);
    // R is the size's radius factor scaled by the unit of 10.
    EXPECT_DOUBLE_EQ(L.R, townSize(c.size).R * 10);
    EXPECT_EQ(L.plazas.size(), 1u);
    EXPECT_FALSE(L.buildings.empty());
    EXPECT_FALSE(L.fields.empty());
    expectSound(L);
  }
  const TownLayout hamlet = townLayout(inputs("hamlet"));
  EXPECT_EQ(hamlet.streets.size(), 2u);  // no lanes, no ring
  for (const auto& b : hamlet.buildings) EXPECT_TRUE(b.kind == "house" || b.kind == "shop");
  // An explicit "yes" walls even a hamlet; "no" with fields off leaves a city with neither.
  TownInputs walled = inputs("hamlet");
  walled.walls = "yes";
  EXPECT_EQ(townLayout(walled).walls.size(), 1u);
  TownInputs open = inputs("city");
  open.walls = "no";
  open.fields = false;
  const TownLayout L = townLayout(open);
  EXPECT_TRUE(L.walls.empty());
  EXPECT_TRUE(L.fields.empty());
  // An unknown size falls back to the village radius.
  EXPECT_EQ(townLayout(inputs("metropolis")).R, townSize("village").R * 10);
}

TEST(TownLayout, SameSeedSameTown) {
  const TownLayout a = townLayout(inputs("town", 5)), b = townLayout(inputs("town", 5)), c = townLayout(inputs("town", 6));
  ASSERT_EQ(a.buildings.size(), b.buildings.size());
  for (size_t i = 0; i < a.buildings.size(); ++i) {
    EXPECT_EQ(a.buildings[i].x, b.buildings[i].x);
    EXPECT_EQ(a.buildings[i].kind, b.buildings[i].kind);
  }
  ASSERT_EQ(a.streets.size(), b.streets.size());
  for (size_t i = 0; i < a.streets.size(); ++i) EXPECT_EQ(a.streets[i].pts, b.streets[i].pts);
  EXPECT_EQ(a.walls.front().pts, b.walls.front().pts);
  // A different seed must move at least the first building.
  EXPECT_NE(a.buildings.front().x, c.buildings.front().x);
}

TEST(TownLayout, LandmarksFaceThePlaza) {
  const TownLayout L = townLayout(inputs("city", 3));
  int landmarks = 0;
  for (const auto& b : L.buildings) {
    if (b.kind == "house" || b.kind == "shop") continue;
    ++landmarks;
    // Buildings other than houses and shops count as landmarks; each face angle must match the
    // bearing to the town centre.
    const double toPlaza = std::atan2(L.cy - b.y, L.cx - b.x);
    EXPECT_LT(angleDiff(b.face, toPlaza), 1e-9) << b.kind;
  }
  EXPECT_GT(landmarks, 0);
  EXPECT_LE(landmarks, 6);
}

TEST(TownLayout, WallClosesAroundTheTownWithGatesOnTheMainStreets) {
  for (double seed : {1, 2, 3}) {
    const TownLayout L = townLayout(inputs("town", seed));
    ASSERT_EQ(L.walls.size(), 1u);
    const TownWall& w = L.walls.front();
    // A closed ring: 48 distinct points with the first repeated at the end.
    ASSERT_EQ(w.pts.size(), 49u);
    EXPECT_EQ(w.pts.front(), w.pts.back());
    EXPECT_DOUBLE_EQ(w.half, 0.18 * 10);
    // It surrounds the plaza, the landmarks and the close-built core; outlying houses may straddle it.
    EXPECT_TRUE(insidePolygon(w.pts, {L.cx, L.cy}));
    for (const auto& b : L.buildings) {
      // Houses at 0.9·R or more from the centre are exempt.
      if (b.kind == "house" && std::hypot(b.x - L.cx, b.y - L.cy) >= 0.9 * L.R) continue;
      EXPECT_TRUE(insidePolygon(w.pts, {b.x, b.y})) << b.kind << " " << b.x << "," << b.y;
    }
    // A gate stands at a point of a main street, facing the way that street leaves.
    EXPECT_GT(w.gates.size(), 0u);
    EXPECT_LE(static_cast<int>(w.gates.size()), mainCount(L));
    for (const Gate& gate : w.gates) {
      const auto on = std::find_if(L.streets.begin(), L.streets.end(), [&](const TownStreet& s) {
        // A gate must coincide with some point of a main street, and its angle must equal the
        // bearing from the centre to that street's last point.
        return s.main && std::find(s.pts.begin(), s.pts.end(), Point{gate.x, gate.y}) != s.pts.end();
      });
      ASSERT_NE(on, L.streets.end());
      EXPECT_DOUBLE_EQ(gate.a, std::atan2(on->pts.back().y - L.cy, on->pts.back().x - L.cx));
    }
  }
}

TEST(TownLayout, CoastalTownKeepsToTheLand) {
  TownInputs in = inputs("town", 4);
  in.roadDirs = {0};  // a road running into the sea to the east
  // Land ends at x = 530, only 3 units east of the centre at 500, and the single road heads
  // straight into it.
  in.blocked = [](double x, double) { return x > 530; };
  const TownLayout L = townLayout(in);
  expectSound(L, in.blocked);
  for (const auto& s : L.streets)
    for (const Point& p : s.pts) EXPECT_LE(p.x, 530);
  for (const auto& f : L.fields)
    for (const Point& c : boxCorners(f)) EXPECT_LE(c.x, 530);
  // The eastward main street stops at the shore; the ring breaks around the water.
  EXPECT_LE(L.streets.front().pts.size(), 5u);
  int ringPieces = 0;
  // Ring pieces are recognised as non-main streets with half width 3.
  for (const auto& s : L.streets) ringPieces += !s.main && std::abs(s.half - 3) < 1e-9;
  EXPECT_EQ(ringPieces, 1);  // the sea cuts the circle once, leaving one arc
  EXPECT_FALSE(L.buildings.empty());
}

TEST(TownLayout, CloseRoadDirectionsCountOnce) {
  TownInputs in = inputs("village", 8);
  // Directions 0.3 rad apart merge: the first main street follows 1.0 within 0.13, and the other
  // two lie more than 0.6 from 1.3, so 1.3 gets no street of its own.
  in.roadDirs = {1.0, 1.3};
  const TownLayout L = townLayout(in);
  ASSERT_EQ(mainCount(L), 3);
  const auto& first = L.streets.front().pts;
  EXPECT_LT(angleDiff(std::atan2(first[1].y - first[0].y, first[1].x - first[0].x), 1.0), 0.13);
  for (size_t i = 1; i < 3; ++i) {
    const auto& pts = L.streets[i].pts;
    EXPECT_GT(angleDiff(std::atan2(pts[1].y - pts[0].y, pts[1].x - pts[0].x), 1.3), 0.6);
  }
  TownInputs many = inputs("hamlet", 8);
  many.roadDirs = {0, 1.5, 3, 4.5};  // more roads than a hamlet's streets: all of them continue
  EXPECT_EQ(mainCount(townLayout(many)), 4);
}

TEST(TownLayout, RectsOverlap) {
  struct Case {
    Box a, b;
    double gap;
    bool overlap;
  };
  // Boxes are centre x, y, width, height and rotation. Squares 10 wide with centres 9 apart
  // overlap because their half widths sum to 10; at 11 apart they do not, until a gap of 2.5
  // reaches 12.5. The parallel bars' centres differ by (6, -6), about 8.5 across the bars, far
  // beyond their thickness of 2. At 100 apart even a gap of 50 leaves 100 > 60.
  const Case cases[] = {
      {{0, 0, 10, 10, 0}, {9, 0, 10, 10, 0}, 0, true},
      {{0, 0, 10, 10, 0}, {11, 0, 10, 10, 0}, 0, false},
      {{0, 0, 10, 10, 0}, {11, 0, 10, 10, 0}, 2.5, true},  // a grows by the gap in all
      {{0, 0, 10, 2, PI / 4}, {6, -6, 10, 2, PI / 4}, 0, false},  // parallel diagonal bars
      {{0, 0, 10, 2, PI / 4}, {0, 0, 10, 2, -PI / 4}, 0, true},   // crossing bars
      {{0, 0, 10, 10, 0}, {100, 0, 10, 10, 0}, 50, false},         // bounding circles apart
  };
  for (const Case& c : cases) EXPECT_EQ(rectsOverlap(c.a, c.b, c.gap), c.overlap) << c.b.x << " " << c.gap;
}

TEST(TownLayout, FittedToARadiusStaysBusy) {
  TownInputs in = inputs("village", 2);
  in.radius = 40;  // smaller than the size's radius: fewer lanes, plus two for the slice
  const TownLayout L = townLayout(in);
  // The explicit radius replaces the size's own R.
  EXPECT_DOUBLE_EQ(L.R, 40);
  expectSound(L);
  // No tier and unknown tiers map to village, capital to city, and known sizes pass through.
  EXPECT_EQ(townSizeForTier(std::nullopt), "village");
  EXPECT_EQ(townSizeForTier("capital"), "city");
  EXPECT_EQ(townSizeForTier("hamlet"), "hamlet");
  EXPECT_EQ(townSizeForTier("metropolis"), "village");
}

}  // namespace
}  // namespace tolva
