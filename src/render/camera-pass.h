// The entry points through which every map picture is drawn: the export's `drawPhoto` and the
// viewport's `drawPhotoLive`. A style that calls for the simulated camera draws its body through
// it and its lettering crisply on top; every other style draws the picture and overlay plainly.
#pragma once

#include <functional>

#include "art/canvas.h"
#include "core/document/doc.h"
#include "render/raster-art.h"

namespace tolva::render {

// Whether the map is drawn through the camera pass. No style shown today uses it.
bool usesSensor(const Map& map);

// drawBody through the camera pass, then drawCrisp plainly; without the pass, the two in turn.
// ctx's transform maps map pixels to output pixels.
void drawThroughSensor(art::Canvas2D& ctx, const Map& map, const std::function<void(art::Canvas2D&)>& drawBody,
                       const std::function<void(art::Canvas2D&)>& drawCrisp);

// One map completely: the picture, the symbol layer when the icons switch is on, the overlay.
// `r` is up to date. `extra` carries noTokens and noRoofs.
void drawPhoto(art::Canvas2D& ctx, const Map& map, const RasterArt& r, const LayerSwitches& show, bool decor,
               const OverlayOptions& extra = {});

// The viewport's version, clipped to the map. `onBuilt` runs when a slower photographed layer
// becomes ready; `top` says whether this is the map being worked on rather than a child drawn
// inside its frame.
void drawPhotoLive(art::Canvas2D& ctx, const Map& map, const RasterArt& r, const LayerSwitches& show, bool decor,
                   const std::function<void()>& onBuilt, bool top = true);

}  // namespace tolva::render
