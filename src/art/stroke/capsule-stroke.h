// Strokes with round joins are the union of bands round their straight segments and discs at
// their joins (and at their ends, for round caps; butt caps cut the bands square there). Their
// coverage is found here from each pixel's distance to the nearest piece, row by row over the
// pixels each piece reaches, so a stroke costs the pixels it covers: no outline of arcs to build
// and flatten, and no crossings to resolve.
#pragma once

#include <QPainterPath>
#include <QRect>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
#include <vector>

#include "art/stroke/dash-pattern.h"
#include "core/raster/parallel-rows.h"

namespace tolva::art {

// A straight piece of a stroke: the band round segment ab, ended by a disc where the stroke is
// round there (a round cap, or a round join to the next piece), else cut square at the end.
struct StrokePiece {
  QPointF a, b;
  bool roundA = true, roundB = true;
};

// The pieces of a round-joined stroke of a path of lines only (closing lines included), with round
// or butt caps. Nothing when the path holds a curve, or, with butt caps, when a subpath ends where
// it starts: whether that point is a join or two caps is not known from the path. With butt caps,
// zero-length segments draw nothing and join nothing. With `dash`, the pieces of each subpath's
// dashes; a subpath that ends where it starts is then taken as closed.
std::optional<std::vector<StrokePiece>> strokePieces(const QPainterPath& path, bool roundCaps,
                                                     const DashPattern* dash = nullptr);

class CapsuleCoverage {
 public:
  // Readies the coverage of the pieces of half width `radius` (target pixels) within `clip`.
  void begin(const std::vector<StrokePiece>& pieces, double radius, const QRect& clip);
  // The pixels the pieces may touch; empty when none.
  const QRect& box() const { return box_; }
  // Rasterizes the pieces given to begin and hands over each touched run of each row as
  // row(y, x, n, coverages 0..255), top to bottom within each thread's share. A large stroke shares
  // its rows among `threads` threads: row must be safe to call for different rows at once.
  template <class Row>
  void sweep(const std::vector<StrokePiece>& pieces, double radius, int threads, Row&& row) {
    const int bands = (box_.height() + BAND_ROWS - 1) / BAND_ROWS;
    forRowBands(bands, threads, work_, [&](int first, int last) {
      // The first share keeps its scratch from stroke to stroke; the others, rarer, bring their own.
      Band local;
      Band& band = first == 0 ? band_ : local;
      band.ready(width_, wordsPerRow_);
      std::vector<int> active;
      size_t next = 0;
      for (int b = first; b < last; ++b) {
        const int top = box_.top() + b * BAND_ROWS, bottom = std::min(top + BAND_ROWS, box_.bottom() + 1);
        // Pieces come in as the bands reach their first row and leave after their last.
        for (; next < order_.size() && rows_[order_[next]].first < bottom; ++next)
          if (rows_[order_[next]].second >= top) active.push_back(order_[next]);
        const QRect area(box_.left(), top, width_, bottom - top);
        for (int i : active) addPiece(pieces[i], rows_[i], radius, area, band);
        sweepBand(band, area, row);
        std::erase_if(active, [&](int i) { return rows_[i].second < bottom; });
      }
    });
  }

 private:
  // Rows are tracked in blocks of this many pixels: a row of a long crossing stroke is swept only
  // where pieces reach it, not across its whole width.
  static constexpr int BLOCK_SHIFT = 4;
  // Coverage is found and handed over this many rows at a time, so it stays in the cache between
  // the two, however large the stroke.
  static constexpr int BAND_ROWS = 16;

  // Coverage of BAND_ROWS rows of the box, and a bit per touched block of each; all zero between uses.
  struct Band {
    std::vector<uint8_t> cover;
    std::vector<uint64_t> touched;
    std::vector<double> across;  // scratch for one row of one piece
    void ready(int width, int wordsPerRow) {
      const size_t size = static_cast<size_t>(width) * BAND_ROWS, words = static_cast<size_t>(wordsPerRow) * BAND_ROWS;
      if (cover.size() < size) cover.resize(size, 0);
      if (touched.size() < words) touched.resize(words, 0);
      if (across.size() < static_cast<size_t>(width)) across.resize(width);
    }
  };

  template <class Row>
  void sweepBand(Band& band, const QRect& area, Row& row) const {
    for (int y = 0; y < area.height(); ++y) {
      uint64_t* flags = band.touched.data() + static_cast<size_t>(y) * wordsPerRow_;
      uint8_t* cover = band.cover.data() + static_cast<size_t>(y) * width_;
      // Runs of touched blocks, found a word at a time.
      int runStart = -1;
      const auto flush = [&](int end) {
        if (runStart < 0) return;
        const int x0 = runStart << BLOCK_SHIFT, x1 = std::min(end << BLOCK_SHIFT, width_);
        row(area.top() + y, area.left() + x0, x1 - x0, cover + x0);
        std::fill(cover + x0, cover + x1, uint8_t{0});
        runStart = -1;
      };
      for (int w = 0; w < wordsPerRow_; ++w) {
        const uint64_t bits = flags[w];
        flags[w] = 0;
        for (int i = 0; i < 64;) {
          // The next start of a run, or the next end of the one open.
          const uint64_t ahead = (runStart < 0 ? bits : ~bits) >> i;
          if (!ahead) break;
          i += std::countr_zero(ahead);
          if (runStart < 0) runStart = w * 64 + i;
          else flush(w * 64 + i);
        }
      }
      flush(wordsPerRow_ * 64);
    }
  }

  // Adds the coverage of piece s, which reaches `rows` of the box, to the band over `area`.
  void addPiece(const StrokePiece& s, std::pair<int, int> rows, double radius, const QRect& area, Band& band) const;

  QRect box_;
  int width_ = 0;
  int wordsPerRow_ = 0;
  long long work_ = 0;  // roughly the pixels the pieces reach
  std::vector<std::pair<int, int>> rows_;  // the first and last row of the box each piece reaches
  std::vector<int> order_;                 // the pieces by their first row
  Band band_;
};

}  // namespace tolva::art
