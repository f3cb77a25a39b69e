// The column of a sidebar panel, and text in it: plain (never rich text from the document), wrapped to the panel's
// width, with an optional role the shell style sheet colours ("h", "dim", "key", ...).
#pragma once

#include <QLabel>
#include <QString>
#include <QVBoxLayout>

namespace tolva::ui {

QLabel* panelLabel(const QString& text, const char* role = nullptr);
// The column every panel lays its rows out in, with the sidebar's margins and spacing.
QVBoxLayout* panelColumn(QWidget* panel);

}  // namespace tolva::ui
