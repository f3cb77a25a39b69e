#include "render/rgb.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace tolva::render {
namespace {

// Runs of pixels are stored four at a time; every run length must give each pixel exactly what
// storing it alone gives, at the clamps, at ties (to even) and for NaN.
TEST(StorePixels, EveryRunLengthMatchesStoringEachPixel) {
  constexpr std::array<double, 12> VALUES{-3, 0, 0.5, 1.5, 2.5, 127.49, 127.5, 128.5, 254.5, 255.4, 300, NAN};
  std::vector<double> r, g, b;
  for (size_t k = 0; k < 13; ++k) {
    r.push_back(VALUES[k % VALUES.size()]);
    g.push_back(VALUES[(k + 5) % VALUES.size()]);
    b.push_back(VALUES[(k + 9) % VALUES.size()]);
  }
  for (int n = 0; n <= static_cast<int>(r.size()); ++n) {
    std::vector<uint8_t> run(4 * r.size() + 4, 7), alone(run);
    storePixels(run.data(), r.data(), g.data(), b.data(), n);
    for (int k = 0; k < n; ++k) storePixel(alone.data() + 4 * k, {r[k], g[k], b[k]});
    EXPECT_EQ(run, alone) << n << " pixels";
  }
  std::array<uint8_t, 4> one{};
  storePixel(one.data(), {2.5, 255.4, NAN});
  EXPECT_EQ(one, (std::array<uint8_t, 4>{2, 255, 0, 255}));
}

}  // namespace
}  // namespace tolva::render
