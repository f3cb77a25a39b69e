#include "render/battle/battle-floors.h"

#include <gtest/gtest.h>

#include "render/battle/extra-floors.h"

namespace tolva::render {
namespace {

// The centre of square (1, 1) at 70 px a square, with fixed noise and grain.
constexpr Texel CENTRE{105, 105, 70, 0.1, 0.05, 0.2, 7};

struct Expected {
  int m;
  double r, g, b;
};

// Worked out from the colour rules by an independent script, not by this code.
constexpr Expected FLOORS[] = {
    {0, 92.32, 134.52, 58.48},
    {1, 135.8, 105, 74},
    {2, 64, 62, 58},  // square centres lie on the flagstone joints
    {3, 153.257602, 105.904178, 62.9161008},
    {4, 72.5, 140.5, 157.1},
    {5, 27.6, 62, 98.9},
    {6, 219, 196.4, 143.8},
    {7, 118.2, 112.2, 106.2},
    {8, 217.2, 119.6, 29.2},
    {9, 16, 14, 18},
    {10, 197.2, 194.2, 189.2},
    {11, 76.4, 88.4, 51.4},
    {12, 232.6, 238.4, 244.8},
    {13, 68.4, 49.4, 61.6},
    {14, 118.505846, 115.505846, 109.505846},
    {15, 33.4231959, 31.7368654, 28.8363838},
    {16, 83.60328, 63.65208, 48.0556},
    {17, 124.2, 28.6, 34.6},
    {18, 111.48, 92.6, 73.24},
    {19, 85.72, 72.76, 66.66},
    {20, 54.7984874, 58.3987957, 63.0542331},
    {21, 151.41, 112.896, 22.05},
    {22, 147.399026, 160.379371, 167.590674},
    {23, 126.6, 122.4, 116.2},
    {24, 122.4, 76.908, 51.408},
    {25, 165.2, 167.2, 171.2},
};

// Every row of a table against the colour `colour` gives its material.
template <size_t N, class Colour>
void expectColours(const Expected (&table)[N], Colour&& colour) {
  for (const Expected& e : table) {
    const Rgb c = colour(e.m);
    EXPECT_NEAR(c.r, e.r, 1e-5) << "material " << e.m;
    EXPECT_NEAR(c.g, e.g, 1e-5) << "material " << e.m;
    EXPECT_NEAR(c.b, e.b, 1e-5) << "material " << e.m;
  }
}

TEST(BattleFloors, EveryMaterialAtASquareCentre) {
  expectColours(FLOORS, [](int m) { return m < 14 ? material(m, CENTRE) : extMaterial(m, CENTRE).value(); });
}

// The starship deck, a little inside square (1, 1) so that the plates show their colour.
constexpr Texel DECK{107, 108, 70, 0.1, 0.05, 0.2, 7};

constexpr Expected DECK_FLOORS[] = {
    {0, 38, 91, 80},
    {1, 95.6, 89.4, 79.2},
    {2, 71.3237234, 78.9046664, 90.276081},
    {3, 57.6, 63.6, 71.6},
    {4, 21, 122, 142},
    {5, 8, 37.6, 66},
    {6, 151.8, 141.6, 121.4},
    {7, 74.6, 72.6, 70.6},
    {8, 195.55, 61.3, 197.2},
    {9, 3, 5, 12},
    {10, 186.933105, 194.514048, 203.990227},
    {11, 48, 72, 34},
    {12, 198, 217.6, 233},
    {13, 46, 16, 50},
    {14, 255, 0, 255},
};

TEST(BattleFloors, EveryBasicMaterialAsAStarshipDeck) {
  expectColours(DECK_FLOORS, [](int m) { return scifiMaterial(m, DECK); });
  // Deck walls glow at the edge, show seams every half square and are dark steel between.
  EXPECT_EQ(scifiWall(DECK, true).g, 243);
  EXPECT_EQ(scifiWall({105, 108, 70, 0, 0, 0, 7}, false).r, 30);
  EXPECT_EQ(scifiWall(DECK, false).r, 52);
}

TEST(BattleFloors, IdsOutsideATableFallBack) {
  const Rgb odd = material(26, CENTRE);
  EXPECT_EQ(odd.r, 200);
  EXPECT_EQ(odd.g, 0);
  EXPECT_EQ(odd.b, 200);
  EXPECT_FALSE(extMaterial(13, CENTRE));
  EXPECT_FALSE(extMaterial(26, CENTRE));
  EXPECT_FALSE(extWall(3, CENTRE, false));
  EXPECT_FALSE(extWall(8, CENTRE, false));
  // Ink draws every unknown material as paper: 248 + 6h.
  EXPECT_DOUBLE_EQ(inkFloor(40, CENTRE, 100).r, 249.2);
}

TEST(BattleFloors, SmallGridsKeepTheirMinimumSizes) {
  // At 10 px a square, flagstones stay 6 px: the joint rows repeat every 6 px.
  Texel t{20, 0, 10, 0, 0, 0, 7};
  for (int y : {0, 1, 6, 7, 12}) {
    t.y = y;
    EXPECT_EQ(material(2, t).r, 64) << y;
  }
  t.y = 3;
  t.x = 4;  // row 0 has no shift; columns 0 and 1 of each flag are joint
  EXPECT_NE(material(2, t).r, 64);
}

TEST(BattleFloors, WallsAreOutlinedWhereTheyMeetFloor) {
  const Texel t{10, 10, 70, 0, 0, 0, 7};
  for (int wl : {1, 2, 3, 9}) {
    const Rgb edge = builtInWall(wl, t, true);
    EXPECT_EQ(edge.r, 18) << wl;
    EXPECT_EQ(edge.b, 14) << wl;
  }
  EXPECT_EQ(inkWall(false).r, 22);
  EXPECT_EQ(inkWall(true).r, 18);
  // The earthen wall has no seams; the bulkhead's rim is bright.
  EXPECT_EQ(extWall(4, t, true)->r, 168);
  EXPECT_EQ(extWall(7, t, true)->r, 60);
}

}  // namespace
}  // namespace tolva::render
