// Every object of a battle map seen from straight above: furniture, plants, rocks, fires, doors and
// windows, battle damage, sci-fi fittings and the players' tokens, in the palette of the map's style.
#pragma once

#include <cstdint>
#include <string_view>

#include "art/canvas.h"
#include "core/document/doc.h"

namespace tolva::render {

// The colours stamps are drawn in.
struct StampPalette {
  std::string_view style;
  std::string_view ink, wood, woodDark, metal, stone, stoneDark, cloth, leaf, leafDark, paper;
};

inline constexpr StampPalette BS[] = {
    {"painted", "#16110c", "#7a4f2c", "#4e3019", "#b9a46a", "#8d8a86", "#5c5955", "#a3262c", "#3f7a34", "#24501f",
     "#efe3c4"},
    {"ink", "#111", "#fff", "#ddd", "#bbb", "#eee", "#bbb", "#ddd", "#fff", "#ccc", "#fff"},
    {"scifi", "#0b1a22", "#4a5562", "#2c333c", "#9fd8ff", "#6f7a86", "#46505b", "#2a6f9a", "#2fd69a", "#148a62",
     "#d8f6ff"},
};

// The palette of a style; a style without one (night among them) uses the painted palette.
const StampPalette& stampPalette(std::string_view style);

// One stamp of `kind` centred on (x, y) in map pixels, turned by rot radians, `size` pixels
// across; `seed` fixes its random details and `opts` is the stamp record (doors read `open`,
// tokens `label` and `color`). A kind without a drawing of its own is a plain stone disc.
void drawBattleStamp(art::Canvas2D& ctx, std::string_view kind, double x, double y, double size, double rot,
                     std::string_view style, uint32_t seed, const Stamp& opts);

}  // namespace tolva::render
