/*
 * Parses the CSS font shorthand into a FontRequest. The tokens are walked once. Each leading token
 * is tried as a size first and otherwise as one of at most four style, variant, weight or stretch
 * words, with repeats caught through a shared seen array; the first size ends that phase. An
 * optional '/line-height' is skipped, and the rest must be a comma-separated family list. Relative
 * sizes are resolved against a fixed 10px default, not against any inherited size.
 */
#include "art/css/css-font.h"

#include <array>
#include <utility>

#include "art/css/css-tokens.h"

namespace tolva::art {
namespace {

constexpr double DEFAULT_SIZE_PX = 10;

struct Keyword {
  std::string_view name;
  double value;
};

constexpr std::array<Keyword, 8> SIZE_KEYWORDS{{{"xx-small", 9}, {"x-small", 10}, {"small", 13},
                                                 {"medium", 16}, {"large", 18}, {"x-large", 24},
                                                 {"xx-large", 32}, {"xxx-large", 48}}};

// Widths in percent; takePrefix truncates them to int, so 62.5 becomes 62 and 112.5 becomes 112.
constexpr std::array<Keyword, 8> STRETCH_KEYWORDS{{{"ultra-condensed", 50}, {"extra-condensed", 62.5},
                                                    {"condensed", 75}, {"semi-condensed", 87.5},
                                                    {"semi-expanded", 112.5}, {"expanded", 125},
                                                    {"extra-expanded", 150}, {"ultra-expanded", 200}}};

// Absolute lengths in CSS pixels per unit, plus the units relative to the 10px default.
constexpr std::array<Keyword, 9> LENGTH_UNITS{{{"px", 1}, {"pt", 4.0 / 3}, {"pc", 16}, {"in", 96},
                                                {"cm", 96 / 2.54}, {"mm", 96 / 25.4}, {"q", 96 / 101.6},
                                                {"em", DEFAULT_SIZE_PX}, {"rem", DEFAULT_SIZE_PX}}};

constexpr std::array<std::string_view, 13> GENERIC_FAMILIES{
    "serif", "sans-serif", "monospace", "cursive", "fantasy", "system-ui", "ui-serif", "ui-sans-serif",
    "ui-monospace", "ui-rounded", "math", "emoji", "fangsong"};

// Case-insensitive linear lookup; returns nullptr when no entry has the name.
const Keyword* findKeyword(const auto& table, std::string_view name) {
  for (const auto& k : table)
    if (equalsIgnoreCase(k.name, name)) return &k;
  return nullptr;
}

// Examples: '12pt' gives 16px, '150%' 15px, '2em' 20px and 'larger' 12px. A bare number is a size
// only when it is 0, so '600' falls through to takePrefix as a weight. Negative lengths and
// percentages are refused.
std::optional<double> sizeOf(const CssToken& t) {
  if (t.kind == CssToken::Dimension) {
    const Keyword* unit = findKeyword(LENGTH_UNITS, t.text);
    if (!unit || t.value < 0) return std::nullopt;
    return t.value * unit->value;
  }
  if (t.kind == CssToken::Percentage && t.value >= 0) return t.value / 100 * DEFAULT_SIZE_PX;
  if (t.kind == CssToken::Number && t.value == 0) return 0.0;
  if (t.kind != CssToken::Ident) return std::nullopt;
  if (const Keyword* k = findKeyword(SIZE_KEYWORDS, t.text)) return k->value;
  if (equalsIgnoreCase(t.text, "larger")) return DEFAULT_SIZE_PX * 1.2;
  if (equalsIgnoreCase(t.text, "smaller")) return DEFAULT_SIZE_PX / 1.2;
  return std::nullopt;
}

// One of the optional words before the size; false when the token is none of them or repeats one.
bool takePrefix(const CssToken& t, FontRequest& f, std::array<bool, 4>& seen) {
  enum Slot { STYLE, VARIANT, WEIGHT, STRETCH };
  // True only the first time a slot is claimed, because std::exchange returns the old flag. A
  // repeat makes the whole parse fail.
  const auto once = [&](Slot slot) { return !std::exchange(seen[slot], true); };
  if (t.kind == CssToken::Number) {
    // Weights outside 1..1000 fail, and fractions are truncated, so 450.7 becomes 450.
    if (t.value < 1 || t.value > 1000) return false;
    f.weight = static_cast<int>(t.value);
    return once(WEIGHT);
  }
  if (t.kind != CssToken::Ident) return false;
  const std::string w = toLowerAscii(t.text);
  // 'normal' claims no slot but still counts toward the four prefix words.
  if (w == "normal") return true;
  if (w == "italic" || w == "oblique") {
    f.italic = true;
    return once(STYLE);
  }
  if (w == "small-caps") {
    f.smallCaps = true;
    return once(VARIANT);
  }
  if (w == "bold" || w == "bolder" || w == "lighter") {
    // 'bolder' and 'lighter' map to fixed weights, not to weights relative to anything.
    f.weight = w == "lighter" ? 100 : 700;
    return once(WEIGHT);
  }
  if (const Keyword* k = findKeyword(STRETCH_KEYWORDS, w)) {
    f.stretch = static_cast<int>(k->value);
    return once(STRETCH);
  }
  return false;
}

bool isGeneric(std::string_view name) {
  for (auto g : GENERIC_FAMILIES)
    if (equalsIgnoreCase(g, name)) return true;
  return false;
}

// Families separated by commas: a quoted string, or identifiers joined by single spaces.
std::optional<std::vector<FontFamily>> familiesOf(const std::vector<CssToken>& t, size_t i) {
  std::vector<FontFamily> out;
  while (i < t.size()) {
    if (t[i].kind == CssToken::String) {
      out.push_back({t[i++].text, false});
    } else if (t[i].kind == CssToken::Ident) {
      std::string name = t[i++].text;
      int words = 1;
      // Consecutive identifiers form one name joined by single spaces, whatever spacing was
      // written: 'Times   New Roman' becomes 'Times New Roman'.
      for (; i < t.size() && t[i].kind == CssToken::Ident; ++words) name += " " + t[i++].text;
      // Only an unquoted single word can be generic, and it is lowercased; a quoted 'serif' stays
      // an ordinary family name.
      const bool generic = words == 1 && isGeneric(name);
      out.push_back({generic ? toLowerAscii(name) : name, generic});
    } else {
      return std::nullopt;
    }
    // After a family there must be either the end or a comma followed by another family, so a
    // trailing comma fails.
    if (i < t.size() && (t[i].kind != CssToken::Comma || ++i == t.size())) return std::nullopt;
  }
  if (out.empty()) return std::nullopt;
  return out;
}

}  // namespace

std::optional<FontRequest> parseCssFont(std::string_view text) {
  const auto tokens = tokenizeCss(text);
  if (!tokens) return std::nullopt;
  const auto& t = *tokens;
  FontRequest f;
  std::array<bool, 4> seen{};
  size_t i = 0;
  std::optional<double> size;
  // Up to four prefix words; the first token that reads as a size ends them.
  for (; i < t.size(); ++i) {
    if ((size = sizeOf(t[i]))) break;
    // A fifth non-size token, or any word takePrefix refuses or repeats, rejects the whole string.
    if (i >= 4 || !takePrefix(t[i], f, seen)) return std::nullopt;
  }
  if (!size) return std::nullopt;
  f.sizePx = *size;
  ++i;
  if (i < t.size() && t[i].kind == CssToken::Slash) {
    // The line height is accepted and ignored: canvas text is a single line.
    if (i + 1 >= t.size() || t[i + 1].kind == CssToken::Comma) return std::nullopt;
    i += 2;
  }
  // When nothing follows the size, familiesOf sees an empty range and fails, so at least one
  // family is required.
  auto families = familiesOf(t, i);
  if (!families) return std::nullopt;
  f.families = std::move(*families);
  return f;
}

}  // namespace tolva::art
