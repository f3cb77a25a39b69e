// A short message at the top centre of the stage that hides itself.
#pragma once

#include <QLabel>
#include <QTimer>

namespace tolva::ui {

// How long a toast stays: max(2500, 60 ms per character) ms.
int toastDuration(const QString& message);

class Toast : public QLabel {
  Q_OBJECT
 public:
  // A child of the stage area it is centred over.
  explicit Toast(QWidget* stage);
  // Shows `message`, replacing a shown one and restarting the timer.
  void showMessage(const QString& message);
  // The running timer, for tests: its interval is the current toast's duration.
  const QTimer& timer() const { return timer_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void place();
  QTimer timer_;
};

}  // namespace tolva::ui
