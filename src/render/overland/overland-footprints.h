// The footprints a generated town leaves on an overland map: buildings, fields and plazas.
#pragma once

#include <string_view>

#include "art/canvas.h"
#include "core/document/doc.h"

namespace tolva::render {

// A building, field or plaza stamp, at its centre and turned by its rotation.
void drawFootprint(art::Canvas2D& ctx, const Stamp& s, std::string_view style);

}  // namespace tolva::render
