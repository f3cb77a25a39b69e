#include "art/stroke/dash-pattern.h"

#include <cmath>
#include <numeric>

namespace tolva::art {

std::optional<DashPattern> DashPattern::make(const std::vector<double>& lengths, double offset, double scale) {
  DashPattern p;
  p.lengths_.reserve(lengths.size());
  for (double d : lengths) p.lengths_.push_back(d * scale);
  const double total = std::accumulate(p.lengths_.begin(), p.lengths_.end(), 0.0);
  if (p.lengths_.empty() || p.lengths_.size() % 2 || !(total > 0) || !std::isfinite(total)) return std::nullopt;
  // The offset brought within one pattern; a negative one counts back from the pattern's end.
  double phase = offset * scale;
  if (!std::isfinite(phase)) return std::nullopt;
  if (phase < 0) {
    phase = -phase;
    if (phase > total) phase = std::fmod(phase, total);
    phase = total - phase;
    if (phase == total) phase = 0;
  } else if (phase >= total) {
    phase = std::fmod(phase, total);
  }
  // An offset that ends an interval exactly starts in the next one.
  p.firstLeft_ = p.lengths_[0];
  for (int i = 0; i < p.count(); ++i) {
    const double gap = p.lengths_[i];
    if (phase > gap || (phase == gap && gap > 0)) {
      phase -= gap;
      continue;
    }
    p.firstIndex_ = i;
    p.firstLeft_ = gap - phase;
    break;
  }
  return p;
}

bool DashPattern::hasEmptyDash() const {
  for (int i = 0; i < count(); i += 2)
    if (lengths_[i] == 0) return true;
  return false;
}

void Dashes::clear() {
  points.clear();
  smooth.clear();
  ends.clear();
  whole = false;
}

void splitDashes(const std::vector<QPointF>& points, const std::vector<char>& smooth, bool closed,
                 const DashPattern& pattern, Dashes& out) {
  out.clear();
  const size_t m = points.size();
  if (m < 2) return;
  int index = pattern.firstIndex();
  double left = pattern.firstLeft();
  bool on = index % 2 == 0;
  const auto add = [&](QPointF p, char inCurve) {
    out.points.push_back(p);
    out.smooth.push_back(inCurve);
  };
  const auto endDash = [&] { out.ends.push_back(static_cast<int>(out.points.size())); };
  if (on) add(points[0], smooth[0]);
  const size_t segments = closed ? m : m - 1;
  for (size_t i = 0; i < segments; ++i) {
    const QPointF a = points[i], b = points[(i + 1) % m], v = b - a;
    const double len = std::sqrt(v.x() * v.x() + v.y() * v.y());
    if (len == 0) continue;
    double t = 0;
    // Each interval that ends within this segment cuts it there.
    while (len - t > left) {
      t += left;
      add(a + v * (t / len), 0);
      if (on) endDash();
      index = index + 1 == pattern.count() ? 0 : index + 1;
      left = pattern.length(index);
      on = !on;
    }
    left -= len - t;
    if (on) add(b, smooth[(i + 1) % m]);
  }
  if (!on) return;
  endDash();
  if (!closed || pattern.firstIndex() % 2) return;
  // On at both ends of a closed subpath: uncut, it is one loop; else the last dash runs on across
  // the start into the first.
  out.whole = out.ends.size() == 1;
  if (!out.whole) {
    const int first = out.ends.front();
    for (int k = 1; k < first; ++k) add(out.points[k], out.smooth[k]);
    out.points.erase(out.points.begin(), out.points.begin() + first);
    out.smooth.erase(out.smooth.begin(), out.smooth.begin() + first);
    out.ends.erase(out.ends.begin());
    for (int& e : out.ends) e -= first;
    out.ends.back() = static_cast<int>(out.points.size());
  }
}

}  // namespace tolva::art
