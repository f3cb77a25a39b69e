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

// Marks the blocks of pixels x0..x1 in a row's flags. The blocks of one edge in one row nearly
// always share a flag word.
inline void CoverageMask::touch(uint64_t* flags, int x0, int x1) {
  const int b0 = x0 >> BLOCK_SHIFT, b1 = x1 >> BLOCK_SHIFT;
  if (b0 >> 6 == b1 >> 6) [[likely]]
    flags[b0 >> 6] |= ((uint64_t{2} << (b1 - b0)) - 1) << (b0 & 63);
  else
    touchWords(flags, b0, b1);
}

void CoverageMask::touchWords(uint64_t* flags, int b0, int b1) {
  flags[b0 >> 6] |= ~uint64_t{0} << (b0 & 63);
  for (int i = (b0 >> 6) + 1; i < b1 >> 6; ++i) flags[i] = ~uint64_t{0};
  flags[b1 >> 6] |= ~uint64_t{0} >> (63 - (b1 & 63));
}

void CoverageMask::addPolyline(const QPointF* points, int n) {
  // What every edge needs, read once so that it stays in registers.
  const int w = box_.width(), h = box_.height(), stride = stride_, words = wordsPerRow_;
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  float* const acc = acc_.data();
  uint64_t* const touched = touched_.data();
  double area = area_;
  long long work = work_;
  for (int k = 1; k < n; ++k) {
    const QPointF a = points[k - 1], b = points[k];
    float x0 = static_cast<float>(a.x()), y0 = static_cast<float>(a.y());
    float x1 = static_cast<float>(b.x()), y1 = static_cast<float>(b.y());
    area += (a.x() * b.y() - b.x() * a.y()) / 2;
    if (y0 == y1) continue;
    const float dir = y0 < y1 ? 1.f : -1.f;
    if (y0 > y1) std::swap(x0, x1), std::swap(y0, y1);
    // Clamped before rounding, so that an edge far above or below the box stays out of it.
    const int yStart = std::max(0, floorInt(std::min(std::max(y0, -1.f), fh)));
    const int yEnd = std::min(h, ceilInt(std::min(y1, fh)));
    if (yStart >= yEnd) continue;
    // Roughly the pixels of the blocks it touches: one or two a row, and its width.
    work += (yEnd - yStart) * BLOCK + static_cast<long long>(std::min(std::abs(x1 - x0), fw));
    const float dxdy = (x1 - x0) / (y1 - y0);
    // The edge's x at height v, clamped to the box: what lies left of the box still covers the
    // pixels to its right.
    const auto xAt = [&](float v) { return std::min(std::max(x0 + dxdy * (v - y0), 0.f), fw); };
    float* row = acc + static_cast<size_t>(yStart) * stride;
    float* const rowEnd = acc + static_cast<size_t>(yEnd) * stride;
    uint64_t* flags = touched + static_cast<size_t>(yStart) * words;
    // Where the edge enters each row; the next row is entered where this one is left. The rows'
    // lower sides are counted in floats, exact below 2^24.
    float top = std::max(static_cast<float>(yStart), y0), xa = xAt(top);
    for (float next = static_cast<float>(yStart + 1); row != rowEnd; next += 1, row += stride, flags += words) {
      const float bottom = std::min(next, y1);
      const float d = (bottom - top) * dir;
      const float xb = xAt(bottom);
      const float left = std::min(xa, xb), right = std::max(xa, xb);
      const int i0 = static_cast<int>(left);  // left >= 0, so truncation floors
      const int i1 = ceilInt(right);
      touch(flags, i0, std::max(i1, i0 + 1));
      if (i1 <= i0 + 1) {
        // Within one pixel: the part of the row right of the edge's mid x.
        const float mid = 0.5f * (xa + xb) - static_cast<float>(i0);
        row[i0] += d * (1 - mid);
        row[i0 + 1] += d * mid;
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
      }
      top = bottom;
      xa = xb;
    }
  }
  area_ = area;
  work_ = work;
}

void CoverageMask::flattenCubic(QPointF p0, QPointF p1, QPointF p2, QPointF p3) {
  const QPointF dd1 = p0 - 2 * p1 + p2, dd2 = p1 - 2 * p2 + p3;
  const double dd = std::sqrt(std::max(QPointF::dotProduct(dd1, dd1), QPointF::dotProduct(dd2, dd2)));
  const int n = std::clamp(static_cast<int>(std::ceil(std::sqrt(0.75 * dd / FLATNESS))), 1, 500);
  for (int i = 1; i <= n; ++i) {
    const double t = double(i) / n, u = 1 - t;
    outline_.push_back(u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3);
  }
}

void CoverageMask::closeOutline() {
  if (outline_.empty()) return;
  outline_.push_back(outline_.front());
  addPolyline(outline_.data(), static_cast<int>(outline_.size()));
  outline_.clear();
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
    for (int i = begin; i < end; ++i) outline_.push_back(mapAffine(t, points[i]));
    closeOutline();
    begin = end;
  }
  finish();
}

void CoverageMask::rasterize(const QPainterPath& path, const QTransform& toTarget, const QRect& box) {
  reset(box);
  const QTransform t = toTarget * QTransform::fromTranslate(-box.x(), -box.y());
  const int n = path.elementCount();
  for (int i = 0; i < n; ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    const QPointF p = mapAffine(t, QPointF(e.x, e.y));
    if (e.type == QPainterPath::MoveToElement) {
      closeOutline();  // every subpath is filled as if closed
      outline_.push_back(p);
    } else if (e.type == QPainterPath::LineToElement) {
      outline_.push_back(p);
    } else if (e.type == QPainterPath::CurveToElement && i + 2 < n) {
      const QPainterPath::Element c2 = path.elementAt(i + 1), end = path.elementAt(i + 2);
      flattenCubic(outline_.back(), p, mapAffine(t, QPointF(c2.x, c2.y)), mapAffine(t, QPointF(end.x, end.y)));
      i += 2;
    }
  }
  closeOutline();
  finish();
}

}  // namespace tolva::art
