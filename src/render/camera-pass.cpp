#include "render/camera-pass.h"

#include "render/overland/overland-shade.h"

namespace tolva::render {

namespace {

// The picture by `drawBase`, then the overlay.
void drawMap(art::Canvas2D& ctx, const Map& map, const RasterArt& r, const LayerSwitches& show, bool decor,
             const OverlayOptions& extra, const std::function<void(art::Canvas2D&)>& drawBase) {
  drawThroughSensor(
      ctx, map,
      [&](art::Canvas2D& c) {
        drawBase(c);
        OverlayOptions o = extra;
        o.show = show;
        o.decor = decor;
        r.drawOverlay(c, o);
      },
      [](art::Canvas2D&) {});
}

}  // namespace

bool usesSensor(const Map& map) {
  // The photographed look belongs to the satellite style, which is drawn once it exists.
  return !isBattle(map) && shownStyle(map.style) == "satellite" && map.decor.sensorOrDefault();
}

void drawThroughSensor(art::Canvas2D& ctx, const Map& map, const std::function<void(art::Canvas2D&)>& drawBody,
                       const std::function<void(art::Canvas2D&)>& drawCrisp) {
  // No style shown today calls for the camera (usesSensor is false), so the body is drawn plainly;
  // the sensor's filter chain wraps it here when the satellite style arrives.
  (void)map;
  drawBody(ctx);
  drawCrisp(ctx);
}

void drawPhoto(art::Canvas2D& ctx, const Map& map, const RasterArt& r, const LayerSwitches& show, bool decor,
               const OverlayOptions& extra) {
  drawMap(ctx, map, r, show, decor, extra, [&](art::Canvas2D& c) {
    c.drawImage(r.canvas, 0, 0);
    if (const art::Canvas2D* icons = r.iconLayer(); icons && map.decor.icons) c.drawImage(*icons, 0, 0);
  });
}

void drawPhotoLive(art::Canvas2D& ctx, const Map& map, const RasterArt& r, const LayerSwitches& show, bool decor,
                   const std::function<void()>&, bool) {
  // Frame after frame at one zoom, the picture is copied rather than scaled again. The cached
  // photographed layer is built only for maps drawn through the camera pass.
  drawMap(ctx, map, r, show, decor, {}, [&](art::Canvas2D& c) { r.drawZoomed(c, map.decor.icons); });
}

}  // namespace tolva::render
