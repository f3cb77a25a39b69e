// Dashed strokes as the browser draws them: each subpath starts the pattern afresh at the dash
// offset, and a closed subpath whose pattern is on both where it starts and where it ends draws
// one dash across its start, joined there. The dashes are open polylines, stroked as any other.
#pragma once

#include <QPointF>
#include <optional>
#include <vector>

namespace tolva::art {

class DashPattern {
 public:
  // The canvas's dash list (an even count, not all zero) and offset, scaled to device pixels by
  // `scale`; nothing when the lengths cannot be walked (a sum of zero or beyond the doubles).
  static std::optional<DashPattern> make(const std::vector<double>& lengths, double offset, double scale);

  // A dash of zero length: a dot where caps are drawn.
  bool hasEmptyDash() const;

  // Where the pattern stands at the start of every subpath: the interval, and what is left of it.
  int firstIndex() const { return firstIndex_; }
  double firstLeft() const { return firstLeft_; }
  double length(int index) const { return lengths_[index]; }
  int count() const { return static_cast<int>(lengths_.size()); }

 private:
  std::vector<double> lengths_;
  int firstIndex_ = 0;
  double firstLeft_ = 0;
};

// The dashes of one flattened subpath: dash i runs from point ends[i - 1] (0 for the first) up to
// ends[i], not included. A dash whose points all coincide has zero length.
struct Dashes {
  std::vector<QPointF> points;
  std::vector<char> smooth;  // the point lies inside a curve
  std::vector<int> ends;
  // A closed subpath the pattern never cuts: its one dash runs round and is joined at its start.
  bool whole = false;
  void clear();
};

// Cuts the polyline `points` (with their smooth marks; closed: it runs on from the last point back
// to the first) into the dashes of `pattern`, replacing what `out` held.
void splitDashes(const std::vector<QPointF>& points, const std::vector<char>& smooth, bool closed,
                 const DashPattern& pattern, Dashes& out);

}  // namespace tolva::art
