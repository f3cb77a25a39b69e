// The decorations around an overland map: vignette, compass rose, scale bar and double frame line.
#pragma once

#include <string>
#include <string_view>

#include "art/canvas.h"
#include "core/document/doc.h"
#include "core/document/map-layout.h"
#include "render/icons/look.h"

namespace tolva::render {

// "500 km", "1,000 km" (with the locale's separators), "200 m" below a kilometre.
std::string scaleBarCaption(double nice);

// The scale bar at its place.
void drawScaleBar(art::Canvas2D& ctx, const ScaleBarPlace& bar, std::string_view style, const Look& L);

// How far in from the map's edge the frame decor reaches; 0 when the map draws no frame.
double frameInset(const Map& map, std::string_view style);

// The map's decorations as its decor switches ask, over the whole map, the compass rose and scale
// bar in corners no lettering takes (`places`, from decorPlaces). `endless` leaves out the vignette
// and the frame line, for a planet that scrolls on across its seam.
void drawDecor(art::Canvas2D& ctx, const Map& map, std::string_view style, const DecorPlaces& places,
               bool endless = false);

}  // namespace tolva::render
