/*
 * Builds the sidebar: a styled row of tab buttons, one per SIDE_TABS entry, with the check badge
 * placed right after the Check button, over a frameless scroll area that holds the current body.
 * The active tab and the badge's class are dynamic properties the shell style sheet selects on, so
 * every change to them is followed by repolish. setBody swaps the scroll area's widget, defers
 * deletion of the old one, and restores the vertical scroll offset.
 */
#include "ui/panels/sidebar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include "ui/chrome/shell-style.h"

namespace tolva::ui {

namespace {
// Qt style sheets do not re-evaluate property selectors when a property changes, so unpolishing
// and polishing again makes "active" and "cls" take effect at once.
void repolish(QWidget* w) {
  w->style()->unpolish(w);
  w->style()->polish(w);
}
}  // namespace

// Linear search over the four tabs; an unknown id gives nullopt.
std::optional<SideTab> sideTabFromId(std::string_view id) {
  for (const auto& t : SIDE_TABS)
    if (t.id == id) return t.tab;
  return std::nullopt;
}

Sidebar::Sidebar(QWidget* parent) : QWidget(parent) {
  setObjectName("sidebar");
  setAttribute(Qt::WA_StyledBackground);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* tabRow = new QWidget(this);
  tabRow->setObjectName("tabs");
  tabRow->setAttribute(Qt::WA_StyledBackground);
  auto* row = new QHBoxLayout(tabRow);
  row->setContentsMargins(6, 0, 6, 0);
  row->setSpacing(2);
  // Created before the loop so it can be inserted into the row directly after the Check button.
  badge_ = new QLabel(tabRow);
  badge_->setObjectName("check-badge");
  for (const auto& t : SIDE_TABS) {
    auto* b = new QPushButton(QString::fromUtf8(t.label.data(), static_cast<qsizetype>(t.label.size())), tabRow);
    b->setObjectName(QStringLiteral("tab-") + QString::fromLatin1(t.id.data(), static_cast<qsizetype>(t.id.size())));
    b->setFocusPolicy(Qt::NoFocus);
    // tabs_ is indexed by the enum's value, so SIDE_TABS must cover every SideTab and tabs_ must
    // keep one slot per tab.
    tabs_[static_cast<size_t>(t.tab)] = b;
    row->addWidget(b);
    if (t.tab == SideTab::check) row->addWidget(badge_);
  }
  row->addStretch(1);
  column->addWidget(tabRow);

  scroll_ = new QScrollArea(this);
  scroll_->setObjectName("sidebar-body");
  // The content widget follows the viewport's width, and with the horizontal bar turned off, long
  // labels wrap instead of scrolling sideways.
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  column->addWidget(scroll_, 1);
  // Starts with an empty body so body() is never null before the first panel is set.
  setBody(new QWidget);
}

QPushButton* Sidebar::tabButton(SideTab tab) const { return tabs_[static_cast<size_t>(tab)]; }

// Every button gets "active" set, true for the open tab and false for the rest, so a previously
// open tab is cleared.
void Sidebar::markTab(SideTab tab) {
  for (const auto& t : SIDE_TABS) {
    QPushButton* b = tabButton(t.tab);
    b->setProperty("active", t.tab == tab);
    repolish(b);
  }
}

void Sidebar::setBody(QWidget* content) {
  // Read before the swap, since replacing the widget resets the scroll bar.
  const int scrolled = scroll_->verticalScrollBar()->value();
  content->setObjectName("sidebar-content");
  // A control's own handler may rebuild the panel it sits in: the old panel goes once that
  // handler has returned.
  if (QWidget* old = scroll_->takeWidget()) {
    // Hidden now so it does not show during the wait for deferred deletion.
    old->hide();
    old->deleteLater();
  }
  scroll_->setWidget(content);
  // Sizing the content first gives the scroll bar its new range; if the new content is shorter,
  // setValue clamps the old offset to that range.
  content->adjustSize();
  scroll_->verticalScrollBar()->setValue(scrolled);
}

QWidget* Sidebar::body() const { return scroll_->widget(); }

void Sidebar::setBadge(const QString& text, const QString& cls) {
  badge_->setText(text);
  // The class rides on the "cls" property, which the style sheet matches on; repolish applies it.
  badge_->setProperty("cls", cls);
  repolish(badge_);
}

}  // namespace tolva::ui
