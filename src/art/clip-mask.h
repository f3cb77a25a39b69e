// The coverage a clip leaves each device pixel, 0..255: what a drawing adds to a pixel is scaled by
// it, as the browser clips. A clip is made once and kept while it stands, so drawing inside it costs
// what the drawing's own pixels cost: an upright rectangle keeps only its distinct rows (its edges
// and the rows between), any other path a plane of coverage over its box. Each row also knows where
// it covers nothing and where it covers pixels whole, so runs there pass through untouched.
#pragma once

#include <QPainterPath>
#include <QRect>
#include <cstdint>
#include <optional>
#include <vector>

#include "art/coverage-mask.h"

namespace tolva::art {

// round(a * b / 255), as scalePixel rounds a channel.
inline uint8_t mulCoverage(uint32_t a, uint32_t b) {
  const uint32_t t = a * b + 128;
  return static_cast<uint8_t>((t + (t >> 8)) >> 8);
}

// out[i] = mulCoverage(cover[i], clip[i]) for i in [0, n).
void mulCoverages(const uint8_t* cover, const uint8_t* clip, int n, uint8_t* out);
// out[i] = mulCoverage(c, clip[i]) for i in [0, n).
void mulCoverages(uint8_t c, const uint8_t* clip, int n, uint8_t* out);

class ClipMask {
 public:
  // One row of the mask: no coverage outside [begin, end), whole coverage in [fullBegin, fullEnd)
  // (which may be empty), and values[x - left] the coverage of pixel x of the box.
  struct Row {
    int begin = 0, end = 0, fullBegin = 0, fullEnd = 0;
    int left = 0;
    const uint8_t* values = nullptr;
    uint8_t at(int x) const { return values[x - left]; }
  };

  // The clip of `path` (device pixels) by its fill rule, within `bounds`.
  static ClipMask of(CoverageMask& scratch, const QPainterPath& path, const QRect& bounds);
  // What both clips let through, each pixel by the product of their coverages.
  ClipMask intersected(const ClipMask& other) const;

  ClipMask() = default;
  // Rows point into the mask's own values: moved, never copied.
  ClipMask(ClipMask&&) noexcept = default;
  ClipMask& operator=(ClipMask&&) noexcept = default;
  ClipMask(const ClipMask&) = delete;
  ClipMask& operator=(const ClipMask&) = delete;

  // Every pixel outside the box has no coverage; empty when the clip lets nothing through.
  const QRect& box() const { return box_; }
  // Whether every pixel of the box is covered whole: the clip is just its box.
  bool isBox() const { return whole_; }
  // Row y, inside the box.
  const Row& row(int y) const { return rows_[static_cast<size_t>(y - box_.top())]; }

  // Hands over the pixels [x, x + n) of row y, all of coverage c, as the clip cuts them: runs it
  // covers whole as run(x, n, c), the others as pixels(x, n, coverages); pixels it leaves out are
  // not handed over. `scratch` holds at least n bytes.
  template <class Run, class Pixels>
  void clipRun(int y, int x, int n, uint8_t c, uint8_t* scratch, Run&& run, Pixels&& pixels) const;
  // The same for pixels of coverages cover[0..n).
  template <class Pixels>
  void clipPixels(int y, int x, int n, const uint8_t* cover, uint8_t* scratch, Pixels&& pixels) const;

 private:
  static ClipMask ofRect(const QRectF& rect, const QRect& bounds);
  // Sizes the rows over `box` for a plane of values, all 0.
  void makePlane(const QRect& box);

  QRect box_;
  std::optional<QRectF> rect_;  // the clip is this upright rectangle
  bool whole_ = false;
  std::vector<uint8_t> values_;
  std::vector<Row> rows_;
};

template <class Run, class Pixels>
void ClipMask::clipRun(int y, int x, int n, uint8_t c, uint8_t* scratch, Run&& run, Pixels&& pixels) const {
  const Row& r = row(y);
  const int from = std::max(x, r.begin), to = std::min(x + n, r.end);
  if (from >= to) return;
  const int wholeFrom = std::clamp(r.fullBegin, from, to), wholeTo = std::clamp(r.fullEnd, wholeFrom, to);
  if (wholeFrom > from) {
    mulCoverages(c, r.values + (from - r.left), wholeFrom - from, scratch);
    pixels(from, wholeFrom - from, scratch);
  }
  if (wholeTo > wholeFrom) run(wholeFrom, wholeTo - wholeFrom, c);
  if (to > wholeTo) {
    mulCoverages(c, r.values + (wholeTo - r.left), to - wholeTo, scratch);
    pixels(wholeTo, to - wholeTo, scratch);
  }
}

template <class Pixels>
void ClipMask::clipPixels(int y, int x, int n, const uint8_t* cover, uint8_t* scratch, Pixels&& pixels) const {
  const Row& r = row(y);
  const int from = std::max(x, r.begin), to = std::min(x + n, r.end);
  if (from >= to) return;
  if (from >= r.fullBegin && to <= r.fullEnd) {
    pixels(from, to - from, cover + (from - x));
    return;
  }
  mulCoverages(cover + (from - x), r.values + (from - r.left), to - from, scratch);
  pixels(from, to - from, scratch);
}

}  // namespace tolva::art
