// Text in the sidebar panels: plain (never rich text from the document), wrapped to the panel's
// width, with an optional role the shell style sheet colours ("h", "dim", "key", ...).
#pragma once

#include <QLabel>
#include <QString>

namespace tolva::ui {

QLabel* panelLabel(const QString& text, const char* role = nullptr);

}  // namespace tolva::ui
