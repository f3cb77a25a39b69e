// A raster surface with the drawing vocabulary of the HTML canvas 2D context, on QPainter.
//
// Drawing code written as canvas operations translates line by line: properties become
// setX(value) / x(), methods keep their names, CSS strings are accepted wherever the canvas takes
// them, and an invalid value leaves a property unchanged, as on the canvas. Surfaces are
// premultiplied ARGB32. This class is the only place that handles QPainter state.
#pragma once

#include <QImage>
#include <QPainter>
#include <QTransform>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "art/canvas-filter.h"
#include "art/canvas-path.h"
#include "art/canvas-style.h"
#include "art/stroke/capsule-stroke.h"
#include "art/css/css-color.h"
#include "art/path-commands.h"
#include "art/path2d.h"
#include "art/stroke/polygon-stroke.h"

namespace tolva::art {

struct AlphaPlane;
class ClipMask;
class RectShadow;
struct ResolvedFont;
struct TextRun;

// RGBA pixels, row-major, straight (not premultiplied) alpha, as getImageData returns them.
struct ImageData {
  int width = 0, height = 0;
  std::vector<uint8_t> data;  // width * height * 4
};

struct TextMetrics {
  double width = 0;
  double actualBoundingBoxLeft = 0, actualBoundingBoxRight = 0;
  double actualBoundingBoxAscent = 0, actualBoundingBoxDescent = 0;
  double fontBoundingBoxAscent = 0, fontBoundingBoxDescent = 0;
  double emHeightAscent = 0, emHeightDescent = 0;
};

class Canvas2D : public PathCommands<Canvas2D> {
 public:
  // A transparent black surface; a size of 0 draws nothing.
  explicit Canvas2D(int width = 0, int height = 0);
  ~Canvas2D();
  Canvas2D(Canvas2D&&) noexcept;
  Canvas2D& operator=(Canvas2D&&) noexcept;

  int width() const;
  int height() const;
  // As setting the canvas's width and height: the surface is cleared and every state reset.
  void resize(int width, int height);
  // The pixels (premultiplied ARGB32) with all drawing finished: for the window and the encoders.
  // A copy taken from it keeps its pixels when the canvas draws on.
  const QImage& image() const;

  // Pixel access, unaffected by transform, clip, alpha and composite. Areas outside the surface
  // read as transparent black and are not written. Channels are rounded to the nearest integer.
  ImageData getImageData(int sx, int sy, int sw, int sh) const;
  void putImageData(const ImageData& data, int dx, int dy);
  void putImageData(const ImageData& data, int dx, int dy, int dirtyX, int dirtyY, int dirtyWidth,
                    int dirtyHeight);

  // --- state
  void save();
  void restore();
  void reset();  // state, path and pixels back to a new canvas's

  void setTransform(double a, double b, double c, double d, double e, double f);
  void setTransform(const QTransform& t);  // affine only, as every canvas transform is
  QTransform getTransform() const;
  void transform(double a, double b, double c, double d, double e, double f);
  void translate(double x, double y);
  void rotate(double angle);
  void scale(double x, double y);
  void resetTransform();

  void setGlobalAlpha(double alpha);
  double globalAlpha() const;
  void setGlobalCompositeOperation(std::string_view op);
  std::string_view globalCompositeOperation() const;

  void setFillStyle(std::string_view color);
  void setFillStyle(Color color);
  void setFillStyle(std::shared_ptr<CanvasGradient> gradient);
  void setFillStyle(std::shared_ptr<CanvasPattern> pattern);
  const PaintStyle& fillStyle() const;
  void setStrokeStyle(std::string_view color);
  void setStrokeStyle(Color color);
  void setStrokeStyle(std::shared_ptr<CanvasGradient> gradient);
  void setStrokeStyle(std::shared_ptr<CanvasPattern> pattern);
  const PaintStyle& strokeStyle() const;

  void setLineWidth(double width);
  double lineWidth() const;
  void setLineCap(std::string_view cap);  // "butt", "round", "square"
  std::string_view lineCap() const;
  void setLineJoin(std::string_view join);  // "miter", "round", "bevel"
  std::string_view lineJoin() const;
  void setMiterLimit(double limit);
  double miterLimit() const;
  void setLineDash(std::vector<double> segments);  // an odd list is repeated to make it even
  const std::vector<double>& getLineDash() const;
  void setLineDashOffset(double offset);
  double lineDashOffset() const;

  void setFont(std::string_view font);  // a CSS font shorthand
  const std::string& font() const;
  void setTextAlign(std::string_view align);  // "start", "end", "left", "right", "center"
  std::string_view textAlign() const;
  // "alphabetic", "top", "hanging", "middle", "ideographic", "bottom"
  void setTextBaseline(std::string_view baseline);
  std::string_view textBaseline() const;

  void setShadowColor(std::string_view color);
  void setShadowColor(Color color);
  Color shadowColor() const;
  void setShadowBlur(double blur);
  double shadowBlur() const;
  void setShadowOffsetX(double x);
  double shadowOffsetX() const;
  void setShadowOffsetY(double y);
  double shadowOffsetY() const;

  void setFilter(std::string_view filter);  // a CSS filter list or "none"
  // A chain built in code (for operations CSS has no function for); reads back as `text`.
  void setFilter(Filter filter, std::string text);
  const std::string& filter() const;

  void setImageSmoothingEnabled(bool enabled);
  bool imageSmoothingEnabled() const;
  void setImageSmoothingQuality(std::string_view quality);  // "low", "medium", "high"
  std::string_view imageSmoothingQuality() const;

  // --- paths (moveTo, lineTo, arc and the other path commands come from PathCommands)
  void beginPath();

  // fillRule is "nonzero" or "evenodd".
  void fill(std::string_view fillRule = "nonzero");
  void stroke();
  void clip(std::string_view fillRule = "nonzero");
  // (x, y) in canvas pixels, untransformed.
  bool isPointInPath(double x, double y, std::string_view fillRule = "nonzero") const;
  bool isPointInStroke(double x, double y) const;
  // The same with a recorded path, through the transform in force; the current path is untouched.
  void fill(const Path2D& path, std::string_view fillRule = "nonzero");
  void stroke(const Path2D& path);
  void clip(const Path2D& path, std::string_view fillRule = "nonzero");
  bool isPointInPath(const Path2D& path, double x, double y, std::string_view fillRule = "nonzero") const;
  bool isPointInStroke(const Path2D& path, double x, double y) const;

  void fillRect(double x, double y, double w, double h);
  void strokeRect(double x, double y, double w, double h);
  void clearRect(double x, double y, double w, double h);

  // --- text (UTF-8)
  void fillText(std::string_view text, double x, double y, std::optional<double> maxWidth = std::nullopt);
  void strokeText(std::string_view text, double x, double y, std::optional<double> maxWidth = std::nullopt);
  TextMetrics measureText(std::string_view text) const;

  // --- images
  void drawImage(const Canvas2D& image, double dx, double dy);
  void drawImage(const Canvas2D& image, double dx, double dy, double dw, double dh);
  void drawImage(const Canvas2D& image, double sx, double sy, double sw, double sh, double dx, double dy, double dw,
                 double dh);
  void drawImage(const QImage& image, double dx, double dy);
  void drawImage(const QImage& image, double dx, double dy, double dw, double dh);
  void drawImage(const QImage& image, double sx, double sy, double sw, double sh, double dx, double dy, double dw,
                 double dh);

  // --- styles
  std::shared_ptr<CanvasGradient> createLinearGradient(double x0, double y0, double x1, double y1) const;
  // Nothing for a negative radius.
  std::shared_ptr<CanvasGradient> createRadialGradient(double x0, double y0, double r0, double x1, double y1,
                                                       double r1) const;
  // repetition: "repeat" (or ""), "repeat-x", "repeat-y", "no-repeat"; nothing for another word or
  // an empty image. The pattern keeps the image as it is now.
  std::shared_ptr<CanvasPattern> createPattern(const Canvas2D& image, std::string_view repetition) const;
  std::shared_ptr<CanvasPattern> createPattern(const QImage& image, std::string_view repetition) const;

 private:
  friend class PathCommands<Canvas2D>;
  CanvasPath& commandPath() { return path_; }
  QTransform commandTransform() const;

  struct Surface;
  struct ClipNode;
  struct State;
  struct StrokeDashes;

  // The painter on the surface. `qtClips`: Qt cuts what it draws to the clip in force; otherwise it
  // does not clip, and blends of our own cut themselves to clipMask().
  QPainter& painter(bool qtClips);
  void finishPainting() const;
  // The coverage of the clip in force, or nothing when there is none.
  const ClipMask* clipMask() const;
  const ClipMask& maskOf(const ClipNode& node) const;
  // The clip a blend of our own onto p's device must cut itself to.
  const ClipMask* maskFor(const QPainter& p) const;
  // Draws through the canvas drawing model: filter, shadow, global alpha, composite and clip.
  // A shape that is an axis-aligned rectangle in device pixels, filled with alpha `alpha`.
  struct SolidRect {
    QRectF device;
    double alpha;
  };
  template <class Paint>
  // `blendsOwn`: paint's source-over blends onto the surface are its own, cut to clipMask(), rather
  // than Qt's.
  void draw(const QRectF& deviceBounds, Paint&& paint, const std::optional<SolidRect>& rect = std::nullopt,
            bool blendsOwn = true);
  // Composites a cast shadow whose plane origin is relative to `offset` (device pixels).
  void compositeShadow(QPainter& p, const AlphaPlane& plane, QPoint offset);
  // The same for an upright rectangle's shadow (window pixels), leaving out `hidden`.
  void compositeRectShadow(QPainter& p, const RectShadow& shadow, const QRect& hidden);
  bool castsShadow() const;  // as the canvas decides when shadows are drawn
  bool needsLayer() const;
  // `rect`: the path is this axis-aligned rectangle (device pixels).
  void fillDevicePath(const QPainterPath& path, const PaintStyle& style,
                      const std::optional<QRectF>& rect = std::nullopt);
  // Fills a shape (a path, or the outline a PolygonStroker built) in a solid colour through
  // CoverageMask; false when Qt must draw it. `rect`: the shape is this axis-aligned rectangle
  // (device pixels).
  template <class Shape>
  bool fillByCoverage(QPainter& p, const Shape& shape, const QTransform& toTarget, Color color,
                      const std::optional<QRectF>& rect = std::nullopt);
  QPainterPath strokeOutline(const QPainterPath& devicePath) const;
  StrokeDashes strokeDashes(const QPainterPath& devicePath) const;
  // The stroke's shape in device pixels, when its outline can be built as polygons: a transform
  // that keeps the line's width the same all round.
  std::optional<StrokeShape> outlineShape() const;
  // Strokes a solid colour by its polygon outline; false when it must be drawn otherwise.
  bool strokeByOutline(const QPainterPath& devicePath, const StrokeDashes& dashes);
  void strokeDevicePath(const QPainterPath& devicePath);
  // The half width, in device pixels, of a stroke that is the union of bands and discs round its
  // segments (round joins, round or butt caps, a solid colour, a transform without
  // shear or unequal scales); nothing for any other stroke.
  std::optional<double> pieceRadius() const;
  // Strokes pieces (device pixels) of half width `radius`; false when Qt must draw it.
  bool strokeByPieces(QPainter& p, const std::vector<StrokePiece>& pieces, double radius, const QTransform& toTarget,
                      Color color);
  QPainterPath devicePath(const Path2D& path, Qt::FillRule rule = Qt::WindingFill) const;
  void clipTo(const QPainterPath& device);
  bool strokeContains(const QPainterPath& device, double x, double y) const;
  const ResolvedFont& resolvedFont() const;
  void drawText(std::string_view text, double x, double y, std::optional<double> maxWidth, bool stroked);
  // Fills or strokes a line from its cached glyph masks; false when it must be drawn as an outline.
  bool drawTextByGlyphs(const ResolvedFont& font, const TextRun& run, QPointF origin, bool stroked);
  // `owner` is the canvas the image is the pixels of, if any: it keeps the image's reduced copies
  // itself, where they outlive this canvas and follow its recorded changes.
  void drawQImage(const QImage& image, QRectF src, QRectF dst, const Canvas2D* owner = nullptr);

  std::unique_ptr<Surface> surface_;
  std::unique_ptr<State> state_;
  std::vector<State> stack_;
  CanvasPath path_;
};

}  // namespace tolva::art
