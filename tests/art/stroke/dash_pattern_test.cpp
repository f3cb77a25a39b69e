#include "art/stroke/dash-pattern.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tolva::art {
namespace {

using Polyline = std::vector<QPointF>;

// The dashes of `line` as point lists.
std::vector<Polyline> dashesOf(const Polyline& line, bool closed, const std::vector<double>& lengths, double offset,
                               bool* whole = nullptr) {
  const auto pattern = DashPattern::make(lengths, offset, 1);
  EXPECT_TRUE(pattern);
  Dashes out;
  splitDashes(line, std::vector<char>(line.size(), 0), closed, *pattern, out);
  std::vector<Polyline> dashes;
  int begin = 0;
  for (int end : out.ends) {
    dashes.emplace_back(out.points.begin() + begin, out.points.begin() + end);
    begin = end;
  }
  if (whole) *whole = out.whole;
  return dashes;
}

::testing::AssertionResult same(const std::vector<Polyline>& actual, const std::vector<Polyline>& expected) {
  const auto text = [](const std::vector<Polyline>& dashes) {
    std::string s;
    for (const Polyline& d : dashes) {
      s += "[";
      for (QPointF p : d) s += " (" + std::to_string(p.x()) + "," + std::to_string(p.y()) + ")";
      s += " ]";
    }
    return s;
  };
  bool equal = actual.size() == expected.size();
  for (size_t i = 0; equal && i < actual.size(); ++i) {
    equal = actual[i].size() == expected[i].size();
    for (size_t k = 0; equal && k < actual[i].size(); ++k)
      equal = std::abs(actual[i][k].x() - expected[i][k].x()) < 1e-9 && std::abs(actual[i][k].y() - expected[i][k].y()) < 1e-9;
  }
  if (equal) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << text(actual) << ", expected " << text(expected);
}

TEST(DashPatternTest, OffsetsShiftEveryDashAlongAnOpenLine) {
  const Polyline line{{0, 0}, {30, 0}};
  struct Case {
    double offset;
    std::vector<Polyline> dashes;
  };
  const std::vector<Case> cases{
      // No dash of zero length where the pattern would start a new one at the very end.
      {0, {{{0, 0}, {10, 0}}, {{15, 0}, {25, 0}}}},
      {3, {{{0, 0}, {7, 0}}, {{12, 0}, {22, 0}}, {{27, 0}, {30, 0}}}},
      // A negative offset counts back from the pattern's end.
      {-3, {{{3, 0}, {13, 0}}, {{18, 0}, {28, 0}}}},
      // An offset at an interval's end starts in the next interval; whole patterns change nothing.
      {10, {{{5, 0}, {15, 0}}, {{20, 0}, {30, 0}}}},
      {45, {{{0, 0}, {10, 0}}, {{15, 0}, {25, 0}}}},
  };
  for (const Case& c : cases) EXPECT_TRUE(same(dashesOf(line, false, {10, 5}, c.offset), c.dashes)) << c.offset;
}

TEST(DashPatternTest, ADashKeepsTheCornersItRunsRound) {
  const Polyline line{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  EXPECT_TRUE(same(dashesOf(line, false, {15, 5}, 0), {{{0, 0}, {10, 0}, {10, 5}}, {{10, 10}, {0, 10}}}));
}

TEST(DashPatternTest, AClosedSubpathJoinsItsLastDashToItsFirst) {
  const Polyline square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  bool whole = true;
  // Off at the end: four separate dashes.
  EXPECT_TRUE(same(dashesOf(square, true, {6, 4}, 0, &whole),
                   {{{0, 0}, {6, 0}}, {{10, 0}, {10, 6}}, {{10, 10}, {4, 10}}, {{0, 10}, {0, 4}}}));
  EXPECT_FALSE(whole);
  // On at both ends: the dash across the start is one, round the corner.
  EXPECT_TRUE(same(dashesOf(square, true, {6, 4}, 2, &whole),
                   {{{8, 0}, {10, 0}, {10, 4}}, {{10, 8}, {10, 10}, {6, 10}}, {{2, 10}, {0, 10}, {0, 6}},
                    {{0, 2}, {0, 0}, {4, 0}}}));
  EXPECT_FALSE(whole);
  // A dash longer than the whole loop runs round it once, joined where it starts.
  EXPECT_TRUE(same(dashesOf(square, true, {100, 1}, 0, &whole), {{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}}));
  EXPECT_TRUE(whole);
  // The same open line has caps at both ends.
  EXPECT_TRUE(same(dashesOf(square, false, {100, 1}, 0, &whole), {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}}));
  EXPECT_FALSE(whole);
}

TEST(DashPatternTest, EmptyDashesAreDotsAtTheirPlaces) {
  const auto dashes = dashesOf({{0, 0}, {12, 0}}, false, {0, 5}, 0);
  ASSERT_EQ(dashes.size(), 3u);
  for (size_t i = 0; i < dashes.size(); ++i)
    for (QPointF p : dashes[i]) EXPECT_EQ(p, QPointF(5.0 * i, 0));
  EXPECT_TRUE(DashPattern::make({0, 5}, 0, 1)->hasEmptyDash());
  EXPECT_FALSE(DashPattern::make({5, 0}, 0, 1)->hasEmptyDash());
}

TEST(DashPatternTest, PatternsThatCannotBeWalkedAreRefused) {
  EXPECT_FALSE(DashPattern::make({0, 0}, 0, 1));
  EXPECT_FALSE(DashPattern::make({1e308, 1e308}, 0, 10));
  EXPECT_FALSE(DashPattern::make({1, 1}, 1e308, 10));
  // Scaled to device pixels with the offset.
  const auto p = DashPattern::make({2, 1}, 1, 3);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->length(0), 6);
  EXPECT_EQ(p->firstIndex(), 0);
  EXPECT_EQ(p->firstLeft(), 3);
}

}  // namespace
}  // namespace tolva::art
