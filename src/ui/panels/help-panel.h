// The Help tab: how the builder fits together, the game's colour contract and the shortcuts.
#pragma once

#include <QString>
#include <QWidget>
#include <vector>

namespace tolva::ui {

// A tool's key and name for the shortcut list.
struct ToolKey {
  QString key;
  QString name;
};

QWidget* helpPanel(const std::vector<ToolKey>& tools);

}  // namespace tolva::ui
