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

// Marks the blocks of pixels x0..x1 in a row's flags; returns how many pixels they hold.
inline int CoverageMask::touch(uint64_t* flags, int x0, int x1) {
  const int b0 = x0 >> BLOCK_SHIFT, b1 = x1 >> BLOCK_SHIFT;
  const uint64_t first = ~uint64_t{0} << (b0 & 63), last = ~uint64_t{0} >> (63 - (b1 & 63));
  const int w0 = b0 >> 6, w1 = b1 >> 6;
  if (w0 == w1) {
    flags[w0] |= first & last;
  } else {
    flags[w0] |= first;
    for (int i = w0 + 1; i < w1; ++i) flags[i] = ~uint64_t{0};
    flags[w1] |= last;
  }
  return (b1 - b0 + 1) * BLOCK;
}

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
  if (yStart >= yEnd) return;
  // The segment's x at height v, clamped to the box: what lies left of the box still covers the
  // pixels to its right.
  const auto xAt = [&](float v) { return std::clamp(x0 + dxdy * (v - y0), 0.f, fw); };
  float* row = acc_.data() + static_cast<size_t>(yStart) * stride_;
  uint64_t* flags = touched_.data() + static_cast<size_t>(yStart) * wordsPerRow_;
  long long work = 0;
  // Where the segment enters each row; the next row is entered where this one is left.
  float top = std::max(static_cast<float>(yStart), y0), xa = xAt(top);
  for (int y = yStart; y < yEnd; ++y, row += stride_, flags += wordsPerRow_) {
    const float bottom = std::min(static_cast<float>(y + 1), y1);
    const float d = (bottom - top) * dir;
    const float xb = xAt(bottom);
    const float left = std::min(xa, xb), right = std::max(xa, xb);
    const int i0 = static_cast<int>(left);  // left >= 0, so truncation floors
    const int i1 = ceilInt(right);
    if (i1 <= i0 + 1) {
      // Within one pixel: the part of the row right of the segment's mid x.
      const float mid = 0.5f * (xa + xb) - static_cast<float>(i0);
      row[i0] += d * (1 - mid);
      row[i0 + 1] += d * mid;
      work += touch(flags, i0, i0 + 1);
    } else {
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
      work += touch(flags, i0, i1);
    }
    top = bottom;
    xa = xb;
  }
  work_ += work;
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

void CoverageMask::reset(const QRect& box) {
  box_ = box;
  stride_ = (box.width() + 2 + BLOCK - 1) & ~(BLOCK - 1);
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
