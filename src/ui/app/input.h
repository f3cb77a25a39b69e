// Pointer, wheel and keyboard state of the map canvas, and the status line under the pointer.
#pragma once

#include <QPointF>
#include <QString>
#include <optional>

#include "core/document/geometry.h"

namespace tolva {
struct Map;
}

namespace tolva::ui {

// A press within this time and distance of the previous one is a double press.
inline constexpr double DOUBLE_PRESS_MS = 350;
inline constexpr double DOUBLE_PRESS_PX = 6;
// A right-button release within this distance of its press opens the context menu.
inline constexpr double CONTEXT_CLICK_PX = 5;

struct PressRecord {
  double time = 0;
  QPointF pos;
};

struct InputState {
  bool panning = false;
  bool down = false;  // a tool drag is in progress
  bool spaceDown = false;
  QPointF last;  // the last pointer position, screen pixels
  std::optional<QPointF> hover;  // the pointer over the stage, screen pixels; none when it is elsewhere
  std::optional<PressRecord> lastPress;
  std::optional<QPointF> rightPress;
};

// The status line for map point p at zoom z: position, what lies there, coordinates and zoom.
QString statusText(const Map& map, Point p, double z);

}  // namespace tolva::ui
