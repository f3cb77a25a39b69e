/*
 * Lays out the one window as a three-column grid: the top bar spans the first row, and the second
 * row holds the fixed-width tool bar, the stage and the fixed-width sidebar. The toast and busy
 * overlay are children of the stage rather than grid cells, so they float over it.
 */
#include "ui/chrome/main-window.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "ui/chrome/busy-overlay.h"
#include "ui/chrome/shell-style.h"
#include "ui/panels/sidebar.h"
#include "ui/view/stage.h"
#include "ui/chrome/toast.h"
#include "ui/chrome/top-bar.h"

namespace tolva::ui {

MainWindow::MainWindow() {
  setObjectName("app");
  setAttribute(Qt::WA_StyledBackground);
  setWindowTitle(WINDOW_TITLE);
  setMinimumSize(1000, 640);
  resize(1440, 900);

  topBar_ = new TopBar(this);
  toolBar_ = new QWidget(this);
  toolBar_->setObjectName("toolbar");
  toolBar_->setAttribute(Qt::WA_StyledBackground);
  toolBar_->setFixedWidth(TOOL_BAR_WIDTH);
  auto* tools = new QVBoxLayout(toolBar_);
  tools->setContentsMargins(6, 8, 6, 8);
  tools->setSpacing(4);
  tools->addStretch(1);
  stage_ = new Stage(this);
  sidebar_ = new Sidebar(this);
  sidebar_->setFixedWidth(SIDEBAR_WIDTH);
  toast_ = new Toast(stage_);
  busy_ = new BusyOverlay(stage_);

  // Zero margins and spacing let the panels meet edge to edge; their borders come from the style
  // sheet.
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  grid->addWidget(topBar_, 0, 0, 1, 3);
  grid->addWidget(toolBar_, 1, 0);
  grid->addWidget(stage_, 1, 1);
  grid->addWidget(sidebar_, 1, 2);
  // Only the stage's column and row stretch, so any extra window size goes to the stage.
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(1, 1);
}

}  // namespace tolva::ui
