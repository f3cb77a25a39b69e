// Entry points of the desktop window and of its headless picture.
#pragma once

#include <optional>
#include <string>

namespace tolva::ui {

// Opens the window on the first-run world and runs the event loop until it is closed.
int runWindow(int argc, char** argv);

struct ScreenshotRequest {
  std::optional<std::string> project;  // a project file; none opens the first-run world
  std::string out;                     // PNG path
  int width = 1440, height = 900;      // the window's inner size
  std::optional<std::string> view;     // tolva, pixels, cells or art
  std::optional<std::string> tab;      // tool, map, check or help
};

// Builds the real main window offscreen, opens the project, draws one frame and writes the
// window's picture as a PNG. Needs a QApplication (the offscreen platform will do). Raises Error
// with a user-readable message when the project cannot be opened, the view or tab is unknown or
// not available for the map, or the picture cannot be written.
void runScreenshot(const ScreenshotRequest& request);

}  // namespace tolva::ui
