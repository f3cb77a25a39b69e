/*
 * Checks the name generator against fixed draw sources, so that each name function's choice of
 * table entry and template, and the number of draws it uses, stay pinned. Scripted sources expose
 * exact draw counts, and a seeded mulberry32 source pins whole sequences. The tables are checked
 * for blank entries, and each template for exactly one {n} marker.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/procgen/names.h"
#include "core/procgen/noise.h"

namespace tolva {
namespace {

// Replays a fixed list of draws and counts how many were taken.
struct Scripted {
  std::vector<double> draws;
  size_t taken = 0;
  // The modulo cycles through draws, so a one-element list acts as a constant source; taken keeps
  // counting past the list's end.
  double operator()() { return draws[taken++ % draws.size()]; }
};

TEST(Names, ConstantSourcesPickTableEnds) {
  // A constant 0 picks the first entry of each table. makeName uses four draws here but only three
  // with 0.9999 below, one fewer, the same drop the second-draw test shows when the name loses a
  // middle piece.
  Scripted zero{{0}};
  EXPECT_EQ(makeName(zero), "Alador");
  EXPECT_EQ(zero.taken, 4u);
  EXPECT_EQ(regionName(zero), "Alador Reach");
  EXPECT_EQ(seaName(zero), "Sea of Alador");
  EXPECT_EQ(poiName(zero), "Ruins of Alador");

  Scripted high{{0.9999}};
  EXPECT_EQ(makeName(high), "Thalthas");
  EXPECT_EQ(high.taken, 3u);
  EXPECT_EQ(regionName(high), "The Barony of Thalthas");
  EXPECT_EQ(seaName(high), "Bay of Thalthas");
  EXPECT_EQ(poiName(high), "The Thalthas Stones");
}

TEST(Names, MidSyllableTestIsTheSecondDraw) {
  // Only the second draw differs from the all-zero source, and the name comes out shorter with one
  // draw fewer, so that draw alone decides the middle syllable.
  Scripted s{{0, 0.5, 0}};
  EXPECT_EQ(makeName(s), "Aldor");
  EXPECT_EQ(s.taken, 3u);
}

TEST(Names, SeededSourceGivesPinnedNames) {
  // Consecutive calls share one generator, so these values also pin the order of draws across
  // makeName, regionName, seaName and poiName.
  auto rng = mulberry32(42);
  EXPECT_EQ(makeName(rng), "Varithstead");
  EXPECT_EQ(makeName(rng), "Galholm");
  EXPECT_EQ(makeName(rng), "Varar");
  EXPECT_EQ(makeName(rng), "Irmore");
  EXPECT_EQ(regionName(rng), "Galstead Vale");
  EXPECT_EQ(regionName(rng), "Quelmar Vale");
  EXPECT_EQ(seaName(rng), "Sea of Jorifell");
  EXPECT_EQ(poiName(rng), "Alithar Barrow");
}

TEST(Names, TablesAreFullAndTemplatesHoldOneMarker) {
  // A short initializer list would leave empty entries at the end of a fixed-size table.
  for (auto w : names::START) EXPECT_FALSE(w.empty());
  for (auto w : names::MID) EXPECT_FALSE(w.empty());
  for (auto w : names::END) EXPECT_FALSE(w.empty());
  for (auto w : names::REGION) EXPECT_FALSE(w.empty());
  // SEA and POI are copied into vectors of one element type so a single loop can walk both
  // template tables.
  for (const auto& templates : {std::vector<std::string_view>(names::SEA.begin(), names::SEA.end()),
                                std::vector<std::string_view>(names::POI.begin(), names::POI.end())})
    for (auto t : templates) {
      // The second find starts just past the first marker, so a template holding two markers
      // fails.
      const size_t at = t.find("{n}");
      ASSERT_NE(at, std::string_view::npos) << t;
      EXPECT_EQ(t.find("{n}", at + 1), std::string_view::npos) << t;
    }
}

// Two hundred seeded draws of each template-based name check that the marker is always replaced.
TEST(Names, NoTemplateMarkerSurvives) {
  auto rng = mulberry32(7);
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(seaName(rng).find("{n}"), std::string::npos);
    EXPECT_EQ(poiName(rng).find("{n}"), std::string::npos);
  }
}

}  // namespace
}  // namespace tolva
