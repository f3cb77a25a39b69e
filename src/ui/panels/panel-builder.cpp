/*
 * Holds the panels' shared helpers: a bordered 14 px colour chip, and the marking of the active
 * button.
 */
#include "ui/panels/panel-builder.h"

#include <QStyle>

namespace tolva::ui {

namespace {

QString rgbCss(Rgb c) { return QStringLiteral("rgb(%1,%2,%3)").arg(c.r).arg(c.g).arg(c.b); }

}  // namespace

QLabel* swatchChip(Rgb c, QWidget* parent) {
  auto* chip = new QLabel(parent);
  chip->setFixedSize(14, 14);
  chip->setStyleSheet(QStringLiteral("background: %1; border: 1px solid #333b47; border-radius: 3px;").arg(rgbCss(c)));
  return chip;
}

void markActive(QWidget* w, bool active) {
  w->setProperty("active", active);
  // Unpolishing and polishing makes the style reapply rules that test the changed property.
  w->style()->unpolish(w);
  w->style()->polish(w);
}

}  // namespace tolva::ui
