// Strokes with round joins are the union of bands round their straight segments and discs at
// their joins (and at their ends, for round caps; butt caps cut the bands square there). Their
// coverage is found here from each pixel's distance to the nearest piece, row by row over the
// pixels each piece reaches, so a stroke costs the pixels it covers: no outline of arcs to build
// and flatten, and no crossings to resolve.
#pragma once

#include <QPainterPath>
#include <QRect>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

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
// zero-length segments draw nothing and join nothing.
std::optional<std::vector<StrokePiece>> strokePieces(const QPainterPath& path, bool roundCaps);

class CapsuleCoverage {
 public:
  // Readies the coverage of the pieces of half width `radius` (target pixels) within `clip`.
  void begin(const std::vector<StrokePiece>& pieces, double radius, const QRect& clip);
  // The pixels the pieces may touch; empty when none.
  const QRect& box() const { return box_; }
  // Rasterizes the pieces given to begin and hands over each touched run of each row as
  // row(y, x, n, coverages 0..255), clearing it. A large stroke shares its rows among `threads`
  // threads: row must be safe to call for different rows at once.
  template <class Row>
  void sweep(const std::vector<StrokePiece>& pieces, double radius, int threads, Row&& row) {
    forRowBands(box_.height(), threads, work_, [&](int begin, int end) {
      const QRect band(box_.left(), box_.top() + begin, box_.width(), end - begin);
      for (const StrokePiece& s : pieces) addPiece(s, radius, band);
      sweepRows(begin, end, row);
    });
  }

 private:
  template <class Row>
  void sweepRows(int begin, int end, Row& row) {
    for (int y = begin; y < end; ++y) {
      uint64_t* flags = touched_.data() + static_cast<size_t>(y) * wordsPerRow_;
      uint8_t* cover = cover_.data() + static_cast<size_t>(y) * width_;
      // Runs of touched blocks, found word by word.
      int runStart = -1;
      const auto flush = [&](int end) {
        if (runStart < 0) return;
        const int x0 = runStart << BLOCK_SHIFT, x1 = std::min(end << BLOCK_SHIFT, width_);
        row(box_.top() + y, box_.left() + x0, x1 - x0, cover + x0);
        std::fill(cover + x0, cover + x1, uint8_t{0});
        runStart = -1;
      };
      for (int w = 0; w < wordsPerRow_; ++w) {
        const uint64_t bits = flags[w];
        flags[w] = 0;
        for (int i = 0; i < 64; ++i) {
          const int block = w * 64 + i;
          if ((bits >> i) & 1) {
            if (runStart < 0) runStart = block;
          } else {
            flush(block);
            if (!(bits >> i)) break;  // nothing more in this word
          }
        }
      }
      flush(wordsPerRow_ * 64);
    }
  }

  // Rows are tracked in blocks of this many pixels: a row of a long crossing stroke is swept only
  // where pieces reach it, not across its whole width.
  static constexpr int BLOCK_SHIFT = 4;

  void addPiece(const StrokePiece& s, double radius, const QRect& clip);

  QRect box_;
  int width_ = 0;
  int wordsPerRow_ = 0;
  long long work_ = 0;  // roughly the pixels the pieces reach
  std::vector<uint8_t> cover_;     // box_ row-major, kept all zero between strokes
  std::vector<uint64_t> touched_;  // a bit per block of each row, kept all zero between strokes
};

}  // namespace tolva::art
