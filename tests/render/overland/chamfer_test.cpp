#include "render/overland/chamfer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/procgen/noise.h"

namespace tolva::render {
namespace {

struct Field {
  int W, H;
  std::vector<uint8_t> group;
  Field(int w, int h) : W(w), H(h), group(static_cast<size_t>(w) * h, 0) {}
  uint8_t& at(int x, int y) { return group[static_cast<size_t>(y) * W + x]; }
  // Random blobs: a group pattern with coasts of every direction.
  static Field blobs(int w, int h, double seed) {
    Field f(w, h);
    const NoiseField n = noiseField(w, h, seed, 5, 2, 2);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) f.at(x, y) = n.at(x, y) > 0.05;
    return f;
  }
};

// The 3-4 chamfer metric between two pixels, measured directly: 3 per straight step, 4 per diagonal.
uint32_t chamferMetric(int dx, int dy) {
  const int a = std::abs(dx), b = std::abs(dy);
  return 3 * std::max(a, b) + std::min(a, b);
}

// Brute force: the least metric to any pixel that has a 4-neighbour of the other group.
std::vector<uint16_t> reference(Field& f) {
  std::vector<std::pair<int, int>> seeds;
  for (int y = 0; y < f.H; ++y)
    for (int x = 0; x < f.W; ++x) {
      const uint8_t g = f.at(x, y);
      if ((x > 0 && f.at(x - 1, y) != g) || (x < f.W - 1 && f.at(x + 1, y) != g) || (y > 0 && f.at(x, y - 1) != g) ||
          (y < f.H - 1 && f.at(x, y + 1) != g))
        seeds.emplace_back(x, y);
    }
  std::vector<uint16_t> d(f.group.size(), FAR_DISTANCE);
  for (int y = 0; y < f.H; ++y)
    for (int x = 0; x < f.W; ++x)
      for (const auto& [sx, sy] : seeds)
        d[static_cast<size_t>(y) * f.W + x] = static_cast<uint16_t>(
            std::min<uint32_t>(d[static_cast<size_t>(y) * f.W + x], chamferMetric(x - sx, y - sy)));
  return d;
}

TEST(Chamfer, FullPassEqualsTheBruteForceMetric) {
  for (double seed : {1.0, 2.0, 3.0}) {
    Field f = Field::blobs(37, 23, seed);
    std::vector<uint16_t> d(f.group.size());
    chamferDistance(f.group.data(), d.data(), f.W, f.H);
    EXPECT_EQ(d, reference(f)) << "seed " << seed;
  }
}

// Maps large enough to be split between threads, with their coasts in one half, in the other, or
// everywhere: distances that cross the split must come out as if computed in one go, both for a
// full pass and for a large window over unchanged groups.
TEST(Chamfer, LargeMapsMatchTheBruteForceMetricAcrossTheSplit) {
  struct Case {
    const char* name;
    int islandY;  // where square islands lie, or -1 for blobs all over
  };
  for (const Case c : {Case{"islands in the bottom rows", 190}, Case{"islands in the top rows", 8}, Case{"blobs", -1}}) {
    Field f = c.islandY < 0 ? Field::blobs(320, 220, 8) : Field(320, 220);
    if (c.islandY >= 0)
      for (int x0 : {5, 150, 290})
        for (int y = c.islandY; y < c.islandY + 12; ++y)
          for (int x = x0; x < x0 + 12; ++x) f.at(x, y) = 1;
    std::vector<uint16_t> d(f.group.size());
    chamferDistance(f.group.data(), d.data(), f.W, f.H);
    const std::vector<uint16_t> truth = reference(f);
    ASSERT_EQ(d, truth) << c.name;
    chamferDistance(f.group.data(), d.data(), f.W, f.H, PixelBox{3, 2, 317, 219});
    EXPECT_EQ(d, truth) << c.name << ", windowed";
  }
}

TEST(Chamfer, BothSidesOfTheCoastAreZeroAndOpenSeaTenPixelsOffIsThirty) {
  Field f(40, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 20; ++x) f.at(x, y) = 1;  // water on the left, land on the right
  std::vector<uint16_t> d(f.group.size());
  chamferDistance(f.group.data(), d.data(), f.W, f.H);
  EXPECT_EQ(d[2 * 40 + 19], 0);
  EXPECT_EQ(d[2 * 40 + 20], 0);
  EXPECT_EQ(d[2 * 40 + 9], 30);
}

TEST(Chamfer, OneGroupEverywhereIsFarWithoutWrapping) {
  Field f(16, 8);
  std::vector<uint16_t> d(f.group.size(), 7);
  chamferDistance(f.group.data(), d.data(), f.W, f.H);
  EXPECT_TRUE(std::all_of(d.begin(), d.end(), [](uint16_t v) { return v == FAR_DISTANCE; }));
}

TEST(Chamfer, TheSeamOfAWrappingMapIsNotACoast) {
  // Water in the first column, land in the last: neighbours only across the seam.
  Field f(12, 4);
  for (int y = 0; y < 4; ++y) f.at(0, y) = 1, f.at(11, y) = 0;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) f.at(x, y) = 1;
  std::vector<uint16_t> d(f.group.size());
  chamferDistance(f.group.data(), d.data(), f.W, f.H);
  EXPECT_EQ(d[1 * 12 + 0], 15);   // five pixels from the coast at x = 5, not next to one at x = 11
  EXPECT_EQ(d[1 * 12 + 11], 15);  // five pixels from the coast at x = 6
}

// A windowed update after an edit matches a fresh full pass wherever the true distance is within
// the window's margin, and everywhere when the edit only added coast.
TEST(Chamfer, WindowedUpdateMatchesTheFullPassWithinTheMargin) {
  struct Case {
    const char* name;
    uint8_t paint;  // the group painted into the edit rectangle
  };
  for (const Case c : {Case{"add an island", 0}, Case{"drown land", 1}}) {
    Field f = Field::blobs(90, 70, 4);
    std::vector<uint16_t> incremental(f.group.size());
    chamferDistance(f.group.data(), incremental.data(), f.W, f.H);
    const PixelBox edit{40, 30, 48, 37};
    for (int y = edit.y0; y < edit.y1; ++y)
      for (int x = edit.x0; x < edit.x1; ++x) f.at(x, y) = c.paint;
    const int margin = 12;
    const PixelBox window = grown(edit, margin, f.W, f.H);
    chamferDistance(f.group.data(), incremental.data(), f.W, f.H, window);
    const std::vector<uint16_t> truth = reference(f);
    int compared = 0;
    for (int y = 0; y < f.H; ++y)
      for (int x = 0; x < f.W; ++x) {
        const size_t i = static_cast<size_t>(y) * f.W + x;
        if (truth[i] >= 3 * (margin - 1)) continue;  // beyond what the ring can vouch for
        ++compared;
        ASSERT_EQ(incremental[i], truth[i]) << c.name << " at " << x << "," << y;
      }
    EXPECT_GT(compared, 1000);
  }
}

// With nothing edited, a window inside the map (thin or not, touching a corner, the whole map)
// rewrites exactly what a full pass holds.
TEST(Chamfer, AWindowOverUnchangedGroupsChangesNothing) {
  Field f = Field::blobs(41, 29, 6);
  std::vector<uint16_t> full(f.group.size());
  chamferDistance(f.group.data(), full.data(), f.W, f.H);
  for (const PixelBox w : {PixelBox{0, 0, 2, 2}, PixelBox{10, 7, 11, 20}, PixelBox{39, 27, 41, 29}, PixelBox{10, 7, 13, 8}, PixelBox{5, 5, 30, 20},
                           PixelBox{0, 0, 41, 29}}) {
    std::vector<uint16_t> d = full;
    chamferDistance(f.group.data(), d.data(), f.W, f.H, w);
    EXPECT_EQ(d, full) << w.x0 << "," << w.y0 << " to " << w.x1 << "," << w.y1;
  }
}

TEST(Chamfer, WindowOnTheMapBorderSeedsItsBorderRing) {
  // An edit at the map's corner: the window's ring there is the map border and is seeded afresh.
  Field f(30, 20);
  std::vector<uint16_t> d(f.group.size());
  chamferDistance(f.group.data(), d.data(), f.W, f.H);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) f.at(x, y) = 1;
  chamferDistance(f.group.data(), d.data(), f.W, f.H, PixelBox{0, 0, 10, 10});
  const std::vector<uint16_t> truth = reference(f);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) EXPECT_EQ(d[y * 30 + x], truth[y * 30 + x]) << x << "," << y;
}

TEST(BlurMask, WindowEqualsWholeMapAwayFromTheBorder) {
  const int W = 60, H = 40, r = 3;
  std::vector<uint8_t> raster(W * H);
  const NoiseField n = noiseField(W, H, 9, 6, 2, 2);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) raster[y * W + x] = n.at(x, y) > 0 ? 2 : 1;
  std::vector<float> whole(W * H, -1), part(W * H, -1);
  blurMask(raster.data(), 2, whole.data(), W, H, {0, 0, W, H}, r);
  const PixelBox q{20, 12, 35, 26};
  blurMask(raster.data(), 2, part.data(), W, H, q, r);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const bool inside = x >= q.x0 && x < q.x1 && y >= q.y0 && y < q.y1;
      if (!inside)
        EXPECT_EQ(part[y * W + x], -1);
      else
        EXPECT_NEAR(part[y * W + x], whole[y * W + x], 1e-5) << x << "," << y;
    }
  // A lone mountain pixel spreads to a smooth hump that sums to 1.
  std::vector<uint8_t> dot(W * H, 0);
  dot[20 * W + 30] = 2;
  std::vector<float> hump(W * H, 0);
  blurMask(dot.data(), 2, hump.data(), W, H, {0, 0, W, H}, r);
  double sum = 0;
  for (float v : hump) sum += v;
  EXPECT_NEAR(sum, 1, 1e-5);
  EXPECT_NEAR(hump[20 * W + 30], 1.0 / 49, 1e-6);  // (7/49) per axis: a box twice gives a triangle
}

}  // namespace
}  // namespace tolva::render
