/*
 * Builds clip masks in two ways. An upright rectangle becomes three shared byte rows (top edge,
 * interior, bottom edge) that every row of its box points into. Any other path is rasterized
 * through CoverageMask into a zeroed plane, whose rows are filled as the sweep hands over runs.
 * Either way each Row records where coverage may be nonzero and the longest span covered whole,
 * which clipRun and clipPixels use to skip work. Intersecting two rectangles stays a rectangle;
 * anything else multiplies both masks' rows into a fresh plane with mulCoverages, whose SSE2 path
 * does sixteen bytes at a time with mulCoverage's rounding.
 */
#include "art/clip-mask.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tolva::art {
namespace {

// The upright rectangle a path of one closed loop of four straight sides is; nothing for any
// other path.
std::optional<QRectF> uprightRect(const QPainterPath& path) {
  const int n = path.elementCount();
  // A closed rectangle is a moveTo and three or four lineTos; a fifth element, when present, must
  // return to the start.
  if (n != 4 && n != 5) return std::nullopt;
  QPointF p[5];
  for (int i = 0; i < n; ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    if (i == 0 ? !e.isMoveTo() : !e.isLineTo()) return std::nullopt;
    p[i] = QPointF(e.x, e.y);
  }
  if (n == 5 && p[4] != p[0]) return std::nullopt;
  // The sides may start horizontally (across) or vertically (down); either way p[0] and p[2] are
  // opposite corners.
  const bool across = p[0].y() == p[1].y() && p[1].x() == p[2].x() && p[2].y() == p[3].y() && p[3].x() == p[0].x();
  const bool down = p[0].x() == p[1].x() && p[1].y() == p[2].y() && p[2].x() == p[3].x() && p[3].y() == p[0].y();
  if (!across && !down) return std::nullopt;
  return QRectF(p[0], p[2]).normalized();
}

// The part of pixel i (the interval [i, i + 1)) inside [a, b).
float overlap(int i, double a, double b) {
  // For example, pixel 2 against [2.25, 5) gives 3 - 2.25 = 0.75, and a pixel wholly outside gives
  // 0 through the max.
  return static_cast<float>(std::max(0.0, std::min<double>(i + 1, b) - std::max<double>(i, a)));
}

// The coverage byte of an area, as coverage masks round it.
uint8_t coverageOf(float area) { return static_cast<uint8_t>(std::min(area, 1.f) * 255 + 0.5f); }

#if defined(__SSE2__)
// mulCoverage on sixteen pairs of bytes.
inline __m128i mulSixteen(__m128i a, __m128i b) {
  const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
  const auto mul = [&](__m128i x, __m128i y) {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, y), half);
    // Same rounding as mulCoverage in 16-bit lanes: t is at most 255 * 255 + 128 = 65153, and t +
    // (t >> 8) still fits, so the logical shifts stay exact.
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
  };
  return _mm_packus_epi16(mul(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero)),
                          mul(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero)));
}
#endif

}  // namespace

void mulCoverages(const uint8_t* cover, const uint8_t* clip, int n, uint8_t* out) {
  int i = 0;
#if defined(__SSE2__)
  // Whole groups of sixteen go through SSE2; the scalar loop below finishes the rest, or
  // everything without SSE2.
  for (; i + 16 <= n; i += 16)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                     mulSixteen(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cover + i)),
                                _mm_loadu_si128(reinterpret_cast<const __m128i*>(clip + i))));
#endif
  for (; i < n; ++i) out[i] = mulCoverage(cover[i], clip[i]);
}

void mulCoverages(uint8_t c, const uint8_t* clip, int n, uint8_t* out) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i cs = _mm_set1_epi8(static_cast<char>(c));
  for (; i + 16 <= n; i += 16)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                     mulSixteen(cs, _mm_loadu_si128(reinterpret_cast<const __m128i*>(clip + i))));
#endif
  for (; i < n; ++i) out[i] = mulCoverage(c, clip[i]);
}

void ClipMask::makePlane(const QRect& box) {
  box_ = box;
  rect_.reset();
  whole_ = false;
  values_.assign(static_cast<size_t>(box.width()) * box.height(), 0);
  rows_.assign(static_cast<size_t>(box.height()), Row{});
  for (int y = 0; y < box.height(); ++y) {
    Row& r = rows_[static_cast<size_t>(y)];
    r.left = box.left();
    r.values = values_.data() + static_cast<size_t>(y) * box.width();
    // Every row starts empty, with begin past the right side and end at the left, so the min and
    // max that follow narrow it onto the pixels actually written.
    r.begin = r.fullBegin = r.fullEnd = box.right() + 1;
    r.end = box.left();
  }
}

ClipMask ClipMask::ofRect(const QRectF& rect, const QRect& bounds) {
  ClipMask m;
  const QRectF r = rect.intersected(QRectF(bounds));
  // rect_ is kept even when empty, so intersecting with another rectangle still takes the
  // rectangle path.
  m.rect_ = r;
  if (r.isEmpty()) return m;
  const int x0 = static_cast<int>(std::floor(r.left())), x1 = static_cast<int>(std::ceil(r.right()));
  const int y0 = static_cast<int>(std::floor(r.top())), y1 = static_cast<int>(std::ceil(r.bottom()));
  // Example: left 0.5 and right 3 give x0 0, x1 3 and w 3; the interior row reads 128, 255, 255.
  m.box_ = QRect(x0, y0, x1 - x0, y1 - y0);
  const int w = x1 - x0;
  // Three kinds of row at most: the top and bottom ones, covered in part, and those between.
  const float top = overlap(y0, r.top(), r.bottom()), bottom = overlap(y1 - 1, r.top(), r.bottom());
  const float kinds[3] = {top, 1.f, bottom};
  m.values_.resize(static_cast<size_t>(3) * w);
  const float left = overlap(x0, r.left(), r.right()), right = overlap(x1 - 1, r.left(), r.right());
  for (int k = 0; k < 3; ++k) {
    uint8_t* v = m.values_.data() + static_cast<size_t>(k) * w;
    std::fill_n(v, w, coverageOf(kinds[k]));
    v[0] = coverageOf(kinds[k] * left);
    v[w - 1] = coverageOf(kinds[k] * right);
  }
  // values_[w] and values_[2 * w - 1] are the interior row's first and last bytes; a partial edge
  // pixel is left out of the whole range, which is 1..3 in the example above.
  const int fullBegin = x0 + (m.values_[w] < 255 ? 1 : 0), fullEnd = x1 - (m.values_[2 * w - 1] < 255 ? 1 : 0);
  m.rows_.resize(static_cast<size_t>(y1 - y0));
  for (int y = y0; y < y1; ++y) {
    // An edge row covered whole shares the interior row; only a partial top or bottom row uses its
    // own kind, with an empty whole range at x0.
    const int kind = y == y0 && top < 1 ? 0 : y == y1 - 1 && bottom < 1 ? 2 : 1;
    const bool whole = kind == 1;
    // The max keeps the whole range from inverting when both edge columns are partial on a
    // one-pixel-wide rectangle.
    m.rows_[static_cast<size_t>(y - y0)] = {x0, x1, whole ? fullBegin : x0, whole ? std::max(fullBegin, fullEnd) : x0,
                                            x0, m.values_.data() + static_cast<size_t>(kind) * w};
  }
  // The mask is just its box only when no edge row or column is partial.
  m.whole_ = top == 1 && bottom == 1 && fullBegin == x0 && fullEnd == x1;
  return m;
}

ClipMask ClipMask::of(CoverageMask& scratch, const QPainterPath& path, const QRect& bounds) {
  if (const std::optional<QRectF> r = uprightRect(path)) return ofRect(*r, bounds);
  ClipMask m;
  // A cubic stays within its control points, so this box holds every pixel the path can cover.
  const QRect box = path.controlPointRect().toAlignedRect().intersected(bounds);
  if (box.isEmpty()) return m;
  m.makePlane(box);
  // Identity transform: the path is already in device pixels.
  scratch.rasterize(path, QTransform(), box);
  // Rows are found from the runs as they come: the longest run of whole coverage, and the
  // pixels anything covers.
  const auto extend = [&](int y, int x, int n) {
    Row& r = m.rows_[static_cast<size_t>(y - box.top())];
    r.begin = std::min(r.begin, x);
    r.end = std::max(r.end, x + n);
  };
  scratch.sweep(
      0, box.height(), path.fillRule(),
      [&](int y, int x, int n, uint8_t c) {
        Row& r = m.rows_[static_cast<size_t>(y - box.top())];
        // Row exposes const values, but they point into m.values_, which m owns.
        std::fill_n(const_cast<uint8_t*>(r.values) + (x - box.left()), n, c);
        extend(y, x, n);
        // Only fill runs can be whole, and only the longest per row is kept; blended pixels never
        // widen the whole range.
        if (c == 255 && n > r.fullEnd - r.fullBegin) r.fullBegin = x, r.fullEnd = x + n;
      },
      [&](int y, int x, int n, const uint8_t* cover) {
        Row& r = m.rows_[static_cast<size_t>(y - box.top())];
        std::copy_n(cover, n, const_cast<uint8_t*>(r.values) + (x - box.left()));
        extend(y, x, n);
      });
  return m;
}

ClipMask ClipMask::intersected(const ClipMask& other) const {
  if (rect_ && other.rect_) {
    // Two rectangles meet in a rectangle, whose edges are cut as its own.
    const QRect bounds = box_.united(other.box_);
    return ofRect(rect_->intersected(*other.rect_), bounds);
  }
  ClipMask m;
  const QRect box = box_.intersected(other.box_);
  if (box.isEmpty()) return m;
  m.makePlane(box);
  for (int y = box.top(); y <= box.bottom(); ++y) {
    const Row &a = row(y), &b = other.row(y);
    Row& r = m.rows_[static_cast<size_t>(y - box.top())];
    // Only pixels both masks may cover are multiplied; the rest of the row keeps makePlane's
    // zeros.
    const int from = std::max({a.begin, b.begin, box.left()}), to = std::min({a.end, b.end, box.right() + 1});
    if (from >= to) continue;
    mulCoverages(a.values + (from - a.left), b.values + (from - b.left), to - from,
                 const_cast<uint8_t*>(r.values) + (from - box.left()));
    r.begin = from;
    r.end = to;
    r.fullBegin = std::max(a.fullBegin, b.fullBegin);
    r.fullEnd = std::min(a.fullEnd, b.fullEnd);
    // Disjoint whole ranges are stored as an empty range at from rather than an inverted one.
    if (r.fullBegin >= r.fullEnd) r.fullBegin = r.fullEnd = from;
  }
  return m;
}

}  // namespace tolva::art
