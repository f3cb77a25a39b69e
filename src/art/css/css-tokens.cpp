/*
 * Splits a CSS value string into tokens in one left-to-right pass, picking a branch from the
 * current character (and, for numbers and identifiers, the next one). A name followed by '('
 * becomes a function and raises a nesting depth that each ')' lowers; a bare '(' is not accepted,
 * and the depth must end at zero. Unterminated comments or strings, out-of-range numbers and
 * unknown characters fail the whole call. Units and function names are lowercased, while
 * identifiers, strings and hash text keep their case.
 */
#include "art/css/css-tokens.h"

#include <cctype>
#include <charconv>

namespace tolva::art {
namespace {

// c < 0 admits bytes of 0x80 and above where char is signed, so UTF-8 letters can appear in
// identifiers.
bool isIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c < 0; }
bool isIdentChar(char c) { return isIdentStart(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '-'; }
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// A number starts here: digits, ".5", or a sign before either.
bool startsNumber(std::string_view s, size_t i) {
  // Examples: '-3', '+.5' and '.5' start a number; '.', '-' and '-x' do not.
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  if (i < s.size() && isDigit(s[i])) return true;
  return i + 1 < s.size() && s[i] == '.' && isDigit(s[i + 1]);
}

size_t scanIdent(std::string_view s, size_t i) {
  while (i < s.size() && (isIdentChar(s[i]) || s[i] == '\\')) i += s[i] == '\\' ? 2 : 1;
  return std::min(i, s.size());
}

}  // namespace

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::string toLowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::optional<std::vector<CssToken>> tokenizeCss(std::string_view s) {
  std::vector<CssToken> out;
  int depth = 0;
  size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      const size_t end = s.find("*/", i + 2);
      if (end == std::string_view::npos) return std::nullopt;
      i = end + 2;
    } else if (startsNumber(s, i)) {
      // Only the '+' is skipped; a '-' is left for from_chars to read.
      size_t j = i + (s[i] == '+' ? 1 : 0);
      double v = 0;
      // from_chars takes no leading '+'; it stops before a unit or '%'.
      auto [end, ec] = std::from_chars(s.data() + j, s.data() + s.size(), v);
      // A value outside the range of double fails the whole string.
      if (ec != std::errc()) return std::nullopt;
      j = static_cast<size_t>(end - s.data());
      if (j < s.size() && s[j] == '%') {
        out.push_back({CssToken::Percentage, {}, v});
        ++j;
      } else if (j < s.size() && (isIdentStart(s[j]) || s[j] == '-')) {
        const size_t k = scanIdent(s, j);
        out.push_back({CssToken::Dimension, toLowerAscii(s.substr(j, k - j)), v});
        j = k;
      } else {
        out.push_back({CssToken::Number, {}, v});
      }
      i = j;
    } else if (isIdentStart(c) || (c == '-' && i + 1 < s.size() && (isIdentStart(s[i + 1]) || s[i + 1] == '-'))) {
      const size_t k = scanIdent(s, i);
      std::string name(s.substr(i, k - i));
      // Only a '(' directly after the name makes a function; 'rgb (' yields an identifier and then
      // fails on the bare '('.
      if (k < s.size() && s[k] == '(') {
        out.push_back({CssToken::Function, toLowerAscii(name), 0});
        ++depth;
        i = k + 1;
      } else {
        out.push_back({CssToken::Ident, std::move(name), 0});
        i = k;
      }
    } else if (c == '"' || c == '\'') {
      std::string text;
      size_t j = i + 1;
      while (j < s.size() && s[j] != c) {
        // A backslash takes the next character literally; no hex escapes are decoded.
        if (s[j] == '\\' && j + 1 < s.size()) ++j;
        text += s[j++];
      }
      if (j >= s.size()) return std::nullopt;
      out.push_back({CssToken::String, std::move(text), 0});
      i = j + 1;
    } else if (c == '#') {
      // The hash text is whatever identifier characters follow, possibly none; parseHash checks it
      // afterwards.
      const size_t k = scanIdent(s, i + 1);
      out.push_back({CssToken::Hash, std::string(s.substr(i + 1, k - i - 1)), 0});
      i = k;
    } else if (c == ',') {
      out.push_back({CssToken::Comma, {}, 0});
      ++i;
    } else if (c == '/') {
      out.push_back({CssToken::Slash, {}, 0});
      ++i;
    } else if (c == ')') {
      // A ')' with no open function fails at once rather than at the end.
      if (--depth < 0) return std::nullopt;
      out.push_back({CssToken::CloseParen, {}, 0});
      ++i;
    } else {
      return std::nullopt;
    }
  }
  if (depth != 0) return std::nullopt;
  return out;
}

}  // namespace tolva::art
