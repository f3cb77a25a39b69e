// The lettering of each overland style: family lists by role, completed by callers with a size
// ("14px "), optionally preceded by "bold " or "italic ".
#pragma once

#include <array>
#include <string_view>

namespace tolva::render {

struct StyleFonts {
  std::string_view style;
  std::string_view region;  // region labels
  std::string_view city;    // settlement, point-of-interest, scale-bar and plain labels
  std::string_view sea;     // sea labels and river names
};

inline constexpr std::array<StyleFonts, 6> FONTS{{
    {"parchment", R"("IM Fell English SC", Georgia, serif)", R"("IM Fell English", Georgia, serif)",
     R"("IM Fell English", Georgia, serif)"},
    {"painted", R"("UnifrakturMaguntia", "IM Fell English SC", serif)", R"("MedievalSharp", Georgia, serif)",
     R"("MedievalSharp", Georgia, serif)"},
    {"atlas", R"("Cinzel", Georgia, serif)", R"(system-ui, "Segoe UI", sans-serif)", R"("Cinzel", Georgia, serif)"},
    {"battle", R"("MedievalSharp", Georgia, serif)", R"("MedievalSharp", Georgia, serif)",
     R"("MedievalSharp", Georgia, serif)"},
    {"satellite", R"(600 "Segoe UI", Arial, sans-serif)", R"("Segoe UI", Arial, sans-serif)",
     R"("Segoe UI", Arial, sans-serif)"},
    {"scifi", R"("Orbitron", Consolas, monospace)", R"("Orbitron", Consolas, monospace)",
     R"("Orbitron", Consolas, monospace)"},
}};

// The row of a style; a style without one letters like parchment.
constexpr const StyleFonts& fontsFor(std::string_view style) {
  for (const StyleFonts& f : FONTS)
    if (f.style == style) return f;
  return FONTS[0];
}

}  // namespace tolva::render
