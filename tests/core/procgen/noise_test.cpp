/*
 * Pins the seeded noise primitives bit for bit: the mulberry32 generator, the double-to-32-bit
 * conversions its seed goes through, the hash2 lattice hash, and the permutation-based Noise3
 * gradient noise with its fbm and ridged sums. NoiseField samples fbm on a grid laid over a
 * cylinder, so a map's left and right edges meet, and reads between samples by interpolation.
 * NoiseRows walks a set of precomputed columns row by row and must match NoiseField::at exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/procgen/noise.h"

namespace tolva {
namespace {

// Values a generator must reproduce bit for bit: worlds and textures saved with a seed depend on them.
TEST(Mulberry32, ReproducesReferenceSequences) {
  struct Case {
    double seed;
    double first[3];
  };
  // EXPECT_EQ on doubles is intended: only identical bits pass.
  const Case cases[] = {
      {1, {0.6270739405881613, 0.002735721180215478, 0.5274470399599522}},
      {0, {0.26642920868471265, 0.0003297457005828619, 0.2232720274478197}},
  };
  for (const auto& c : cases) {
    auto random = mulberry32(c.seed);
    for (double expected : c.first) EXPECT_EQ(random(), expected) << "seed " << c.seed;
  }
}

TEST(Mulberry32, ReadsTheSeedAsUint32) {
  // Truncation toward zero and wrap-around: these seeds all name state 1 (or 2^32 - 1 for -1).
  const double sameAsOne[] = {1.9, 4294967297.0, 1 + 4294967296.0 * 3};
  for (double seed : sameAsOne) {
    // Four outputs are compared, so seeds that agreed on only a first value would still fail.
    auto a = mulberry32(seed), b = mulberry32(1);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(a(), b()) << seed;
  }
  auto minusOne = mulberry32(-1), max = mulberry32(4294967295.0);
  EXPECT_EQ(minusOne(), max());
  // NaN reads as state 0, the same as seed 0.
  auto nan = mulberry32(std::numeric_limits<double>::quiet_NaN()), zero = mulberry32(0);
  EXPECT_EQ(nan(), zero());
}

TEST(Mulberry32, StaysInUnitInterval) {
  auto random = mulberry32(12345);
  for (int i = 0; i < 100000; ++i) {
    const double v = random();
    ASSERT_GE(v, 0.0);
    ASSERT_LT(v, 1.0);
  }
}

TEST(ToInt32, TruncatesAndWraps) {
  struct Case {
    double v;
    uint32_t u;
    int32_t s;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // Each row gives the unsigned and signed reading of one double: truncate toward zero, take it
  // modulo 2^32, and for the signed form read the top half as negative. For example -1.9 truncates
  // to -1, which is 4294967295 unsigned and -1 signed, and 2147483648 reads as -2147483648 signed;
  // NaN and both infinities give 0.
  const Case cases[] = {
      {0, 0, 0},
      {-0.5, 0, 0},
      {1.9, 1, 1},
      {-1.9, 4294967295u, -1},
      {2147483648.0, 2147483648u, -2147483647 - 1},
      {4294967296.0, 0, 0},
      {4294967296.0 + 5.5, 5, 5},
      {-4294967296.0 - 3, 4294967293u, -3},
      {1e20, 1661992960u, 1661992960},
      {std::numeric_limits<double>::quiet_NaN(), 0, 0},
      {inf, 0, 0},
      {-inf, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(toUint32(c.v), c.u) << c.v;
    EXPECT_EQ(toInt32(c.v), c.s) << c.v;
  }
}

TEST(Hash2, ReproducesReferenceValues) {
  // Pins both the two-argument and three-argument forms of hash2.
  EXPECT_EQ(hash2(0, 0, 0), 0.0);
  EXPECT_EQ(hash2(1, 0), 0.5081244609318674);
  EXPECT_EQ(hash2(1, 2, 3), 0.5767206135205925);
  EXPECT_EQ(hash2(-1, -1), 0.17023825296200812);
}

TEST(Hash2, TruncatesTowardZero) {
  // Coordinates go through the same truncating 32-bit conversion as ToInt32, so fractions drop
  // toward zero and 2^32 + 1 lands on 1.
  EXPECT_EQ(hash2(1.9, 0), hash2(1, 0));
  EXPECT_EQ(hash2(-0.5, 0), hash2(0, 0));
  EXPECT_EQ(hash2(-1.5, 2.7, 3.2), hash2(-1, 2, 3));
  EXPECT_EQ(hash2(4294967296.0 + 1, 0), hash2(1, 0));
}

// Each test in the fixture gets its own freshly built seed-1 Noise3.
class Noise3Seed1 : public ::testing::Test {
 protected:
  Noise3 noise = makeNoise3(1);
};

TEST_F(Noise3Seed1, PermutationIsSeededAndDuplicated) {
  const auto& p = noise.perm();
  const uint8_t head[] = {104, 132, 173, 3, 17, 75, 85, 14};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(p[i], head[i]) << i;
  // Counting each value of the first half shows it holds every value 0 to 255 exactly once, while
  // the second 256 entries repeat the first, so the table can be indexed up to 511.
  std::array<int, 256> seen{};
  for (int i = 0; i < 256; ++i) {
    ++seen[p[i]];
    EXPECT_EQ(p[i + 256], p[i]);
  }
  for (int v = 0; v < 256; ++v) EXPECT_EQ(seen[v], 1) << v;
}

TEST_F(Noise3Seed1, ReproducesReferenceValues) {
  EXPECT_EQ(noise(0.5, 0.5, 0.5), 0.125);
  EXPECT_EQ(noise(1.25, 2.5, 0.75), -0.09019994735717773);
  EXPECT_EQ(fbm(noise, 0.3, 0.7, 0.1), -0.12104819704711757);
  EXPECT_EQ(ridged(noise, 0.3, 0.7, 0.1), 0.377602235336649);
}

TEST_F(Noise3Seed1, VanishesOnTheLattice) {
  // Gradient noise is zero at every integer point, including negative ones and ones past the
  // 256-entry table.
  const double lattice[][3] = {{3, 4, 5}, {0, 0, 0}, {-1, -7, 2}, {255, 256, 1000}, {-300, 12, -1}};
  for (const auto& p : lattice) EXPECT_EQ(noise(p[0], p[1], p[2]), 0.0) << p[0] << "," << p[1] << "," << p[2];
}

TEST_F(Noise3Seed1, NegativeCellsWrapToTheTable) {
  // floor(-0.25) = -1 reads lattice cell 255, the same cell as 255.75 - 1 = 254.75 + 1.
  EXPECT_EQ(noise(-0.25, 0.4, 0.6), noise(255.75, 0.4, 0.6));
  EXPECT_EQ(noise(0.3, -0.25, -1.5), noise(0.3, 255.75, 254.5));
}

TEST(Noise3, SeedsGiveDifferentPermutations) {
  EXPECT_NE(makeNoise3(1).perm(), makeNoise3(2).perm());
  // 7.6 truncates to 7, so both seeds build the same table.
  EXPECT_EQ(makeNoise3(7).perm(), makeNoise3(7.6).perm());
}

TEST(Noise3, RidgedStaysInUnitInterval) {
  const Noise3 noise = makeNoise3(99);
  // Non-integer steps keep most samples off lattice points, where the noise is zero.
  for (int i = 0; i < 2000; ++i) {
    const double v = ridged(noise, i * 0.173, i * 0.071, i * 0.029);
    ASSERT_GE(v, 0.0);
    ASSERT_LE(v, 1.0);
  }
}

TEST(NoiseField, GridCoversTheMapWithOneExtraSample) {
  // The extra column and row close the last partial cell: 100 / 8 = 12.5 rounds up to 13 cells,
  // and 50 / 8 to 7.
  const NoiseField f = noiseField(100, 50, 3, 6, 3, 8);
  EXPECT_EQ(f.gw(), 14);  // ceil(100 / 8) + 1
  EXPECT_EQ(f.gh(), 8);   // ceil(50 / 8) + 1
  EXPECT_EQ(f.samples.size(), 14u * 8u);
}

TEST(NoiseField, SamplesAreFbmOnACylinder) {
  const int W = 64, H = 32, step = 4;
  const double seed = 11, freq = 6;
  const NoiseField f = noiseField(W, H, seed, freq, 3, step);
  const Noise3 noise = makeNoise3(seed);
  // x maps to an angle, one full turn across the width, on a circle of radius freq / tau, so one
  // trip round spans freq noise units. z is y / W times freq, which gives the same scale down the
  // map as across it.
  const double tau = 2 * 3.141592653589793, r = freq / tau;
  for (int j : {0, 3, f.gh() - 1})
    for (int i : {0, 5, f.gw() - 1}) {
      const double a = (static_cast<double>(i) * step / W) * tau;
      const double z = (static_cast<double>(j) * step / W) * freq;
      EXPECT_EQ(f.samples[j * f.gw() + i], static_cast<float>(fbm(noise, std::cos(a) * r, std::sin(a) * r, z, 3)));
      // Reads on the lattice return the sample itself (the last row and column only ever blend in).
      if (i < f.gw() - 1 && j < f.gh() - 1) {
        EXPECT_EQ(f.at(i * step, j * step), f.samples[j * f.gw() + i]);
      }
    }
}

TEST(NoiseField, JoinsAcrossTheSeam) {
  const int W = 256, H = 64;
  const NoiseField f = noiseField(W, H, 5, 6, 3, 8);  // W divisible by step: the last column sits at x = W
  // Column gw - 1 sits at x = W, angle tau, the same point on the circle as column 0, so the
  // samples agree up to float rounding.
  for (int j = 0; j < f.gh(); ++j)
    EXPECT_NEAR(f.samples[j * f.gw() + f.gw() - 1], f.samples[j * f.gw()], 1e-6) << j;
  for (double y : {0.0, 17.5, 40.0}) EXPECT_NEAR(f.at(W - 1e-9, y), f.at(0, y), 1e-6);
}

TEST(NoiseField, KeepsTheFractionPastTheOuterCells) {
  // Past the last grid column (and before the first) a read keeps its fraction and interpolates
  // within the outermost cell instead of holding the edge sample.
  const NoiseField f = noiseField(50, 20, 2, 6, 3, 8);
  // With step 8, last + 4 lies half a cell past the last column: the cell index clamps to the
  // final cell while the fraction 0.5 stays, which matches last - 4. At last itself the fraction
  // is 0 in that clamped cell, so it reads the sample one step back. -4 clamps to cell 0 with
  // fraction 0.5, like 4.
  const int last = (f.gw() - 1) * f.step(), bottom = (f.gh() - 1) * f.step();
  EXPECT_EQ(f.at(last + 4, 3), f.at(last - 4, 3));
  EXPECT_EQ(f.at(last, 3), f.at(last - f.step(), 3));
  EXPECT_EQ(f.at(-4, 3), f.at(4, 3));
  EXPECT_EQ(f.at(9, bottom + 2), f.at(9, bottom - 6));
}

TEST(NoiseRows, ReadsEveryRowAsTheFieldDoesBitForBit) {
  const NoiseField f = noiseField(70, 40, 4, 6, 3, 8);
  // Columns start at x = 3, so column index k reads map x = k + 3.
  std::vector<NoiseField::Column> columns;
  for (int x = 3; x < 70; ++x) columns.push_back(f.column(x));
  NoiseRows rows(f, columns);
  // Down the rows, across cell rows, and back up again to a cell already left.
  for (int y : {0, 1, 7, 8, 9, 39, 12, 12}) {
    // The repeated 12 and the jump back from 39 to 12 check that seeking to the same or an earlier
    // row still reads it exactly.
    rows.seek(f.row(y));
    for (int x = 3; x < 70; ++x) ASSERT_EQ(rows.at(static_cast<size_t>(x - 3)), f.at(x, y)) << x << ", " << y;
  }
}

TEST(NoiseField, RejectsDegenerateSizes) {
  // A zero width and a zero step each throw std::invalid_argument.
  EXPECT_THROW(noiseField(0, 10, 1), std::invalid_argument);
  EXPECT_THROW(noiseField(10, 10, 1, 6, 3, 0), std::invalid_argument);
}

}  // namespace
}  // namespace tolva
