/*
 * Turns CSS colour strings into Color values. parseCssColor first checks a per-thread ring of the
 * last eight strings. On a miss, parseUncached tries a hand-written scan for plain comma-separated
 * rgb()/rgba() and otherwise tokenizes the text. A lone hash token then goes to parseHash, a lone
 * identifier to the keywords and the named-colour table, and an rgb/rgba or hsl/hsla function to
 * functionArgs, which checks the separators before parseRgb or parseHsl reads the values. Every
 * failure yields nothing, and that result is cached like a success.
 */
#include "art/css/css-color.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "art/css/css-tokens.h"

namespace tolva::art {
namespace {

// rgb packs red, green and blue as 0xRRGGBB; parseUncached unpacks it by shifting right 16 and 8
// bits and truncating to a byte.
struct NamedColor {
  std::string_view name;
  uint32_t rgb;
};

// The CSS named colours.
constexpr std::array<NamedColor, 148> NAMED_COLORS{{
    {"aliceblue", 0xf0f8ff}, {"antiquewhite", 0xfaebd7}, {"aqua", 0x00ffff}, {"aquamarine", 0x7fffd4},
    {"azure", 0xf0ffff}, {"beige", 0xf5f5dc}, {"bisque", 0xffe4c4}, {"black", 0x000000},
    {"blanchedalmond", 0xffebcd}, {"blue", 0x0000ff}, {"blueviolet", 0x8a2be2}, {"brown", 0xa52a2a},
    {"burlywood", 0xdeb887}, {"cadetblue", 0x5f9ea0}, {"chartreuse", 0x7fff00}, {"chocolate", 0xd2691e},
    {"coral", 0xff7f50}, {"cornflowerblue", 0x6495ed}, {"cornsilk", 0xfff8dc}, {"crimson", 0xdc143c},
    {"cyan", 0x00ffff}, {"darkblue", 0x00008b}, {"darkcyan", 0x008b8b}, {"darkgoldenrod", 0xb8860b},
    {"darkgray", 0xa9a9a9}, {"darkgreen", 0x006400}, {"darkgrey", 0xa9a9a9}, {"darkkhaki", 0xbdb76b},
    {"darkmagenta", 0x8b008b}, {"darkolivegreen", 0x556b2f}, {"darkorange", 0xff8c00},
    {"darkorchid", 0x9932cc}, {"darkred", 0x8b0000}, {"darksalmon", 0xe9967a}, {"darkseagreen", 0x8fbc8f},
    {"darkslateblue", 0x483d8b}, {"darkslategray", 0x2f4f4f}, {"darkslategrey", 0x2f4f4f},
    {"darkturquoise", 0x00ced1}, {"darkviolet", 0x9400d3}, {"deeppink", 0xff1493},
    {"deepskyblue", 0x00bfff}, {"dimgray", 0x696969}, {"dimgrey", 0x696969}, {"dodgerblue", 0x1e90ff},
    {"firebrick", 0xb22222}, {"floralwhite", 0xfffaf0}, {"forestgreen", 0x228b22}, {"fuchsia", 0xff00ff},
    {"gainsboro", 0xdcdcdc}, {"ghostwhite", 0xf8f8ff}, {"gold", 0xffd700}, {"goldenrod", 0xdaa520},
    {"gray", 0x808080}, {"green", 0x008000}, {"greenyellow", 0xadff2f}, {"grey", 0x808080},
    {"honeydew", 0xf0fff0}, {"hotpink", 0xff69b4}, {"indianred", 0xcd5c5c}, {"indigo", 0x4b0082},
    {"ivory", 0xfffff0}, {"khaki", 0xf0e68c}, {"lavender", 0xe6e6fa}, {"lavenderblush", 0xfff0f5},
    {"lawngreen", 0x7cfc00}, {"lemonchiffon", 0xfffacd}, {"lightblue", 0xadd8e6}, {"lightcoral", 0xf08080},
    {"lightcyan", 0xe0ffff}, {"lightgoldenrodyellow", 0xfafad2}, {"lightgray", 0xd3d3d3},
    {"lightgreen", 0x90ee90}, {"lightgrey", 0xd3d3d3}, {"lightpink", 0xffb6c1}, {"lightsalmon", 0xffa07a},
    {"lightseagreen", 0x20b2aa}, {"lightskyblue", 0x87cefa}, {"lightslategray", 0x778899},
    {"lightslategrey", 0x778899}, {"lightsteelblue", 0xb0c4de}, {"lightyellow", 0xffffe0},
    {"lime", 0x00ff00}, {"limegreen", 0x32cd32}, {"linen", 0xfaf0e6}, {"magenta", 0xff00ff},
    {"maroon", 0x800000}, {"mediumaquamarine", 0x66cdaa}, {"mediumblue", 0x0000cd},
    {"mediumorchid", 0xba55d3}, {"mediumpurple", 0x9370db}, {"mediumseagreen", 0x3cb371},
    {"mediumslateblue", 0x7b68ee}, {"mediumspringgreen", 0x00fa9a}, {"mediumturquoise", 0x48d1cc},
    {"mediumvioletred", 0xc71585}, {"midnightblue", 0x191970}, {"mintcream", 0xf5fffa},
    {"mistyrose", 0xffe4e1}, {"moccasin", 0xffe4b5}, {"navajowhite", 0xffdead}, {"navy", 0x000080},
    {"oldlace", 0xfdf5e6}, {"olive", 0x808000}, {"olivedrab", 0x6b8e23}, {"orange", 0xffa500},
    {"orangered", 0xff4500}, {"orchid", 0xda70d6}, {"palegoldenrod", 0xeee8aa}, {"palegreen", 0x98fb98},
    {"paleturquoise", 0xafeeee}, {"palevioletred", 0xdb7093}, {"papayawhip", 0xffefd5},
    {"peachpuff", 0xffdab9}, {"peru", 0xcd853f}, {"pink", 0xffc0cb}, {"plum", 0xdda0dd},
    {"powderblue", 0xb0e0e6}, {"purple", 0x800080}, {"rebeccapurple", 0x663399}, {"red", 0xff0000},
    {"rosybrown", 0xbc8f8f}, {"royalblue", 0x4169e1}, {"saddlebrown", 0x8b4513}, {"salmon", 0xfa8072},
    {"sandybrown", 0xf4a460}, {"seagreen", 0x2e8b57}, {"seashell", 0xfff5ee}, {"sienna", 0xa0522d},
    {"silver", 0xc0c0c0}, {"skyblue", 0x87ceeb}, {"slateblue", 0x6a5acd}, {"slategray", 0x708090},
    {"slategrey", 0x708090}, {"snow", 0xfffafa}, {"springgreen", 0x00ff7f}, {"steelblue", 0x4682b4},
    {"tan", 0xd2b48c}, {"teal", 0x008080}, {"thistle", 0xd8bfd8}, {"tomato", 0xff6347},
    {"turquoise", 0x40e0d0}, {"violet", 0xee82ee}, {"wheat", 0xf5deb3}, {"white", 0xffffff},
    {"whitesmoke", 0xf5f5f5}, {"yellow", 0xffff00}, {"yellowgreen", 0x9acd32},
}};

// Clamps to 0..255 and rounds halves up: 127.5 becomes 128, -4 becomes 0 and 300 becomes 255.
uint8_t toByte(double v) { return static_cast<uint8_t>(std::floor(std::clamp(v, 0.0, 255.0) + 0.5)); }
double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// Value of one hex digit in either case, or -1, which parseHash treats as rejection.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// h is the hash text without '#'. The loop rejects a ninth character or any non-hex digit before
// the length is checked, and only lengths 3, 4, 6 and 8 succeed. Short forms repeat each digit
// (d*17, so 'a' gives 170), long forms pair digits ('8b' gives 139), and alpha is the byte over
// 255, so '80' gives about 0.502.
std::optional<Color> parseHash(std::string_view h) {
  std::array<int, 8> d{};
  for (size_t i = 0; i < h.size(); ++i)
    if (i >= d.size() || (d[i] = hexDigit(h[i])) < 0) return std::nullopt;
  const auto pair = [&](int i) { return static_cast<uint8_t>(d[i] * 16 + d[i + 1]); };
  const auto twice = [&](int i) { return static_cast<uint8_t>(d[i] * 17); };
  switch (h.size()) {
    case 3: return Color{twice(0), twice(1), twice(2), 1};
    case 4: return Color{twice(0), twice(1), twice(2), twice(3) / 255.0};
    case 6: return Color{pair(0), pair(2), pair(4), 1};
    case 8: return Color{pair(0), pair(2), pair(4), pair(6) / 255.0};
    default: return std::nullopt;
  }
}

// The arguments of a colour function: three components and an optional alpha, in either the legacy
// comma syntax "f(a, b, c[, alpha])" or the modern space syntax "f(a b c[ / alpha])".
std::optional<std::vector<const CssToken*>> functionArgs(const std::vector<CssToken>& t) {
  // Precondition: t is non-empty and starts with a Function token; its last token must close that
  // function.
  if (t.back().kind != CssToken::CloseParen) return std::nullopt;
  const auto isValue = [](const CssToken& v) {
    return v.kind == CssToken::Number || v.kind == CssToken::Percentage || v.kind == CssToken::Dimension;
  };
  const std::vector<CssToken> inner(t.begin() + 1, t.end() - 1);
  // The syntax is chosen by the second inner token alone: a comma there selects the legacy form
  // for the whole list.
  const bool commas = inner.size() > 1 && inner[1].kind == CssToken::Comma;
  std::vector<const CssToken*> args;
  for (size_t i = 0; i < inner.size(); ++i) {
    // Legacy lists alternate value, comma, value; the modern list may hold its slash only at index
    // 3, just before the alpha.
    const bool separatorSlot = commas ? i % 2 == 1 : (i == 3);
    if (separatorSlot) {
      if (inner[i].kind != (commas ? CssToken::Comma : CssToken::Slash)) return std::nullopt;
      continue;
    }
    if (!isValue(inner[i])) return std::nullopt;
    // Points into t, not into the local copy inner (hence i + 1), so the pointers stay valid for
    // as long as the caller's token vector does.
    args.push_back(&t[i + 1]);
  }
  // Legacy: values at the even slots, so an odd count; modern: 3 values, or 3, a slash and 1.
  const bool wellFormed = commas ? inner.size() % 2 == 1 : inner.size() == 3 || inner.size() == 5;
  // Example: 'rgb(1, 2, 3, 4, 5)' has 9 inner tokens, an odd count, but yields 5 values and is
  // rejected here; 'rgb()' has no inner tokens and fails wellFormed.
  if (!wellFormed || args.size() < 3 || args.size() > 4) return std::nullopt;
  return args;
}

std::optional<double> alphaOf(const CssToken& t) {
  if (t.kind == CssToken::Number) return clamp01(t.value);
  if (t.kind == CssToken::Percentage) return clamp01(t.value / 100);
  return std::nullopt;
}

std::optional<Color> parseRgb(const std::vector<const CssToken*>& a) {
  std::array<double, 3> c{};
  // Plain numbers are already on the 0..255 scale and percentages are scaled to it, so 50% gives
  // 127.5, which toByte rounds to 128. Dimensions, which functionArgs lets through for hue, are
  // refused here.
  for (int i = 0; i < 3; ++i) {
    if (a[i]->kind == CssToken::Number) c[i] = a[i]->value;
    else if (a[i]->kind == CssToken::Percentage) c[i] = a[i]->value / 100 * 255;
    else return std::nullopt;
  }
  Color out{toByte(c[0]), toByte(c[1]), toByte(c[2]), 1};
  if (a.size() == 4) {
    const auto alpha = alphaOf(*a[3]);
    if (!alpha) return std::nullopt;
    out.a = *alpha;
  }
  return out;
}

// Converts an angle to degrees: a bare number is degrees, 400grad and 1turn both give 360, and pi
// rad gives 180. Any other unit fails.
std::optional<double> hueDegrees(const CssToken& t) {
  if (t.kind == CssToken::Number) return t.value;
  if (t.kind != CssToken::Dimension) return std::nullopt;
  if (t.text == "deg") return t.value;
  if (t.text == "rad") return t.value * 180 / std::numbers::pi;
  if (t.text == "grad") return t.value * 0.9;
  if (t.text == "turn") return t.value * 360;
  return std::nullopt;
}

std::optional<Color> parseHsl(const std::vector<const CssToken*>& a) {
  const auto hue = hueDegrees(*a[0]);
  if (!hue) return std::nullopt;
  std::array<double, 2> sl{};
  for (int i = 0; i < 2; ++i) {
    const CssToken& t = *a[i + 1];
    // Saturation and lightness accept plain numbers as well as percentages; both are divided by
    // 100 and clamped, so 50 and 50% read alike.
    if (t.kind != CssToken::Percentage && t.kind != CssToken::Number) return std::nullopt;
    sl[i] = clamp01(t.value / 100);
  }
  // CSS Color 4's conversion: exact at the primary hues, so 127.5 stays 127.5.
  const double h = std::fmod(std::fmod(*hue, 360) + 360, 360);
  const double s = sl[0], l = sl[1];
  const double chroma = s * std::min(l, 1 - l);
  // Worked example, hsl(0, 100%, 50%): chroma is 0.5. For n=0, k=0 and the clamped term is -1, so
  // the value is 0.5+0.5 = 1 and red is 255. For n=8 and n=4, k is 8 and 4, the term is 1, and
  // green and blue are 0.
  const auto channel = [&](double n) {
    const double k = std::fmod(n + h / 30, 12);
    return toByte((l - chroma * std::max(-1.0, std::min({k - 3, 9 - k, 1.0}))) * 255);
  };
  Color out{channel(0), channel(8), channel(4), 1};
  if (a.size() == 4) {
    const auto alpha = alphaOf(*a[3]);
    if (!alpha) return std::nullopt;
    out.a = *alpha;
  }
  return out;
}

// The commonest colour a drawing builds for each shape, "rgb(r, g, b)" or "rgba(r, g, b, a)" with
// unsigned plain numbers, read without tokenizing (which allocates for every token); nothing for
// any other text, which the full parse then reads.
std::optional<Color> parsePlainRgb(std::string_view text) {
  // Only the lowercase prefixes match, and only unsigned, unit-less numbers separated by commas
  // and spaces are read here. Percentages, signs, slashes and uppercase all return nothing and go
  // to the tokenizer path.
  size_t i;
  if (text.starts_with("rgba(")) i = 5;
  else if (text.starts_with("rgb(")) i = 4;
  else return std::nullopt;
  const auto skipSpaces = [&] {
    while (i < text.size() && text[i] == ' ') ++i;
  };
  const auto digitsFrom = [&](size_t j) {
    while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
    return j;
  };
  std::array<double, 4> v{};
  size_t n = 0;
  for (;; ++i) {
    skipSpaces();
    // Digits, then a '.' and digits or nothing: a number as the tokenizer reads it.
    size_t end = digitsFrom(i);
    const bool whole = end > i;
    if (end < text.size() && text[end] == '.') {
      const size_t fraction = digitsFrom(end + 1);
      // A '.' must be followed by a digit: '12.' fails, while '.5' and '12.5' pass.
      if (fraction == end + 1) return std::nullopt;
      end = fraction;
    } else if (!whole) {
      return std::nullopt;
    }
    // A fifth number fails here instead of writing past v.
    if (n == v.size()) return std::nullopt;
    // The span holds only digits and at most one '.', which from_chars reads in full.
    std::from_chars(text.data() + i, text.data() + end, v[n++]);
    i = end;
    skipSpaces();
    // The ')' must be the final character; trailing text falls through to the comma test and
    // fails. The loop's ++i steps over the comma.
    if (i + 1 == text.size() && text[i] == ')') break;
    if (i >= text.size() || text[i] != ',') return std::nullopt;
  }
  if (n < 3) return std::nullopt;
  // Either prefix accepts three or four numbers, and a fourth is alpha clamped to 0..1. For
  // example, 'rgba(255, 128, 0, 0.5)' gives {255, 128, 0, 0.5}, and 'rgb(300, 0, 0)' clamps red to
  // 255.
  return Color{toByte(v[0]), toByte(v[1]), toByte(v[2]), n == 4 ? clamp01(v[3]) : 1};
}

std::optional<Color> parseUncached(std::string_view text) {
  // A miss in the fast path means "not handled", not an error, so the full parse still runs.
  if (const auto plain = parsePlainRgb(text)) return plain;
  const auto tokens = tokenizeCss(text);
  if (!tokens || tokens->empty()) return std::nullopt;
  const auto& t = *tokens;
  if (t.size() == 1 && t[0].kind == CssToken::Hash) return parseHash(t[0].text);
  if (t.size() == 1 && t[0].kind == CssToken::Ident) {
    // Keywords and names are matched without regard to case, so 'Red' and 'TRANSPARENT' resolve.
    const std::string name = toLowerAscii(t[0].text);
    if (name == "transparent") return Color{0, 0, 0, 0};
    if (name == "currentcolor") return Color{0, 0, 0, 1};
    // Linear search of the table; for example, coral's 0xff7f50 unpacks to 255, 127, 80.
    for (const auto& n : NAMED_COLORS)
      if (n.name == name)
        return Color{static_cast<uint8_t>(n.rgb >> 16), static_cast<uint8_t>(n.rgb >> 8),
                     static_cast<uint8_t>(n.rgb), 1};
    return std::nullopt;
  }
  // Function names arrive lowercased from the tokenizer, so 'RGB(' matches 'rgb' below.
  if (t[0].kind != CssToken::Function) return std::nullopt;
  const auto args = functionArgs(t);
  if (!args) return std::nullopt;
  if (t[0].text == "rgb" || t[0].text == "rgba") return parseRgb(*args);
  if (t[0].text == "hsl" || t[0].text == "hsla") return parseHsl(*args);
  return std::nullopt;
}

}  // namespace

std::optional<Color> parseCssColor(std::string_view text) {
  // Drawing code sets the same few colours over and over (a shape's fill, its shadow), and
  // tokenizing costs more than comparing with the last few strings seen on this thread.
  struct Recent {
    std::string text;
    std::optional<Color> color;
  };
  constexpr size_t KEPT = 8;
  thread_local std::array<Recent, KEPT> recent;
  thread_local size_t next = 0;
  // Keys are the exact text, so 'red' and 'Red' occupy separate slots. A hit returns the stored
  // result, failures included, without refreshing its slot.
  for (const Recent& r : recent)
    if (r.text == text) return r.color;
  // Slots are reused in strict rotation: the ninth new string replaces the first one stored,
  // whether or not that one was hit since.
  Recent& slot = recent[next++ % KEPT];
  slot.text.assign(text);
  slot.color = parseUncached(text);
  return slot.color;
}

}  // namespace tolva::art
