#include "art/coverage-mask.h"

#include <algorithm>
#include <cmath>

#include "art/affine-map.h"

namespace tolva::art {
namespace {

// Largest distance, in pixels, between a curve and the lines that replace it.
constexpr double FLATNESS = 0.05;

// floor and ceil without a library call (the baseline x86-64 target has no rounding instruction).
inline int floorInt(float v) {
  const int i = static_cast<int>(v);
  return i - (v < static_cast<float>(i));
}
inline int ceilInt(float v) {
  const int i = static_cast<int>(v);
  return i + (v > static_cast<float>(i));
}

}  // namespace

void CoverageMask::addLine(QPointF a, QPointF b) {
  const int w = box_.width(), h = box_.height();
  float x0 = static_cast<float>(a.x()), y0 = static_cast<float>(a.y());
  float x1 = static_cast<float>(b.x()), y1 = static_cast<float>(b.y());
  area_ += (a.x() * b.y() - b.x() * a.y()) / 2;
  if (y0 == y1) return;
  const float dir = y0 < y1 ? 1.f : -1.f;
  if (y0 > y1) std::swap(x0, x1), std::swap(y0, y1);
  const float dxdy = (x1 - x0) / (y1 - y0);
  const float fw = static_cast<float>(w);
  const int yStart = std::max(0, floorInt(std::max(y0, -1.f)));
  const int yEnd = std::min(h, ceilInt(std::min(y1, static_cast<float>(h))));
  for (int y = yStart; y < yEnd; ++y) {
    const float top = std::max(static_cast<float>(y), y0), bottom = std::min(static_cast<float>(y + 1), y1);
    const float d = (bottom - top) * dir;
    // The segment's x where it enters and leaves this row, clamped to the box: what lies left of
    // the box still covers the pixels to its right.
    const float xa = std::clamp(x0 + dxdy * (top - y0), 0.f, fw);
    const float xb = std::clamp(x0 + dxdy * (bottom - y0), 0.f, fw);
    const float left = std::min(xa, xb), right = std::max(xa, xb);
    float* row = acc_.data() + static_cast<size_t>(y) * stride_;
    const int i0 = static_cast<int>(left);  // left >= 0, so truncation floors
    const int i1 = ceilInt(right);
    touch(y, i0, i1);
    if (i1 <= i0 + 1) {
      // Within one pixel: the part of the row right of the segment's mid x.
      const float mid = 0.5f * (xa + xb) - static_cast<float>(i0);
      row[i0] += d * (1 - mid);
      row[i0 + 1] += d * mid;
      continue;
    }
    const float s = 1 / (right - left);
    const float f0 = left - static_cast<float>(i0);
    const float a0 = 0.5f * s * (1 - f0) * (1 - f0);
    const float f1 = right - static_cast<float>(i1) + 1;
    const float am = 0.5f * s * f1 * f1;
    row[i0] += d * a0;
    if (i1 == i0 + 2) {
      row[i0 + 1] += d * (1 - a0 - am);
    } else {
      const float a1 = s * (1.5f - f0);
      row[i0 + 1] += d * (a1 - a0);
      for (int i = i0 + 2; i < i1 - 1; ++i) row[i] += d * s;
      const float a2 = a1 + static_cast<float>(i1 - i0 - 3) * s;
      row[i1 - 1] += d * (1 - a2 - am);
    }
    row[i1] += d * am;
  }
}

void CoverageMask::addCubic(QPointF p0, QPointF p1, QPointF p2, QPointF p3) {
  const QPointF dd1 = p0 - 2 * p1 + p2, dd2 = p1 - 2 * p2 + p3;
  const double dd = std::sqrt(std::max(QPointF::dotProduct(dd1, dd1), QPointF::dotProduct(dd2, dd2)));
  const int n = std::clamp(static_cast<int>(std::ceil(std::sqrt(0.75 * dd / FLATNESS))), 1, 500);
  QPointF prev = p0;
  for (int i = 1; i <= n; ++i) {
    const double t = double(i) / n, u = 1 - t;
    const QPointF q = u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
    addLine(prev, q);
    prev = q;
  }
}

void CoverageMask::touch(int y, int x0, int x1) {
  uint64_t* flags = touched_.data() + static_cast<size_t>(y) * wordsPerRow_;
  const int b1 = std::min(x1 + 1, stride_ - 1) >> BLOCK_SHIFT;
  for (int b = x0 >> BLOCK_SHIFT; b <= b1; ++b) flags[b >> 6] |= uint64_t{1} << (b & 63);
  work_ += (b1 - (x0 >> BLOCK_SHIFT) + 1) * BLOCK;
}

void CoverageMask::reset(const QRect& box) {
  box_ = box;
  stride_ = box.width() + 2;
  wordsPerRow_ = ((stride_ + BLOCK - 1) / BLOCK + 63) / 64;
  const size_t cells = static_cast<size_t>(stride_) * box.height();
  if (acc_.size() < cells) acc_.resize(cells, 0.f);
  const size_t words = static_cast<size_t>(wordsPerRow_) * box.height();
  if (touched_.size() < words) touched_.resize(words, 0);
  work_ = 0;
  area_ = 0;
}

void CoverageMask::finish() {
  work_ += static_cast<long long>(std::min(std::abs(area_), double(box_.width()) * box_.height()));
}

void CoverageMask::rasterize(const std::vector<QPointF>& points, const std::vector<int>& ends,
                             const QTransform& toTarget, const QRect& box) {
  reset(box);
  const QTransform t = toTarget * QTransform::fromTranslate(-box.x(), -box.y());
  int begin = 0;
  for (const int end : ends) {
    const QPointF first = mapAffine(t, points[begin]);
    QPointF last = first;
    for (int i = begin + 1; i < end; ++i) {
      const QPointF p = mapAffine(t, points[i]);
      addLine(last, p);
      last = p;
    }
    addLine(last, first);
    begin = end;
  }
  finish();
}

void CoverageMask::rasterize(const QPainterPath& path, const QTransform& toTarget, const QRect& box) {
  reset(box);
  const QTransform t = toTarget * QTransform::fromTranslate(-box.x(), -box.y());
  QPointF start, last;
  const int n = path.elementCount();
  for (int i = 0; i < n; ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    const QPointF p = mapAffine(t, QPointF(e.x, e.y));
    if (e.type == QPainterPath::MoveToElement) {
      if (i > 0) addLine(last, start);  // every subpath is filled as if closed
      start = last = p;
    } else if (e.type == QPainterPath::LineToElement) {
      addLine(last, p);
      last = p;
    } else if (e.type == QPainterPath::CurveToElement && i + 2 < n) {
      const QPainterPath::Element c2 = path.elementAt(i + 1), end = path.elementAt(i + 2);
      const QPointF q2 = mapAffine(t, QPointF(c2.x, c2.y)), q3 = mapAffine(t, QPointF(end.x, end.y));
      addCubic(last, p, q2, q3);
      last = q3;
      i += 2;
    }
  }
  if (n > 0) addLine(last, start);
  finish();
}

}  // namespace tolva::art
