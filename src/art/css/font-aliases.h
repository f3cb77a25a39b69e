// Families canvas text is asked for that a machine often lacks (the Windows faces and the generic
// keywords), each standing for an open face installed with the application's font packages, so
// that every machine letters a map alike.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace tolva::art {

struct FamilyAlias {
  std::string_view family;
  std::string_view face;
};

inline constexpr std::array<FamilyAlias, 8> FAMILY_ALIASES{{
    {"Georgia", "Liberation Serif"},
    {"Arial", "Liberation Sans"},
    {"Segoe UI", "DejaVu Sans"},
    {"Consolas", "DejaVu Sans Mono"},
    {"system-ui", "DejaVu Sans"},
    {"serif", "Liberation Serif"},
    {"sans-serif", "Liberation Sans"},
    {"monospace", "DejaVu Sans Mono"},
}};

// The open face standing for `family` (compared without regard to case), or nothing.
constexpr std::optional<std::string_view> familyAlias(std::string_view family) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (const FamilyAlias& a : FAMILY_ALIASES) {
    if (a.family.size() != family.size()) continue;
    bool same = true;
    for (size_t i = 0; same && i < family.size(); ++i) same = lower(a.family[i]) == lower(family[i]);
    if (same) return a.face;
  }
  return std::nullopt;
}

}  // namespace tolva::art
