#include "ui/panels/panel-label.h"

namespace tolva::ui {

QLabel* panelLabel(const QString& text, const char* role) {
  auto* l = new QLabel(text);
  l->setWordWrap(true);
  l->setTextFormat(Qt::PlainText);
  if (role) l->setProperty("role", role);
  return l;
}

}  // namespace tolva::ui
