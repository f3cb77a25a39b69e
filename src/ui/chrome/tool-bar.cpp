// The tool bar: one square button per tool the current map offers.
#include <QLabel>
#include <QLayout>
#include <QStyle>
#include <QToolButton>

#include "core/document/doc.h"
#include "ui/app/app.h"
#include "ui/chrome/main-window.h"
#include "ui/app/qt-strings.h"
#include "ui/tools/tools.h"

namespace tolva::ui {

namespace {

constexpr int BUTTON_SIZE = 40;

}  // namespace

// Rebuilds the bar from the current map's offered tools, marking the button whose id equals the
// current tool as active; with no map, only the stretch remains.
void App::buildToolbar() {
  QWidget* bar = window_->toolBar();
  QLayout* column = bar->layout();
  // A button may be rebuilding the bar from its own click, so the old ones go later.
  while (QLayoutItem* item = column->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      // Hiding at once removes the old button from view even though its deletion waits for the
      // event loop.
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
  if (const Map* m = map()) {
    for (const Tool* t : offeredTools(*m)) {
      auto* button = new QToolButton(bar);
      button->setObjectName(QStringLiteral("tool-") + qs(t->id));
      button->setText(toolIcon(t->id));
      button->setToolTip(QStringLiteral("%1 (%2)").arg(qs(t->name), qs(t->key).toUpper()));
      button->setFixedSize(BUTTON_SIZE, BUTTON_SIZE);
      button->setFocusPolicy(Qt::NoFocus);
      button->setStyleSheet("QToolButton { font-size: 17px; padding: 0; }");
      button->setProperty("active", t->id == tool);
      auto* key = new QLabel(qs(t->key).toUpper(), button);
      key->setAttribute(Qt::WA_TransparentForMouseEvents);
      key->setStyleSheet("font-size: 9px; color: #9aa4b2; background: transparent;");
      key->adjustSize();
      // Puts the shortcut letter in the button's bottom-right corner, 3 px from the right edge and
      // 1 px from the bottom.
      key->move(BUTTON_SIZE - key->width() - 3, BUTTON_SIZE - key->height() - 1);
      // The id is copied into a std::string, so the lambda holds its own copy of the tool's id.
      connect(button, &QToolButton::clicked, this, [this, id = std::string(t->id)] { setTool(id); });
      column->addWidget(button);
    }
  }
  // The layout is known only as a QLayout; when it is a box layout, the stretch pushes the buttons
  // to the top.
  if (auto* box = qobject_cast<QBoxLayout*>(column)) box->addStretch(1);
}

}  // namespace tolva::ui
