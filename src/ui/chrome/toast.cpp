/*
 * Keeps a self-hiding label over the stage: showMessage sets the text, places it, raises it above
 * its siblings and starts a single-shot timer that hides it. The filter on the stage places it
 * again whenever the stage is resized while it is shown.
 */
#include "ui/chrome/toast.h"

#include <QEvent>
#include <algorithm>

namespace tolva::ui {

// A 30-character message gets the 2500 ms floor (60 × 30 = 1800); a 60-character one gets 3600 ms.
int toastDuration(const QString& message) {
  // Characters as the page counted them: UTF-16 code units.
  return std::max(2500, 60 * static_cast<int>(message.size()));
}

Toast::Toast(QWidget* stage) : QLabel(stage) {
  setObjectName("toast");
  setWordWrap(true);
  setAlignment(Qt::AlignCenter);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  hide();
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &QWidget::hide);
  stage->installEventFilter(this);
}

void Toast::showMessage(const QString& message) {
  setText(message);
  place();
  show();
  raise();
  timer_.start(toastDuration(message));
}

bool Toast::eventFilter(QObject* watched, QEvent* event) {
  // Resizes are ignored while hidden, since showMessage places the toast again before showing it.
  if (watched == parent() && event->type() == QEvent::Resize && isVisible()) place();
  return QLabel::eventFilter(watched, event);
}

void Toast::place() {
  const QWidget* stage = parentWidget();
  // At most 70 % of the stage's width, 14 px below its top edge.
  const int maxWidth = std::max(120, static_cast<int>(stage->width() * 0.7));
  setMaximumWidth(maxWidth);
  const int width = std::min(maxWidth, sizeHint().width());
  // Word-wrapped text gets the height it needs at that width; when heightForWidth gives no answer
  // (0 or less), the size hint's height is used.
  const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
  setGeometry((stage->width() - width) / 2, 14, width, height);
}

}  // namespace tolva::ui
