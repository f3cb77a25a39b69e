#include "art/capsule-stroke.h"

#include <algorithm>
#include <cmath>

namespace tolva::art {

namespace {

// Tightens [lo, hi] to the x where n.x * x + n.y * y <= c on row y.
void clipToHalfPlane(double nx, double ny, double c, double y, double& lo, double& hi) {
  const double rest = c - ny * y;
  if (nx > 0) {
    hi = std::min(hi, rest / nx);
  } else if (nx < 0) {
    lo = std::max(lo, rest / nx);
  } else if (rest < 0) {
    hi = lo - 1;
  }
}

// The x range on row y within `reach` of segment s: the capsule is convex, so the range is the hull
// of its pieces, the disks at both ends and the band between them.
bool rowRange(const Segment& s, double reach, double y, double& lo, double& hi) {
  lo = 1e300;
  hi = -1e300;
  for (const QPointF& e : {s.a, s.b}) {
    const double dy = y - e.y();
    if (std::abs(dy) > reach) continue;
    const double half = std::sqrt(reach * reach - dy * dy);
    lo = std::min(lo, e.x() - half);
    hi = std::max(hi, e.x() + half);
  }
  const double vx = s.b.x() - s.a.x(), vy = s.b.y() - s.a.y(), len = std::hypot(vx, vy);
  if (len > 0) {
    const double ux = vx / len, uy = vy / len;
    double blo = -1e300, bhi = 1e300;
    const double along = ux * s.a.x() + uy * s.a.y(), across = -uy * s.a.x() + ux * s.a.y();
    clipToHalfPlane(-ux, -uy, -along, y, blo, bhi);           // u . p >= u . a
    clipToHalfPlane(ux, uy, along + len, y, blo, bhi);        // u . p <= u . a + len
    clipToHalfPlane(-uy, ux, across + reach, y, blo, bhi);    // n . p <= n . a + reach
    clipToHalfPlane(uy, -ux, -(across - reach), y, blo, bhi); // n . p >= n . a - reach
    if (blo <= bhi) {
      lo = std::min(lo, blo);
      hi = std::max(hi, bhi);
    }
  }
  return lo <= hi;
}

double segmentDistance(const Segment& s, double px, double py) {
  const double vx = s.b.x() - s.a.x(), vy = s.b.y() - s.a.y(), vv = vx * vx + vy * vy;
  double t = vv > 0 ? ((px - s.a.x()) * vx + (py - s.a.y()) * vy) / vv : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double dx = px - (s.a.x() + t * vx), dy = py - (s.a.y() + t * vy);
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

std::optional<std::vector<Segment>> straightSegments(const QPainterPath& path) {
  std::vector<Segment> out;
  QPointF last;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    if (e.isCurveTo()) return std::nullopt;
    if (e.isLineTo()) out.push_back({last, QPointF(e)});
    last = QPointF(e);
  }
  return out;
}

void CapsuleCoverage::rasterize(const std::vector<Segment>& segments, double radius, const QRect& clip) {
  QRectF bounds;
  for (const Segment& s : segments) bounds |= QRectF(s.a, s.b).normalized().adjusted(-radius - 1, -radius - 1, radius + 1, radius + 1);
  box_ = bounds.toAlignedRect().intersected(clip);
  if (box_.isEmpty()) return;
  width_ = box_.width();
  const size_t size = static_cast<size_t>(width_) * box_.height();
  if (cover_.size() < size) cover_.resize(size, 0);
  spans_.assign(static_cast<size_t>(box_.height()), Span{});
  for (const Segment& s : segments) addCapsule(s, radius, box_);
}

void CapsuleCoverage::addCapsule(const Segment& s, double radius, const QRect& clip) {
  // Pixels whose centre lies within radius + 0.5 are touched; coverage ramps over the last pixel.
  const double reach = radius + 0.5;
  const int y0 = std::max(clip.top(), static_cast<int>(std::floor(std::min(s.a.y(), s.b.y()) - reach)));
  const int y1 = std::min(clip.bottom(), static_cast<int>(std::ceil(std::max(s.a.y(), s.b.y()) + reach)));
  for (int y = y0; y <= y1; ++y) {
    const double cy = y + 0.5;
    double lo, hi;
    if (!rowRange(s, reach, cy, lo, hi)) continue;
    const int x0 = std::max(clip.left(), static_cast<int>(std::floor(lo - 0.5)));
    const int x1 = std::min(clip.right(), static_cast<int>(std::ceil(hi - 0.5)));
    if (x0 > x1) continue;
    uint8_t* row = cover_.data() + static_cast<size_t>(y - box_.top()) * width_ - box_.left();
    bool any = false;
    for (int x = x0; x <= x1; ++x) {
      const double c = reach - segmentDistance(s, x + 0.5, cy);
      if (c <= 0) continue;
      const auto v = static_cast<uint8_t>(c >= 1 ? 255 : std::lround(c * 255));
      if (v > row[x]) row[x] = v;
      any = true;
    }
    if (!any) continue;
    Span& span = spans_[static_cast<size_t>(y - box_.top())];
    span.x0 = std::min(span.x0, x0);
    span.x1 = std::max(span.x1, x1);
  }
}

}  // namespace tolva::art
