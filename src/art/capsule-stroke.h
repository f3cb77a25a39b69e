// Strokes with round joins and round caps are the union of the capsules round their straight
// segments. Their coverage is found here from each pixel's distance to the nearest segment, row by
// row over the pixels each capsule reaches, so a stroke costs the pixels it covers: no outline of
// arcs to build and flatten, and no crossings to resolve.
#pragma once

#include <QPainterPath>
#include <QRect>
#include <cstdint>
#include <optional>
#include <vector>

namespace tolva::art {

struct Segment {
  QPointF a, b;
};

// The straight segments of a path of lines only (closing lines included; a subpath of one point
// gives none), or nothing when it holds a curve.
std::optional<std::vector<Segment>> straightSegments(const QPainterPath& path);

class CapsuleCoverage {
 public:
  // The coverage of the capsules of `radius` round the segments (target pixels), within `clip`.
  void rasterize(const std::vector<Segment>& segments, double radius, const QRect& clip);
  // The pixels touched; empty when nothing is covered.
  const QRect& box() const { return box_; }
  // Hands over each touched row as row(y, x, n, coverages 0..255) and clears it.
  template <class Row>
  void sweep(Row&& row) {
    for (int y = box_.top(); y <= box_.bottom(); ++y) {
      Span& s = spans_[static_cast<size_t>(y - box_.top())];
      if (s.x0 > s.x1) continue;
      uint8_t* c = cover_.data() + static_cast<size_t>(y - box_.top()) * width_ + (s.x0 - box_.left());
      row(y, s.x0, s.x1 - s.x0 + 1, c);
      std::fill_n(c, s.x1 - s.x0 + 1, uint8_t{0});
      s = Span{};
    }
  }

 private:
  struct Span {
    int x0 = 1 << 30, x1 = -(1 << 30);
  };
  void addCapsule(const Segment& s, double radius, const QRect& clip);

  QRect box_;
  int width_ = 0;
  std::vector<uint8_t> cover_;  // box_ row-major
  std::vector<Span> spans_;     // the touched run of each row
};

}  // namespace tolva::art
