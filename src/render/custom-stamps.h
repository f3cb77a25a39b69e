// The user's own pictures on the map: custom stamp images and the tracing reference, kept in the
// project as PNG data URLs and decoded once each.
#pragma once

#include <QImage>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "art/canvas.h"
#include "core/document/doc.h"

namespace tolva::render {

// The data URL of a project asset by id, or nullptr when the project has no such asset.
using AssetLookup = std::function<const std::string*(std::string_view id)>;

// Pictures decoded from data URLs, each decoded once; one that cannot be decoded stays null and
// is not tried again.
class ImageCache {
 public:
  const QImage* image(const std::string& src);

 private:
  std::map<std::string, QImage, std::less<>> images_;
};

// The picture fitted into a size x size square centred on the stamp, proportions kept, turned by
// the stamp's rotation; nothing without a picture.
void drawCustom(art::Canvas2D& ctx, const QImage* image, const Stamp& s, double size);

}  // namespace tolva::render
