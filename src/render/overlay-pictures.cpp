#include "render/overlay-pictures.h"

#include <algorithm>
#include <cmath>

namespace tolva::render {

namespace {

// Parts larger than this on screen (a close zoom) are kept as pieces around the surface seen.
constexpr int MAX_PICTURE = 2048;
// A surface seen larger than this draws such a part directly instead.
constexpr int MAX_PIECE = 4096;
// Room around the surface seen, so that a short pan still finds the piece drawn.
constexpr int PIECE_MARGIN = 128;
// Pieces kept per part: the view and, on a planet, its copy beyond the seam.
constexpr size_t MAX_PIECES = 2;

// Scale and rotation rounded so the same zoom finds the same pictures.
QTransform linearPart(const QTransform& t) {
  auto r = [](double v) { return std::round(v * 1e6) / 1e6; };
  return {r(t.m11()), r(t.m12()), r(t.m21()), r(t.m22()), 0, 0};
}

}  // namespace

void OverlayPictures::draw(art::Canvas2D& ctx, const std::string& key, const QRectF& bounds,
                          const std::function<void(art::Canvas2D&)>& draw) {
  const QTransform t = ctx.getTransform();
  const QRect surface(0, 0, ctx.width(), ctx.height());
  if (!t.mapRect(bounds).intersects(QRectF(surface))) return;
  const QTransform linear = linearPart(t);
  // The picture holds the drawing relative to the corner A of its bounds: picture pixel
  // q = L (p - A) + c for map point p, with L the scale and rotation and c keeping it inside.
  const QPointF A = bounds.topLeft();
  const QRectF rel = linear.mapRect(bounds.translated(-A));
  const QPointF c(1 - std::floor(rel.left()), 1 - std::floor(rel.top()));
  const QRect whole(0, 0, static_cast<int>(std::ceil(rel.width())) + 3, static_cast<int>(std::ceil(rel.height())) + 3);
  // Device point of picture pixel q is q - c + t(A); copied to the nearest whole pixel.
  const QPointF at = t.map(A) - c;
  const QPoint origin(static_cast<int>(std::lround(at.x())), static_cast<int>(std::lround(at.y())));
  QRect needed = whole, area = whole;
  if (rel.width() > MAX_PICTURE || rel.height() > MAX_PICTURE) {
    needed = surface.translated(-origin).intersected(whole);
    if (needed.isEmpty()) return;
    if (needed.width() > MAX_PIECE || needed.height() > MAX_PIECE) return draw(ctx);
    area = needed.adjusted(-PIECE_MARGIN, -PIECE_MARGIN, PIECE_MARGIN, PIECE_MARGIN).intersected(whole);
  }
  if (linear != linear_) {
    pictures_.clear();
    linear_ = linear;
  }
  std::vector<Piece>& pieces = pictures_[key];
  auto it = std::find_if(pieces.begin(), pieces.end(), [&](const Piece& p) { return p.area.contains(needed); });
  if (it == pieces.end()) {
    if (pieces.size() >= MAX_PIECES) pieces.erase(pieces.begin());
    art::Canvas2D picture(area.width(), area.height());
    const QPointF shift = c - linear.map(A) - QPointF(area.topLeft());
    const QTransform toPicture(linear.m11(), linear.m12(), linear.m21(), linear.m22(), shift.x(), shift.y());
    picture.setTransform(toPicture);
    draw(picture);
    pieces.push_back({area, std::move(picture), toPicture});
    it = pieces.end() - 1;
  }
  ctx.save();
  ctx.resetTransform();
  // Whole pixels onto whole pixels: smoothing would change nothing but hand the copy to Qt's
  // thread pool, which costs more than the copy.
  ctx.setImageSmoothingEnabled(false);
  ctx.drawImage(it->picture, origin.x() + it->area.x(), origin.y() + it->area.y());
  ctx.restore();
}

bool OverlayPictures::redraw(const art::Canvas2D& ctx, const std::string& from, const std::string& to,
                             const QRectF& changed, const std::function<void(art::Canvas2D&)>& draw) {
  const auto found = pictures_.find(from);
  if (found == pictures_.end() || linearPart(ctx.getTransform()) != linear_) return false;
  std::vector<Piece> pieces = std::move(found->second);
  pictures_.erase(found);
  for (Piece& p : pieces) {
    // Whole pixels round the change, one more for antialiased edges.
    const QRect part =
        p.toPicture.mapRect(changed).toAlignedRect().adjusted(-1, -1, 1, 1).intersected(QRect(0, 0, p.area.width(), p.area.height()));
    if (part.isEmpty()) continue;
    art::Canvas2D& picture = p.picture;
    picture.save();
    picture.resetTransform();
    picture.clearRect(part.x(), part.y(), part.width(), part.height());
    picture.beginPath();
    picture.rect(part.x(), part.y(), part.width(), part.height());
    picture.clip();
    picture.setTransform(p.toPicture);
    draw(picture);
    picture.restore();
  }
  pictures_[to] = std::move(pieces);
  return true;
}

QRectF textBounds(double x, double y, size_t n, double size, std::string_view align, std::string_view base,
                  double halo) {
  const double w = static_cast<double>(n) * size;  // wider than any run of n letters
  const double left = align == "center" ? x - w / 2 : align == "right" || align == "end" ? x - w : x;
  const double top = base == "top" ? y - 0.25 * size : base == "bottom" ? y - 1.75 * size : y - size;
  return QRectF(left, top, w, 2 * size).adjusted(-halo - 1, -halo - 1, halo + 1, halo + 1);
}

}  // namespace tolva::render
