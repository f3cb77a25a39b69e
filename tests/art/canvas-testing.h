// Shared by the drawing-context tests: the application object fonts need, and pixel probes.
#pragma once

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <array>
#include <cstdlib>

#include "art/canvas.h"

namespace tolva::art::testing {

inline void ensureGuiApp() {
  if (QGuiApplication::instance()) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "art-test";
  static char* argv[] = {name, nullptr};
  static QGuiApplication app(argc, argv);
}

using Rgba = std::array<int, 4>;

inline Rgba pixel(const Canvas2D& c, int x, int y) {
  const ImageData d = c.getImageData(x, y, 1, 1);
  return {d.data[0], d.data[1], d.data[2], d.data[3]};
}

// Every channel within `tolerance` of the expected value.
inline ::testing::AssertionResult near(const Rgba& actual, const Rgba& expected, int tolerance = 1) {
  for (int i = 0; i < 4; ++i)
    if (std::abs(actual[i] - expected[i]) > tolerance)
      return ::testing::AssertionFailure() << "got (" << actual[0] << ", " << actual[1] << ", " << actual[2] << ", "
                                           << actual[3] << "), expected (" << expected[0] << ", " << expected[1]
                                           << ", " << expected[2] << ", " << expected[3] << ") within " << tolerance;
  return ::testing::AssertionSuccess();
}

// The rectangle filled by fillRect, or as a path: the two must draw the same pixels.
inline void fillRectAs(Canvas2D& c, double x, double y, double w, double h, bool asPath) {
  if (!asPath) return c.fillRect(x, y, w, h);
  c.beginPath();
  c.rect(x, y, w, h);
  c.fill();
}

inline long long alphaSum(const Canvas2D& c) {
  const ImageData d = c.getImageData(0, 0, c.width(), c.height());
  long long sum = 0;
  for (size_t i = 3; i < d.data.size(); i += 4) sum += d.data[i];
  return sum;
}

// A canvas test: the application exists before any font or canvas is made.
class CanvasTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ensureGuiApp(); }
};

}  // namespace tolva::art::testing
