// The decorations around an overland map: vignette, compass rose, scale bar and double frame line.
#pragma once

#include <string>
#include <string_view>

#include "art/canvas.h"
#include "core/document/doc.h"
#include "render/icons/look.h"

namespace tolva::render {

// The scale bar's length: the roundest 1, 2 or 5 times a power of ten not above the target.
struct ScaleBarLength {
  double nice;     // kilometres
  double lengthPx;
};
ScaleBarLength scaleBarLength(double W, double kmPerPx);
// "500 km", "1,000 km" (with the locale's separators), "200 m" below a kilometre.
std::string scaleBarCaption(double nice);

// The scale bar in the lower right corner; nothing for a map without a scale.
void drawScaleBar(art::Canvas2D& ctx, const Map& map, std::string_view style, const Look& L);

// How far in from the map's edge the frame decor reaches; 0 when the map draws no frame.
double frameInset(const Map& map, std::string_view style);

// The map's decorations as its decor switches ask, over the whole map. `endless` leaves out the
// vignette and the frame line, for a planet that scrolls on across its seam.
void drawDecor(art::Canvas2D& ctx, const Map& map, std::string_view style, bool endless = false);

}  // namespace tolva::render
