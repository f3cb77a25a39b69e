// The dimmed cover over the stage while a long command runs on the interface thread.
#pragma once

#include <QWidget>

class QLabel;

namespace tolva::ui {

class BusyOverlay : public QWidget {
  Q_OBJECT
 public:
  explicit BusyOverlay(QWidget* stage);
  // Covers the stage with `message` ("Working…" when empty) and paints it at once, so it is on
  // screen before the work that follows blocks the thread.
  void showMessage(const QString& message);
  QString message() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* text_;
};

}  // namespace tolva::ui
