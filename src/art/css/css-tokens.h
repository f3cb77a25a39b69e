// A small CSS tokenizer for the value strings the canvas accepts: colours, font shorthands and
// filter lists. Whitespace and comments only separate tokens and are dropped.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolva::art {

struct CssToken {
  enum Kind { Ident, Number, Percentage, Dimension, String, Hash, Function, Comma, Slash, CloseParen };
  Kind kind;
  std::string text;  // identifier or function name, unit of a dimension, string contents, hash digits
  double value = 0;  // numbers, percentages (as written: 50% is 50) and dimensions
};

// Tokens of `text`, or nothing when it holds a character no accepted value can contain
// (an unterminated string, an unbalanced parenthesis, a stray symbol).
std::optional<std::vector<CssToken>> tokenizeCss(std::string_view text);

bool equalsIgnoreCase(std::string_view a, std::string_view b);
std::string toLowerAscii(std::string_view s);

}  // namespace tolva::art
