// Colours as the canvas reads them from CSS colour strings.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tolva::art {

// An sRGB colour with straight (not premultiplied) alpha.
struct Color {
  uint8_t r = 0, g = 0, b = 0;
  double a = 0;  // 0..1
  bool operator==(const Color&) const = default;
};

// "#rgb", "#rgba", "#rrggbb", "#rrggbbaa", rgb()/rgba() in comma or space syntax with numbers or
// percentages, hsl()/hsla(), the named colours, "transparent" and "currentcolor" (black, as on a
// canvas without an element); nothing for anything else.
std::optional<Color> parseCssColor(std::string_view text);

}  // namespace tolva::art
