#include "art/pixels/mipmaps.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "../canvas-testing.h"

namespace tolva::art {
namespace {

using testing::CanvasTest;

// Opaque and translucent premultiplied pixels alike.
QImage noise(int w, int h, unsigned seed) {
  std::mt19937 rng(seed);
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int a = static_cast<int>(rng() % 256);
      image.setPixel(x, y, qRgba(static_cast<int>(rng() % (a + 1)), static_cast<int>(rng() % (a + 1)),
                                 static_cast<int>(rng() % (a + 1)), a));
    }
  return image;
}

TEST(Halve, EachPixelIsTheRoundedMeanOfItsBlockAtAnySize) {
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{1, 1}, {2, 2}, {7, 5}, {33, 4}, {64, 31}}) {
    const QImage image = noise(w, h, static_cast<unsigned>(w * 100 + h));
    const QImage half = halve(image);
    ASSERT_EQ(half.size(), QSize((w + 1) / 2, (h + 1) / 2));
    for (int y = 0; y < half.height(); ++y)
      for (int x = 0; x < half.width(); ++x) {
        // Past the last column or row the edge pixel counts twice.
        const int x0 = 2 * x, x1 = std::min(2 * x + 1, w - 1), y0 = 2 * y, y1 = std::min(2 * y + 1, h - 1);
        const QRgb p[] = {image.pixel(x0, y0), image.pixel(x1, y0), image.pixel(x0, y1), image.pixel(x1, y1)};
        const auto mean = [&](int (*channel)(QRgb)) {
          return (channel(p[0]) + channel(p[1]) + channel(p[2]) + channel(p[3]) + 2) >> 2;
        };
        ASSERT_EQ(half.pixel(x, y), qRgba(mean(qRed), mean(qGreen), mean(qBlue), mean(qAlpha)))
            << w << "x" << h << " at " << x << ", " << y;
      }
  }
}

// A canvas of noise drawn at an eighth of its size with high smoothing quality, as a zoomed-out view does.
QImage drawnSmall(Canvas2D& target, const Canvas2D& source) {
  target.clearRect(0, 0, target.width(), target.height());
  target.setImageSmoothingQuality("high");
  target.drawImage(source, 0, 0, source.width() / 8.0, source.height() / 8.0);
  return target.image().copy();
}

ImageData dataOf(const QImage& image) {
  ImageData d{image.width(), image.height(), std::vector<uint8_t>(static_cast<size_t>(image.width()) * image.height() * 4)};
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = QColor::fromRgba(image.pixel(x, y));
      uint8_t* o = d.data.data() + (static_cast<size_t>(y) * image.width() + x) * 4;
      o[0] = static_cast<uint8_t>(c.red()), o[1] = static_cast<uint8_t>(c.green()), o[2] = static_cast<uint8_t>(c.blue());
      o[3] = 255;
    }
  return d;
}

TEST_F(CanvasTest, ReducedCopiesFollowWritesAndOtherDrawingAlike) {
  Canvas2D source(203, 131), view(40, 40);
  source.putImageData(dataOf(noise(203, 131, 1)), 0, 0);
  drawnSmall(view, source);
  // A written patch (its reduced copies redone in place), a fill the copies cannot follow, and a
  // patch after that fill: each time the view must match one drawn from scratch.
  const auto patch = [&](int x, int y, unsigned seed) {
    const ImageData d = dataOf(noise(37, 23, seed));
    source.putImageData(d, x, y);
  };
  const std::vector<std::function<void()>> edits = {
      [&] { patch(50, 40, 2); },
      [&] { patch(181, 117, 3); },  // over the right and bottom edges
      [&] {
        source.setFillStyle("#336699");
        source.fillRect(10, 10, 30, 30);
      },
      [&] { patch(3, 90, 4); },
      [&] {
        patch(100, 10, 5);
        patch(120, 60, 6);  // two writes between frames
      },
  };
  for (size_t k = 0; k < edits.size(); ++k) {
    edits[k]();
    Canvas2D fresh(source.width(), source.height()), freshView(40, 40);
    fresh.drawImage(source, 0, 0);
    EXPECT_EQ(drawnSmall(view, source), drawnSmall(freshView, fresh)) << "after edit " << k;
  }
}

}  // namespace
}  // namespace tolva::art
