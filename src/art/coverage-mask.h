// Antialiased coverage of filled paths, for solid fills.
//
// Qt's raster engine hands any fill of more than a few dozen spans to a thread pool, which costs
// far more than drawing an icon-sized shape, and fills long self-crossing outlines (a stroked
// road across the map) in time that grows with their crossings. Solid fills are instead
// rasterized here: each edge adds the exact signed area it covers to the pixels it passes
// (signed-area accumulation), and a sweep turns the running sums into runs of coverage. Only the
// 4-pixel blocks an edge touches are swept pixel by pixel; between them coverage is constant, so
// the cost follows the edges and the pixels covered, not the bounding box.
#pragma once

#include <QPainterPath>
#include <QRect>
#include <QTransform>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
  static constexpr int BLOCK_SHIFT = 2;
  static constexpr int BLOCK = 1 << BLOCK_SHIFT;
  // Coverages of touched blocks gathered before they are handed over; longer runs go in pieces.
  static constexpr int CHUNK = 64 * BLOCK;

  // Readies the empty mask over `box`; finish adds the enclosed area to the work.
  void reset(const QRect& box);
  void finish();
  void addLine(QPointF a, QPointF b);
  void addCubic(QPointF p0, QPointF p1, QPointF p2, QPointF p3);
  static int touch(uint64_t* flags, int x0, int x1);
  template <bool EvenOdd, class Fill, class Blend>
  void sweepRows(int begin, int end, Fill& fill, Blend& blend);
  template <bool EvenOdd>
  static uint8_t coverage(float sum);
  // Sweeps the block of cells from `sum` on, clearing it, into its pixels' coverages.
  template <bool EvenOdd>
  static void coverBlock(float* cells, float& sum, uint8_t* out);

  QRect box_;
  int stride_ = 0;       // floats per row: the box's width and two for edges at its right side, in whole blocks
  int wordsPerRow_ = 0;  // 64-bit words of touched-block flags per row
  long long work_ = 0;
  double area_ = 0;
  std::vector<float> acc_;         // kept all zero between fills
  std::vector<uint64_t> touched_;  // kept all zero between fills
};

template <bool EvenOdd>
inline uint8_t CoverageMask::coverage(float sum) {
  float c = std::abs(sum);
  if constexpr (EvenOdd) {
    c = std::fmod(c, 2.f);
    if (c > 1) c = 2 - c;
  } else {
    c = std::min(c, 1.f);
  }
  return static_cast<uint8_t>(c * 255 + 0.5f);
}

template <bool EvenOdd>
inline void CoverageMask::coverBlock(float* cells, float& sum, uint8_t* out) {
  static_assert(BLOCK == 4, "one block is one vector of four sums");
  // The running sum stays serial, so every pixel gets the very float it would one at a time.
  const float s0 = sum + cells[0], s1 = s0 + cells[1], s2 = s1 + cells[2], s3 = s2 + cells[3];
  sum = s3;
#if defined(__SSE2__)
  _mm_storeu_ps(cells, _mm_setzero_ps());
  __m128 c = _mm_and_ps(_mm_setr_ps(s0, s1, s2, s3), _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff)));
  const __m128 one = _mm_set1_ps(1);
  if constexpr (EvenOdd) {
    // fmod(c, 2) is c - 2 trunc(c / 2), exact in floats; from 2^24 on every float is even.
    c = _mm_min_ps(c, _mm_set1_ps(16777216.f));
    const __m128 halves = _mm_cvtepi32_ps(_mm_cvttps_epi32(_mm_mul_ps(c, _mm_set1_ps(0.5f))));
    c = _mm_sub_ps(c, _mm_add_ps(halves, halves));
    const __m128 over = _mm_cmpgt_ps(c, one);
    c = _mm_or_ps(_mm_and_ps(over, _mm_sub_ps(_mm_set1_ps(2), c)), _mm_andnot_ps(over, c));
  } else {
    c = _mm_min_ps(one, c);  // as std::min(c, 1.f)
  }
  const __m128i bytes = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(c, _mm_set1_ps(255)), _mm_set1_ps(0.5f)));
  const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(bytes, bytes), _mm_setzero_si128());
  const auto four = static_cast<uint32_t>(_mm_cvtsi128_si32(packed));
  std::memcpy(out, &four, 4);
#else
  const float sums[BLOCK] = {s0, s1, s2, s3};
  for (int i = 0; i < BLOCK; ++i) {
    cells[i] = 0;
    out[i] = coverage<EvenOdd>(sums[i]);
  }
#endif
}

template <class Fill, class Blend>
void CoverageMask::sweep(int begin, int end, Qt::FillRule rule, Fill&& fill, Blend&& blend) {
  if (rule == Qt::OddEvenFill)
    sweepRows<true>(begin, end, fill, blend);
  else
    sweepRows<false>(begin, end, fill, blend);
}

template <bool EvenOdd, class Fill, class Blend>
void CoverageMask::sweepRows(int begin, int end, Fill& fill, Blend& blend) {
  const int w = box_.width(), left = box_.x();
  uint8_t cover[CHUNK];
  for (int y = begin; y < end; ++y) {
    float* row = acc_.data() + static_cast<size_t>(y) * stride_;
    uint64_t* flags = touched_.data() + static_cast<size_t>(y) * wordsPerRow_;
    const int ty = box_.y() + y;
    float sum = 0;
    int x = 0;         // pixels left of x are handed over or in `cover`
    int gathered = 0;  // the pixels from x - gathered to x are in `cover`
    const auto handOver = [&] {
      if (gathered) blend(ty, left + x - gathered, gathered, cover);
      gathered = 0;
    };
    for (int word = 0; word < wordsPerRow_; ++word) {
      for (uint64_t bits = flags[word]; bits; bits &= bits - 1) {
        const int bx = (word * 64 + std::countr_zero(bits)) << BLOCK_SHIFT;
        if (bx >= w) {
          // Cells right of the box hold what edges there add; no pixel needs them.
          std::fill_n(row + bx, BLOCK, 0.f);
          continue;
        }
        if (bx > x || gathered == CHUNK) {
          handOver();
          if (bx > x)
            if (const uint8_t c = coverage<EvenOdd>(sum)) fill(ty, left + x, bx - x, c);
        }
        coverBlock<EvenOdd>(row + bx, sum, cover + gathered);
        x = std::min(bx + BLOCK, w);
        gathered += x - bx;
      }
      flags[word] = 0;
    }
    handOver();
    if (x < w)
      if (const uint8_t c = coverage<EvenOdd>(sum)) fill(ty, left + x, w - x, c);
  }
}

}  // namespace tolva::art
