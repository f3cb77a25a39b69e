// The canonical picture of one world map and its game's-eye twin, rebuilt after edits once the
// map has been quiet for a moment.
#pragma once

#include <cstdint>
#include <optional>

#include "art/canvas.h"
#include "core/game/tolva-render.h"
#include "ui/app/clock.h"

namespace tolva::ui {

class TolvaLayer {
 public:
  // Quiet period after the last invalidation before an unforced update rebuilds.
  static constexpr double QUIET_MS = 120;

  TolvaLayer(const Map& map, Clock clock);

  const Map& map() const { return *map_; }
  // The export picture in canonical colours, W x H.
  const art::Canvas2D& canvas() const { return canvas_; }
  // Every pixel of it as the game classifies it, in the preview colours; made when first asked for
  // after a rebuild, since only the game's-eye view shows it.
  const art::Canvas2D& pixels();
  // The last tolvaRender result at the map's own size.
  const std::optional<TolvaImage>& out() const { return out_; }
  bool stale() const { return stale_; }
  int version() const { return version_; }

  void invalidate();
  // Rebuilds when stale and, unless forced, quiet for QUIET_MS; true when it rebuilt.
  bool update(bool force = false);

 private:
  const Map* map_;
  Clock clock_;
  art::Canvas2D canvas_;
  std::optional<art::Canvas2D> pixels_;
  bool pixelsStale_ = true;
  bool stale_ = true;
  double at_ = 0;
  std::optional<TolvaImage> out_;
  // Scratch kept across rebuilds: fresh full-size buffers cost more in page faults than the work.
  Raster classes_;
  art::ImageData scratch_;
  int version_ = 0;
};

}  // namespace tolva::ui
