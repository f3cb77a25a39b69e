/*
 * Checks that the wide blends leave exactly the pixels a one-at-a-time source-over blend leaves.
 * Each test draws rows of every length from 0 to 40 from a seeded generator and works out the
 * expected pixels first. It lets the wide call blend what it can, finishes the rest by hand and
 * compares every pixel. A wide call reports how many pixels it blended, which must be whole groups
 * of eight. Both tests skip when wideBlendsAvailable() is false.
 */
#include "art/pixels/wide-blend.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "art/pixels/pixel-format.h"

namespace tolva::art {
namespace {

// One pixel blended as the narrow blends do it.
QRgb blendOne(QRgb d, uint8_t cover, QRgb color) {
  // Zero coverage leaves the destination as it was, and full coverage uses the colour without
  // scaling it; otherwise the scaled source is added over the destination, which is weighted by
  // what the source leaves transparent.
  if (!cover) return d;
  const QRgb s = cover == 255 ? color : scalePixel(color, cover);
  return s + byteMul(d, 255 - qAlpha(s));
}

QRgb premultipliedPixel(std::mt19937& rng) {
  const int a = static_cast<int>(rng() % 256);
  // Each colour channel is drawn in 0..a, so it never exceeds alpha and the pixel stays valid
  // premultiplied; with alpha 0 every channel is 0.
  const auto channel = [&] { return a ? static_cast<int>(rng() % (a + 1)) : 0; };
  return qRgba(channel(), channel(), channel(), a);
}

// Every run length, coverages of nothing, all and in between, over translucent and opaque pixels:
// the wide blend gives each pixel exactly what the pixel-by-pixel blend gives.
TEST(WideBlend, CoverageBlendMatchesThePixelByPixelBlend) {
  if (!wideBlendsAvailable()) GTEST_SKIP() << "no AVX2 on this processor";
  std::mt19937 rng(11);
  for (int n = 0; n <= 40; ++n) {
    for (int trial = 0; trial < 20; ++trial) {
      std::vector<QRgb> target(n), expected(n);
      std::vector<uint8_t> cover(n);
      // Every fourth trial blends an opaque colour; the others blend a random translucent one.
      const QRgb color = trial % 4 == 0 ? qRgba(200, 100, 50, 255) : premultipliedPixel(rng);
      for (int i = 0; i < n; ++i) {
        // In every third trial the alpha byte is set to 255, which keeps the channels at or below
        // alpha, giving opaque destinations.
        target[i] = trial % 3 == 0 ? (premultipliedPixel(rng) | 0xff000000u) : premultipliedPixel(rng);
        const int pick = static_cast<int>(rng() % 4);
        cover[i] = pick == 0 ? 0 : pick == 1 ? 255 : static_cast<uint8_t>(rng() % 256);
        // Trials 0, 5, 10 and 15 zero the first eight coverages.
        if (trial % 5 == 0 && i < 8) cover[i] = 0;  // a whole group left alone
        expected[i] = blendOne(target[i], cover[i], color);
      }
      const int done = blendCoverageWide(target.data(), cover.data(), n, color);
      // For example, n = 21 gives 16 blended here, and the last five are blended below.
      ASSERT_EQ(done, n / 8 * 8);
      for (int i = done; i < n; ++i) target[i] = blendOne(target[i], cover[i], color);
      for (int i = 0; i < n; ++i) ASSERT_EQ(target[i], expected[i]) << "n " << n << ", pixel " << i;
    }
  }
}

TEST(WideBlend, SolidBlendMatchesThePixelByPixelBlend) {
  if (!wideBlendsAvailable()) GTEST_SKIP() << "no AVX2 on this processor";
  std::mt19937 rng(12);
  for (int n = 0; n <= 40; ++n) {
    for (int trial = 0; trial < 20; ++trial) {
      // Every fourth trial uses a fully transparent source, which must leave each target pixel
      // unchanged.
      const QRgb s = trial % 4 == 0 ? qRgba(0, 0, 0, 0) : premultipliedPixel(rng);
      std::vector<QRgb> target(n), expected(n);
      for (int i = 0; i < n; ++i) {
        target[i] = premultipliedPixel(rng);
        expected[i] = s + byteMul(target[i], 255 - qAlpha(s));
      }
      const int done = blendSolidWide(target.data(), n, s);
      ASSERT_EQ(done, n / 8 * 8);
      for (int i = done; i < n; ++i) target[i] = s + byteMul(target[i], 255 - qAlpha(s));
      for (int i = 0; i < n; ++i) ASSERT_EQ(target[i], expected[i]) << "n " << n << ", pixel " << i;
    }
  }
}

}  // namespace
}  // namespace tolva::art
