// The shell's colours and the style sheet of the window's widgets (dark scheme, 13 px text).
#pragma once

#include <QColor>
#include <QString>
#include <array>
#include <string_view>

namespace tolva::ui {

struct ShellColour {
  std::string_view name;
  std::string_view hex;
};

inline constexpr std::array<ShellColour, 12> SHELL_COLOURS{{
    {"--bg", "#15181e"},
    {"--panel", "#1e232b"},
    {"--panel2", "#262c36"},
    {"--line", "#333b47"},
    {"--text", "#e6e9ee"},
    {"--dim", "#9aa4b2"},
    {"--accent", "#d9a441"},
    {"--accent2", "#3ea6ff"},
    {"--warn", "#f0b24a"},
    {"--ok", "#5fbf7a"},
    {"--danger", "#e2574c"},
    {"--stage-bg", "#101318"},
}};

// "#rrggbb" of that name; an unknown name is a programming error and yields black.
constexpr std::string_view shellHex(std::string_view name) {
  for (const auto& c : SHELL_COLOURS)
    if (c.name == name) return c.hex;
  return "#000000";
}
QColor shellColour(std::string_view name);

// The whole window's style sheet. Buttons take the dynamic properties `primary`, `danger` and
// `active` (true/false); the check badge takes `cls` (`warn` or `ok`).
QString shellStyleSheet();

// Pixel sizes of the layout.
inline constexpr int TOP_BAR_HEIGHT = 46;
inline constexpr int TOOL_BAR_WIDTH = 52;
inline constexpr int SIDEBAR_WIDTH = 300;

}  // namespace tolva::ui
