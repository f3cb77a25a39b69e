#include "render/overland/overlay-pictures.h"

#include <cmath>

namespace tolva::render {

namespace {

// Parts larger than this on screen are drawn directly instead: a close zoom.
constexpr int MAX_PICTURE = 2048;

// Scale and rotation rounded so the same zoom finds the same pictures.
QTransform linearPart(const QTransform& t) {
  auto r = [](double v) { return std::round(v * 1e6) / 1e6; };
  return {r(t.m11()), r(t.m12()), r(t.m21()), r(t.m22()), 0, 0};
}

}  // namespace

void OverlayPictures::draw(art::Canvas2D& ctx, const std::string& key, const QRectF& bounds,
                          const std::function<void(art::Canvas2D&)>& draw) {
  const QTransform t = ctx.getTransform();
  if (!t.mapRect(bounds).intersects(QRectF(0, 0, ctx.width(), ctx.height()))) return;
  const QTransform linear = linearPart(t);
  // The picture holds the drawing relative to the corner A of its bounds: picture pixel
  // q = L (p - A) + c for map point p, with L the scale and rotation and c keeping it inside.
  const QPointF A = bounds.topLeft();
  const QRectF rel = linear.mapRect(bounds.translated(-A));
  if (rel.width() > MAX_PICTURE || rel.height() > MAX_PICTURE) return draw(ctx);
  const QPointF c(1 - std::floor(rel.left()), 1 - std::floor(rel.top()));
  if (linear != linear_) {
    pictures_.clear();
    linear_ = linear;
  }
  auto it = pictures_.find(key);
  if (it == pictures_.end()) {
    art::Canvas2D picture(static_cast<int>(std::ceil(rel.width())) + 3, static_cast<int>(std::ceil(rel.height())) + 3);
    const QPointF shift = c - linear.map(A);
    picture.setTransform(linear.m11(), linear.m12(), linear.m21(), linear.m22(), shift.x(), shift.y());
    draw(picture);
    it = pictures_.emplace(key, std::move(picture)).first;
  }
  // Device point of picture pixel q is q - c + t(A); copied to the nearest whole pixel.
  const QPointF at = t.map(A) - c;
  ctx.save();
  ctx.resetTransform();
  ctx.drawImage(it->second, std::round(at.x()), std::round(at.y()));
  ctx.restore();
}

QRectF textBounds(double x, double y, size_t n, double size, std::string_view align, std::string_view base,
                  double halo) {
  const double w = static_cast<double>(n) * size;  // wider than any run of n letters
  const double left = align == "center" ? x - w / 2 : align == "right" || align == "end" ? x - w : x;
  const double top = base == "top" ? y - 0.25 * size : base == "bottom" ? y - 1.75 * size : y - size;
  return QRectF(left, top, w, 2 * size).adjusted(-halo - 1, -halo - 1, halo + 1, halo + 1);
}

}  // namespace tolva::render
