/*
 * Builds the top bar's fixed row of brand labels, buttons and the style combo box, with two
 * containers whose contents are rebuilt on demand: setCrumbs fills the breadcrumb trail and
 * setViewModes fills the view-mode buttons, each one deleting the widgets it put there before.
 * Callers reach the fixed buttons by object name through button(). popupMenu and addMenuItems turn
 * MenuItem lists into QMenu actions for drop-down and context menus.
 */
#include "ui/chrome/top-bar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/chrome/shell-style.h"

namespace tolva::ui {

namespace {

// Spacer and stretch items have no widget, so for them delete receives null and does nothing.
void clearLayout(QLayout* layout) {
  while (QLayoutItem* item = layout->takeAt(0)) {
    delete item->widget();
    delete item;
  }
}

// Setting a property does not restyle a widget, so unpolish and polish apply the [active="true"]
// rules again.
void markActive(QWidget* w, bool active) {
  w->setProperty("active", active);
  w->style()->unpolish(w);
  w->style()->polish(w);
}

}  // namespace

void addMenuItems(QMenu* menu, const std::vector<MenuItem>& items) {
  for (const MenuItem& item : items) {
    // An item without a command becomes a separator; its text and enabled flag are ignored.
    if (!item.run) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(item.text);
    action->setEnabled(item.enabled);
    // Using the menu as the context object drops the connection when the menu is destroyed.
    QObject::connect(action, &QAction::triggered, menu, item.run);
  }
}

QMenu* popupMenu(QWidget* anchor, const std::vector<MenuItem>& items) {
  auto* menu = new QMenu(anchor);
  // The menu deletes itself once closed, so the returned pointer is only valid while it is open.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->setAttribute(Qt::WA_TranslucentBackground);
  // Translucent and frameless, so the style sheet's rounded corners show without a square window
  // behind them.
  menu->setWindowFlags(menu->windowFlags() | Qt::FramelessWindowHint);
  addMenuItems(menu, items);
  // With a 30 px tall anchor, the menu opens at local point (0, 34), mapped to screen coordinates.
  menu->popup(anchor->mapToGlobal(QPoint(0, anchor->height() + 4)));
  return menu;
}

TopBar::TopBar(QWidget* parent) : QWidget(parent) {
  setObjectName("topbar");
  setAttribute(Qt::WA_StyledBackground);
  setFixedHeight(TOP_BAR_HEIGHT);
  row_ = new QHBoxLayout(this);
  row_->setContentsMargins(12, 0, 10, 0);
  row_->setSpacing(6);

  auto* brand = new QLabel(tr("Tolva"), this);
  brand->setObjectName("brand");
  auto* subtitle = new QLabel(tr("Map Builder"), this);
  subtitle->setObjectName("brand-sub");
  row_->addWidget(brand);
  row_->addWidget(subtitle);
  row_->addSpacing(10);

  addButton("btn-new", tr("New"), tr("New map"));
  addButton("btn-open", tr("Open"), tr("Open project (Ctrl+O)"));
  addButton("btn-save", tr("Save"), tr("Save project (Ctrl+S)"));
  addButton("btn-import", tr("Import ▾"), {});
  // The primary property picks the QPushButton[primary="true"] rule of the shell sheet for Export.
  addButton("btn-export", tr("Export ▾"), {})->setProperty("primary", true);
  addButton("btn-undo", tr("↶"), tr("Undo (Ctrl+Z)"));
  addButton("btn-redo", tr("↷"), tr("Redo (Ctrl+Y)"));
  addButton("btn-up", tr("⤴"), tr("Up to the parent map"));

  crumbs_ = new QWidget(this);
  crumbs_->setObjectName("crumbs");
  auto* crumbRow = new QHBoxLayout(crumbs_);
  crumbRow->setContentsMargins(6, 0, 0, 0);
  crumbRow->setSpacing(2);
  row_->addWidget(crumbs_);
  row_->addStretch(1);

  viewModes_ = new QWidget(this);
  viewModes_->setObjectName("viewmodes");
  auto* modeRow = new QHBoxLayout(viewModes_);
  modeRow->setContentsMargins(0, 0, 0, 0);
  modeRow->setSpacing(0);
  row_->addWidget(viewModes_);

  style_ = new QComboBox(this);
  style_->setObjectName("style");
  style_->setToolTip(tr("Art style"));
  style_->setFocusPolicy(Qt::NoFocus);
  style_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  row_->addWidget(style_);
  addButton("btn-fit", tr("⤢"), tr("Fit (F)"));
}

QPushButton* TopBar::addButton(const char* id, const QString& text, const QString& tooltip) {
  auto* b = new QPushButton(text, this);
  b->setObjectName(id);
  b->setToolTip(tooltip);
  b->setFocusPolicy(Qt::NoFocus);
  row_->addWidget(b);
  return b;
}

// Only the bar's direct children are searched, which excludes buttons inside the crumb and
// view-mode containers.
QPushButton* TopBar::button(const char* id) const { return findChild<QPushButton*>(id, Qt::FindDirectChildrenOnly); }

void TopBar::setCrumbs(const std::vector<Crumb>& crumbs) {
  QLayout* layout = crumbs_->layout();
  clearLayout(layout);
  for (size_t n = 0; n < crumbs.size(); ++n) {
    const Crumb& c = crumbs[n];
    // Each crumb after the first gets a separator before it: three crumbs show as A › B › C.
    if (n > 0) {
      auto* sep = new QLabel(QStringLiteral("›"), crumbs_);
      sep->setObjectName("crumb-sep");
      layout->addWidget(sep);
    }
    auto* button = new QToolButton(crumbs_);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(c.level);
    // The button has no text of its own; a layout inside it stacks the level caption over the
    // name.
    auto* lines = new QVBoxLayout(button);
    lines->setContentsMargins(6, 1, 6, 1);
    lines->setSpacing(0);
    auto* caption = new QLabel(c.level, button);
    caption->setObjectName("crumb-level");
    caption->setProperty("role", "dim");
    caption->setStyleSheet("font-size: 10px;");
    auto* name = new QLabel(c.name, button);
    name->setObjectName("crumb-name");
    for (QLabel* l : {caption, name}) {
      // The labels let clicks pass through, so pressing anywhere on a crumb clicks its button.
      l->setAttribute(Qt::WA_TransparentForMouseEvents);
      lines->addWidget(l);
    }
    // Because the button has no text, its own size hint would not cover the labels, so the
    // layout's hint sets the minimum.
    button->setMinimumSize(lines->sizeHint());
    markActive(button, c.current);
    // The current crumb, or one without an enter action, gets no click handler.
    if (!c.current && c.enter) connect(button, &QToolButton::clicked, this, c.enter);
    layout->addWidget(button);
  }
}

void TopBar::setViewModes(const std::vector<ViewModeButton>& modes) {
  QLayout* layout = viewModes_->layout();
  clearLayout(layout);
  for (const ViewModeButton& m : modes) {
    auto* b = new QPushButton(m.text, viewModes_);
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolTip(m.tooltip);
    b->setEnabled(m.enabled);
    markActive(b, m.active);
    // A mode button without a choose action is shown but does nothing when clicked.
    if (m.choose) connect(b, &QPushButton::clicked, this, m.choose);
    layout->addWidget(b);
  }
}

}  // namespace tolva::ui
