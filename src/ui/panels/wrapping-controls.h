// Sidebar controls whose text wraps within the sidebar's width: a check box's and a push button's
// own text never wraps, so a long one would widen the sidebar past the window. Their texts are
// plain: an "&" is shown, never taken for a shortcut mark.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QString>

namespace tolva::ui {

class WrappingButton : public QPushButton {
 public:
  WrappingButton(const QString& text, QWidget* parent);
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;
  QSize sizeHint() const override;

 private:
  static constexpr int PAD_X = 8, PAD_Y = 5;
  QLabel* label_;
};

// `box` with `text` beside it in a wrapping label that toggles it when clicked, as the box's own text
// would; the box takes the text as its accessible name. The row is made a child of `parent`.
QWidget* checkRow(QWidget* parent, QCheckBox* box, const QString& text);

}  // namespace tolva::ui
