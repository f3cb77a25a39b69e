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

  // Readies the empty mask over `box`; finish adds the enclosed area to the work.
  void reset(const QRect& box);
  void finish();
  // Adds the edges between consecutive points of points[0..n).
  void addPolyline(const QPointF* points, int n);
  // Appends the lines that replace the cubic from p0, the outline's last point, to the outline.
  void flattenCubic(QPointF p0, QPointF p1, QPointF p2, QPointF p3);
  // Adds the edges of the outline, closed, and empties it.
  void closeOutline();
  static void touch(uint64_t* flags, int x0, int x1);
  [[gnu::noinline]] static void touchWords(uint64_t* flags, int b0, int b1);
  template <bool EvenOdd, class Fill, class Blend>
  void sweepRows(int begin, int end, Fill fill, Blend blend);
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
  std::vector<QPointF> outline_;   // the subpath being added, in box pixels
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
  static_assert(BLOCK == 4, "a block is one vector of four sums");
  // The running sum stays serial, so every pixel gets the very float it would one at a time.
  const float s0 = sum + cells[0], s1 = s0 + cells[1], s2 = s1 + cells[2], s3 = s2 + cells[3];
  sum = s3;
#if defined(__SSE2__)
  // |sum| by shifting the sign bit out, which needs no constant.
  const __m128i bits = _mm_castps_si128(_mm_setr_ps(s0, s1, s2, s3));
  __m128 c = _mm_castsi128_ps(_mm_srli_epi32(_mm_slli_epi32(bits, 1), 1));
  const __m128 scale = _mm_set1_ps(255);
  if constexpr (EvenOdd) {
    // fmod(c, 2) is c - 2 trunc(c / 2), exact in floats; from 2^24 on every float is even.
    const __m128 one = _mm_set1_ps(1);
    c = _mm_min_ps(c, _mm_set1_ps(16777216.f));
    const __m128 halves = _mm_cvtepi32_ps(_mm_cvttps_epi32(_mm_mul_ps(c, _mm_set1_ps(0.5f))));
    c = _mm_sub_ps(c, _mm_add_ps(halves, halves));
    const __m128 over = _mm_cmpgt_ps(c, one);
    c = _mm_mul_ps(_mm_or_ps(_mm_and_ps(over, _mm_sub_ps(_mm_add_ps(one, one), c)), _mm_andnot_ps(over, c)), scale);
  } else {
    // min(c, 1) * 255 as min(c * 255, 255): the same float below 1, and 255 from 1 on.
    c = _mm_min_ps(scale, _mm_mul_ps(c, scale));
  }
  const __m128i values = _mm_cvttps_epi32(_mm_add_ps(c, _mm_set1_ps(0.5f)));
  const __m128i words = _mm_packs_epi32(values, values);
  const auto four = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
  std::memcpy(out, &four, BLOCK);
  _mm_storeu_ps(cells, _mm_setzero_ps());
#else
  const float sums[BLOCK] = {s0, s1, s2, s3};
  for (int i = 0; i < BLOCK; ++i) out[i] = coverage<EvenOdd>(sums[i]);
  std::fill_n(cells, BLOCK, 0.f);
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
void CoverageMask::sweepRows(int begin, int end, Fill fill, Blend blend) {
  // Read once: a blended pixel could be any of the members, as far as the compiler knows.
  const int w = box_.width(), left = box_.x(), top = box_.y(), stride = stride_, words = wordsPerRow_;
  float* const acc = acc_.data();
  uint64_t* const touched = touched_.data();
  for (int y = begin; y < end; ++y) {
    float* row = acc + static_cast<size_t>(y) * stride;
    uint64_t* flags = touched + static_cast<size_t>(y) * words;
    const int ty = top + y;
    float sum = 0;
    int x = 0;  // pixels left of x are handed over
    for (int word = 0; word < words; ++word) {
      for (uint64_t bits = flags[word]; bits; bits &= bits - 1) {
        const int bx = (word * 64 + std::countr_zero(bits)) << BLOCK_SHIFT;
        float* cells = row + bx;
        if (bx >= w) {
          // Cells right of the box hold what edges there add; no pixel needs them.
          std::fill_n(cells, BLOCK, 0.f);
          continue;
        }
        if (bx > x)
          if (const uint8_t c = coverage<EvenOdd>(sum)) fill(ty, left + x, bx - x, c);
        uint8_t cover[BLOCK];
        coverBlock<EvenOdd>(cells, sum, cover);
        // A whole block is handed over as such, so the blend knows its length.
        if (bx + BLOCK <= w)
          blend(ty, left + bx, BLOCK, cover);
        else
          blend(ty, left + bx, w - bx, cover);
        x = std::min(bx + BLOCK, w);
      }
      flags[word] = 0;
    }
    if (x < w)
      if (const uint8_t c = coverage<EvenOdd>(sum)) fill(ty, left + x, w - x, c);
  }
}

}  // namespace tolva::art
