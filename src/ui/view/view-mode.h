// The four ways of looking at a map, in the order the backquote key cycles them.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace tolva::ui {

// viewModeInfo indexes VIEW_MODES by these enumerator values, so the table must list the modes in
// this order.
enum class ViewMode { art, tolva, pixels, cells };

struct ViewModeInfo {
  ViewMode mode;
  std::string_view id;
  std::string_view name;
  std::string_view tooltip;
};

inline constexpr std::array<ViewModeInfo, 4> VIEW_MODES{{
    {ViewMode::art, "art", "Art", "Fantasy art view (`)"},
    {ViewMode::tolva, "tolva", "Tolva", "Exactly the PNG Tolva Map will receive"},
    {ViewMode::pixels, "pixels", "Game's-eye", "Every pixel classified with Tolva Map rules"},
    {ViewMode::cells, "cells", "Game cells", "Pooled into the game's terrain cells"},
}};

// There is no bounds check; the result is valid only for the four declared modes.
constexpr const ViewModeInfo& viewModeInfo(ViewMode mode) { return VIEW_MODES[static_cast<size_t>(mode)]; }

// An unknown id gives nullopt rather than a default mode.
constexpr std::optional<ViewMode> viewModeFromId(std::string_view id) {
  for (const auto& v : VIEW_MODES)
    if (v.id == id) return v.mode;
  return std::nullopt;
}

}  // namespace tolva::ui
