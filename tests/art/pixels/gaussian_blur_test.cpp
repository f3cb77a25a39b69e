/*
 * Checks the Gaussian blur bit for bit against a plain separable convolution written here.
 * castShadow's offset and blurred alpha plane, and blurImage's four channels, must equal
 * convolving first the rows and then the columns with gaussianKernel's weights, summed in floats
 * in tap order and converted with toByte. shape supplies a picture with antialiased edges of every
 * coverage and specks well away from them.
 */
#include "art/pixels/gaussian-blur.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <vector>

namespace tolva::art {
namespace {

// A shape that leaves much of its picture empty, with edges at every coverage, and a row of
// specks far from it.
QImage shape(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.moveTo(w * 0.1, h * 0.9);
  path.lineTo(w * 0.5, h * 0.15);
  path.cubicTo(w * 0.7, h * 0.1, w * 0.9, h * 0.6, w * 0.6, h * 0.8);
  p.fillPath(path, QColor(200, 80, 40, 220));
  // The specks along the last row are 11 px apart, with alpha 90 + x, which for w = 70 runs from
  // 93 to 156.
  for (int x = 3; x < w; x += 11) image.setPixel(x, h - 1, qPremultiply(qRgba(10, 20, 30, 90 + x)));
  return image;
}

// The convolution written out plainly: every output sums every tap in order, in floats, as the
// blur must, to the bit. A w x h picture is convolved along its rows (`alongRows`) or its columns,
// the outputs starting `from` pixels into it and `count` long along that axis.
std::vector<float> convolve(const std::vector<float>& in, int w, int h, const BlurKernel& k, bool alongRows, int from,
                            int count) {
  const int ow = alongRows ? count : w, oh = alongRows ? h : count, length = alongRows ? w : h;
  std::vector<float> out(static_cast<size_t>(ow) * oh, 0.f);
  for (int y = 0; y < oh; ++y)
    for (int x = 0; x < ow; ++x) {
      float acc = 0;
      for (size_t j = 0; j < k.weights.size(); ++j) {
        // Tap j reads the input at from + output index + j - origin. For example, with origin 3
        // and from 0, output 0 reads tap 0 at -3, which counts as 0, so outputs beyond the picture
        // fade out.
        const int at = from + (alongRows ? x : y) + static_cast<int>(j) - k.origin;
        const size_t index = alongRows ? static_cast<size_t>(y) * w + at : static_cast<size_t>(at) * w + x;
        // Multiplying and adding tap by tap in this order is what the blur must reproduce exactly.
        acc += k.weights[j] * (at >= 0 && at < length ? in[index] : 0.f);
      }
      out[static_cast<size_t>(y) * ow + x] = acc;
    }
  return out;
}

TEST(CastShadow, SumsEveryTapOfTheBlurToTheBit) {
  struct Case {
    int w, h;
    double dx, dy, sigma;
  };
  for (const Case& c : {Case{40, 35, 2, 2, 2.5}, Case{57, 23, -3.25, 4.6, 4}, Case{9, 30, 0.5, -1.75, 1.2},
                        Case{70, 50, 0, 0, 0.4}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " sigma " + std::to_string(c.sigma));
    const QImage source = shape(c.w, c.h);
    const AlphaPlane plane = castShadow(source, c.dx, c.dy, c.sigma, 1);
    // The offset splits into whole pixels and a fraction that the kernels carry. For example, dx
    // -3.25 gives fx -4 and a fraction of 0.75.
    const double fx = std::floor(c.dx), fy = std::floor(c.dy);
    const BlurKernel kx = gaussianKernel(c.sigma, c.dx - fx), ky = gaussianKernel(c.sigma, c.dy - fy);
    const int tx = static_cast<int>(kx.weights.size()), ty = static_cast<int>(ky.weights.size());
    // The first output pixel lies tx - 1 - origin pixels before the source, so the convolution
    // starts at that negative index.
    const int ox = -(tx - 1 - kx.origin), oy = -(ty - 1 - ky.origin);
    // The plane grows by one less than the tap count along each axis.
    ASSERT_EQ(plane.width, c.w + tx - 1);
    ASSERT_EQ(plane.height, c.h + ty - 1);
    EXPECT_EQ(plane.origin, QPoint(ox + static_cast<int>(fx), oy + static_cast<int>(fy)));
    std::vector<float> alpha(static_cast<size_t>(c.w) * c.h);
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) alpha[static_cast<size_t>(y) * c.w + x] = static_cast<float>(qAlpha(source.pixel(x, y)));
    // The rows are convolved first, giving plane.width x c.h, and then the columns, giving
    // plane.width x plane.height.
    const std::vector<float> blurred =
        convolve(convolve(alpha, c.w, c.h, kx, true, ox, plane.width), plane.width, c.h, ky, false, oy, plane.height);
    int differing = 0;
    for (size_t i = 0; i < blurred.size(); ++i) differing += plane.data[i] != toByte(blurred[i]);
    EXPECT_EQ(differing, 0);
  }
}

TEST(BlurImage, SumsEveryTapOfEveryChannelToTheBit) {
  QImage image = shape(45, 33);
  const QImage source = image.copy();
  // Blurs the image in place, with no offset, so the kernel is the centred one and the output
  // keeps the image's size.
  blurImage(image, 1.7, 1);
  const BlurKernel k = gaussianKernel(1.7);
  for (int channel = 0; channel < 4; ++channel) {
    std::vector<float> in(static_cast<size_t>(45) * 33);
    for (int y = 0; y < 33; ++y)
      for (int x = 0; x < 45; ++x) in[static_cast<size_t>(y) * 45 + x] = source.constScanLine(y)[4 * x + channel];
    const std::vector<float> out = convolve(convolve(in, 45, 33, k, true, 0, 45), 45, 33, k, false, 0, 33);
    int differing = 0;
    for (int y = 0; y < 33; ++y)
      for (int x = 0; x < 45; ++x) differing += image.constScanLine(y)[4 * x + channel] != toByte(out[static_cast<size_t>(y) * 45 + x]);
    EXPECT_EQ(differing, 0) << "channel " << channel;
  }
}

}  // namespace
}  // namespace tolva::art
