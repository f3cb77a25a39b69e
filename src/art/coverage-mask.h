// Antialiased coverage of filled paths, for solid fills.
//
// Qt's raster engine hands any fill of more than a few dozen spans to a thread pool, which costs
// far more than drawing an icon-sized shape, and fills long self-crossing outlines (a stroked
// road across the map) in time that grows with their crossings. Solid fills are instead
// rasterized here: each edge adds the exact signed area it covers to the pixels it passes
// (signed-area accumulation), and a sweep turns the running sums into runs of coverage. Only the
// 8-pixel blocks an edge touches are swept one pixel at a time; between them coverage is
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
  // The same for closed loops of straight edges: loop i runs up to (not including) point ends[i].
  void rasterize(const std::vector<QPointF>& points, const std::vector<int>& ends, const QTransform& toTarget,
                 const QRect& box);

  const QRect& box() const { return box_; }
  // Roughly the pixels the sweep visits: the touched blocks and the enclosed area.
  long long work() const { return work_; }

  // Hands over rows [begin, end) of the box (relative to its top) and clears them: runs of one
  // coverage as fill(y, x, length, coverage 1..255), and the pixels where edges pass as
  // blend(y, x, length, coverages 0..255), in target pixels. Disjoint row ranges may be swept at
  // the same time.
  template <class Fill, class Blend>
  void sweep(int begin, int end, Qt::FillRule rule, Fill&& fill, Blend&& blend);

 private:
  static constexpr int BLOCK_SHIFT = 3;
  static constexpr int BLOCK = 1 << BLOCK_SHIFT;

  // Readies the empty mask over `box`; finish adds the enclosed area to the work.
  void reset(const QRect& box);
  void finish();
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

template <class Fill, class Blend>
void CoverageMask::sweep(int begin, int end, Qt::FillRule rule, Fill&& fill, Blend&& blend) {
  const int w = box_.width(), left = box_.x();
  std::vector<uint8_t> edge(static_cast<size_t>(w) + BLOCK);
  for (int y = begin; y < end; ++y) {
    float* row = acc_.data() + static_cast<size_t>(y) * stride_;
    uint64_t* flags = touched_.data() + static_cast<size_t>(y) * wordsPerRow_;
    const int ty = box_.y() + y;
    float sum = 0;
    int x = 0;           // pixels left of x are done
    int edgeStart = 0;   // the pixels from edgeStart to x are in `edge`, not yet handed over
    const auto flushEdge = [&] {
      if (x > edgeStart) blend(ty, left + edgeStart, x - edgeStart, edge.data());
    };
    for (int word = 0; word < wordsPerRow_; ++word) {
      for (uint64_t bits = flags[word]; bits; bits &= bits - 1) {
        const int bx = (word * 64 + std::countr_zero(bits)) << BLOCK_SHIFT;
        if (bx > x && x < w) {
          flushEdge();
          if (const uint8_t c = coverage(sum, rule)) fill(ty, left + x, std::min(bx, w) - x, c);
          edgeStart = x = std::min(bx, w);
        }
        const int bend = std::min(bx + BLOCK, stride_);
        for (int i = bx; i < bend; ++i) {
          sum += row[i];
          row[i] = 0;
          if (i < w) edge[i - edgeStart] = coverage(sum, rule);
        }
        x = std::max(x, std::min(bend, w));
      }
      flags[word] = 0;
    }
    flushEdge();
    if (x < w)
      if (const uint8_t c = coverage(sum, rule)) fill(ty, left + x, w - x, c);
  }
}

}  // namespace tolva::art
