// The message box of alert and confirm. Its text wraps anywhere, even inside a long run without
// spaces, and scrolls once it is taller than a share of the screen, so a huge message never pushes
// the dialog past the screen or its buttons out of reach.
#pragma once

#include <QDialog>
#include <QDialogButtonBox>

class QPlainTextEdit;

namespace tolva::ui {

class MessageDialog : public QDialog {
  Q_OBJECT
 public:
  // Share of the screen's available width and height the dialog may take at most.
  static constexpr double MAX_SCREEN_SHARE = 0.8;

  MessageDialog(QWidget* parent, const QString& text, QDialogButtonBox::StandardButtons buttons);

  QPlainTextEdit* textView() const { return text_; }
  QDialogButtonBox* buttons() const { return buttons_; }

 private:
  QPlainTextEdit* text_;
  QDialogButtonBox* buttons_;
};

}  // namespace tolva::ui
