#include "ui/view/stage.h"

#include <QPainter>

#include "ui/chrome/shell-style.h"

namespace tolva::ui {

Stage::Stage(QWidget* parent) : QWidget(parent) {
  setObjectName("stage");
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
  setContextMenuPolicy(Qt::PreventContextMenu);
}

void Stage::paintEvent(QPaintEvent*) {
  // A plain copy of the finished frame; all drawing happened in the viewport's context.
  QPainter p(this);
  if (source_)
    p.drawImage(QRectF(rect()), source_());
  else
    p.fillRect(rect(), shellColour("--stage-bg"));
}

}  // namespace tolva::ui
