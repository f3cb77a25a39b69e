// Gaussian blur of premultiplied images, and the blurred alpha that casts a shadow.
//
// A true separable Gaussian: the kernel is the sampled Gaussian of the requested standard
// deviation out to ceil(3 sigma), normalised, applied along rows then columns in floating point.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <algorithm>
#include <cstdint>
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

// v rounded half to even by the float adder itself (round-to-nearest mode), without a library call.
inline uint8_t toByte(float v) {
  constexpr float ROUNDER = 12582912.f;  // 1.5 * 2^23: adding it leaves no fraction bits
  // Clamped as an integer, so that loops of it become vector code; v is a weighted sum of bytes,
  // far inside int's range.
  return static_cast<uint8_t>(std::clamp(static_cast<int>((v + ROUNDER) - ROUNDER), 0, 255));
}

// out[i] = toByte(in[i] * k) for i in [0, n).
void scaledBytes(const float* in, float k, int n, uint8_t* out);

// The shadow of an axis-aligned rectangle of uniform opacity `alpha` (0..1), antialiased by the
// area it covers of each pixel, in the pixels of its own coordinates: the blur of such a picture is
// the product of two blurred 1-D coverage profiles, so no 2-D blur and no plane are needed. Only
// the part of the shadow inside `window` is made.
class RectShadow {
 public:
  RectShadow(const QRectF& rect, double alpha, double dx, double dy, double sigma, const QRect& window);
  // The pixels the shadow may reach inside the window; empty when none.
  const QRect& area() const { return area_; }
  // The values as a plane, with the pixels inside `hidden` left 0.
  AlphaPlane plane(const QRect& hidden) const;
  // Hands over each row's values as row(y, x, n, values 0..255), leaving out the pixels inside
  // `hidden` (that the shape will cover).
  template <class Row>
  void rows(const QRect& hidden, Row&& row) const {
    const QRect skip = hidden.intersected(area_);
    const int w = area_.width();
    std::vector<uint8_t> buffer(static_cast<size_t>(w));
    uint8_t* const values = buffer.data();
    const float* const columns = columns_.data();
    for (int y = area_.top(); y <= area_.bottom(); ++y) {
      const float k = rows_[static_cast<size_t>(y - area_.top())];
      if (toByte(peak_ * k) == 0) continue;
      // Values are made only for the pixels handed over.
      const auto run = [&](int from, int to) {
        scaledBytes(columns + from, k, to - from, values + from);
        row(y, area_.left() + from, to - from, values + from);
      };
      if (y < skip.top() || y > skip.bottom()) {
        run(0, w);
        continue;
      }
      if (skip.left() > area_.left()) run(0, skip.left() - area_.left());
      if (skip.right() < area_.right()) run(skip.right() + 1 - area_.left(), w);
    }
  }

 private:
  QRect area_;
  std::vector<float> columns_, rows_;  // alpha * 255 is folded into the columns
  float peak_ = 0;                     // the largest column value
};

}  // namespace tolva::art
