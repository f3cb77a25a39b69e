/*
 * A child widget of the stage that covers it with a message box while work blocks the interface
 * thread. It starts hidden and watches the stage's resize events to keep its size equal to the
 * stage's.
 */
#include "ui/chrome/busy-overlay.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tolva::ui {

BusyOverlay::BusyOverlay(QWidget* stage) : QWidget(stage) {
  setObjectName("busy");
  setAttribute(Qt::WA_StyledBackground);
  auto* outer = new QVBoxLayout(this);
  auto* box = new QWidget(this);
  box->setObjectName("busy-box");
  box->setAttribute(Qt::WA_StyledBackground);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(18, 12, 18, 12);
  row->setSpacing(10);
  // The work blocks the interface thread, so the spinner is a still glyph rather than an animation.
  auto* spinner = new QLabel(QStringLiteral("⟳"), box);
  spinner->setObjectName("busy-spinner");
  spinner->setStyleSheet("color: #d9a441; font-size: 20px;");
  text_ = new QLabel(box);
  row->addWidget(spinner);
  row->addWidget(text_);
  outer->addWidget(box, 0, Qt::AlignCenter);
  hide();
  // Filtering the stage's events lets eventFilter follow every resize while the overlay is up.
  stage->installEventFilter(this);
}

void BusyOverlay::showMessage(const QString& message) {
  text_->setText(message.isEmpty() ? tr("Working…") : message);
  setGeometry(parentWidget()->rect());
  show();
  raise();
  // repaint paints at once, and processEvents then flushes pending events except user input, so no
  // click or key is handled during this flush.
  repaint();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QString BusyOverlay::message() const { return text_->text(); }

bool BusyOverlay::eventFilter(QObject* watched, QEvent* event) {
  // Other objects' events and the stage's other events pass through unchanged.
  if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  return QWidget::eventFilter(watched, event);
}

}  // namespace tolva::ui
