/*
 * String helpers for the name generator: fixing a built name's letter case, and putting a name
 * into a phrase template.
 */
#include "core/procgen/names.h"

#include <cctype>

namespace tolva {

std::string capitalized(std::string word) {
  for (size_t i = 0; i < word.size(); ++i) {
    const auto c = static_cast<unsigned char>(word[i]);
    // Index 0 is raised and every later character lowered, so "ASHDOR" becomes "Ashdor".
    word[i] = static_cast<char>(i == 0 ? std::toupper(c) : std::tolower(c));
  }
  return word;
}

std::string fillTemplate(std::string_view tmpl, std::string_view name) {
  std::string out(tmpl);
  const size_t at = out.find("{n}");
  // Only the first "{n}" is replaced; a template without one comes back unchanged.
  if (at != std::string::npos) out.replace(at, 3, name);
  return out;
}

}  // namespace tolva
