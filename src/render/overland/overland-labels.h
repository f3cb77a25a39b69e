// Lettering on overland maps: haloed text and the letter-spaced labels of regions, seas and places.
#pragma once

#include <string>
#include <string_view>

#include "art/canvas.h"
#include "core/document/doc.h"
#include "render/icons/look.h"
#include "render/overland/overland-fonts.h"

namespace tolva::render {

// A CSS font: an optional "bold " or "italic " prefix, the size in pixels and a family list.
std::string cssFont(std::string_view prefix, double sizePx, std::string_view family);

// Text with a halo stroked under it (none when halo is empty), so it reads on any ground.
void text(art::Canvas2D& ctx, std::string_view s, double x, double y, const std::string& font, std::string_view fill,
          std::string_view halo, std::string_view align = "left", double haloW = 2, std::string_view base = "middle");

// The text a label shows: region names in capitals except in the painted style. The stored text
// keeps its case.
std::string shownLabelText(const Label& l, std::string_view style);

// A label centred on its point, letter-spaced by its kind; returns its width in map pixels.
double drawLabel(art::Canvas2D& ctx, const Label& l, const StyleFonts& F, const Look& L, std::string_view style);

}  // namespace tolva::render
