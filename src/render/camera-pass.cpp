#include "render/camera-pass.h"

#include "render/overland/overland-shade.h"

namespace tolva::render {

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
  OverlayOptions o = extra;
  o.show = show;
  o.decor = decor;
  drawThroughSensor(
      ctx, map,
      [&](art::Canvas2D& c) {
        c.drawImage(r.canvas, 0, 0);
        if (const art::Canvas2D* icons = r.iconLayer(); icons && map.decor.icons) c.drawImage(*icons, 0, 0);
        r.drawOverlay(c, o);
      },
      [](art::Canvas2D&) {});
}

void drawPhotoLive(art::Canvas2D& ctx, const Map& map, const RasterArt& r, const LayerSwitches& show, bool decor,
                   const std::function<void()>&, bool) {
  // Frame after frame at one zoom, the picture is copied rather than scaled or drawn again. The
  // cached photographed layer is built only for maps drawn through the camera pass.
  OverlayOptions o;
  o.show = show;
  o.decor = decor;
  o.endless = wraps(map);
  drawThroughSensor(ctx, map, [&](art::Canvas2D& c) { r.drawLive(c, map.decor.icons, o); }, [](art::Canvas2D&) {});
}

}  // namespace tolva::render
