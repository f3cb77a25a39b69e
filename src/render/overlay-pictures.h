// Drawings kept as pictures at the zoom they were last drawn at: the overlay's haloed lettering,
// vectors and decorations, and a renderer's scaled picture. Stroking a halo around every glyph, a
// gradient over the whole map or scaling the whole picture costs far more than copying, while none
// changes between two frames of a pan, so each is drawn once per zoom and then copied.
#pragma once

#include <QRect>
#include <QRectF>
#include <QTransform>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "art/canvas.h"

namespace tolva::render {

class OverlayPictures {
 public:
  // Runs `draw` (drawing in map pixels, all of it inside `bounds`) through a cached picture made
  // for the context's current scale and rotation. `key` names everything the drawing's look
  // depends on besides the transform. A part outside the surface is not drawn. A part too large
  // for one picture at this zoom is kept as the pieces around the surfaces it was drawn on.
  void draw(art::Canvas2D& ctx, const std::string& key, const QRectF& bounds,
            const std::function<void(art::Canvas2D&)>& draw);
  // Renames the picture `from` to `to` and draws again, with `draw`, the part of each of its pieces
  // within `changed` (map pixels), leaving the rest as it was. False, doing nothing, when there is
  // no picture `from` at ctx's current scale and rotation.
  bool redraw(const art::Canvas2D& ctx, const std::string& from, const std::string& to, const QRectF& changed,
              const std::function<void(art::Canvas2D&)>& draw);
  // Forgets every picture: what they show changed.
  void clear() { pictures_.clear(); }
  // Forgets one picture that will not be asked for again.
  void forget(const std::string& key) { pictures_.erase(key); }

 private:
  // A drawn piece: `area` is where it lies in the whole picture's pixels.
  struct Piece {
    QRect area;
    art::Canvas2D picture;
    QTransform toPicture;  // from map pixels
  };
  QTransform linear_;  // the scale and rotation the stored pictures were made for
  std::unordered_map<std::string, std::vector<Piece>> pictures_;
};

// The box of text about `n` characters long at font size `size`, anchored at (x, y) with the
// canvas's alignment and baseline words and grown by `halo`; generous rather than tight.
QRectF textBounds(double x, double y, size_t n, double size, std::string_view align, std::string_view base, double halo);

}  // namespace tolva::render
