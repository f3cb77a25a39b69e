// The CSS font shorthand as the canvas `font` property reads it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolva::art {

struct FontFamily {
  std::string name;
  bool generic = false;  // an unquoted generic keyword such as serif, sans-serif or monospace
  bool operator==(const FontFamily&) const = default;
};

struct FontRequest {
  bool italic = false;  // italic or oblique
  bool smallCaps = false;
  int weight = 400;
  int stretch = 100;  // percent of normal width
  double sizePx = 10;
  std::vector<FontFamily> families;
  bool operator==(const FontRequest&) const = default;
};

// "[style] [variant] [weight] [stretch] size[/line-height] family[, family]*", as in
// "italic 600 28px 'IM Fell English', Georgia, serif"; nothing when the string is not a valid
// shorthand (the canvas then keeps its font). Relative sizes (em, %, larger) are taken against the
// canvas default of 10px.
std::optional<FontRequest> parseCssFont(std::string_view text);

}  // namespace tolva::art
