// The Tool tab: the current tool's name, help and options, built afresh from the application's
// state whenever it changes; the panel holds no state of its own.
#pragma once

#include <QWidget>
#include <vector>

#include "ui/panels/help-panel.h"

namespace tolva::ui {

class App;

// Controls are named for the option they set: `opt-<option>` for sliders, choice lists and
// checkboxes, `opt-<option>-<value>` for the buttons of a segmented row or a palette.
QWidget* toolPanel(App& app);

// Every tool's key and name, for the Help tab.
std::vector<ToolKey> toolKeys();

}  // namespace tolva::ui
