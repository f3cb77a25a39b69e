// Antialiased coverage of filled paths, for solid fills.
//
// Qt's raster engine hands any fill of more than a few dozen spans to a thread pool, which costs
// far more than drawing an icon-sized shape, and fills long self-crossing outlines (a stroked
// road across the map) in time that grows with their crossings. Solid fills are instead
// rasterized here: each edge adds the exact signed area it covers to the pixels it passes
// (signed-area accumulation), and a sweep turns the running sums into runs of coverage. Only the
// 16-pixel blocks an edge touches are swept one pixel at a time; between them coverage is
// constant, so the cost follows the edges and the pixels covered, not the bounding box.
#pragma once

#include <QPainterPath>
#include <QRect>
#include <QTransform>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tolva::art {

class CoverageMask {
 public:
  // Accumulates the edges of `path` mapped by `toTarget`, over `box` (target pixels). Every row
  // must then be swept once before the next rasterize.
  void rasterize(const QPainterPath& path, const QTransform& toTarget, const QRect& box);

  const QRect& box() const { return box_; }
  // Roughly the pixels the sweep visits: the touched blocks and the enclosed area.
  long long work() const { return work_; }

  // Calls span(y, x, length, coverage 1..255), in target pixels, for the runs of equal coverage
  // in rows [begin, end) of the box (relative to its top), and clears those rows. Disjoint row
  // ranges may be swept at the same time.
  template <class Span>
  void sweep(int begin, int end, Qt::FillRule rule, Span&& span);

 private:
  static constexpr int BLOCK_SHIFT = 4;
  static constexpr int BLOCK = 1 << BLOCK_SHIFT;

  void addLine(QPointF a, QPointF b);
  void addCubic(QPointF p0, QPointF p1, QPointF p2, QPointF p3);
  void touch(int y, int x0, int x1);
  static uint8_t coverage(float sum, Qt::FillRule rule);

  QRect box_;
  int stride_ = 0;      // floats per row: the box's width and two for edges at its right side
  int wordsPerRow_ = 0;  // 64-bit words of touched-block flags per row
  long long work_ = 0;
  double area_ = 0;
  std::vector<float> acc_;         // kept all zero between fills
  std::vector<uint64_t> touched_;  // kept all zero between fills
};

inline uint8_t CoverageMask::coverage(float sum, Qt::FillRule rule) {
  float c = std::abs(sum);
  if (rule == Qt::OddEvenFill) {
    c = std::fmod(c, 2.f);
    if (c > 1) c = 2 - c;
  } else {
    c = std::min(c, 1.f);
  }
  return static_cast<uint8_t>(c * 255 + 0.5f);
}

template <class Span>
void CoverageMask::sweep(int begin, int end, Qt::FillRule rule, Span&& span) {
  const int w = box_.width();
  for (int y = begin; y < end; ++y) {
    float* row = acc_.data() + static_cast<size_t>(y) * stride_;
    uint64_t* flags = touched_.data() + static_cast<size_t>(y) * wordsPerRow_;
    const int ty = box_.y() + y;
    float sum = 0;
    int x = 0;  // pixels left of x are done
    // A run of one coverage value, emitted when the value changes.
    int runStart = 0;
    uint8_t runValue = 0;
    const auto extend = [&](int to, uint8_t value) {
      if (value != runValue) {
        if (runValue) span(ty, box_.x() + runStart, x - runStart, runValue);
        runStart = x;
        runValue = value;
      }
      x = to;
    };
    for (int word = 0; word < wordsPerRow_; ++word) {
      for (uint64_t bits = flags[word]; bits; bits &= bits - 1) {
        const int bx = (word * 64 + std::countr_zero(bits)) << BLOCK_SHIFT;
        if (bx > x && x < w) extend(std::min(bx, w), coverage(sum, rule));
        const int bend = std::min(bx + BLOCK, stride_);
        for (int i = bx; i < bend; ++i) {
          sum += row[i];
          row[i] = 0;
          if (i < w) extend(i + 1, coverage(sum, rule));
        }
      }
      flags[word] = 0;
    }
    if (x < w) extend(w, coverage(sum, rule));
    if (runValue) span(ty, box_.x() + runStart, x - runStart, runValue);
  }
}

}  // namespace tolva::art
