#include "art/canvas.h"

#include <QPainterPathStroker>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numeric>

#include "art/affine-map.h"
#include "art/canvas-text.h"
#include "art/clip-mask.h"
#include "art/coverage-mask.h"
#include "art/css/css-font.h"
#include "art/pixels/gaussian-blur.h"
#include "art/pixels/mipmaps.h"
#include "art/pixels/pixel-format.h"
#include "art/span-fill.h"

namespace tolva::art {
namespace {

// Threads for blurs, filters and large fills.
constexpr int FILTER_THREADS = 2;
// Surface rows this far ahead are asked for while one is blended: blends wait on memory otherwise.
constexpr int PREFETCH_ROWS = 4;
// Text drawn larger than this (device pixels) is filled as its outline: its glyph masks would be big
// and rarely reused.
constexpr double GLYPH_CACHE_MAX_PX = 160;
// Labels placed farther than this off the surface are left to the outline fill.
constexpr double GLYPH_CACHE_REACH = 1e7;
// Half-size of the band that stands in for an infinite strip of a repeat-x / repeat-y pattern.
constexpr double PATTERN_BAND = 1e6;

struct CompositeMode {
  std::string_view name;
  QPainter::CompositionMode mode;
  // The canvas composites these over the whole clip region, clearing where nothing is drawn.
  bool unbounded;
  // For the others, Qt's opacity (a blend towards the destination) equals scaling the source's
  // alpha; "lighter" saturates, so its global alpha is applied to the source itself.
  bool scalesByOpacity;
};

constexpr std::array<CompositeMode, 22> COMPOSITE_MODES{{
    {"source-over", QPainter::CompositionMode_SourceOver, false, true},
    {"source-in", QPainter::CompositionMode_SourceIn, true, true},
    {"source-out", QPainter::CompositionMode_SourceOut, true, true},
    {"source-atop", QPainter::CompositionMode_SourceAtop, false, true},
    {"destination-over", QPainter::CompositionMode_DestinationOver, false, true},
    {"destination-in", QPainter::CompositionMode_DestinationIn, true, true},
    {"destination-out", QPainter::CompositionMode_DestinationOut, false, true},
    {"destination-atop", QPainter::CompositionMode_DestinationAtop, true, true},
    {"lighter", QPainter::CompositionMode_Plus, false, false},
    {"copy", QPainter::CompositionMode_Source, true, true},
    {"xor", QPainter::CompositionMode_Xor, false, true},
    {"multiply", QPainter::CompositionMode_Multiply, false, true},
    {"screen", QPainter::CompositionMode_Screen, false, true},
    {"overlay", QPainter::CompositionMode_Overlay, false, true},
    {"darken", QPainter::CompositionMode_Darken, false, true},
    {"lighten", QPainter::CompositionMode_Lighten, false, true},
    {"color-dodge", QPainter::CompositionMode_ColorDodge, false, true},
    {"color-burn", QPainter::CompositionMode_ColorBurn, false, true},
    {"hard-light", QPainter::CompositionMode_HardLight, false, true},
    {"soft-light", QPainter::CompositionMode_SoftLight, false, true},
    {"difference", QPainter::CompositionMode_Difference, false, true},
    {"exclusion", QPainter::CompositionMode_Exclusion, false, true},
}};

enum class Align { Start, End, Left, Right, Center };
enum class Baseline { Alphabetic, Top, Hanging, Middle, Ideographic, Bottom };
enum class Quality { Low, Medium, High };

constexpr std::array<std::string_view, 3> CAP_NAMES{"butt", "round", "square"};
constexpr std::array<std::string_view, 3> JOIN_NAMES{"miter", "round", "bevel"};
constexpr std::array<std::string_view, 5> ALIGN_NAMES{"start", "end", "left", "right", "center"};
constexpr std::array<std::string_view, 6> BASELINE_NAMES{"alphabetic", "top", "hanging",
                                                         "middle", "ideographic", "bottom"};
constexpr std::array<std::string_view, 3> QUALITY_NAMES{"low", "medium", "high"};

// Sets `value` to the enumerator named `name` in `names`; unknown names change nothing.
template <class E, size_t N>
void setByName(E& value, const std::array<std::string_view, N>& names, std::string_view name) {
  for (size_t i = 0; i < N; ++i)
    if (names[i] == name) value = static_cast<E>(i);
}

template <class E, size_t N>
std::string_view nameOf(E value, const std::array<std::string_view, N>& names) {
  return names[static_cast<size_t>(value)];
}

// The scale of a transform that keeps circles circles (rotation, uniform scale, mirroring and
// translation); nothing for any other.
std::optional<double> similarityScale(const QTransform& t) {
  const double c1 = t.m11() * t.m11() + t.m12() * t.m12(), c2 = t.m21() * t.m21() + t.m22() * t.m22();
  const double dot = t.m11() * t.m21() + t.m12() * t.m22();
  if (!t.isAffine() || std::abs(c1 - c2) > 1e-9 * c1 || std::abs(dot) > 1e-9 * c1 || !(c1 > 0)) return std::nullopt;
  return std::sqrt(c1);
}

bool isDashed(const std::vector<double>& dash) { return std::accumulate(dash.begin(), dash.end(), 0.0) > 0; }
// More dashes than this in one stroke draw it whole.
constexpr double MAX_DASHES = 1e6;

std::optional<Qt::FillRule> fillRuleOf(std::string_view rule) {
  if (rule == "nonzero") return Qt::WindingFill;
  if (rule == "evenodd") return Qt::OddEvenFill;
  return std::nullopt;
}

// Multiplies every channel of a premultiplied image by k.
void scaleAlpha(QImage& image, double k) {
  const int a = static_cast<int>(std::nearbyint(k * 256));
  for (int y = 0; y < image.height(); ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = row[x];
      row[x] = qRgba((qRed(p) * a + 128) >> 8, (qGreen(p) * a + 128) >> 8, (qBlue(p) * a + 128) >> 8,
                     (qAlpha(p) * a + 128) >> 8);
    }
  }
}

// The shadow's premultiplied pixel where its blurred alpha is whole: the shadow colour times the
// global alpha, as fills take their colour. Each shadow value scales it as coverage scales a fill.
QRgb shadowPixel(Color color, double globalAlpha) {
  return byteMul(qPremultiply(toQColor(color).rgba()), static_cast<uint32_t>(std::lround(globalAlpha * 255)));
}

// The shadow's pixel for each shadow value, kept for the last colour, as shadows come in runs of
// one style: looking them up blends faster than scaling the colour anew, with the same pixels.
struct ShadowInk {
  QRgb color = 0;
  bool ready = false;
  std::array<QRgb, 256> pixels;
  std::array<uint32_t, 256> keep;  // 255 minus each pixel's alpha
#if defined(__SSE2__)
  // The same, a channel to a 16-bit lane, as the vector blend takes them.
  std::array<uint64_t, 256> wide, wideKeep;
#endif
};

const ShadowInk& shadowInk(ShadowInk& ink, QRgb color) {
  if (ink.ready && ink.color == color) return ink;
  ink.color = color;
  ink.ready = true;
  for (int v = 0; v < 256; ++v) {
    ink.pixels[v] = scalePixel(color, static_cast<uint32_t>(v));
    ink.keep[v] = 255 - qAlpha(ink.pixels[v]);
#if defined(__SSE2__)
    ink.wide[v] = 0;
    for (int shift = 0; shift < 32; shift += 8) ink.wide[v] |= uint64_t{(ink.pixels[v] >> shift) & 0xff} << (2 * shift);
    ink.wideKeep[v] = ink.keep[v] * 0x0001000100010001u;
#endif
  }
  return ink;
}

// Blends the ink's pixel for each of n shadow values source-over onto the pixels at d.
void blendInk(QRgb* d, const uint8_t* values, int n, const ShadowInk& ink) {
  int x = 0;
#if defined(__SSE2__)
  // Value 0 is transparent ink, which leaves its pixel unchanged, so groups are blended whole.
  // The ink comes widened, with its alpha's complement beside it, ready for the blend.
  const auto pair = [](const std::array<uint64_t, 256>& table, uint8_t a, uint8_t b) {
    return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&table[a])),
                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&table[b])));
  };
  for (; x + 4 <= n; x += 4) {
    const uint8_t* v = values + x;
    uint32_t four;
    std::memcpy(&four, v, 4);
    if (!four) continue;
    __m128i* at = reinterpret_cast<__m128i*>(d + x);
    const __m128i dst = _mm_loadu_si128(at);
    const __m128i low = _mm_add_epi16(pair(ink.wide, v[0], v[1]),
                                      simd::byteMul(simd::widenLow(dst), pair(ink.wideKeep, v[0], v[1])));
    const __m128i high = _mm_add_epi16(pair(ink.wide, v[2], v[3]),
                                       simd::byteMul(simd::widenHigh(dst), pair(ink.wideKeep, v[2], v[3])));
    _mm_storeu_si128(at, _mm_packus_epi16(low, high));
  }
#endif
  for (; x < n; ++x)
    if (const uint8_t v = values[x]) d[x] = ink.pixels[v] + byteMul(d[x], ink.keep[v]);
}

// Blends the ink's pixel for shadow values values[0..n) source-over onto row y of `target` from x,
// through `clip` when there is one; `scratch` holds n bytes.
void blendInkRow(QImage& target, int y, int x, int n, const uint8_t* values, const ShadowInk& ink,
                 const ClipMask* clip, uint8_t* scratch) {
  QRgb* row = reinterpret_cast<QRgb*>(target.bits() + y * target.bytesPerLine());
  if (!clip) return blendInk(row + x, values, n, ink);
  clip->clipPixels(y, x, n, values, scratch, [&](int from, int count, const uint8_t* v) { blendInk(row + from, v, count, ink); });
}

// Blends the ink's pixel for each value of the plane source-over onto `target`, with the plane's
// pixel (0, 0) at `at`, through `clip` when there is one; what falls outside is skipped.
void blendAlphaPlane(QImage& target, QPoint at, const AlphaPlane& plane, const ShadowInk& ink, const ClipMask* clip) {
  const QRect area = QRect(at, QSize(plane.width, plane.height)).intersected(clip ? clip->box() : target.rect());
  if (area.isEmpty()) return;
  std::vector<uint8_t> scratch(clip ? static_cast<size_t>(area.width()) : 0);
  for (int y = area.top(); y <= area.bottom(); ++y)
    blendInkRow(target, y, area.left(), area.width(),
                plane.data.data() + static_cast<size_t>(y - at.y()) * plane.width + (area.left() - at.x()), ink, clip,
                scratch.data());
}

QImage colorize(const AlphaPlane& plane, const ShadowInk& ink) {
  QImage out(plane.width, plane.height, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < plane.height; ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    const uint8_t* in = plane.data.data() + static_cast<size_t>(y) * plane.width;
    for (int x = 0; x < plane.width; ++x) row[x] = ink.pixels[in[x]];
  }
  return out;
}

// The part of pattern space a pattern paints, as a user-space path: its image for "no-repeat",
// a band for "repeat-x" and "repeat-y"; nothing for "repeat".
std::optional<QPainterPath> patternExtent(const CanvasPattern& p) {
  const double w = p.image().width(), h = p.image().height();
  QRectF r;
  switch (p.repetition()) {
    case Repetition::Repeat: return std::nullopt;
    case Repetition::NoRepeat: r = QRectF(0, 0, w, h); break;
    case Repetition::RepeatX: r = QRectF(-PATTERN_BAND, 0, 2 * PATTERN_BAND, h); break;
    case Repetition::RepeatY: r = QRectF(0, -PATTERN_BAND, w, 2 * PATTERN_BAND); break;
  }
  QPainterPath path;
  path.addRect(r);
  return p.transform().map(path);
}

// Draws an image at a whole-pixel position. Without the smoothing hint Qt blends source-over
// images in one pass; with it, it splits the rows among its thread pool, which costs more than the
// blend for anything but huge images. Positions are whole pixels, so smoothing changes nothing.
void blitImage(QPainter& p, QPoint at, const QImage& image) {
  const bool smooth = p.testRenderHint(QPainter::SmoothPixmapTransform);
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  p.drawImage(at, image);
  p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

// Rows of `area` within the rows of `clip`, when there is one. A coverage mask cut at a side
// misplaces the edges that cross it in one row, so drawing is cut to a clip's rows only.
QRect withinClipRows(QRect area, const ClipMask* clip) {
  if (clip) area &= QRect(area.left(), clip->box().top(), area.width(), clip->box().height());
  return area;
}

// Rasterizes the shape's coverage over the part of p's device it may cover, inside the rows of
// `clip` when there is one, and returns that part.
QRect coverageBox(QPainter& p, const QRectF& bounds, const QTransform& toTarget, const ClipMask* clip) {
  const QRect target(0, 0, p.device()->width(), p.device()->height());
  const QRect box = withinClipRows(toTarget.mapRect(bounds).toAlignedRect().intersected(target), clip);
  if (!box.isEmpty() && p.device()->devType() == QInternal::Image)
    prefetchBox(*static_cast<const QImage*>(p.device()), box);
  return box;
}
QRect rasterizeCoverage(CoverageMask& coverage, QPainter& p, const QPainterPath& path, const QTransform& toTarget,
                        const ClipMask* clip) {
  const QRect box = coverageBox(p, path.controlPointRect(), toTarget, clip);
  if (!box.isEmpty()) coverage.rasterize(path, toTarget, box);
  return box;
}
QRect rasterizeCoverage(CoverageMask& coverage, QPainter& p, const PolygonStroker& outline, const QTransform& toTarget,
                        const ClipMask* clip) {
  const QRect box = coverageBox(p, outline.bounds(), toTarget, clip);
  if (!box.isEmpty()) coverage.rasterize(outline.points(), outline.loopEnds(), toTarget, box);
  return box;
}

Qt::FillRule ruleOf(const QPainterPath& path) { return path.fillRule(); }
Qt::FillRule ruleOf(const PolygonStroker&) { return Qt::WindingFill; }

// Whether p draws source-over straight onto a picture, where fills are blended here.
bool blendsDirectly(const QPainter& p) {
  return p.compositionMode() == QPainter::CompositionMode_SourceOver && !p.hasClipping() &&
         p.device()->devType() == QInternal::Image;
}

// Fills a path with a gradient or pattern through the coverage mask, painted inside `extent` (device
// pixels) when there is one, and cut to `clip` when there is one (only where p blends directly);
// false when Qt must draw it. `styleTile` is scratch.
bool fillStyleByCoverage(CoverageMask& coverage, std::vector<QRgb>& tile, QImage& styleTile, QPainter& p,
                         const QPainterPath& path, const QTransform& toTarget, const QBrush& brush,
                         const std::optional<QPainterPath>& extent, const ClipMask* clip) {
  if (p.compositionMode() == QPainter::CompositionMode_Plus) return false;
  const QRect box = rasterizeCoverage(coverage, p, path, toTarget, clip);
  if (box.isEmpty()) return true;
  QImage& styled = styleTile;
  if (styled.size() != box.size()) styled = QImage(box.size(), QImage::Format_ARGB32_Premultiplied);
  styled.fill(Qt::transparent);
  {
    // The style over the whole box, then cut to the shape by its coverage, as Qt scales the
    // style by coverage when it fills a path.
    QPainter tp(&styled);
    tp.setRenderHint(QPainter::Antialiasing);
    const QTransform toTile = toTarget * QTransform::fromTranslate(-box.x(), -box.y());
    if (extent) tp.setClipPath(toTile.map(*extent));
    QBrush placed = brush;
    placed.setTransform(brush.transform() * toTile);
    tp.setCompositionMode(QPainter::CompositionMode_Source);
    tp.fillRect(styled.rect(), placed);
  }
  if (blendsDirectly(p)) {
    // Scaled by coverage and blended in one pass, with the roundings of Qt's two.
    QImage& target = *static_cast<QImage*>(p.device());
    uchar* bits = target.bits();
    const qsizetype stride = target.bytesPerLine();
    const auto at = [&](int y, int x) { return reinterpret_cast<QRgb*>(bits + y * stride) + x; };
    const auto from = [&](int y, int x) {
      return reinterpret_cast<const QRgb*>(styled.constScanLine(y - box.y())) + (x - box.x());
    };
    std::vector<uint8_t> scratch(clip ? static_cast<size_t>(box.width()) : 0);
    const auto pixels = [&](int y) {
      return [&, y](int x, int n, const uint8_t* cover) { blendPixelsCovered(at(y, x), from(y, x), cover, n); };
    };
    coverage.sweep(
        0, box.height(), path.fillRule(),
        [&](int y, int x, int n, uint8_t c) {
          if (!clip) return blendPixelsCovered(at(y, x), from(y, x), c, n);
          clip->clipRun(
              y, x, n, c, scratch.data(),
              [&](int x0, int n0, uint8_t c0) { blendPixelsCovered(at(y, x0), from(y, x0), c0, n0); }, pixels(y));
        },
        [&](int y, int x, int n, const uint8_t* cover) {
          if (!clip) return pixels(y)(x, n, cover);
          clip->clipPixels(y, x, n, cover, scratch.data(), pixels(y));
        });
    return true;
  }
  {
    const QImage mask = solidTile(coverage, path.fillRule(), 0xffffffff, tile);
    QPainter tp(&styled);
    tp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    tp.drawImage(0, 0, mask);
  }
  p.setTransform(QTransform());
  blitImage(p, box.topLeft(), styled);
  return true;
}

// Qt clips to a path of four straight edges as to whole pixels; the canvas antialiases every
// clip edge. A midpoint on the closing edge keeps the shape and makes Qt take the general path.
QPainterPath antialiasedClip(const QPainterPath& path) {
  if (path.elementCount() != 5) return path;
  QPainterPath out;
  out.setFillRule(path.fillRule());
  for (int i = 0; i < 5; ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    if (e.isCurveTo()) return path;
    if (i == 0) {
      out.moveTo(e);
      continue;
    }
    if (i == 4) out.lineTo((QPointF(path.elementAt(3)) + QPointF(e)) / 2);
    out.lineTo(e);
  }
  return out;
}

}  // namespace

struct Canvas2D::Surface {
  QImage image;
  std::unique_ptr<QPainter> painter;
  // The clip last set on the painter (for what Qt draws itself), so an unchanged clip is not set
  // again. Held, not just pointed at: a freed node's address is soon reused by the next clip, which
  // would then look unchanged.
  std::shared_ptr<const ClipNode> appliedClip;
  // Scratch of fills.
  CoverageMask coverage;
  std::vector<QRgb> tile;
  // The gradient or pattern of a fill, over its box.
  QImage styleTile;
  // The last layer, reused while layers keep their size (large fresh images cost page faults).
  QImage layer;
  // Reduced copies of images drawn small with smoothing quality medium or high.
  // A view draws a handful of images each frame.
  MipmapCache mipmaps{4};
  // Reduced copies of this surface's own image, for the canvases that draw it small, and its
  // latest pixel writes, oldest first, which those copies follow.
  MipmapCache reduced{1};
  // A few are enough: the copies catch up at every frame that draws this surface.
  ImageChanges changes{32};
  ShadowInk shadowInk;
  CapsuleCoverage capsules;
  PolygonStroker stroker;
};

// One clip() call: the clip is the intersection of a node's path with all its parents'.
struct Canvas2D::ClipNode {
  QPainterPath path;  // device pixels, with its fill rule
  std::shared_ptr<const ClipNode> parent;
  // The clip's coverage, made when first drawn through: it stands as long as the node.
  mutable std::optional<ClipMask> mask;
};

struct Canvas2D::State {
  QTransform transform;
  std::shared_ptr<const ClipNode> clip;
  double globalAlpha = 1;
  const CompositeMode* composite = &COMPOSITE_MODES[0];
  PaintStyle fill = Color{0, 0, 0, 1};
  PaintStyle stroke = Color{0, 0, 0, 1};
  double lineWidth = 1;
  Cap lineCap = Cap::Butt;
  Join lineJoin = Join::Miter;
  double miterLimit = 10;
  std::vector<double> lineDash;
  double lineDashOffset = 0;
  std::string font = "10px sans-serif";
  FontRequest fontRequest{false, false, 400, 100, 10, {{"sans-serif", true}}};
  // The font resolved for fontRequest, kept with the font cache's generation: labels look it up
  // on every call, and its key is costly to build.
  mutable std::shared_ptr<const ResolvedFont> resolvedFont;
  mutable uint64_t resolvedGeneration = 0;
  Align textAlign = Align::Start;
  Baseline textBaseline = Baseline::Alphabetic;
  Color shadowColor{0, 0, 0, 0};
  double shadowBlur = 0, shadowOffsetX = 0, shadowOffsetY = 0;
  std::string filterText = "none";
  Filter filter;
  bool imageSmoothingEnabled = true;
  Quality imageSmoothingQuality = Quality::Low;
};

Canvas2D::Canvas2D(int width, int height) : surface_(std::make_unique<Surface>()), state_(std::make_unique<State>()) {
  resize(width, height);
}

Canvas2D::~Canvas2D() = default;
Canvas2D::Canvas2D(Canvas2D&&) noexcept = default;
Canvas2D& Canvas2D::operator=(Canvas2D&&) noexcept = default;

int Canvas2D::width() const { return surface_->image.width(); }
int Canvas2D::height() const { return surface_->image.height(); }

void Canvas2D::resize(int width, int height) {
  finishPainting();
  surface_->image = QImage(std::max(0, width), std::max(0, height), QImage::Format_ARGB32_Premultiplied);
  surface_->image.fill(Qt::transparent);
  *state_ = State{};
  stack_.clear();
  path_.clear();
}

void Canvas2D::reset() { resize(width(), height()); }

const QImage& Canvas2D::image() const {
  finishPainting();
  return surface_->image;
}

QPainter& Canvas2D::painter(bool qtClips) {
  Surface& s = *surface_;
  if (!s.painter) {
    s.painter = std::make_unique<QPainter>(&s.image);
    s.painter->setRenderHint(QPainter::Antialiasing);
    s.appliedClip = nullptr;
    s.painter->setClipping(false);
  }
  QPainter& p = *s.painter;
  const ClipNode* wanted = qtClips ? state_->clip.get() : nullptr;
  if (s.appliedClip.get() != wanted) {
    p.setTransform(QTransform());
    std::vector<const ClipNode*> chain;
    for (const ClipNode* n = wanted; n; n = n->parent.get()) chain.push_back(n);
    if (chain.empty()) p.setClipping(false);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
      p.setClipPath(antialiasedClip((*it)->path), it == chain.rbegin() ? Qt::ReplaceClip : Qt::IntersectClip);
    s.appliedClip = qtClips ? state_->clip : nullptr;
  }
  p.setRenderHint(QPainter::SmoothPixmapTransform, state_->imageSmoothingEnabled);
  return p;
}

void Canvas2D::finishPainting() const { surface_->painter.reset(); }

const ClipMask* Canvas2D::clipMask() const {
  const ClipNode* node = state_->clip.get();
  return node ? &maskOf(*node) : nullptr;
}

const ClipMask& Canvas2D::maskOf(const ClipNode& node) const {
  if (!node.mask) {
    const ClipMask* parent = node.parent ? &maskOf(*node.parent) : nullptr;
    ClipMask own = ClipMask::of(surface_->coverage, node.path, parent ? parent->box() : surface_->image.rect());
    node.mask = parent ? own.intersected(*parent) : std::move(own);
  }
  return *node.mask;
}

const ClipMask* Canvas2D::maskFor(const QPainter& p) const {
  return p.device() == &surface_->image ? clipMask() : nullptr;
}

// --- pixels

ImageData Canvas2D::getImageData(int sx, int sy, int sw, int sh) const {
  if (sw < 0) sx += sw, sw = -sw;
  if (sh < 0) sy += sh, sh = -sh;
  ImageData out{sw, sh, std::vector<uint8_t>(static_cast<size_t>(sw) * sh * 4, 0)};
  const QRect area = QRect(sx, sy, sw, sh).intersected(surface_->image.rect());
  if (!area.isEmpty())
    readRgba(surface_->image, area, out.data.data() + (static_cast<size_t>(area.top() - sy) * sw + (area.left() - sx)) * 4,
             sw * 4);
  return out;
}

void Canvas2D::putImageData(const ImageData& data, int dx, int dy) {
  putImageData(data, dx, dy, 0, 0, data.width, data.height);
}

void Canvas2D::putImageData(const ImageData& data, int dx, int dy, int dirtyX, int dirtyY, int dirtyWidth,
                            int dirtyHeight) {
  if (dirtyWidth < 0) dirtyX += dirtyWidth, dirtyWidth = -dirtyWidth;
  if (dirtyHeight < 0) dirtyY += dirtyHeight, dirtyHeight = -dirtyHeight;
  const QRect source = QRect(dirtyX, dirtyY, dirtyWidth, dirtyHeight).intersected(QRect(0, 0, data.width, data.height));
  const QRect area = source.translated(dx, dy).intersected(surface_->image.rect());
  if (area.isEmpty()) return;
  finishPainting();
  const uint8_t* in = data.data.data() + (static_cast<size_t>(area.top() - dy) * data.width + (area.left() - dx)) * 4;
  const qint64 before = surface_->image.cacheKey();
  writeRgba(surface_->image, area, in, data.width * 4);
  surface_->changes.record(before, surface_->image.cacheKey(), area);
}

// --- state

void Canvas2D::save() { stack_.push_back(*state_); }

void Canvas2D::restore() {
  if (stack_.empty()) return;
  *state_ = std::move(stack_.back());
  stack_.pop_back();
}

void Canvas2D::setTransform(double a, double b, double c, double d, double e, double f) {
  if (allFinite({a, b, c, d, e, f})) state_->transform = QTransform(a, b, c, d, e, f);
}

void Canvas2D::setTransform(const QTransform& t) {
  if (t.isAffine()) state_->transform = t;
}
QTransform Canvas2D::getTransform() const { return state_->transform; }

void Canvas2D::transform(double a, double b, double c, double d, double e, double f) {
  if (allFinite({a, b, c, d, e, f})) state_->transform = QTransform(a, b, c, d, e, f) * state_->transform;
}

void Canvas2D::translate(double x, double y) {
  if (allFinite({x, y})) state_->transform = QTransform::fromTranslate(x, y) * state_->transform;
}

void Canvas2D::rotate(double angle) {
  if (!std::isfinite(angle)) return;
  const double c = std::cos(angle), s = std::sin(angle);
  state_->transform = QTransform(c, s, -s, c, 0, 0) * state_->transform;
}

void Canvas2D::scale(double x, double y) {
  if (allFinite({x, y})) state_->transform = QTransform::fromScale(x, y) * state_->transform;
}

void Canvas2D::resetTransform() { state_->transform = QTransform(); }

void Canvas2D::setGlobalAlpha(double alpha) {
  if (alpha >= 0 && alpha <= 1) state_->globalAlpha = alpha;
}
double Canvas2D::globalAlpha() const { return state_->globalAlpha; }

void Canvas2D::setGlobalCompositeOperation(std::string_view op) {
  for (const auto& m : COMPOSITE_MODES)
    if (m.name == op) state_->composite = &m;
}
std::string_view Canvas2D::globalCompositeOperation() const { return state_->composite->name; }

void Canvas2D::setFillStyle(std::string_view color) {
  if (const auto c = parseCssColor(color)) state_->fill = *c;
}
void Canvas2D::setFillStyle(Color color) { state_->fill = color; }
void Canvas2D::setFillStyle(std::shared_ptr<CanvasGradient> gradient) {
  if (gradient) state_->fill = std::move(gradient);
}
void Canvas2D::setFillStyle(std::shared_ptr<CanvasPattern> pattern) {
  if (pattern) state_->fill = std::move(pattern);
}
const PaintStyle& Canvas2D::fillStyle() const { return state_->fill; }

void Canvas2D::setStrokeStyle(std::string_view color) {
  if (const auto c = parseCssColor(color)) state_->stroke = *c;
}
void Canvas2D::setStrokeStyle(Color color) { state_->stroke = color; }
void Canvas2D::setStrokeStyle(std::shared_ptr<CanvasGradient> gradient) {
  if (gradient) state_->stroke = std::move(gradient);
}
void Canvas2D::setStrokeStyle(std::shared_ptr<CanvasPattern> pattern) {
  if (pattern) state_->stroke = std::move(pattern);
}
const PaintStyle& Canvas2D::strokeStyle() const { return state_->stroke; }

void Canvas2D::setLineWidth(double width) {
  if (width > 0 && std::isfinite(width)) state_->lineWidth = width;
}
double Canvas2D::lineWidth() const { return state_->lineWidth; }
void Canvas2D::setLineCap(std::string_view cap) { setByName(state_->lineCap, CAP_NAMES, cap); }
std::string_view Canvas2D::lineCap() const { return nameOf(state_->lineCap, CAP_NAMES); }
void Canvas2D::setLineJoin(std::string_view join) { setByName(state_->lineJoin, JOIN_NAMES, join); }
std::string_view Canvas2D::lineJoin() const { return nameOf(state_->lineJoin, JOIN_NAMES); }
void Canvas2D::setMiterLimit(double limit) {
  if (limit > 0 && std::isfinite(limit)) state_->miterLimit = limit;
}
double Canvas2D::miterLimit() const { return state_->miterLimit; }

void Canvas2D::setLineDash(std::vector<double> segments) {
  for (double s : segments)
    if (!(s >= 0 && std::isfinite(s))) return;
  if (segments.size() % 2) segments.insert(segments.end(), segments.begin(), segments.end());
  state_->lineDash = std::move(segments);
}
const std::vector<double>& Canvas2D::getLineDash() const { return state_->lineDash; }
void Canvas2D::setLineDashOffset(double offset) {
  if (std::isfinite(offset)) state_->lineDashOffset = offset;
}
double Canvas2D::lineDashOffset() const { return state_->lineDashOffset; }

void Canvas2D::setFont(std::string_view font) {
  if (font == state_->font) return;  // labels set the same font before each one
  if (auto parsed = parseCssFont(font)) {
    state_->fontRequest = std::move(*parsed);
    state_->resolvedFont = nullptr;
    state_->font = std::string(font);
  }
}
const std::string& Canvas2D::font() const { return state_->font; }
void Canvas2D::setTextAlign(std::string_view align) { setByName(state_->textAlign, ALIGN_NAMES, align); }
std::string_view Canvas2D::textAlign() const { return nameOf(state_->textAlign, ALIGN_NAMES); }
void Canvas2D::setTextBaseline(std::string_view baseline) {
  setByName(state_->textBaseline, BASELINE_NAMES, baseline);
}
std::string_view Canvas2D::textBaseline() const { return nameOf(state_->textBaseline, BASELINE_NAMES); }

void Canvas2D::setShadowColor(std::string_view color) {
  if (const auto c = parseCssColor(color)) state_->shadowColor = *c;
}
void Canvas2D::setShadowColor(Color color) { state_->shadowColor = color; }
Color Canvas2D::shadowColor() const { return state_->shadowColor; }
void Canvas2D::setShadowBlur(double blur) {
  if (blur >= 0 && std::isfinite(blur)) state_->shadowBlur = blur;
}
double Canvas2D::shadowBlur() const { return state_->shadowBlur; }
void Canvas2D::setShadowOffsetX(double x) {
  if (std::isfinite(x)) state_->shadowOffsetX = x;
}
double Canvas2D::shadowOffsetX() const { return state_->shadowOffsetX; }
void Canvas2D::setShadowOffsetY(double y) {
  if (std::isfinite(y)) state_->shadowOffsetY = y;
}
double Canvas2D::shadowOffsetY() const { return state_->shadowOffsetY; }

void Canvas2D::setFilter(std::string_view filter) {
  if (auto f = parseCssFilter(filter)) setFilter(std::move(*f), std::string(filter));
}
void Canvas2D::setFilter(Filter filter, std::string text) {
  state_->filter = std::move(filter);
  state_->filterText = std::move(text);
}
const std::string& Canvas2D::filter() const { return state_->filterText; }

void Canvas2D::setImageSmoothingEnabled(bool enabled) { state_->imageSmoothingEnabled = enabled; }
bool Canvas2D::imageSmoothingEnabled() const { return state_->imageSmoothingEnabled; }
void Canvas2D::setImageSmoothingQuality(std::string_view quality) {
  setByName(state_->imageSmoothingQuality, QUALITY_NAMES, quality);
}
std::string_view Canvas2D::imageSmoothingQuality() const {
  return nameOf(state_->imageSmoothingQuality, QUALITY_NAMES);
}

// --- paths

void Canvas2D::beginPath() { path_.clear(); }

QTransform Canvas2D::commandTransform() const { return state_->transform; }

// --- drawing

bool Canvas2D::castsShadow() const {
  const State& s = *state_;
  return s.shadowColor.a > 0 && (s.shadowBlur > 0 || s.shadowOffsetX != 0 || s.shadowOffsetY != 0);
}

bool Canvas2D::needsLayer() const {
  const State& s = *state_;
  return castsShadow() || !s.filter.empty() || s.composite->unbounded ||
         (!s.composite->scalesByOpacity && s.globalAlpha < 1);
}

// The canvas drawing model: the shape is drawn alone onto a transparent layer A, A is filtered,
// its shadow B is cast, then B and A are composited with the global alpha and the composite
// operation inside the clip. Without filter, shadow or unbounded operation the shape is drawn
// straight onto the surface, which gives the same pixels. paint(p, toTarget) draws the shape with
// p, where toTarget maps device pixels onto p's device.
template <class Paint>
void Canvas2D::draw(const QRectF& deviceBounds, Paint&& paint, const std::optional<SolidRect>& rect, bool blendsOwn) {
  if (surface_->image.isNull()) return;
  const State& s = *state_;
  const bool sourceOver = s.composite->mode == QPainter::CompositionMode_SourceOver;
  // Source-over is blended here, cut to the clip's mask; Qt clips what it composites itself.
  const ClipMask* clip = sourceOver && (blendsOwn || needsLayer()) ? clipMask() : nullptr;
  if (clip && clip->box().isEmpty()) return;
  if (!needsLayer()) {
    QPainter& p = painter(!(sourceOver && blendsOwn));
    p.setCompositionMode(s.composite->mode);
    p.setOpacity(s.globalAlpha);
    paint(p, QTransform());
    return;
  }
  const QRect surfaceRect = surface_->image.rect();
  // Only what can reach these pixels is drawn.
  const QRect drawable = withinClipRows(surfaceRect, clip);
  const bool shadow = castsShadow();
  const double sigma = s.shadowBlur / 2;
  // A solid axis-aligned rectangle casts its shadow without a picture of it; the shape itself is then
  // composited as it would be without a shadow.
  if (shadow && rect && s.filter.empty() && !s.composite->unbounded && s.composite->scalesByOpacity) {
    QPainter& p = painter(!sourceOver);
    p.setTransform(QTransform());
    p.setCompositionMode(s.composite->mode);
    p.setOpacity(1);
    // An opaque shape drawn source-over hides the shadow under the pixels it covers whole.
    QRect hidden;
    if (rect->alpha == 1 && s.globalAlpha == 1 && sourceOver && (!clip || clip->isBox())) {
      const QRectF d = rect->device.intersected(QRectF(drawable));
      const QRect whole(QPoint(static_cast<int>(std::ceil(d.left())), static_cast<int>(std::ceil(d.top()))),
                        QPoint(static_cast<int>(std::floor(d.right())) - 1, static_cast<int>(std::floor(d.bottom())) - 1));
      if (!d.isEmpty() && whole.isValid()) hidden = whole;
    }
    // Made pixel by pixel from two profiles, so it is cut to the clip's box exactly.
    compositeRectShadow(p,
                        RectShadow(rect->device, rect->alpha, s.shadowOffsetX, s.shadowOffsetY, sigma,
                                   clip ? clip->box() : surfaceRect),
                        hidden);
    p.setOpacity(s.globalAlpha);
    paint(p, QTransform());
    return;
  }
  const int filterReach = s.filter.reach();
  // Content this far outside the drawable pixels can still reach them through the filter or the shadow.
  const int mx = filterReach + (shadow ? blurReach(sigma) + 1 + static_cast<int>(std::ceil(std::abs(s.shadowOffsetX))) : 0);
  const int my = filterReach + (shadow ? blurReach(sigma) + 1 + static_cast<int>(std::ceil(std::abs(s.shadowOffsetY))) : 0);
  QRect layerRect = deviceBounds.toAlignedRect()
                        .adjusted(-1, -1, 1, 1)
                        .intersected(drawable.adjusted(-mx, -my, mx, my))
                        .adjusted(-filterReach, -filterReach, filterReach, filterReach);
  if (s.composite->unbounded) layerRect = layerRect.united(surfaceRect);
  if (layerRect.isEmpty()) return;

  QImage layer = std::move(surface_->layer);
  if (layer.size() != layerRect.size()) layer = QImage(layerRect.size(), QImage::Format_ARGB32_Premultiplied);
  layer.fill(Qt::transparent);
  {
    QPainter lp(&layer);
    lp.setRenderHint(QPainter::Antialiasing);
    lp.setRenderHint(QPainter::SmoothPixmapTransform, s.imageSmoothingEnabled);
    paint(lp, QTransform::fromTranslate(-layerRect.x(), -layerRect.y()));
  }
  if (!s.filter.empty()) applyFilter(s.filter, layer, FILTER_THREADS);

  QPainter& p = painter(!sourceOver);
  p.setTransform(QTransform());
  p.setCompositionMode(s.composite->mode);
  p.setOpacity(1);
  if (shadow)
    compositeShadow(p, castShadow(layer, s.shadowOffsetX, s.shadowOffsetY, sigma, FILTER_THREADS), layerRect.topLeft());
  if (s.globalAlpha < 1) scaleAlpha(layer, s.globalAlpha);
  // Source-over is blended here, as Qt would blend it.
  if (sourceOver)
    blendPicture(surface_->image, layerRect.topLeft(), layer, clip);
  else
    blitImage(p, layerRect.topLeft(), layer);
  surface_->layer = std::move(layer);
}

void Canvas2D::compositeShadow(QPainter& p, const AlphaPlane& plane, QPoint offset) {
  const State& s = *state_;
  if (plane.data.empty()) return;
  const ShadowInk& ink = shadowInk(surface_->shadowInk, shadowPixel(s.shadowColor, s.globalAlpha));
  QPoint at = offset + plane.origin;
  // Source-over is blended here, with no picture of the shadow made first.
  if (s.composite->mode == QPainter::CompositionMode_SourceOver) {
    blendAlphaPlane(surface_->image, at, plane, ink, clipMask());
    return;
  }
  QImage cast = colorize(plane, ink);
  if (s.composite->unbounded) {
    QImage whole(surface_->image.size(), QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::transparent);
    QPainter(&whole).drawImage(at, cast);
    cast = std::move(whole);
    at = QPoint(0, 0);
  }
  blitImage(p, at, cast);
}

void Canvas2D::compositeRectShadow(QPainter& p, const RectShadow& shadow, const QRect& hidden) {
  const State& s = *state_;
  // Source-over is blended row by row as the shadow is made, with no plane.
  if (s.composite->mode != QPainter::CompositionMode_SourceOver) {
    compositeShadow(p, shadow.plane(hidden), QPoint(0, 0));
    return;
  }
  const ShadowInk& ink = shadowInk(surface_->shadowInk, shadowPixel(s.shadowColor, s.globalAlpha));
  const ClipMask* clip = clipMask();
  QImage& image = surface_->image;
  const QRect area = shadow.area();
  std::vector<uint8_t> scratch(clip ? static_cast<size_t>(area.width()) : 0);
  for (int y = area.top(); y < area.top() + PREFETCH_ROWS; ++y) prefetchRow(image, y, area.left(), area.width());
  shadow.rows(hidden, [&](int y, int x, int n, const uint8_t* values) {
    prefetchRow(image, y + PREFETCH_ROWS, area.left(), area.width());
    blendInkRow(image, y, x, n, values, ink, clip, scratch.data());
  });
}

template <class Shape>
bool Canvas2D::fillByCoverage(QPainter& p, const Shape& shape, const QTransform& toTarget, Color color,
                              const std::optional<QRectF>& rect) {
  // "lighter" saturates, so its edges need Qt's blend by coverage rather than a scaled source.
  if (p.compositionMode() == QPainter::CompositionMode_Plus) return false;
  Surface& s = *surface_;
  // Source-over is blended here, cut to the clip; otherwise Qt composites a tile, which costs its
  // box but still far less than Qt's rasterization of a long self-crossing outline.
  const bool direct = blendsDirectly(p);
  const ClipMask* clip = direct ? maskFor(p) : nullptr;
  const QRgb premultiplied = qPremultiply(toQColor(color).rgba());
  const auto opacity = static_cast<uint32_t>(std::lround(p.opacity() * 255));
  if (direct && rect && toTarget.type() <= QTransform::TxTranslate) {
    blendRect(toTarget.mapRect(*rect), byteMul(premultiplied, opacity), *static_cast<QImage*>(p.device()),
              FILTER_THREADS, clip);
    return true;
  }
  const QRect box = rasterizeCoverage(s.coverage, p, shape, toTarget, clip);
  if (box.isEmpty()) return true;
  if (direct) {
    blendSolid(s.coverage, ruleOf(shape), byteMul(premultiplied, opacity), *static_cast<QImage*>(p.device()),
               FILTER_THREADS, clip);
    return true;
  }
  const QImage tile = solidTile(s.coverage, ruleOf(shape), premultiplied, s.tile);
  p.setTransform(QTransform());
  blitImage(p, box.topLeft(), tile);
  return true;
}

void Canvas2D::fillDevicePath(const QPainterPath& path, const PaintStyle& style, const std::optional<QRectF>& rect) {
  const QTransform& ctm = state_->transform;
  if (const auto* c = std::get_if<Color>(&style)) {
    const Color color = *c;
    draw(
        path.controlPointRect(),
        [&](QPainter& p, const QTransform& toTarget) {
          if (fillByCoverage(p, path, toTarget, color, rect)) return;
          p.setTransform(toTarget);
          p.fillPath(path, QBrush(toQColor(color)));
        },
        rect ? std::optional<SolidRect>(SolidRect{*rect, color.a}) : std::nullopt);
    return;
  }
  QBrush brush;
  std::optional<QPainterPath> extent;
  if (const auto* g = std::get_if<std::shared_ptr<CanvasGradient>>(&style)) {
    // A gradient without stops or geometry paints transparent black.
    brush = (*g)->paintsNothing() ? QBrush(Qt::transparent) : (*g)->brush(ctm);
  } else {
    const auto& pattern = *std::get<std::shared_ptr<CanvasPattern>>(style);
    brush = pattern.brush(ctm);
    if ((extent = patternExtent(pattern))) *extent = ctm.map(*extent);
  }
  draw(path.controlPointRect(), [&](QPainter& p, const QTransform& toTarget) {
    Surface& s = *surface_;
    const ClipMask* clip = blendsDirectly(p) ? maskFor(p) : nullptr;
    if (fillStyleByCoverage(s.coverage, s.tile, s.styleTile, p, path, toTarget, brush, extent, clip)) return;
    p.setTransform(toTarget);
    if (extent) {
      p.save();
      p.setClipPath(*extent, Qt::IntersectClip);
    }
    p.fillPath(path, brush);
    if (extent) p.restore();
  });
}

// How a stroke is dashed: not at all, or in a pattern our strokers draw when it is made.
struct Canvas2D::StrokeDashes {
  bool dashed = false;
  std::optional<DashPattern> pattern;  // device pixels
  // False when only Qt's stroker can draw the dashes.
  bool drawable() const { return !dashed || pattern; }
  const DashPattern* get() const { return pattern ? &*pattern : nullptr; }
};

Canvas2D::StrokeDashes Canvas2D::strokeDashes(const QPainterPath& devicePath) const {
  const State& s = *state_;
  if (!isDashed(s.lineDash)) return {};
  // A pattern far finer than its path would make more dashes than memory holds: the path's control
  // polygon (no shorter than the path) tells how many at most, and past the limit the stroke is
  // drawn whole, as browsers draw it.
  double length = 0;
  for (int i = 1; i < devicePath.elementCount(); ++i) {
    const QPainterPath::Element e = devicePath.elementAt(i);
    if (!e.isMoveTo()) length += QLineF(devicePath.elementAt(i - 1), e).length();
  }
  const double pattern = std::accumulate(s.lineDash.begin(), s.lineDash.end(), 0.0);
  const double deviceScale = std::sqrt(std::abs(s.transform.determinant()));
  if (!(length / deviceScale / pattern * static_cast<double>(s.lineDash.size() / 2) <= MAX_DASHES)) return {};
  StrokeDashes dashes{true, std::nullopt};
  if (const std::optional<double> scale = similarityScale(s.transform))
    dashes.pattern = DashPattern::make(s.lineDash, s.lineDashOffset, *scale);
  return dashes;
}

QPainterPath Canvas2D::strokeOutline(const QPainterPath& devicePath) const {
  const State& s = *state_;
  const StrokeDashes dashes = strokeDashes(devicePath);
  // Qt's stroker is many times slower on the short strokes of symbols.
  if (const std::optional<StrokeShape> shape = outlineShape(); shape && dashes.drawable())
    if (auto outline = strokePolygons(devicePath, *shape, dashes.get())) return std::move(*outline);
  bool invertible = false;
  const QTransform toUser = s.transform.inverted(&invertible);
  if (!invertible) return {};
  QPainterPathStroker stroker;
  stroker.setWidth(s.lineWidth);
  stroker.setCapStyle(s.lineCap == Cap::Round ? Qt::RoundCap : s.lineCap == Cap::Square ? Qt::SquareCap : Qt::FlatCap);
  stroker.setJoinStyle(s.lineJoin == Join::Round   ? Qt::RoundJoin
                       : s.lineJoin == Join::Bevel ? Qt::BevelJoin
                                                   : Qt::SvgMiterJoin);
  // The SVG miter join bevels beyond the limit, as the canvas does, with the same ratio of miter
  // length to line width.
  stroker.setMiterLimit(s.miterLimit);
  if (dashes.dashed) {
    // Qt's dashes are in line widths.
    QList<qreal> pattern;
    for (double d : s.lineDash) pattern << d / s.lineWidth;
    stroker.setDashPattern(pattern);
    stroker.setDashOffset(s.lineDashOffset / s.lineWidth);
  }
  // Curves are flattened in user space: keep the error a quarter of a device pixel.
  const double deviceScale = std::sqrt(std::abs(s.transform.determinant()));
  stroker.setCurveThreshold(STROKE_CURVE_THRESHOLD / std::max(deviceScale, 1e-6));
  QPainterPath outline = s.transform.map(stroker.createStroke(toUser.map(devicePath)));
  outline.setFillRule(Qt::WindingFill);
  return outline;
}

std::optional<StrokeShape> Canvas2D::outlineShape() const {
  const State& s = *state_;
  const std::optional<double> scale = similarityScale(s.transform);
  if (!scale) return std::nullopt;
  return StrokeShape{s.lineWidth * *scale / 2, s.lineCap, s.lineJoin, s.miterLimit};
}

bool Canvas2D::strokeByOutline(const QPainterPath& devicePath, const StrokeDashes& dashes) {
  const State& s = *state_;
  const auto* color = std::get_if<Color>(&s.stroke);
  const std::optional<StrokeShape> shape = outlineShape();
  PolygonStroker& outline = surface_->stroker;
  if (!color || !shape || !dashes.drawable() || !outline.build(devicePath, *shape, dashes.get())) return false;
  const Color c = *color;
  draw(outline.bounds(), [&](QPainter& p, const QTransform& toTarget) {
    if (fillByCoverage(p, outline, toTarget, c)) return;
    p.setTransform(toTarget);
    p.fillPath(outline.path(), QBrush(toQColor(c)));
  });
  return true;
}

QPainterPath Canvas2D::devicePath(const Path2D& path, Qt::FillRule rule) const {
  return state_->transform.map(path.outline(rule));
}

void Canvas2D::clipTo(const QPainterPath& device) {
  state_->clip = std::make_shared<const ClipNode>(ClipNode{device, state_->clip, std::nullopt});
}

bool Canvas2D::strokeContains(const QPainterPath& device, double x, double y) const {
  return allFinite({x, y}) && strokeOutline(device).contains(QPointF(x, y));
}

void Canvas2D::fill(std::string_view fillRule) {
  if (const auto rule = fillRuleOf(fillRule)) fillDevicePath(path_.device(*rule), state_->fill);
}
std::optional<double> Canvas2D::pieceRadius() const {
  const State& s = *state_;
  if (s.lineJoin != Join::Round || s.lineCap == Cap::Square || !(s.lineWidth > 0)) return std::nullopt;
  if (!std::holds_alternative<Color>(s.stroke)) return std::nullopt;
  const std::optional<double> scale = similarityScale(s.transform);
  if (!scale) return std::nullopt;
  return s.lineWidth * *scale / 2;
}

bool Canvas2D::strokeByPieces(QPainter& p, const std::vector<StrokePiece>& pieces, double radius,
                              const QTransform& toTarget, Color color) {
  if (p.compositionMode() == QPainter::CompositionMode_Plus || toTarget.type() > QTransform::TxTranslate) return false;
  Surface& s = *surface_;
  std::vector<StrokePiece> target;
  target.reserve(pieces.size());
  for (const StrokePiece& g : pieces) target.push_back({toTarget.map(g.a), toTarget.map(g.b), g.roundA, g.roundB});
  const bool direct = blendsDirectly(p);
  const ClipMask* clip = direct ? maskFor(p) : nullptr;
  s.capsules.begin(target, radius, clip ? clip->box() : QRect(0, 0, p.device()->width(), p.device()->height()));
  const QRect box = s.capsules.box();
  if (box.isEmpty()) return true;
  const QRgb premultiplied = qPremultiply(toQColor(color).rgba());
  const auto opacity = static_cast<uint32_t>(std::lround(p.opacity() * 255));
  if (direct) {
    QImage& image = *static_cast<QImage*>(p.device());
    // Taken once, before rows are shared: bits() may detach the image.
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const QRgb c = byteMul(premultiplied, opacity);
    const int height = image.height();
    s.capsules.sweep(target, radius, FILTER_THREADS, [&](int y, int x, int n, const uint8_t* cover) {
      // The stroke likely covers about the same columns a few rows on: ask for them now.
      if (y + PREFETCH_ROWS < height) prefetchPixels(bits + (y + PREFETCH_ROWS) * stride, x, n);
      QRgb* row = reinterpret_cast<QRgb*>(bits + y * stride);
      if (!clip) return blendCoverage(row + x, cover, n, c);
      // Rows are shared among threads: each keeps its own scratch.
      thread_local std::vector<uint8_t> scratch;
      if (scratch.size() < static_cast<size_t>(n)) scratch.resize(static_cast<size_t>(n));
      clip->clipPixels(y, x, n, cover, scratch.data(),
                       [&](int from, int count, const uint8_t* k) { blendCoverage(row + from, k, count, c); });
    });
    return true;
  }
  s.tile.assign(static_cast<size_t>(box.width()) * box.height(), 0);
  s.capsules.sweep(target, radius, FILTER_THREADS, [&](int y, int x, int n, const uint8_t* cover) {
    QRgb* d = s.tile.data() + static_cast<size_t>(y - box.top()) * box.width() + (x - box.left());
    for (int i = 0; i < n; ++i) d[i] = scalePixel(premultiplied, cover[i]);
  });
  const QImage tile(reinterpret_cast<const uchar*>(s.tile.data()), box.width(), box.height(), box.width() * 4,
                    QImage::Format_ARGB32_Premultiplied);
  p.setTransform(QTransform());
  blitImage(p, box.topLeft(), tile);
  return true;
}

void Canvas2D::strokeDevicePath(const QPainterPath& device) {
  const StrokeDashes dashes = strokeDashes(device);
  const std::optional<double> radius = pieceRadius();
  std::optional<std::vector<StrokePiece>> pieces;
  if (radius && dashes.drawable()) pieces = strokePieces(device, state_->lineCap == Cap::Round, dashes.get());
  if (!pieces) {
    if (!strokeByOutline(device, dashes)) fillDevicePath(strokeOutline(device), state_->stroke);
    return;
  }
  const Color color = std::get<Color>(state_->stroke);
  const double r = *radius + 1;
  draw(device.controlPointRect().adjusted(-r, -r, r, r), [&](QPainter& p, const QTransform& toTarget) {
    if (strokeByPieces(p, *pieces, *radius, toTarget, color)) return;
    p.setTransform(toTarget);
    p.fillPath(strokeOutline(device), QBrush(toQColor(color)));
  });
}

void Canvas2D::stroke() { strokeDevicePath(path_.device()); }
void Canvas2D::clip(std::string_view fillRule) {
  if (const auto rule = fillRuleOf(fillRule)) clipTo(path_.device(*rule));
}
bool Canvas2D::isPointInPath(double x, double y, std::string_view fillRule) const {
  const auto rule = fillRuleOf(fillRule);
  return rule && allFinite({x, y}) && path_.device(*rule).contains(QPointF(x, y));
}
bool Canvas2D::isPointInStroke(double x, double y) const { return strokeContains(path_.device(), x, y); }

void Canvas2D::fill(const Path2D& path, std::string_view fillRule) {
  if (const auto rule = fillRuleOf(fillRule)) fillDevicePath(devicePath(path, *rule), state_->fill);
}
void Canvas2D::stroke(const Path2D& path) { strokeDevicePath(devicePath(path)); }
void Canvas2D::clip(const Path2D& path, std::string_view fillRule) {
  if (const auto rule = fillRuleOf(fillRule)) clipTo(devicePath(path, *rule));
}
bool Canvas2D::isPointInPath(const Path2D& path, double x, double y, std::string_view fillRule) const {
  const auto rule = fillRuleOf(fillRule);
  return rule && allFinite({x, y}) && devicePath(path, *rule).contains(QPointF(x, y));
}
bool Canvas2D::isPointInStroke(const Path2D& path, double x, double y) const {
  return strokeContains(devicePath(path), x, y);
}

void Canvas2D::fillRect(double x, double y, double w, double h) {
  if (!allFinite({x, y, w, h}) || w == 0 || h == 0) return;
  CanvasPath r;
  const QTransform& t = state_->transform;
  r.rect(x, y, w, h, t);
  // Upright, the rectangle stays one in device pixels.
  std::optional<QRectF> device;
  if (t.m12() == 0 && t.m21() == 0) {
    device = t.mapRect(QRectF(x, y, w, h)).normalized();
    if (!allFinite({device->left(), device->top(), device->right(), device->bottom()})) device.reset();
  }
  fillDevicePath(r.device(), state_->fill, device);
}

void Canvas2D::strokeRect(double x, double y, double w, double h) {
  if (!allFinite({x, y, w, h}) || (w == 0 && h == 0)) return;
  CanvasPath r;
  if (w == 0 || h == 0) {
    r.moveTo({x, y}, state_->transform);
    r.lineTo({x + w, y + h}, state_->transform);
  } else {
    r.rect(x, y, w, h, state_->transform);
  }
  strokeDevicePath(r.device());
}

void Canvas2D::clearRect(double x, double y, double w, double h) {
  if (!allFinite({x, y, w, h}) || w == 0 || h == 0 || surface_->image.isNull()) return;
  CanvasPath r;
  r.rect(x, y, w, h, state_->transform);
  QPainter& p = painter(true);
  p.setTransform(QTransform());
  p.setCompositionMode(QPainter::CompositionMode_Clear);
  p.setOpacity(1);
  p.fillPath(r.device(), Qt::black);
}

// --- text

const ResolvedFont& Canvas2D::resolvedFont() const {
  const State& s = *state_;
  if (!s.resolvedFont || s.resolvedGeneration != fontCacheGeneration()) {
    s.resolvedFont = resolveFont(s.fontRequest);
    s.resolvedGeneration = fontCacheGeneration();
  }
  return *s.resolvedFont;
}

namespace {

// Where the alphabetic baseline lies below the text's y for each baseline; the em box is the
// font's ascent and descent scaled to the font size.
double baselineShift(Baseline b, const ResolvedFont& f, double sizePx) {
  const double emAscent = f.ascent + f.descent > 0 ? sizePx * f.ascent / (f.ascent + f.descent) : sizePx;
  const double emDescent = sizePx - emAscent;
  switch (b) {
    case Baseline::Top: return emAscent;
    case Baseline::Hanging: return 0.8 * f.ascent;
    case Baseline::Middle: return (emAscent - emDescent) / 2;
    case Baseline::Ideographic: return -f.descent;
    case Baseline::Bottom: return -emDescent;
    case Baseline::Alphabetic: break;
  }
  return 0;
}

// How far the text starts left of its x for each alignment (left to right text).
double alignShift(Align a, double width) {
  switch (a) {
    case Align::End:
    case Align::Right: return width;
    case Align::Center: return width / 2;
    case Align::Start:
    case Align::Left: break;
  }
  return 0;
}

}  // namespace

void Canvas2D::drawText(std::string_view text, double x, double y, std::optional<double> maxWidth, bool stroked) {
  if (!allFinite({x, y}) || (maxWidth && !(*maxWidth > 0))) return;
  const State& s = *state_;
  const ResolvedFont& font = resolvedFont();
  const TextRun& run = layoutText(font, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  // Text wider than maxWidth is condensed horizontally to fit.
  const double squeeze = maxWidth && run.width > *maxWidth ? *maxWidth / run.width : 1;
  const QTransform place = QTransform::fromTranslate(-alignShift(s.textAlign, run.width), 0) *
                           QTransform::fromScale(squeeze, 1) *
                           QTransform::fromTranslate(x, y + baselineShift(s.textBaseline, font, s.fontRequest.sizePx));
  if (squeeze == 1 && drawTextByGlyphs(font, run, place.map(QPointF(0, 0)), stroked)) return;
  QPainterPath device = (place * s.transform).map(textOutline(font, run));
  device.setFillRule(Qt::WindingFill);  // glyph contours may overlap; fonts are drawn nonzero
  if (stroked) fillDevicePath(strokeOutline(device), s.stroke);
  else fillDevicePath(device, s.fill);
}

bool Canvas2D::drawTextByGlyphs(const ResolvedFont& font, const TextRun& run, QPointF origin, bool stroked) {
  const State& s = *state_;
  const QTransform& t = s.transform;
  const auto* color = std::get_if<Color>(stroked ? &s.stroke : &s.fill);
  // Upright text of moderate size drawn straight onto the surface; anything else (rotated or
  // huge text, a layer, another composite, dashes) is filled as its outline.
  if (!color || surface_->image.isNull() || needsLayer() || s.composite != &COMPOSITE_MODES[0] ||
      (stroked && !s.lineDash.empty()) ||
      t.m12() != 0 || t.m21() != 0 || t.m11() != t.m22() || !(t.m11() > 0) ||
      t.m11() * s.fontRequest.sizePx > GLYPH_CACHE_MAX_PX)
    return false;
  const QPointF at = mapAffine(t, origin);
  if (!(std::abs(at.x()) < GLYPH_CACHE_REACH && std::abs(at.y()) < GLYPH_CACHE_REACH)) return false;
  const auto opacity = static_cast<uint32_t>(std::lround(s.globalAlpha * 255));
  GlyphStroke stroke;
  if (stroked)
    stroke = {s.lineWidth * t.m11(),
              s.lineJoin == Join::Round   ? Qt::RoundJoin
              : s.lineJoin == Join::Bevel ? Qt::BevelJoin
                                          : Qt::SvgMiterJoin,
              s.miterLimit};
  blendGlyphs(lineMasks(font, run, at, t.m11(), stroke), byteMul(qPremultiply(toQColor(*color).rgba()), opacity),
              surface_->image, clipMask());
  return true;
}

void Canvas2D::fillText(std::string_view text, double x, double y, std::optional<double> maxWidth) {
  drawText(text, x, y, maxWidth, false);
}

void Canvas2D::strokeText(std::string_view text, double x, double y, std::optional<double> maxWidth) {
  drawText(text, x, y, maxWidth, true);
}

TextMetrics Canvas2D::measureText(std::string_view text) const {
  const State& s = *state_;
  const ResolvedFont& font = resolvedFont();
  const TextRun& run = layoutText(font, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  const double dx = -alignShift(s.textAlign, run.width);
  const double dy = baselineShift(s.textBaseline, font, s.fontRequest.sizePx);
  const double emAscent = font.ascent + font.descent > 0 ? s.fontRequest.sizePx * font.ascent / (font.ascent + font.descent)
                                                         : s.fontRequest.sizePx;
  const QRectF box = textOutline(font, run).boundingRect();
  TextMetrics m;
  m.width = run.width;
  m.actualBoundingBoxLeft = -(dx + box.left());
  m.actualBoundingBoxRight = dx + box.right();
  m.actualBoundingBoxAscent = -(dy + box.top());
  m.actualBoundingBoxDescent = dy + box.bottom();
  m.fontBoundingBoxAscent = font.ascent - dy;
  m.fontBoundingBoxDescent = font.descent + dy;
  m.emHeightAscent = emAscent - dy;
  m.emHeightDescent = s.fontRequest.sizePx - emAscent + dy;
  return m;
}

// --- images

void Canvas2D::drawQImage(const QImage& image, QRectF src, QRectF dst, const Canvas2D* owner) {
  src = src.normalized();
  dst = dst.normalized();
  if (image.isNull() || src.isEmpty() || dst.isEmpty()) return;
  // Only the part of the source inside the image is drawn, onto the matching part of dst.
  const QRectF inside = src.intersected(QRectF(image.rect()));
  if (inside.isEmpty()) return;
  const double kx = dst.width() / src.width(), ky = dst.height() / src.height();
  dst = QRectF(dst.x() + (inside.x() - src.x()) * kx, dst.y() + (inside.y() - src.y()) * ky, inside.width() * kx,
               inside.height() * ky);
  const QTransform ctm = state_->transform;
  // Much smaller with better than low quality: sample a halved copy of the image instead.
  const QImage* source = &image;
  QRectF from = inside;
  if (state_->imageSmoothingEnabled && state_->imageSmoothingQuality != Quality::Low) {
    const QTransform toDevice = QTransform::fromScale(kx, ky) * ctm;
    const double scale = std::min(std::hypot(toDevice.m11(), toDevice.m12()), std::hypot(toDevice.m21(), toDevice.m22()));
    int level = 0;
    source = owner ? &owner->surface_->reduced.levelFor(image, scale, level, &owner->surface_->changes)
                   : &surface_->mipmaps.levelFor(image, scale, level);
    const double k = std::ldexp(1.0, -level);
    from = QRectF(inside.x() * k, inside.y() * k, inside.width() * k, inside.height() * k);
  }
  draw(
      ctm.mapRect(dst),
      [&](QPainter& p, const QTransform& toTarget) {
        p.setTransform(ctm * toTarget);
        p.drawImage(dst, *source, from);
      },
      std::nullopt, false);
}

void Canvas2D::drawImage(const QImage& image, double dx, double dy) {
  drawImage(image, dx, dy, image.width(), image.height());
}

void Canvas2D::drawImage(const QImage& image, double dx, double dy, double dw, double dh) {
  drawImage(image, 0, 0, image.width(), image.height(), dx, dy, dw, dh);
}

void Canvas2D::drawImage(const QImage& image, double sx, double sy, double sw, double sh, double dx, double dy,
                         double dw, double dh) {
  if (allFinite({sx, sy, sw, sh, dx, dy, dw, dh})) drawQImage(image, QRectF(sx, sy, sw, sh), QRectF(dx, dy, dw, dh));
}

void Canvas2D::drawImage(const Canvas2D& image, double dx, double dy) {
  drawImage(image, dx, dy, image.width(), image.height());
}

void Canvas2D::drawImage(const Canvas2D& image, double dx, double dy, double dw, double dh) {
  drawImage(image, 0, 0, image.width(), image.height(), dx, dy, dw, dh);
}

void Canvas2D::drawImage(const Canvas2D& image, double sx, double sy, double sw, double sh, double dx, double dy,
                         double dw, double dh) {
  // A copy: drawing a canvas onto itself must read the pixels as they were.
  const QImage source = image.image();
  if (allFinite({sx, sy, sw, sh, dx, dy, dw, dh}))
    drawQImage(source, QRectF(sx, sy, sw, sh), QRectF(dx, dy, dw, dh), &image);
}

// --- styles

std::shared_ptr<CanvasGradient> Canvas2D::createLinearGradient(double x0, double y0, double x1, double y1) const {
  return std::make_shared<CanvasGradient>(x0, y0, x1, y1);
}

std::shared_ptr<CanvasGradient> Canvas2D::createRadialGradient(double x0, double y0, double r0, double x1, double y1,
                                                               double r1) const {
  if (!(r0 >= 0 && r1 >= 0)) return nullptr;
  return std::make_shared<CanvasGradient>(x0, y0, r0, x1, y1, r1);
}

std::shared_ptr<CanvasPattern> Canvas2D::createPattern(const Canvas2D& image, std::string_view repetition) const {
  return createPattern(image.image(), repetition);
}

std::shared_ptr<CanvasPattern> Canvas2D::createPattern(const QImage& image, std::string_view repetition) const {
  if (image.isNull()) return nullptr;
  Repetition r;
  if (repetition == "repeat" || repetition.empty()) r = Repetition::Repeat;
  else if (repetition == "repeat-x") r = Repetition::RepeatX;
  else if (repetition == "repeat-y") r = Repetition::RepeatY;
  else if (repetition == "no-repeat") r = Repetition::NoRepeat;
  else return nullptr;
  return std::make_shared<CanvasPattern>(image.convertToFormat(QImage::Format_ARGB32_Premultiplied), r);
}

}  // namespace tolva::art
