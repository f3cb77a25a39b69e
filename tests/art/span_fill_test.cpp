#include "art/span-fill.h"

#include <gtest/gtest.h>

#include <QPainterPath>
#include <vector>

namespace tolva::art {
namespace {

// One pixel blended as Qt's raster engine rounds it.
QRgb reference(QRgb dst, QRgb color, uint8_t cover) {
  if (!cover) return dst;
  const QRgb s = scalePixel(color, cover);
  return s + byteMul(dst, 255 - qAlpha(s));
}

TEST(BlendCoverage, RoundsEveryCoverageAsOnePixelAtATime) {
  // Every coverage over destinations of every kind, in a row whose length is no multiple of
  // four, so grouped and leftover pixels are both checked; runs of zeros are left alone.
  const QRgb colors[] = {qPremultiply(qRgba(200, 40, 90, 255)), qPremultiply(qRgba(30, 220, 140, 153)),
                         qPremultiply(qRgba(255, 255, 255, 1)), 0};
  const QRgb destinations[] = {qRgba(0, 0, 0, 0), qPremultiply(qRgba(232, 220, 192, 255)),
                               qPremultiply(qRgba(12, 250, 77, 100)), qRgba(255, 255, 255, 255)};
  for (const QRgb color : colors)
    for (const QRgb dst : destinations) {
      std::vector<uint8_t> cover;
      for (int c = 0; c < 256; ++c) cover.push_back(static_cast<uint8_t>(c));
      cover.insert(cover.begin() + 40, 9, uint8_t{0});
      std::vector<QRgb> pixels(cover.size(), dst);
      blendCoverage(pixels.data(), cover.data(), static_cast<int>(cover.size()), color);
      for (size_t i = 0; i < cover.size(); ++i)
        ASSERT_EQ(pixels[i], reference(dst, color, cover[i])) << std::hex << color << " over " << dst << " at "
                                                               << std::dec << int(cover[i]);
    }
}

TEST(BlendRect, BlendsWholeRowsAsSinglePixelsWould) {
  // A rectangle with whole pixels inside and fractional edges, on a surface of varied pixels.
  QImage target(23, 5, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 23; ++x)
      reinterpret_cast<QRgb*>(target.scanLine(y))[x] = qPremultiply(qRgba(x * 11, 200 - y * 30, 90, 60 + x * 8));
  const QImage before = target.copy();
  const QRgb color = qPremultiply(qRgba(40, 120, 200, 180));
  blendRect(QRectF(1.5, 1, 20.25, 3), color, target, 1);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 23; ++x) {
      const double cx = std::max(0.0, std::min(x + 1.0, 21.75) - std::max(x + 0.0, 1.5));
      const double cy = y >= 1 && y < 4 ? 1 : 0;
      const auto c = static_cast<uint8_t>(static_cast<float>(cx * cy) * 255 + 0.5f);
      EXPECT_EQ(target.pixel(x, y), reference(before.pixel(x, y), color, c)) << x << "," << y;
    }
}

TEST(BlendSolid, BlendsEachPixelByItsCoverageUpToTheBoxSides) {
  // A triangle whose box ends a few pixels short of the surface's right side and at it, widths no
  // multiple of four: pixels past the box stay as they were, the others blend by their coverage.
  for (const int right : {15, 23}) {
    QImage target(23, 9, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 23; ++x)
        reinterpret_cast<QRgb*>(target.scanLine(y))[x] = qPremultiply(qRgba(x * 11, 200 - y * 20, 90, 60 + x * 8));
    const QImage before = target.copy();
    QPainterPath triangle;
    triangle.moveTo(2.3, 0.5);
    triangle.lineTo(right, 4.2);
    triangle.lineTo(3.7, 8.9);
    const QRect box(1, 0, right - 1, 9);
    const QRgb color = qPremultiply(qRgba(40, 120, 200, 180));
    CoverageMask mask;
    std::vector<QRgb> tile;
    mask.rasterize(triangle, QTransform(), box);
    const QImage coverage = solidTile(mask, Qt::WindingFill, 0xffffffff, tile).copy();
    mask.rasterize(triangle, QTransform(), box);
    blendSolid(mask, Qt::WindingFill, color, target, 1);
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 23; ++x) {
        const auto c = box.contains(x, y) ? static_cast<uint8_t>(qAlpha(coverage.pixel(x - box.x(), y))) : uint8_t{0};
        EXPECT_EQ(target.pixel(x, y), reference(before.pixel(x, y), color, c)) << right << ": " << x << "," << y;
      }
  }
}

}  // namespace
}  // namespace tolva::art
