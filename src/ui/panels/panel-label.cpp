/*
 * Helpers that give every sidebar panel the same plain, wrapping text labels and the same column
 * margins and spacing.
 */
#include "ui/panels/panel-label.h"

namespace tolva::ui {

QLabel* panelLabel(const QString& text, const char* role) {
  auto* l = new QLabel(text);
  l->setWordWrap(true);
  l->setTextFormat(Qt::PlainText);
  // A null role sets no property, so the label gets only the style that applies to labels with no
  // role.
  if (role) l->setProperty("role", role);
  return l;
}

QVBoxLayout* panelColumn(QWidget* panel) {
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(14, 12, 14, 16);
  column->setSpacing(8);
  return column;
}

}  // namespace tolva::ui
