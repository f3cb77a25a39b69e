// Gaussian blur of premultiplied images, and the blurred alpha that casts a shadow.
//
// A true separable Gaussian: the kernel is the sampled Gaussian of the requested standard
// deviation out to ceil(3 sigma), normalised, applied along rows then columns in floating point.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <vector>

namespace tolva::art {

// A 1-D kernel: out[x] = sum over k of weights[k] * in[x + k - origin].
struct BlurKernel {
  std::vector<float> weights;
  int origin = 0;
};

// The Gaussian of standard deviation sigma (none when sigma is 0) after a shift of `shift` pixels
// to the right, 0 <= shift < 1, by linear interpolation.
BlurKernel gaussianKernel(double sigma, double shift = 0);

// How far, in whole pixels, a blur of standard deviation sigma spreads a pixel.
int blurReach(double sigma);

// Blurs every channel of a premultiplied ARGB32 image in place; beyond its edges the image is
// transparent. Rows are shared among `threads` threads.
void blurImage(QImage& image, double sigma, int threads = 2);

// The alpha of a premultiplied image moved by (dx, dy) pixels (any fraction) and blurred by sigma,
// as an 8-bit plane. Its pixel (0, 0) lies at `origin` in the source's pixel coordinates.
struct AlphaPlane {
  QPoint origin;
  int width = 0, height = 0;
  std::vector<uint8_t> data;
};
AlphaPlane castShadow(const QImage& source, double dx, double dy, double sigma, int threads = 2);

// The same for an axis-aligned rectangle of uniform opacity `alpha` (0..1), antialiased by the area
// it covers of each pixel, in the pixels of its own coordinates: the blur of such a picture is the
// product of two blurred 1-D coverage profiles, so no 2-D blur is needed. Only the part of the
// shadow inside `window` is made, and pixels inside `hidden` (that the shape will cover) are left 0.
AlphaPlane castRectShadow(const QRectF& rect, double alpha, double dx, double dy, double sigma, const QRect& window,
                          const QRect& hidden = QRect());

}  // namespace tolva::art
