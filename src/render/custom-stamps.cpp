/*
 * Decodes base64 data-URL pictures into Qt images, caches them by source string, and draws one
 * scaled and rotated about a stamp's position.
 */
#include "render/custom-stamps.h"

#include <algorithm>

#include "art/pixels/picture-codec.h"
#include "core/document/base64.h"

namespace tolva::render {

namespace {

// Input that does not start with "data:" and carry ";base64" before the first comma yields a null
// image.
QImage decodeDataUrl(const std::string& src) {
  const size_t comma = src.find(',');
  if (src.rfind("data:", 0) != 0 || comma == std::string::npos ||
      src.substr(0, comma).find(";base64") == std::string::npos)
    return {};
  try {
    const std::vector<uint8_t> bytes = base64ToBytes(std::string_view(src).substr(comma + 1));
    const Picture p = decodePicture({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, "image");
    // The QImage only wraps p's pixels, which die with p, so copy() gives it its own.
    return QImage(p.rgba.data(), p.W, p.H, p.W * 4, QImage::Format_RGBA8888).copy();
  } catch (const std::exception&) {
    return {};  // a broken picture in a project draws nothing rather than stopping the drawing
  }
}

}  // namespace

const QImage* ImageCache::image(const std::string& src) {
  auto it = images_.find(src);
  // Failed decodes are cached as null images, so a broken source is decoded once and always
  // answered with nullptr.
  if (it == images_.end()) it = images_.emplace(src, decodeDataUrl(src)).first;
  return it->second.isNull() ? nullptr : &it->second;
}

void drawCustom(art::Canvas2D& ctx, const QImage* image, const Stamp& s, double size) {
  if (!image || image->isNull()) return;
  // The longer side is fitted to size: a 200 by 100 picture at size 50 draws 50 by 25, centred on
  // the stamp.
  const double k = size / std::max(image->width(), image->height());
  const double w = image->width() * k, h = image->height() * k;
  ctx.save();
  ctx.translate(s.x, s.y);
  ctx.rotate(s.rot);
  ctx.drawImage(*image, -w / 2, -h / 2, w, h);
  ctx.restore();
}

}  // namespace tolva::render
