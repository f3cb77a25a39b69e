#include "art/stroke/capsule-stroke.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// How far past a straight edge a pixel's centre can lie and the pixel still reach inside: half
// its diagonal. Round edges use half a pixel, as their coverage ramps over one pixel.
constexpr double EDGE_REACH = 0.7072;
constexpr double ROUND_REACH = 0.5;

// The exact part of a pixel inside a straight edge, as a function of how far inside the edge the
// pixel's centre lies (negative: outside). It depends on the edge's normal only through its larger
// and smaller component a >= b >= 0, so all four edges of a piece share one.
struct EdgeCover {
  double half = 0.5, flat = 0.5, invA = 1, invTwoAB = 0;
  EdgeCover(double a, double b) : half((a + b) / 2), flat((a - b) / 2), invA(1 / a), invTwoAB(b > 0 ? 1 / (2 * a * b) : 0) {}
  double operator()(double d) const {
    if (d >= half) return 1;
    if (d <= -half) return 0;
    if (std::abs(d) <= flat) return 0.5 + d * invA;
    // A corner of the pixel crosses the edge: a triangle's area.
    const double corner = (half - std::abs(d)) * (half - std::abs(d)) * invTwoAB;
    return d > 0 ? 1 - corner : corner;
  }
};

// A piece's frame: its direction u, its length, and how its straight edges cut pixels.
struct PieceFrame {
  double ux = 0, uy = 0, len = 0;
  EdgeCover edge{1, 0};
  explicit PieceFrame(const StrokePiece& s) {
    const double vx = s.b.x() - s.a.x(), vy = s.b.y() - s.a.y();
    len = std::sqrt(vx * vx + vy * vy);
    if (len == 0) return;
    ux = vx / len;
    uy = vy / len;
    edge = EdgeCover(std::max(std::abs(ux), std::abs(uy)), std::min(std::abs(ux), std::abs(uy)));
  }
};

// The x range on row y that piece s of half width `radius` can cover: the piece is convex, so
// the range is the hull of its parts, the disks at its round ends and the band between them.
bool rowRange(const StrokePiece& s, const PieceFrame& f, double radius, double y, double& lo, double& hi) {
  lo = 1e300;
  hi = -1e300;
  const double disc = radius + ROUND_REACH;
  for (const auto& [e, round] : {std::pair(s.a, s.roundA), std::pair(s.b, s.roundB)}) {
    const double dy = y - e.y();
    if (!round || std::abs(dy) > disc) continue;
    const double half = std::sqrt(disc * disc - dy * dy);
    lo = std::min(lo, e.x() - half);
    hi = std::max(hi, e.x() + half);
  }
  if (f.len > 0) {
    const double ux = f.ux, uy = f.uy, len = f.len, reach = radius + EDGE_REACH;
    double blo = -1e300, bhi = 1e300;
    const double along = ux * s.a.x() + uy * s.a.y(), across = -uy * s.a.x() + ux * s.a.y();
    const double before = s.roundA ? 0 : EDGE_REACH, after = s.roundB ? 0 : EDGE_REACH;
    clipToHalfPlane(-ux, -uy, -(along - before), y, blo, bhi);  // u . p >= u . a - before
    clipToHalfPlane(ux, uy, along + len + after, y, blo, bhi);   // u . p <= u . a + len + after
    clipToHalfPlane(-uy, ux, across + reach, y, blo, bhi);       // n . p <= n . a + reach
    clipToHalfPlane(uy, -ux, -(across - reach), y, blo, bhi);    // n . p >= n . a - reach
    if (blo <= bhi) {
      lo = std::min(lo, blo);
      hi = std::max(hi, bhi);
    }
  }
  return lo <= hi;
}

// The part of the pixel centred `along` the piece from its start and `across` it that piece s of
// half width `radius` covers: exact along the band's straight edges, by distance round its discs.
inline double pieceCover(const StrokePiece& s, const PieceFrame& f, double radius, double along, double across) {
  const auto disc = [&](double dAlong) { return radius + ROUND_REACH - std::sqrt(dAlong * dAlong + across * across); };
  if (f.len == 0) return disc(along);
  if (along < 0 && s.roundA) return disc(along);
  if (along > f.len && s.roundB) return disc(along - f.len);
  across = std::abs(across);
  // Deep inside the band and away from its square ends: whole.
  if (across <= radius - f.edge.half && (s.roundA || along >= f.edge.half) && (s.roundB || along <= f.len - f.edge.half))
    return 1;
  double c = f.edge(radius - across);
  // A band narrower than a pixel can cut it on both sides.
  if (radius < EDGE_REACH) c += f.edge(radius + across) - 1;
  if (!s.roundA) c *= f.edge(along);
  if (!s.roundB) c *= f.edge(f.len - along);
  return c;
}

// A pixel's coverage as a byte, rounded half up.
inline uint8_t coverageByte(double c) { return static_cast<uint8_t>(c >= 1 ? 255 : static_cast<int>(c * 255 + 0.5)); }

// Whether every pixel from `first` to `last` along the piece lies in its middle, where pieceCover
// depends only on the distance across: past a round end's start or a square end's reach, for a
// band at least a pixel wide. The tests are pieceCover's own, each cleared by `margin`, which covers
// the rounding of stepping from first to last pixel by pixel.
bool inMiddle(const StrokePiece& s, const PieceFrame& f, double radius, double first, double last, double margin) {
  const double lo = std::min(first, last) - margin, hi = std::max(first, last) + margin;
  if (f.len == 0 || radius < EDGE_REACH) return false;
  const bool startClear = s.roundA ? !(lo < 0) : lo >= f.edge.half;
  const bool endClear = s.roundB ? !(hi > f.len) : hi <= f.len - f.edge.half && f.len - hi >= f.edge.half;
  return startClear && endClear;
}

// The coverage of pixels in the middle of a piece, from their distances across it: pieceCover
// and addPiece's rounding, made two pixels a lane pair.
class MiddleCover {
 public:
  MiddleCover(const PieceFrame& f, double radius) : e_(f.edge), radius_(radius) {}

  // Raises row[k] to the coverage byte of the pixel at across[k]; returns whether any is covered.
  bool raise(const double* across, int n, uint8_t* row) const {
    int k = 0;
    int covered = 0;
#if defined(__SSE2__)
    for (; k + 4 <= n; k += 4) {
      const __m128d c0 = cover(_mm_loadu_pd(across + k)), c1 = cover(_mm_loadu_pd(across + k + 2));
      covered |= _mm_movemask_pd(_mm_cmpgt_pd(c0, zero_)) | _mm_movemask_pd(_mm_cmpgt_pd(c1, zero_));
      // coverageByte's rounding: whole pixels give 255.5, which truncates to 255 as well.
      const __m128i v0 = _mm_cvttpd_epi32(_mm_add_pd(_mm_mul_pd(c0, scale_), pointFive_));
      const __m128i v1 = _mm_cvttpd_epi32(_mm_add_pd(_mm_mul_pd(c1, scale_), pointFive_));
      const __m128i v16 = _mm_packs_epi32(_mm_unpacklo_epi64(v0, v1), _mm_setzero_si128());
      uint32_t four;
      std::memcpy(&four, row + k, 4);
      const __m128i raised = _mm_max_epu8(_mm_packus_epi16(v16, v16), _mm_cvtsi32_si128(static_cast<int>(four)));
      four = static_cast<uint32_t>(_mm_cvtsi128_si32(raised));
      std::memcpy(row + k, &four, 4);
    }
#endif
    for (; k < n; ++k) {
      const double a = std::abs(across[k]);
      const double c = a <= radius_ - e_.half ? 1 : e_(radius_ - a);
      if (c <= 0) continue;
      row[k] = std::max(row[k], coverageByte(c));
      covered = 1;
    }
    return covered != 0;
  }

 private:
  EdgeCover e_;
  double radius_;
#if defined(__SSE2__)
  // EdgeCover's operations, each of its choices made by a mask in the order it makes them.
  __m128d cover(__m128d across) const {
    const __m128d a = _mm_andnot_pd(sign_, across);
    const __m128d d = _mm_sub_pd(r_, a), ad = _mm_andnot_pd(sign_, d);
    const __m128d t = _mm_sub_pd(half_, ad), corner = _mm_mul_pd(_mm_mul_pd(t, t), invTwoAB_);
    const __m128d inside = _mm_cmpgt_pd(d, zero_);
    __m128d c = _mm_or_pd(_mm_and_pd(inside, _mm_sub_pd(one_, corner)), _mm_andnot_pd(inside, corner));
    const __m128d flatPart = _mm_cmple_pd(ad, flat_);
    c = _mm_or_pd(_mm_and_pd(flatPart, _mm_add_pd(pointFive_, _mm_mul_pd(d, invA_))), _mm_andnot_pd(flatPart, c));
    c = _mm_andnot_pd(_mm_cmple_pd(d, minusHalf_), c);
    const __m128d whole = _mm_or_pd(_mm_cmpge_pd(d, half_), _mm_cmple_pd(a, deepReach_));
    return _mm_or_pd(_mm_and_pd(whole, one_), _mm_andnot_pd(whole, c));
  }
  const __m128d sign_ = _mm_set1_pd(-0.0), one_ = _mm_set1_pd(1), zero_ = _mm_setzero_pd();
  const __m128d r_ = _mm_set1_pd(radius_), deepReach_ = _mm_set1_pd(radius_ - e_.half);
  const __m128d half_ = _mm_set1_pd(e_.half), minusHalf_ = _mm_set1_pd(-e_.half), flat_ = _mm_set1_pd(e_.flat);
  const __m128d invA_ = _mm_set1_pd(e_.invA), invTwoAB_ = _mm_set1_pd(e_.invTwoAB);
  const __m128d pointFive_ = _mm_set1_pd(0.5), scale_ = _mm_set1_pd(255);
#endif
};

// Sets the bits of blocks b0 to b1 in a row's touched flags.
void touchBlocks(uint64_t* flags, int b0, int b1) {
  for (int word = b0 >> 6; word <= b1 >> 6; ++word) {
    const int lo = std::max(b0 - word * 64, 0), hi = std::min(b1 - word * 64, 63);
    flags[word] |= (~uint64_t{0} >> (63 - hi)) & (~uint64_t{0} << lo);
  }
}

// The rows a piece's pixels can lie on, held within `rows` (the limits kept a piece far off
// the surface in range of an int).
std::pair<int, int> pieceRows(const StrokePiece& s, double radius, const QRect& rows) {
  const double reach = radius + EDGE_REACH, top = rows.top() - 1.0, bottom = rows.bottom() + 1.0;
  return {static_cast<int>(std::clamp(std::floor(std::min(s.a.y(), s.b.y()) - reach), top, bottom)),
          static_cast<int>(std::clamp(std::ceil(std::max(s.a.y(), s.b.y()) + reach), top, bottom))};
}

// Appends the pieces of the dashes of one subpath of lines (`points`, consecutive ones distinct).
void addDashPieces(std::vector<QPointF>& points, bool roundCaps, const DashPattern& dash, Dashes& dashes,
                   std::vector<StrokePiece>& out) {
  // A subpath of zero length has no dashes.
  if (points.size() < 2) return;
  const bool closed = points.size() > 2 && points.front() == points.back();
  if (closed) points.pop_back();
  splitDashes(points, std::vector<char>(points.size(), 0), closed, dash, dashes);
  int begin = 0;
  for (int end : dashes.ends) {
    const size_t first = out.size();
    for (int k = begin + 1; k < end; ++k)
      if (dashes.points[k - 1] != dashes.points[k]) out.push_back({dashes.points[k - 1], dashes.points[k], true, true});
    // A dash of zero length is a dot with round caps, and nothing with butt caps.
    if (out.size() == first && roundCaps) out.push_back({dashes.points[begin], dashes.points[begin], true, true});
    if (out.size() > first && !roundCaps && !dashes.whole) {
      out[first].roundA = false;
      out.back().roundB = false;
    }
    begin = end;
  }
}

std::optional<std::vector<StrokePiece>> dashPieces(const QPainterPath& path, bool roundCaps, const DashPattern& dash) {
  std::vector<StrokePiece> out;
  std::vector<QPointF> points;
  Dashes dashes;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    if (e.isCurveTo()) return std::nullopt;
    const QPointF p(e);
    if (e.isMoveTo()) {
      addDashPieces(points, roundCaps, dash, dashes, out);
      points.assign(1, p);
    } else if (points.empty() || p != points.back()) {
      points.push_back(p);
    }
  }
  addDashPieces(points, roundCaps, dash, dashes, out);
  return out;
}

}  // namespace

std::optional<std::vector<StrokePiece>> strokePieces(const QPainterPath& path, bool roundCaps,
                                                     const DashPattern* dash) {
  if (dash) return dashPieces(path, roundCaps, *dash);
  std::vector<StrokePiece> out;
  QPointF last;
  size_t subpath = 0;  // where the current subpath's pieces begin in `out`
  const auto endSubpath = [&] {
    // A butt-capped subpath back at its start may be closed: its ends would be a join.
    return roundCaps || out.size() - subpath < 2 || out[subpath].a != out.back().b;
  };
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    if (e.isCurveTo()) return std::nullopt;
    const QPointF p(e);
    if (e.isMoveTo()) {
      if (!endSubpath()) return std::nullopt;
      subpath = out.size();
    } else if (roundCaps) {
      out.push_back({last, p, true, true});
    } else if (p != last) {
      // The piece before, in the same subpath, is round-joined to this one.
      if (out.size() > subpath) out.back().roundB = true;
      out.push_back({last, p, false, false});
    }
    last = p;
  }
  if (!endSubpath()) return std::nullopt;
  return out;
}

void CapsuleCoverage::begin(const std::vector<StrokePiece>& pieces, double radius, const QRect& clip) {
  QRectF bounds;
  double work = 0;
  for (const StrokePiece& s : pieces) {
    bounds |= QRectF(s.a, s.b).normalized().adjusted(-radius - 1, -radius - 1, radius + 1, radius + 1);
    // The pixels the piece's rows are evaluated over.
    const double reach = radius + EDGE_REACH;
    const double dx = s.b.x() - s.a.x(), dy = s.b.y() - s.a.y();
    work += (std::sqrt(dx * dx + dy * dy) + 2 * reach) * 2 * reach;
  }
  work_ = static_cast<long long>(std::min(work, 1e15));
  // Cut to the clip before it is made whole pixels: a piece from far off would overflow them.
  box_ = bounds.intersected(QRectF(clip)).toAlignedRect().intersected(clip);
  rows_.clear();
  order_.clear();
  if (box_.isEmpty()) return;
  width_ = box_.width();
  wordsPerRow_ = ((width_ >> BLOCK_SHIFT) + 1 + 63) / 64;
  for (const StrokePiece& s : pieces) {
    const auto [first, last] = pieceRows(s, radius, box_);
    rows_.emplace_back(std::max(first, box_.top()), std::min(last, box_.bottom()));
  }
  order_.resize(pieces.size());
  std::iota(order_.begin(), order_.end(), 0);
  std::sort(order_.begin(), order_.end(), [&](int i, int j) { return rows_[i].first < rows_[j].first; });
}

void CapsuleCoverage::addPiece(const StrokePiece& s, std::pair<int, int> rows, double radius, const QRect& area,
                               Band& band) const {
  const PieceFrame f(s);
  const MiddleCover middle(f, radius);
  const int y0 = std::max(area.top(), rows.first), y1 = std::min(area.bottom(), rows.second);
  for (int y = y0; y <= y1; ++y) {
    const double cy = y + 0.5;
    double lo, hi;
    if (!rowRange(s, f, radius, cy, lo, hi)) continue;
    // Held within the area (one past it, where that empties the range) before they are made ints,
    // as a piece may lie far off it; the floor and ceil of a value in int's range are then the
    // truncation stepped by one.
    const double from = std::clamp(lo - 0.5, double(area.left()), area.right() + 1.0);
    const double to = std::clamp(hi - 0.5, area.left() - 1.0, double(area.right()));
    const int x0 = static_cast<int>(from) + (from > static_cast<int>(from));
    const int x1 = static_cast<int>(to) - (to < static_cast<int>(to));
    if (x0 > x1) continue;
    uint8_t* row = band.cover.data() + static_cast<size_t>(y - area.top()) * width_ - area.left();
    bool any = false;
    // Along and across the piece from its start, stepping by pixel along the row.
    const double dx = x0 + 0.5 - s.a.x(), dy = cy - s.a.y();
    const double along = dx * f.ux + dy * f.uy;
    double across = dy * f.ux - dx * f.uy;
    // The distances across, stepped as the loop below steps them, so the middle of a piece (most
    // of a long one) is covered many pixels at a time with the same values.
    const int n = x1 - x0 + 1;
    double* acrossAt = band.across.data();
    for (int k = 0; k < n; ++k, across -= f.uy) acrossAt[k] = across;
    // Stepping n times drifts from along + (n - 1) * ux by far less than this.
    const double drift = 1e-9 * (std::abs(along) + n + f.len);
    if (inMiddle(s, f, radius, along, along + (n - 1) * f.ux, drift)) {
      any = middle.raise(acrossAt, n, row + x0);
    } else {
      double at = along;
      for (int k = 0; k < n; ++k, at += f.ux) {
        const double c = pieceCover(s, f, radius, at, acrossAt[k]);
        if (c <= 0) continue;
        row[x0 + k] = std::max(row[x0 + k], coverageByte(c));
        any = true;
      }
    }
    if (!any) continue;
    touchBlocks(band.touched.data() + static_cast<size_t>(y - area.top()) * wordsPerRow_,
                (x0 - area.left()) >> BLOCK_SHIFT, (x1 - area.left()) >> BLOCK_SHIFT);
  }
}

}  // namespace tolva::art
